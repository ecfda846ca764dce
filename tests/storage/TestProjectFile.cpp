/*
 * Tests saving a project as a ZIP archive with a single "content.xml" entry and reading it back,
 * and checks that damaged or hostile input is refused with a precise message. Round-trip tests
 * write into a per-test temporary folder and compare the model read back against the one written,
 * field by field. Other tests work in memory: ProjectContent and ReadProjectContent handle the XML
 * document, and ProjectArchive and ReadProjectArchive handle the archive bytes. Fixture files
 * under MEROVAN_FIXTURES_DIR cover foreign and refused documents, and one test runs the external
 * tools unzip and python3 on a saved file.
 */
#include "ProjectBuilder.h"
#include "model/UntStrings.h"
#include "storage/UntIO.h"
#include "storage/UntRtf.h"
#include "storage/UntUtils.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <zip.h>

namespace {

// The macro is pasted next to the "/" literal, so it must expand to a string literal; the name is
// taken as Latin-1, which suits the ASCII fixture names used here.
QString Fixture(const char* name) {
    return QStringLiteral(MEROVAN_FIXTURES_DIR "/") + QString::fromLatin1(name);
}

// A file that cannot be opened gives an empty array, so callers must treat empty as "missing"; the
// golden test asserts non-empty for that reason.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Renders a small RTF document into the comment lines the model stores, so the tests can build
// comments from paragraphs of runs instead of writing RTF by hand.
QStringList Comment(const TRtfDocument& document) {
    return WriteRtf(document);
}

// A project with every kind of content, non-Latin text included.
std::unique_ptr<TProject> RichProject() {
    // Item 0 is a strength, 2 an opportunity and 4 a strength; the first guideline lists the
    // couple {0, 2} twice, and ExpectSameProject compares couples exactly, so the duplicate must
    // survive the round trip.
    auto project = MakeProject(
        {{"Marque réputée", stStrength, 3},
         {"Dette", stWeakness, 1},
         {"市场 growth", stOpportunity, 2},
         {"Rival <&> \"quoted\"", stThreat, 3},
         {"Second strength", stStrength, 2}},
        {{"Grow abroad", {{0, 2}, {4, 2}, {0, 2}}}, {"Pay debts", {{1, 3}}}, {"Unlinked", {}}});
    project->Title = QString::fromUtf8("Analyse – Zürich ✓");
    project->Comments = Comment({{{"Project "}, {"notes", true}}, {{"tab\there {x} \\ <BR>"}}});
    project->Items[0]->Comments = Comment({{{"東京 ", false, true}, {"😀", false, false, true}}});
    project->Guidelines[1]->Comments = Comment({{{"Café", true, true, true}}, {}});
    // Label 4 needs "&" escaped, 12 checks that an empty label is kept as empty, and 19 needs
    // angle brackets escaped.
    project->Labels.SetValue(4, "Atouts & forces");
    project->Labels.SetValue(12, "");
    project->Labels.SetValue(19, "<très> important");
    return project;
}

void ExpectSameProject(const TProject& read, const TProject& written) {
    // The file holds comments in their stored text form, so the read lines are compared with the
    // written lines after the same conversion to stored text and back, not with the written lines
    // as they stand.
    const auto stored = [](const QStringList& comments) {
        return StoredTextToLines(LinesToStoredText(comments));
    };
    EXPECT_EQ(read.Title, written.Title);
    EXPECT_EQ(read.Comments, stored(written.Comments));
    for (int number = 1; number <= TLabels::Count; ++number)
        EXPECT_EQ(read.Labels.Value(number), written.Labels.Value(number)) << "heading " << number;
    ASSERT_EQ(read.Items.size(), written.Items.size());
    for (std::size_t i = 0; i < read.Items.size(); ++i) {
        EXPECT_EQ(read.Items[i]->Name, written.Items[i]->Name) << i;
        EXPECT_EQ(read.Items[i]->Mark, written.Items[i]->Mark) << i;
        EXPECT_EQ(read.Items[i]->SwotType, written.Items[i]->SwotType) << i;
        EXPECT_EQ(read.Items[i]->Comments, stored(written.Items[i]->Comments)) << i;
        // Besides the stored lines, the visible text must match, so a change in how the lines are
        // split cannot hide lost text.
        EXPECT_EQ(RtfToPlainText(read.Items[i]->Comments),
                  RtfToPlainText(written.Items[i]->Comments));
    }
    ASSERT_EQ(read.Guidelines.size(), written.Guidelines.size());
    for (std::size_t g = 0; g < read.Guidelines.size(); ++g) {
        EXPECT_EQ(read.Guidelines[g]->Name, written.Guidelines[g]->Name) << g;
        EXPECT_EQ(read.Guidelines[g]->Comments, stored(written.Guidelines[g]->Comments)) << g;
        EXPECT_EQ(read.Guidelines[g]->Couples, written.Guidelines[g]->Couples) << g;
    }
    // A project freshly read must not count as changed, or opening a file would at once ask to
    // save it.
    EXPECT_FALSE(read.Modified());
}

// Each test gets a new QTemporaryDir, which is removed with the fixture, so files from one test
// never reach another.
struct ProjectFile : ::testing::Test {
    QString Path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }
    QTemporaryDir folder;
};

} // namespace

TEST_F(ProjectFile, WrittenProjectReadsBackEqual) {
    const auto written = RichProject();
    WriteProject(*written, Path("rich.swot"));
    const auto read = ReadProject(Path("rich.swot"));
    ExpectSameProject(*read, *written);
    // Paragraphs come back joined by "\r\n", while the braces, backslash, tab and literal "<BR>"
    // of the second paragraph come back as text.
    EXPECT_EQ(RtfToPlainText(read->Comments), "Project notes\r\ntab\there {x} \\ <BR>");

    // What was read once is stable under further saves.
    WriteProject(*read, Path("again.swot"));
    const auto again = ReadProject(Path("again.swot"));
    ExpectSameProject(*again, *read);
    EXPECT_EQ(again->Comments, read->Comments);
    WriteProject(*again, Path("third.swot"));
    const auto content = [this](const char* name) {
        return ExtractEntry(Path(name), "content.xml", MaxContentSize);
    };
    // Comparing the raw XML of the second and third saves checks byte stability, which the model
    // comparison alone would not catch.
    EXPECT_EQ(content("third.swot"), content("again.swot"));
}

TEST_F(ProjectFile, EmptyProjectReadsBackEmpty) {
    TProject empty;
    WriteProject(empty, Path("empty.swot"));
    const auto read = ReadProject(Path("empty.swot"));
    EXPECT_TRUE(read->Items.empty());
    EXPECT_TRUE(read->Guidelines.empty());
    // An empty project still gets a default title and a single empty comment line, not an empty
    // list.
    EXPECT_EQ(read->Title, "Analyse Swot");
    EXPECT_EQ(read->Comments, QStringList{""});
}

// Labels are set to "L1", "L2" and so on, then label 4 is cleared and label 5 gets a non-ASCII
// letter; the comments are two raw RTF lines.
TEST(ProjectContent, FollowsTheElementTreeToTheByte) {
    auto project = MakeProject({{"S & co", stStrength, 3}, {"O", stOpportunity, 1}},
                               {{"G \"1\"", {{0, 1}, {0, 1}}}, {"H", {}}});
    project->Title = "T<1>";
    project->Comments = {"{\\rtf1 a", "b}"};
    project->Items[1]->Comments = {"x"};
    for (int number = 1; number <= TLabels::Count; ++number)
        project->Labels.SetValue(number, QString("L%1").arg(number));
    project->Labels.SetValue(4, "");
    project->Labels.SetValue(5, QString::fromUtf8("é"));

    const QByteArray expected = ReadAll(QStringLiteral(MEROVAN_FIXTURES_DIR "/golden-content.xml"));
    ASSERT_FALSE(expected.isEmpty());
    // The golden file may end in a newline, hence trimmed(); any other difference, down to
    // attribute order or escaping, fails the test.
    EXPECT_EQ(ProjectContent(*project).toStdString(), expected.trimmed().toStdString());
}

// A comment's stored form comes back to the byte through reading and
// writing: its "<BR>" separators stay separators, and text that the filter
// puts together never becomes one.
TEST(ProjectContent, CommentsKeepTheirSeparatorsAndNoneIsMade) {
    struct Case {
        const char* what;
        const char* stored;  // in the document, as read
        const char* written; // in the document, as written; empty for none
        const char* plain;
    };
    // In the second case, dropping the empty group could join "<B" and "R>" into a separator;
    // writing escapes the "<" as \'3c, so the text stays the literal "<BR>".
    const Case cases[] = {
        {"separators between the lines of an editor",
         R"({\rtf1\ansi\pard one.&lt;BR&gt;\par two&lt;BR&gt;\par })",
         R"({\rtf1\ansi\pard one.&lt;BR&gt;\par two&lt;BR&gt;\par })", "one.\r\ntwo"},
        {"a separator made of pieces around a dropped group",
         R"({\rtf1\ansi\pard a&lt;B{}R&gt;b\par })", R"({\rtf1\ansi\pard a\'3cBR&gt;b\par })",
         "a<BR>b"},
        // What the filter leaves of these is blanks or characters XML
        // forbids, which no file keeps.
        {"a tab and a lone backslash", "&#9;\\", "", ""},
        {"blanks around an optional hyphen", " \\- &#10;", "", ""},
        {"a character reference to a control character", "&#8;\\JJ", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The stored form is inserted raw, so each case is already XML-escaped as it would appear
        // in a file.
        const QByteArray content =
            QByteArray(
                R"(<document-content class="swot" version="1.0"><swot name="T"><comments>)") +
            c.stored + "</comments></swot></document-content>";
        const auto project = ReadProjectContent(content);
        EXPECT_EQ(project->Comments.size(), 1);
        EXPECT_EQ(RtfToPlainText(project->Comments), c.plain);
        const QByteArray written = ProjectContent(*project);
        // An empty written form stands for no text at all, and the writer is then expected to
        // produce a self-closing comments element.
        EXPECT_TRUE(written.contains(*c.written
                                         ? QByteArray("<comments>") + c.written + "</comments>"
                                         : QByteArray("<comments/>")))
            << written.toStdString();
        // Reading the written document must give the same lines and writing again the same bytes,
        // so a second save never drifts.
        const auto again = ReadProjectContent(written);
        EXPECT_EQ(again->Comments, project->Comments);
        EXPECT_EQ(ProjectContent(*again), written);
    }
}

TEST_F(ProjectFile, ArchiveHoldsOneDeflatedEntryThatCommonToolsAccept) {
    const auto project = RichProject();
    WriteProject(*project, Path("tools.swot"));

    QProcess unzip;
    // "-tq" makes unzip test every entry quietly; if the tool is not installed the process never
    // starts, waitForFinished returns false and the ASSERT stops the test.
    unzip.start("unzip", {"-tq", Path("tools.swot")});
    ASSERT_TRUE(unzip.waitForFinished(10000));
    EXPECT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardOutput().toStdString();

    QProcess python;
    python.start("python3", {"-c",
                             "import sys, zipfile\n"
                             "z = zipfile.ZipFile(sys.argv[1])\n"
                             "assert z.testzip() is None\n"
                             "print([(i.filename, i.compress_type) for i in z.infolist()])\n"
                             "sys.stdout.buffer.write(z.read('content.xml'))\n",
                             Path("tools.swot")});
    ASSERT_TRUE(python.waitForFinished(10000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QByteArray output = python.readAllStandardOutput();
    // Python prints the entry list first and then the entry's raw bytes; compression type 8 is
    // deflate, and the single tuple proves the archive has exactly one entry.
    EXPECT_TRUE(output.startsWith("[('content.xml', 8)]\n")) << output.left(80).toStdString();
    // The extracted entry must end with the exact XML that ProjectContent makes, so the archive
    // stores it unchanged.
    EXPECT_TRUE(output.endsWith(ProjectContent(*project)));
}

// A project saved again, at any time of any day, makes the very same file:
// its entry carries one fixed time, noon of 1 January 1980, not the time of
// the save.
TEST(ProjectArchive, TheSameProjectMakesTheSameBytes) {
    const auto project = MakeProject({{"Brand", stStrength, 3}});
    const QByteArray first = ProjectArchive(*project);
    EXPECT_EQ(ProjectArchive(*project), first);

    zip_error_t error;
    zip_error_init(&error);
    // A free flag of 0 leaves the buffer owned by "first", which outlives the archive; the source
    // passes to the archive once zip_open_from_source succeeds.
    zip_source_t* source = zip_source_buffer_create(
        first.constData(), static_cast<zip_uint64_t>(first.size()), 0, &error);
    ASSERT_NE(source, nullptr);
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    ASSERT_NE(archive, nullptr);
    ASSERT_EQ(zip_get_num_entries(archive, 0), 1);
    zip_stat_t entry;
    ASSERT_EQ(zip_stat_index(archive, 0, 0, &entry), 0);
    // Discarding closes the read-only archive without writing anything back; the stat was copied
    // out beforehand.
    zip_discard(archive);
    zip_error_fini(&error);
    // If the entry carried no modification time, comparing mtime would be meaningless, so the flag
    // is asserted first.
    ASSERT_TRUE(entry.valid & ZIP_STAT_MTIME);
    EXPECT_EQ(QDateTime::fromSecsSinceEpoch(entry.mtime),
              QDateTime(QDate(1980, 1, 1), QTime(12, 0), Qt::UTC));
}

TEST_F(ProjectFile, SavingReplacesTheTargetWhole) {
    const auto first = RichProject();
    const auto second = MakeProject({{"Only", stThreat, 1}});
    WriteProject(*first, Path("target.swot"));
    WriteProject(*second, Path("target.swot"));
    const auto read = ReadProject(Path("target.swot"));
    ExpectSameProject(*read, *second);
    // Listing hidden files too catches a temporary file left beside the target by the replacing
    // save.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"target.swot"})
        << "no working file is left behind";

    try {
        // A failed save must throw, must not create the folder, and must leave the earlier target
        // readable and unchanged, as the checks below show.
        WriteProject(*first, Path("missing-folder/target.swot"));
        FAIL() << "writing into a missing folder succeeded";
    } catch (const EStorageError& error) {
        EXPECT_TRUE(error.Message().startsWith("The file cannot be written")) << error.what();
    }
    EXPECT_FALSE(QFile::exists(Path("missing-folder")));
    ExpectSameProject(*ReadProject(Path("target.swot")), *second);
}

TEST(ProjectFixtures, ReadAsWritten) {
    struct Case {
        const char* file;
        // Each check may use ASSERT, which leaves only the lambda, so the Modified check after it
        // still runs.
        std::function<void(const TProject&)> check;
    };
    const Case cases[] = {
        {"foreign-rtf.swot",
         [](const TProject& project) {
             const QString plain =
                 QString::fromUtf8("Café crème\r\nSecond line {ok}\r\nThird line");
             EXPECT_EQ(RtfToPlainText(project.Comments), plain);
             ASSERT_EQ(project.Items.size(), 1u);
             EXPECT_EQ(RtfToPlainText(project.Items[0]->Comments), plain);
             // Only the first line of markup is inspected; the bold tags show that formatting from
             // a foreign RTF source survives the read.
             const QString markup = RtfToTagMarkup(project.Comments).front();
             EXPECT_TRUE(markup.contains(QString::fromUtf8("Café <b> crème</b>")))
                 << markup.toStdString();
             EXPECT_TRUE(HasVisibleText(LinesToStream(project.Comments)));
             EXPECT_EQ(project.Labels.Value(7), "Heading 7");
         }},
        {"only-label4.swot",
         [](const TProject& project) {
             // A file that names only label 4 leaves the others empty, while a file with no labels
             // at all falls back to the defaults, as the version-9.9 case shows.
             for (int number = 1; number <= TLabels::Count; ++number)
                 EXPECT_EQ(project.Labels.Value(number), number == 4 ? "Assets" : "") << number;
         }},
        {"foreign-children.swot",
         [](const TProject& project) {
             ASSERT_EQ(project.Items.size(), 2u);
             EXPECT_EQ(project.Items[1]->Name, "O");
             ASSERT_EQ(project.Guidelines.size(), 1u);
             EXPECT_EQ(GetCouplingCaption(project, 0, 1), "6 : S / O");
             EXPECT_TRUE(project.Guidelines[0]->HasCouple(0, 1));
         }},
        {"version-9.9.swot",
         [](const TProject& project) {
             EXPECT_EQ(project.Title, "Fixture");
             EXPECT_EQ(project.Labels.Value(hdSituationAnalysis), "Situation analysis")
                 << "no labels: defaults";
         }},
        {"records-out-of-range.swot",
         [](const TProject& project) {
             ASSERT_EQ(project.Guidelines.size(), 1u);
             // Records naming no factor go; a record of unsuitable types stays.
             EXPECT_EQ(project.Guidelines[0]->Couples, (std::vector<TTOWSCouple>{{0, 1}, {1, 0}}));
         }},
        {"declared-utf16.swot",
         [](const TProject& project) {
             // This document declares UTF-16, and its non-Latin names must still come back exact.
             EXPECT_EQ(project.Title, QString::fromUtf8("Déclaré"));
             ASSERT_EQ(project.Items.size(), 1u);
             EXPECT_EQ(project.Items[0]->Name, QString::fromUtf8("Zürich – 東京 ✓"));
             EXPECT_EQ(project.Items[0]->SwotType, stThreat);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::unique_ptr<TProject> project;
        try {
            project = ReadProject(Fixture(c.file));
        } catch (const EStorageError& error) {
            // A fixture that fails to read is reported and skipped, so the remaining fixtures are
            // still checked.
            ADD_FAILURE() << error.what();
            continue;
        }
        c.check(*project);
        EXPECT_FALSE(project->Modified());
    }
}

// Every failure ends the read with a message that says what is wrong.
TEST(ProjectFixtures, RefusedWithTheirMessages) {
    struct Case {
        const char* file;
        // Messages are matched by prefix, so text appended after it, such as the system's reason
        // after "cannot be opened: ", may vary.
        QString message;
    };
    const Case cases[] = {
        {"class-Swot.swot", "The document is not a valid Merovan document"},
        {"missing-mark.swot",
         "The element “swot-item” lacks its attribute “mark”. (line 1, column 157)"},
        {"not-a-zip.swot", "The file is not a Merovan project: it is not a ZIP archive."},
        {"no-content.swot",
         "The file is not a Merovan project: its archive holds no “content.xml” document."},
        {"malformed.swot", "The “content.xml” document of the project is not well-formed XML: "
                           "Start-end tags mismatch (line 1, column 59)"},
        {"wrong-root.swot",
         "The document element of the project is “project” instead of “document-content”."},
        {"does-not-exist.swot", "The file cannot be opened: "},
        // Hostile files.
        {"hostile/zip-bomb.swot",
         "The “content.xml” document of the project is larger than 64 MiB; it is refused."},
        {"hostile/entities.swot", LoadStr(3013)},
        {"hostile/deep.swot", FillTemplate(LoadStr(3014), "256")},
    };
    for (const Case& c : cases) {
        try {
            ReadProject(Fixture(c.file));
            ADD_FAILURE() << c.file << " was read";
        } catch (const EStorageError& error) {
            EXPECT_TRUE(error.Message().startsWith(c.message))
                << c.file << ": " << error.what() << "\n  expected: " << c.message.toStdString();
        }
    }
}

TEST(ProjectFixtures, ArchivesInMemoryReadAlike) {
    const auto fromFile = ReadProject(Fixture("foreign-children.swot"));
    const auto fromMemory = ReadProjectArchive(ReadAll(Fixture("foreign-children.swot")));
    ExpectSameProject(*fromMemory, *fromFile);
    // A bare local-header signature with nothing valid after it, and empty input, must both throw
    // rather than yield a project.
    EXPECT_THROW(ReadProjectArchive(QByteArray("PK\x03\x04 truncated")), EStorageError);
    EXPECT_THROW(ReadProjectArchive(QByteArray()), EStorageError);
}

TEST(ProjectFixtures, TooManyTagsAreRefusedBeforeParsing) {
    // MaxContentTags empty elements plus the document element go past the tag limit; the message
    // is expected to name the limit as the text "2000000".
    const QByteArray content = "<document-content class=\"swot\">" +
                               QByteArray("<a/>").repeated(MaxContentTags) + "</document-content>";
    try {
        ReadProjectContent(content);
        FAIL() << "read";
    } catch (const EStorageError& error) {
        EXPECT_EQ(error.Message(), FillTemplate(LoadStr(3007), "2000000"));
    }
}

// Elements nested 256 levels below the document element are refused; one
// level less is read.
TEST(ProjectFixtures, NestingIsRefusedAtItsBound) {
    // Exactly one branch should run per level count: the shallower document reads, and the one at
    // the bound throws the message that names 256.
    for (const int levels : {MaxContentDepth - 1, MaxContentDepth}) {
        const QByteArray content = "<document-content class=\"swot\">" +
                                   QByteArray("<a>").repeated(levels) +
                                   QByteArray("</a>").repeated(levels) + "</document-content>";
        try {
            ReadProjectContent(content);
            EXPECT_LT(levels, MaxContentDepth) << "read";
        } catch (const EStorageError& error) {
            EXPECT_EQ(levels, MaxContentDepth) << error.what();
            EXPECT_EQ(error.Message(), FillTemplate(LoadStr(3014), "256"));
        }
    }
}

// Marks and positions are 32-bit integers; what is no integer and what lies
// beyond them are refused, each with its own message.
TEST(ProjectFixtures, NumbersOutsideTheirRangeAreRefusedAsSuch) {
    struct Case {
        const char* mark;
        const char* message; // empty: read
    };
    // The 32-bit limits and a leading plus are read; one past either limit, and a value far
    // beyond, are refused as out of range; trailing letters, an empty value and exponent notation
    // are refused as not whole numbers.
    const Case cases[] = {
        {"2147483647", ""},
        {"-2147483648", ""},
        {"+3", ""},
        {"2147483648",
         "The attribute “mark” of the element “swot-item” holds a number out of range."},
        {"-2147483649",
         "The attribute “mark” of the element “swot-item” holds a number out of range."},
        {"99999999999999999999",
         "The attribute “mark” of the element “swot-item” holds a number out of range."},
        {"3x", "The attribute “mark” of the element “swot-item” is not a whole number."},
        {"", "The attribute “mark” of the element “swot-item” is not a whole number."},
        {"1e3", "The attribute “mark” of the element “swot-item” is not a whole number."},
    };
    for (const Case& c : cases) {
        const QByteArray content =
            QByteArray("<document-content class=\"swot\"><swot><swot-items><swot-item name=\"F\" "
                       "swot-type=\"1\" mark=\"") +
            c.mark + "\"/></swot-items></swot></document-content>";
        try {
            const auto project = ReadProjectContent(content);
            // A case that expected a refusal fails here when it is read; "+3" is compared as 3,
            // because toLongLong accepts the plus.
            EXPECT_STREQ(c.message, "") << c.mark << " was read";
            EXPECT_EQ(project->Items.at(0)->Mark, QByteArray(c.mark).toLongLong()) << c.mark;
        } catch (const EStorageError& error) {
            // The "&& *c.message" part fails a case that should have been read but threw, since
            // every message starts with the empty string.
            EXPECT_TRUE(error.Message().startsWith(QString::fromUtf8(c.message)) && *c.message)
                << c.mark << ": " << error.what();
        }
    }
}
