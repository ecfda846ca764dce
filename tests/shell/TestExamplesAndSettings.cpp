/*
 * Tests how the main window handles example projects and how its settings persist. The Examples
 * fixture builds its own templates folder and points the program at it through MEROVAN_DATA_DIR.
 * It answers the selection dialog through the seam's ActInDialog hook. The other tests write
 * settings text, then drive whole runs with NewWindow, StartUp and EndRun, and read the file back.
 * They check what was read, what was replaced and what survived byte for byte. One standalone test
 * checks how a stored example path maps to its twin template in the interface's language.
 */
#include "MainWindowTest.h"
#include "ProjectBuilder.h"
#include "shell/UntSelectExample.h"
#include "storage/UntIO.h"
#include "storage/UntProgramFolder.h"
#include "workspace/UntModelFrame.h"

#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <sys/stat.h>
#include <tuple>

// Examples come from a templates folder of the test's own.
class Examples : public MainWindowTest {
protected:
    // The templates folder and the environment variable are both in place before the base SetUp
    // runs, so whatever it constructs already sees this data folder. Each valid template holds one
    // strength factor named after its own file, so ExampleFirstFactor tells which file was loaded;
    // after choosing Bakery it reads "Bakery.swot".
    void SetUp() override {
        QDir(Data.path()).mkdir("templates");
        for (const char* name : {"reference.swot", "Bakery.swot", "Library.swot"})
            WriteProject(*MakeProject({{name, stStrength, 2}}), Template(name));
        // Broken.swot holds plain text rather than an archive, so loading it fails with the "not a
        // ZIP archive" message the tests expect.
        QFile broken(Template("Broken.swot"));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("no archive");
        broken.close();
        // A folder named like a project and an empty notes.txt must not appear in the selection
        // list; the listing test expects exactly four entries.
        QDir(Data.path()).mkdir("templates/Folder.swot");
        QFile notProject(Template("notes.txt"));
        ASSERT_TRUE(notProject.open(QIODevice::WriteOnly));
        // Set before the base SetUp, because the program reads the data folder from this variable.
        qputenv("MEROVAN_DATA_DIR", Data.path().toLocal8Bit());
        MainWindowTest::SetUp();
    }

    // The variable is removed only after the base teardown, so nothing the window does while
    // closing loses its data folder, and later tests do not inherit it.
    void TearDown() override {
        MainWindowTest::TearDown();
        qunsetenv("MEROVAN_DATA_DIR");
    }

    QString Template(const char* name) const {
        return Data.filePath(QStringLiteral("templates/") + QLatin1String(name));
    }

    // Answers the selection dialog by choosing the entry of that text, or none.
    void Choose(const QString& entry, QStringList* listed = nullptr) {
        // The handler is only registered here; it runs when the next dialog opens, so callers must
        // trigger the select action after Choose. It captures listed by value as a pointer, and
        // the pointer must outlive that trigger.
        Seam->ActInDialog([=](QDialog& select) {
            EXPECT_EQ(select.objectName(), "DlgSelectExample");
            auto* examples = select.findChild<QListWidget*>("LstExamples");
            // The list is recorded before any selection, so it shows every entry the dialog
            // offered.
            if (listed)
                for (int i = 0; i < examples->count(); ++i)
                    *listed << examples->item(i)->text();
            const auto found = examples->findItems(entry, Qt::MatchExactly);
            // With no exact match, for example an empty entry, nothing is selected but OK is still
            // pressed; this is how the "Select an example from the list" path is reached.
            if (!found.isEmpty())
                examples->setCurrentItem(found.front());
            QTest::mouseClick(select.findChild<QPushButton*>("BtOk"), Qt::LeftButton);
        });
    }

    // Returns an empty string when no example is loaded, so a failing comparison reports cleanly
    // instead of dereferencing null.
    QString ExampleFirstFactor() const {
        return ExampleProject() ? ExampleProject()->Items[0]->Name : QString();
    }

    // Removed with the fixture, which takes the whole templates folder with it.
    QTemporaryDir Data;
};

// At start-up the default example is reference.swot from the test's own templates. After
// Library.swot is chosen, the setting holds its full path, but the window keeps showing the user's
// project until the display action runs.
TEST_F(Examples, SelectionListsEveryProjectFileOfTheTemplates) {
    ASSERT_TRUE(Window->StartUp({"-n"}));
    EXPECT_EQ(ExampleFirstFactor(), "reference.swot");
    QStringList listed;
    Choose("Library.swot", &listed);
    Action("AcnProjExampleSelect")->trigger();
    // The dialog's order is not part of the contract, so the names are sorted before they are
    // compared.
    listed.sort();
    EXPECT_EQ(listed,
              (QStringList{"Bakery.swot", "Broken.swot", "Library.swot", "reference.swot"}));
    EXPECT_EQ(ExampleFirstFactor(), "Library.swot");
    EXPECT_EQ(Window->Settings().ExampleFile, Template("Library.swot"));
    EXPECT_FALSE(Window->ExampleDisplayed()) << "a new example waits to be displayed";

    Action("AcnProjExampDisp")->trigger();
    EXPECT_EQ(Window->Project()->Items[0]->Name, "Library.swot");
}

// Two refusals, and each keeps the previous example and setting. No choice gives one message. An
// unreadable file gives the loading error followed by the general one.
TEST_F(Examples, SelectionNeedsAReadableChoice) {
    ASSERT_TRUE(Window->StartUp({"-n"}));
    Seam->ExpectErrors();
    Choose(QString());
    Action("AcnProjExampleSelect")->trigger();
    EXPECT_EQ(Seam->Messages, QStringList{"Select an example from the list"});
    EXPECT_EQ(ExampleFirstFactor(), "reference.swot");

    Seam->Messages.clear();
    // Two messages are announced because the broken file reports both its own error and the failed
    // load.
    Seam->ExpectErrors(2);
    Choose("Broken.swot");
    Action("AcnProjExampleSelect")->trigger();
    EXPECT_EQ(Seam->Messages,
              (QStringList{"The file is not a Merovan project: it is not a ZIP archive.",
                           "Error while loading the example"}));
    EXPECT_EQ(ExampleFirstFactor(), "reference.swot") << "the previous example stays";
    EXPECT_EQ(Window->Settings().ExampleFile, Template("reference.swot"));
}

// Choosing a new example while the example is on screen first returns to the user's project. The
// pointer check shows the same object comes back, not a reloaded copy.
TEST_F(Examples, SelectingWhileTheExampleIsDisplayedReturnsFirst) {
    ASSERT_TRUE(Window->StartUp({"-n"}));
    const TProject* user = Window->Project();
    Action("AcnProjExampDisp")->trigger();
    Choose("Bakery.swot");
    Action("AcnProjExampleSelect")->trigger();
    EXPECT_EQ(Window->Project(), user);
    EXPECT_EQ(ExampleFirstFactor(), "Bakery.swot");
}

// A stored example that cannot be read does not stop start-up. It reports the same two messages,
// leaves no example loaded, and keeps the display action disabled.
TEST_F(Examples, AnUnreadableExampleIsReportedAtStartUp) {
    WriteSettingsText("[Configuration]\nExampleFile=" + Template("Broken.swot").toUtf8() + "\n");
    Seam->ExpectErrors(2);
    ASSERT_TRUE(Window->StartUp({"-n"}));
    EXPECT_EQ(Seam->Messages,
              (QStringList{"The file is not a Merovan project: it is not a ZIP archive.",
                           "Error while loading the example"}));
    EXPECT_EQ(ExampleProject(), nullptr);
    EXPECT_FALSE(Action("AcnProjExampDisp")->isEnabled());
}

// Even a run quit from the start dialog writes its settings at EndRun, with defaults: the
// program's reference template, format 1 and a Recent section. The second half stores a missing
// example, format 3 and a foreign section. Both runs must keep format, recent file and foreign
// key, and swap the missing example for the program's reference template.
TEST_F(MainWindowTest, SettingsAreWrittenAtExitAndReadBack) {
    Seam->AnswerDialog(QDialog::Rejected);
    EXPECT_FALSE(Window->StartUp({}));
    EndRun();
    const QString first = SettingsText();
    EXPECT_TRUE(first.contains("[Configuration]")) << first.toStdString();
    EXPECT_TRUE(first.contains("ExampleFile=" + ProgramFolder() + "templates/reference.swot"))
        << first.toStdString();
    EXPECT_TRUE(first.contains("DefaultOfficeFormat=1"));
    EXPECT_TRUE(first.contains("[Recent]\nRecent1="));

    WriteSettingsText("[Configuration]\nExampleFile=/nowhere/gone.swot\nDefaultOfficeFormat=3\n"
                      "[Other]\nKept=yes\n[Recent]\nRecent1=/home/ana/Old plan.swot\n");
    // Two runs, so the second reads exactly what the first wrote at its exit.
    for (int run = 0; run < 2; ++run) {
        NewWindow();
        ASSERT_TRUE(Window->StartUp({"-n"}));
        EXPECT_EQ(Window->Settings().ReportFormat, 3);
        EXPECT_EQ(Window->Settings().Recent1, "/home/ana/Old plan.swot");
        EXPECT_EQ(Window->Settings().ExampleFile, ProgramFolder() + "templates/reference.swot");
        EndRun();
    }
    const QString later = SettingsText();
    EXPECT_TRUE(later.contains("Recent1=/home/ana/Old plan.swot")) << later.toStdString();
    EXPECT_TRUE(later.contains("DefaultOfficeFormat=3"));
    EXPECT_TRUE(later.contains("Kept=yes")) << "other keys survive";
    EXPECT_FALSE(later.contains("gone.swot"));
}

// A run quit from the start dialog never showed its window: it leaves the
// window's size alone, and the next start opens maximised.
TEST_F(MainWindowTest, QuittingFromTheStartDialogLeavesTheWindowMaximised) {
    Seam->AnswerDialog(QDialog::Rejected);
    EXPECT_FALSE(Window->StartUp({}));
    EndRun();
    // An empty Geometry value records that no size was saved, which is what lets the next start
    // open maximised.
    EXPECT_TRUE(SettingsText().contains("Geometry=\n")) << SettingsText().toStdString();
    NewWindow();
    ASSERT_TRUE(Window->StartUp({"-n"}));
    Window->ShowWindow();
    EXPECT_TRUE(Window->isMaximized());
}

// Each damaged value, such as "abc", "0", "6", "-1" or empty, reads as 1 and is written back as 1,
// while start-up goes on.
TEST_F(MainWindowTest, ADamagedReportFormatCountsAsTheFirst) {
    for (const char* value : {"abc", "0", "6", "-1", ""}) {
        WriteSettingsText(QByteArray("[Configuration]\nDefaultOfficeFormat=") + value + "\n");
        NewWindow();
        ASSERT_TRUE(Window->StartUp({"-n"})) << value;
        EXPECT_EQ(Window->Settings().ReportFormat, 1) << value;
        EXPECT_NE(Window->Project(), nullptr) << "start-up goes on";
        EndRun();
        EXPECT_TRUE(SettingsText().contains("DefaultOfficeFormat=1")) << value;
    }
}

// A folder, a pipe or a device is no example file: the template takes its
// place without a word, as for a file that is gone.
TEST_F(MainWindowTest, AnExamplePathThatIsNoFileCountsAsNone) {
    const QString fifo = Path("pipe.swot");
    // A named pipe, owner read-write only. The loop covers a folder (the test's Files directory),
    // this pipe and a character device.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& path : {Files.path(), fifo, QStringLiteral("/dev/null")}) {
        WriteSettingsText("[Configuration]\nExampleFile=" + path.toUtf8() + "\n");
        NewWindow();
        ASSERT_TRUE(Window->StartUp({"-n"}));
        EXPECT_TRUE(Seam->Messages.isEmpty()) << path.toStdString();
        EXPECT_EQ(Window->Settings().ExampleFile, ProgramFolder() + "templates/reference.swot")
            << path.toStdString();
        EXPECT_NE(ExampleProject(), nullptr) << path.toStdString();
    }
}

// Settings are kept as written: a value comes back byte for byte after any
// number of runs, whatever it holds, and so does the rest of the file.
TEST_F(MainWindowTest, SettingsValuesSurviveRunsByteForByte) {
    // The example file's path holds what an INI layer would like to escape.
    const QString example = Path("a;b, \"c\" \\d é.swot");
    // The copy makes the awkward path a real, loadable project, so a non-null ExampleProject
    // proves the path came back exactly.
    ASSERT_TRUE(QFile::copy(ProgramFolder() + "templates/reference.swot", example));
    // The values carry backslashes, semicolons, commas, quotes, surrounding blanks, non-ASCII
    // text, an empty string, extra "=" signs and a "#".
    const QStringList recent = {
        "C:\\Documents\\Plan.swot",
        "/home/u/a;b.swot",
        "Plan,v2.swot",
        "\"quoted\" and 'single'",
        "  blanks around  ",
        QString::fromUtf8("Zürich – 東京.swot"),
        "",
        "a=b=c #not a comment",
    };
    for (const QString& value : recent) {
        // The text uses CRLF line ends, a leading comment, a blank line and spaces around "=". The
        // prefix check below requires every one of those bytes to remain.
        const QByteArray written =
            "; kept comment\r\n[Configuration]\r\nExampleFile=" + example.toUtf8() +
            "\r\nDefaultOfficeFormat=2\r\n\r\n[Recent]\r\nRecent1=" + value.toUtf8() +
            "\r\n[Other]\r\nKept = yes\r\n";
        // The previous run is ended first, because a run writes settings when it ends; otherwise
        // that write could land on top of the text below.
        EndRun();
        WriteSettingsText(written);
        for (int run = 0; run < 2; ++run) {
            NewWindow();
            ASSERT_TRUE(Window->StartUp({"-n"}));
            EXPECT_EQ(Window->Settings().Recent1, value);
            EXPECT_EQ(Window->Settings().ExampleFile, example);
            EXPECT_NE(ExampleProject(), nullptr);
            EndRun();
        }
        // Our own sections follow what was written, which stays as it was.
        const QByteArray text = SettingsText().toUtf8();
        // The file starts with exactly the written bytes and continues with [RecentProjects], so
        // the program appends its own section rather than rewriting the ones it found.
        EXPECT_EQ(text.left(written.size()), written) << value.toStdString();
        EXPECT_TRUE(text.mid(written.size()).startsWith("[RecentProjects]"))
            << text.mid(written.size()).toStdString();
    }
}

// A settings file that cannot be a file stops nothing.
TEST_F(MainWindowTest, ASettingsPathThatIsAFolderStopsNothing) {
    // A folder takes the settings file's name: start-up shows no message, the format defaults to
    // 1, and after EndRun the folder is still a folder.
    ASSERT_TRUE(QDir(Config.path()).mkdir("merovan.ini"));
    ASSERT_TRUE(Window->StartUp({"-n"}));
    EXPECT_TRUE(Seam->Messages.isEmpty());
    EXPECT_EQ(Window->Settings().ReportFormat, 1);
    EndRun();
    EXPECT_TRUE(QFileInfo(Config.filePath("merovan.ini")).isDir());
}

// The projects last opened or saved, the folder last used, the window and its
// splitter outlive the run.
TEST_F(MainWindowTest, RecentProjectsFoldersAndTheWindowAreRemembered) {
    // Nine empty projects alternate between the odd and even folders, with p1 in odd and p2 in
    // even. Their names hold "&" to check escaping in the menu.
    ASSERT_TRUE(QDir(Files.path()).mkpath("odd") && QDir(Files.path()).mkpath("even"));
    QStringList projects;
    for (int i = 1; i <= 9; ++i) {
        projects << Path(QString("%1/p%2 & co.swot").arg(i % 2 ? "odd" : "even").arg(i));
        WriteProject(*MakeProject({}), projects.last());
    }
    ASSERT_TRUE(Window->StartUp({"-n"}));
    Seam->AnswerFile(projects[0]);
    Action("AcnFileOpen")->trigger();
    // The first Open dialog starts in the home folder because no folder has been used yet.
    EXPECT_EQ(Seam->FileRequests.last().Folder, QDir::homePath()) << "nothing used yet";
    for (const QString& project : projects.mid(1)) {
        Seam->AnswerFile(project);
        Action("AcnFileOpen")->trigger();
        // Every later Open starts in the folder of the project shown before it. Since the folders
        // alternate, this folder changes on every step.
        EXPECT_EQ(Seam->FileRequests.last().Folder,
                  QFileInfo(projects[projects.indexOf(project) - 1]).absolutePath())
            << "the folder of the project shown";
    }
    // Only the eight latest are kept, newest first: p9 down to p2, with p1 dropped.
    QStringList latestFirst(projects.rbegin(), projects.rbegin() + 8);
    EXPECT_EQ(Window->Settings().RecentProjects, latestFirst);
    QMenu* recent = Window->findChild<QMenu*>("MnuRecent");
    ASSERT_EQ(recent->actions().size(), 8);
    // The menu numbers entries with an "&1 " mnemonic and doubles a literal "&" so it is not taken
    // as one.
    EXPECT_EQ(recent->actions()[0]->text(), "&1 p9 && co.swot");
    EXPECT_EQ(recent->actions()[0]->toolTip(), projects[8]);

    // A project gone from the disk says so and leaves the list.
    ASSERT_TRUE(QFile::remove(projects[4]));
    // Menu index 4 in p9, p8, p7, p6, p5 is p5, which is projects[4], the file just removed.
    Seam->ExpectErrors();
    recent->actions()[4]->trigger();
    EXPECT_EQ(Seam->Messages.last(),
              "The project " + projects[4] +
                  " is no longer there; it leaves the list of recent projects.");
    EXPECT_FALSE(Window->Settings().RecentProjects.contains(projects[4]));
    // After the removal the list is p9, p8, p7, p6, p4, p3, p2, so index 1 is p8 (projects[7]);
    // opening it moves it to the front.
    recent->actions()[1]->trigger();
    EXPECT_EQ(Window->DocumentPath(), projects[7]);
    EXPECT_EQ(Window->Settings().RecentProjects.front(), projects[7]);

    Window->SetSplitRatio(0.5);
    Window->setGeometry(40, 50, 700, 500);
    Window->show();
    EndRun();
    NewWindow();
    ASSERT_TRUE(Window->StartUp({"-n"}));
    // The next run reads seven entries, the split ratio and the size of the window that was shown.
    EXPECT_EQ(Window->Settings().RecentProjects.size(), 7);
    EXPECT_EQ(Window->Settings().RecentProjects.front(), projects[7]);
    EXPECT_EQ(Window->SplitRatio(), 0.5);
    Window->ShowWindow();
    EXPECT_EQ(Window->size(), QSize(700, 500));
    // The cancelled Open still records its start folder, which is p8's folder.
    Seam->CancelFile();
    Action("AcnFileOpen")->trigger();
    EXPECT_EQ(Seam->FileRequests.last().Folder, QFileInfo(projects[7]).absolutePath())
        << "a new document starts where the last file was chosen";
}

// The example stored by a run in one language, shown by a run in the other:
// a project of the program's own templates gives its twin in the interface's
// language; any other file stays itself.
TEST(ExampleLanguage, OwnTemplatesGiveTheirTwinInTheInterfacesLanguage) {
    // Each case sets the interface language, then maps a stored path. A path in the program's
    // English or French templates gives the twin in the current language, with the name translated
    // where needed. A path with "../" resolves to the same twin. A file outside the templates maps
    // to itself.
    const QString english = ProgramFolder() + "templates/";
    const QString french = english + "fr/";
    const QString own = QDir::temp().filePath("own.swot");
    struct Case {
        QLocale::Language language;
        QString stored;
        QString shown;
    };
    const Case cases[] = {
        {QLocale::English, french + "reference.swot", english + "reference.swot"},
        {QLocale::English, french + "Boulangerie familiale - vente en ligne.swot",
         english + "Family bakery - online sales.swot"},
        {QLocale::French, english + "Town library - renewal.swot",
         french + "Bibliothèque municipale - rénovation.swot"},
        {QLocale::French, french + "reference.swot", french + "reference.swot"},
        {QLocale::English, english + "../templates/fr/reference.swot", english + "reference.swot"},
        {QLocale::English, own, own},
        {QLocale::French, own, own},
    };
    for (const Case& c : cases) {
        QLocale::setDefault(QLocale(c.language));
        EXPECT_EQ(ExampleOfInterfaceLanguage(c.stored), c.shown) << c.stored.toStdString();
    }
    // Every example of each language has its twin in the other.
    for (const auto& [language, from, to] :
         {std::tuple{QLocale::French, english, french}, {QLocale::English, french, english}}) {
        QLocale::setDefault(QLocale(language));
        for (const QString& name : QDir(from).entryList({"*.swot"}, QDir::Files)) {
            const QString twin = ExampleOfInterfaceLanguage(from + name);
            EXPECT_EQ(QFileInfo(twin).absolutePath() + "/", to) << name.toStdString();
            EXPECT_TRUE(QFileInfo(twin).isFile()) << twin.toStdString();
        }
    }
    // Resets the process-wide default locale so later tests do not inherit French.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
}

// A run in French, then one in English: the English run shows the English
// example, and keeps the stored path as it was.
class ProgramExamples : public MainWindowTest {};

// With no data-folder override, this uses the program's own templates. The French example is
// loaded as its English twin, shown by its English title, while the setting keeps the stored
// French path.
TEST_F(ProgramExamples, AFrenchExampleIsShownInEnglishByAnEnglishRun) {
    const QString stored =
        ProgramFolder() + "templates/fr/Boulangerie familiale - vente en ligne.swot";
    EndRun();
    WriteSettingsText("[Configuration]\nExampleFile=" + stored.toUtf8() + "\n");
    NewWindow();
    ASSERT_TRUE(Window->StartUp({"-n"}));
    ASSERT_NE(ExampleProject(), nullptr);
    EXPECT_EQ(ExampleProject()->Title, QString::fromUtf8("Maison Fournier – online sales"));
    EXPECT_EQ(Window->Settings().ExampleFile, stored);
}
