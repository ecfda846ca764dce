// Slides from the command line, and the language of every deliverable of a call.
#include "ProgramRun.h"
#include "ProjectBuilder.h"
#include "storage/UntArchive.h"
#include "storage/UntIO.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Reads a whole file as UTF-8 text. A file that cannot be opened gives an empty string, so a
// deliverable that was never written fails the later contains checks instead of stopping the test.
QString ReadText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// --language sets the captions of every request of the call, wherever it
// stands; the project's own texts stay as they are. Without it the captions
// are the interface's. A language other than en and fr is a mistake of the
// call, which writes nothing.
TEST(DeliverableCommandLine, TheLanguageHoldsForEveryRequestOfTheCall) {
    QTemporaryDir folder;
    const QString project = folder.filePath("plan.swot");
    auto plan = MixedProject({{"Seize the market", {{4, 1}}}});
    plan->Title = "Plan";
    WriteProject(*plan, project);
    // Builds one call that carries five requests. Their outputs share a stem named after the
    // language, or "default" when no language is given, so the files of each case sit beside the
    // others without overwriting them. --compare takes the project twice and writes an HTML page.
    const auto requests = [&](const QString& language) {
        const QString stem = folder.filePath(language.isEmpty() ? "default" : language);
        return QStringList{"--strategy-picture", project, stem + "-strategy.svg",
                           "--tows-picture",     project, stem + "-tows.svg",
                           "--slides",           project, stem + ".odp",
                           "--table-report",     project, stem + ".sxc",
                           "--compare",          project, project,
                           stem + ".html"};
    };
    // Each case pairs a language argument with the caption expected in each deliverable. The empty
    // language stands for a call without --language, whose captions must then be the interface's,
    // here English.
    struct {
        QString Language;
        const char* Strategy;
        const char* Tows;
        const char* Slides;
        const char* Sheet;
        const char* Page;
    } const cases[] = {
        {"", "Strategy matrix", "Rating: the importance", "TOWS matrix", "SWOT matrix",
         "lang=\"en\""},
        {"fr", "Matrice des stratégies", "Note : l’importance", "Matrice TOWS", "Matrice SWOT",
         "lang=\"fr\""},
        {"en", "Strategy matrix", "Rating: the importance", "TOWS matrix", "SWOT matrix",
         "lang=\"en\""},
    };
    for (const auto& language : cases) {
        QStringList arguments = requests(language.Language);
        // --language is appended after every request, so the case checks that it still reaches the
        // requests written before it.
        if (!language.Language.isEmpty())
            arguments << "--language" << language.Language;
        const TRun run = RunProgram(arguments);
        ASSERT_EQ(run.Status, 0) << run.Error.toStdString();
        const QString stem =
            folder.filePath(language.Language.isEmpty() ? "default" : language.Language);
        const QString strategy = ReadText(stem + "-strategy.svg");
        EXPECT_TRUE(strategy.contains(QString::fromUtf8(language.Strategy)));
        EXPECT_TRUE(strategy.contains(">Seize the market<")) << "the project's own text";
        // Non-breaking spaces in the TOWS picture are turned into plain ones first, so the
        // expected caption can be written with ordinary spaces.
        EXPECT_TRUE(ReadText(stem + "-tows.svg")
                        .replace(QChar::Nbsp, ' ')
                        .contains(QString::fromUtf8(language.Tows)));
        const QString slides =
            QString::fromUtf8(ExtractEntry(stem + ".odp", "content.xml", 1 << 24));
        EXPECT_TRUE(slides.contains(QString::fromUtf8(language.Slides)));
        EXPECT_TRUE(slides.contains(">Seize the market<"));
        EXPECT_TRUE(
            QString::fromUtf8(ExtractEntry(stem + ".sxc", "content.xml", 1 << 24))
                .contains(
                    QStringLiteral("table:name=\"%1\"").arg(QString::fromUtf8(language.Sheet))));
        EXPECT_TRUE(ReadText(stem + ".html").contains(language.Page));
    }

    // Two mistakes of the call: an unsupported language, and --language with nothing after it.
    // Both must exit with status 2 and print the usage.
    for (const QStringList& arguments :
         {QStringList{"--slides", project, folder.filePath("x.odp"), "--language", "de"},
          QStringList{"--slides", project, folder.filePath("x.odp"), "--language"}}) {
        const TRun mistake = RunProgram(arguments);
        EXPECT_EQ(mistake.Status, 2);
        EXPECT_TRUE(mistake.Error.startsWith(
            "merovan: --language takes a language: en or fr.\nUsage: merovan"))
            << mistake.Error.toStdString();
    }
    // The refused calls write nothing, so the slides file they name must not exist.
    EXPECT_FALSE(QFile::exists(folder.filePath("x.odp")));
}

// Slides of another extension are refused, naming the formats; a request
// without its files is a mistake of the call.
TEST(DeliverableCommandLine, SlidesNameTheirFormatsAndFiles) {
    QTemporaryDir folder;
    const QString project = folder.filePath("plan.swot");
    WriteProject(*MixedProject(), project);
    // An extension outside odp, pptx and pdf is a failure of the request (status 1), not a mistake
    // of the call (status 2). The message starts with the file it refuses.
    const TRun wrong = RunProgram({"--slides", project, folder.filePath("s.key")});
    EXPECT_EQ(wrong.Status, 1);
    EXPECT_EQ(wrong.Error, "merovan: " + folder.filePath("s.key") +
                               ": The format of the slides follows the extension of their "
                               "file: odp, pptx, pdf.\n");
    EXPECT_FALSE(QFile::exists(folder.filePath("s.key")));
    // --slides with only a project is missing its output file, which is a usage mistake with
    // status 2.
    const TRun mistake = RunProgram({"--slides", project});
    EXPECT_EQ(mistake.Status, 2);
    EXPECT_TRUE(mistake.Error.startsWith(
        "merovan: --slides takes a project file and a slides file.\nUsage: merovan"));
    EXPECT_TRUE(mistake.Error.contains("--slides PROJECT OUTPUT")) << "the usage";
}
