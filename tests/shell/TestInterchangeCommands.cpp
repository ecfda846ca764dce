/*
 * Tests the import and export commands, first through the window's File menu with the scripted
 * seam answering questions and file dialogs, then on the command line by running the program
 * itself. Each window test starts its window with "-n", and answers are queued on the seam before
 * the action is triggered. The seam records the messages shown and the file requests made, and the
 * checks read those records.
 */
#include "MainWindowTest.h"
#include "ProgramRun.h"
#include "ProjectBuilder.h"
#include "history/UntProjectChanges.h"
#include "storage/UntIO.h"
#include "storage/UntJson.h"
#include "storage/UntRecovery.h"

#include <QMessageBox>
#include <QProcess>
#include <QStatusBar>
#include <QTest>

namespace {

// ASSERT_TRUE inside a void helper only leaves the helper: the failure is recorded, but the
// calling test goes on to use whatever file exists.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class InterchangeCommands : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // A failed start-up stops the test here, so no test body runs against a half-started
        // window.
        ASSERT_TRUE(Window->StartUp({"-n"}));
    }
};

// An import is a new project that no file holds yet: it is asked for after
// "Save changes?", stays modified, and the recovery copy keeps it. A file
// that cannot be read changes nothing.
TEST_F(InterchangeCommands, ImportMakesANewUnsavedProject) {
    auto data = MixedProject({{"Grow", {{0, 1}}}});
    // The changed title lets the import be recognised after it replaces the shown project.
    data->Title = "From the web";
    WriteFile(Path("web.json"), ProjectJson(*data));
    WriteFile(Path("bad.csv"), "type,name\nS,Brand\nX,Market\n");
    // With the document modified, the import has to ask "Save changes?" first; answering No
    // discards the changes and goes on.
    Window->Document()->MarkUnsaved();

    Seam->Answer({QMessageBox::No});
    Seam->AnswerFile(Path("web.json"));
    Action("AcnFileImport")->trigger();
    EXPECT_EQ(Seam->Messages, QStringList{"Save changes?"});
    // The combined filter comes first, then each format alone.
    EXPECT_EQ(
        Seam->FileRequests.last().Filters,
        (QStringList{"JSON or CSV file (*.json *.csv)", "JSON file (*.json)", "CSV file (*.csv)"}));
    ASSERT_EQ(Window->Project()->Title, "From the web");
    EXPECT_EQ(Window->Project()->Guidelines.at(0)->Couples, data->Guidelines[0]->Couples);
    // No path: the imported project is bound to no file, so the window title reads "New document".
    EXPECT_EQ(Window->DocumentPath(), std::nullopt);
    EXPECT_EQ(Window->windowTitle(), "Merovan - New document");
    EXPECT_TRUE(Window->Project()->Modified());
    // The recovery copy may appear only some time after the import, so it is polled for up to
    // 30000 ms until it exists and reads back with the imported title.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return Window->Documents().Recovery().Copy().Exists() &&
                   ReadProject(Window->Documents().Recovery().Copy().Path())->Title ==
                       "From the web";
        },
        30000));

    // Clearing the messages leaves only this second import's messages for the check below.
    Seam->Messages.clear();
    Seam->Answer({QMessageBox::No});
    Seam->ExpectErrors();
    Seam->AnswerFile(Path("bad.csv"));
    Action("AcnFileImport")->trigger();
    EXPECT_EQ(
        Seam->Messages,
        (QStringList{"Save changes?", "Line 3: the type “X” is unknown; write strength, weakness, "
                                      "opportunity or threat, or S, W, O or T."}));
    // A failed read leaves the project imported before in place.
    EXPECT_EQ(Window->Project()->Title, "From the web") << "the project shown stays";
}

// A hand-made JSON file whose coupling joins two internal factors imports
// whole; a message after the import names the coupling.
TEST_F(InterchangeCommands, ImportRemarksFollowTheImport) {
    // Coupling [0, 1] joins factor 0, a strength, to factor 1, a weakness: both are internal,
    // which produces the remark.
    WriteFile(Path("hand.json"), R"({"format": "merovan-project", "version": 1, "title": "Hand",
        "factors": [{"type": "strength", "name": "S"}, {"type": "weakness", "name": "W"}],
        "conclusions": [{"name": "C", "couplings": [[0, 1]]}]})");
    Seam->AnswerFile(Path("hand.json"));
    Action("AcnFileImport")->trigger();
    ASSERT_EQ(Window->Project()->Title, "Hand");
    // The coupling is kept as written despite the remark.
    EXPECT_EQ(Window->Project()->Guidelines.at(0)->Couples, (std::vector<TTOWSCouple>{{0, 1}}));
    EXPECT_EQ(Seam->Messages,
              QStringList{"The file was imported with these remarks:\n\n"
                          "conclusions[0].couplings[0]: the coupling does not join an internal "
                          "factor (strength or weakness) to an external one (opportunity or "
                          "threat); it was kept, but no view or report shows it."});
}

TEST_F(InterchangeCommands, ExportWritesTheChosenForm) {
    // One factor is added. The CSV case below expects it as strength S1 with mark 2.
    Window->Document()->Apply(
        AddFactorChange(*Window->Document(), std::move(MixedProject()->Items[0])));
    const struct {
        const char* typed;
        int filter;
        const char* written;
        QByteArray start;
    } cases[] = {
        {"plan", 1, "plan.json", "{"},
        {"plan", 2, "plan.csv", "\xEF\xBB\xBFtype,name,mark,comment\r\nstrength,S1,2,\r\n"},
        {"typed.json", 2, "typed.json", "{"},
    };
    // "plan" gets the extension of the chosen filter: 1 gives .json and 2 gives .csv. "typed.json"
    // keeps its own extension and is written as JSON even though the CSV filter is chosen.
    for (const auto& c : cases) {
        Seam->AnswerFile(Path(c.typed), c.filter);
        Action("AcnFileExport")->trigger();
        QFile written(Path(c.written));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << c.written;
        EXPECT_TRUE(written.readAll().startsWith(c.start)) << c.written;
        EXPECT_EQ(Window->statusBar()->currentMessage(), "Written to " + Path(c.written));
    }
    // The third request was answered with filter 2, and its recorded FilterIndex of 2 is the type
    // chosen in the second export: the dialog reopens at the last type used.
    EXPECT_EQ(Seam->FileRequests.last().FilterIndex, 2) << "the type chosen last";
    EXPECT_TRUE(Seam->Messages.isEmpty()) << Seam->Messages.join('|').toStdString();
    EXPECT_TRUE(Seam->Opened.isEmpty()) << "data files are not opened";

    // Answering No to the replace question must leave the existing file's bytes untouched.
    WriteFile(Path("kept.csv"), "kept");
    Seam->Answer({QMessageBox::No});
    Seam->AnswerFile(Path("kept.csv"), 2);
    Action("AcnFileExport")->trigger();
    EXPECT_EQ(Seam->Messages.last(), "This file is already there. Do you want to replace it?");
    QFile kept(Path("kept.csv"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "kept");
}

// Import and export join the other requests of one call, without a display;
// each failure names its file.
TEST(InterchangeCommandLine, ImportAndExportRequests) {
    QTemporaryDir folder;
    const QString bakery = MEROVAN_TEMPLATES_DIR "/Family bakery - online sales.swot";
    const QString bad = folder.filePath("bad.csv");
    WriteFile(bad, "S,Brand\nO,\"Market\n");
    const auto path = [&folder](const char* name) {
        return folder.filePath(name);
    };

    // One call carries seven requests. Three of them fail: bad.csv, the .txt target and the .xml
    // target. The status is 1, each failure is reported with its file in the order given, and the
    // other requests still complete.
    const TRun run =
        RunProgram({"--export",    bakery,           path("b.json"), "--export",     bakery,
                    path("b.csv"), "--import",       path("b.json"), path("b.swot"), "--import",
                    bad,           path("bad.swot"), "--import",     path("b.csv"),  path("c.swot"),
                    "--import",    path("b.json"),   path("b.txt"),  "--export",     bakery,
                    path("b.xml")});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Error, "merovan: " + bad + ": Line 2: a quoted field is not closed.\n" +
                             "merovan: " + path("b.txt") +
                             ": A project file has the extension swot.\n" +
                             "merovan: " + path("b.xml") +
                             ": The format follows the extension of the file: json, csv.\n");
    // The JSON round trip gives back the same archive; after the CSV round trip only the number of
    // items is compared.
    EXPECT_EQ(ProjectArchive(*ReadProject(path("b.swot"))), ProjectArchive(*ReadProject(bakery)));
    EXPECT_EQ(ReadProject(path("c.swot"))->Items.size(), ReadProject(bakery)->Items.size());
    // A failed request writes no output file.
    for (const char* none : {"bad.swot", "b.txt", "b.xml"})
        EXPECT_FALSE(QFile::exists(path(none))) << none;

    // A remark is no failure.
    WriteFile(path("hand.json"), R"({"format": "merovan-project", "version": 1,
        "factors": [{"type": "threat", "name": "T"}, {"type": "strength", "name": "S"}],
        "conclusions": [{"name": "C", "couplings": [[0, 1]]}]})");
    // A remark is printed to the error output, yet the status stays 0 and the project is written.
    const TRun remarked = RunProgram({"--import", path("hand.json"), path("hand.swot")});
    EXPECT_EQ(remarked.Status, 0);
    EXPECT_EQ(remarked.Error, "merovan: " + path("hand.json") +
                                  ": conclusions[0].couplings[0]: the coupling does not join an "
                                  "internal factor (strength or weakness) to an external one "
                                  "(opportunity or threat); it was kept, but no view or report "
                                  "shows it.\n");
    EXPECT_EQ(ReadProject(path("hand.swot"))->Guidelines.at(0)->Couples,
              (std::vector<TTOWSCouple>{{0, 1}}));

    // An import with one path is a usage error: the status is 2 and the usage text follows the
    // message.
    const TRun missing = RunProgram({"--import", path("b.json")});
    EXPECT_EQ(missing.Status, 2);
    EXPECT_TRUE(missing.Error.startsWith(
        "merovan: --import takes a JSON or CSV file and a project file.\nUsage: merovan"))
        << missing.Error.toStdString();
    EXPECT_TRUE(missing.Error.contains("--export PROJECT OUTPUT"));
    EXPECT_TRUE(missing.Error.contains("--import INPUT OUTPUT"));
}
