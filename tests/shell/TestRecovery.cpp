/*
 * Tests of crash recovery in the main window: a helper program is started on a project (or "-n"),
 * changes its title, prints "kept" or "changed", and is then killed or signalled, after which a
 * fresh window's StartUp must offer the work left behind. The fixture points XDG_STATE_HOME at a
 * temporary folder, fixes the locale so times format alike everywhere, and writes two projects
 * with distinct saved titles. LeftCopy plants a copy directly through TRecoveryCopy and backdates
 * it, so tests can set times, sizes and order without a real crash. Answers for Seam must be
 * queued before StartUp, because the questions take them in the order they are asked.
 */
#include "DocumentEditing.h"
#include "MainWindowTest.h"
#include "ProjectBuilder.h"
#include "model/UntStrings.h"
#include "shell/UntFrmStart.h"
#include "storage/UntArchive.h"
#include "storage/UntIO.h"
#include "storage/UntRecovery.h"
#include "storage/UntUtils.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <csignal>
#include <cstring>
#include <sys/stat.h>

// Fixture giving each test its own state folder, two saved projects, and helpers to kill programs,
// plant copies and read the recovery folder.
class Recovery : public MainWindowTest {
protected:
    void SetUp() override {
        // Set before the base SetUp builds its window, so the recovery folder derived from it lies
        // under State rather than the user's own state folder.
        qputenv("XDG_STATE_HOME", State.path().toLocal8Bit());
        // Times read "13:40" whatever the machine's language.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        MainWindowTest::SetUp();
        Plan = Path(QStringLiteral("plan.swot"));
        Other = Path(QStringLiteral("other.swot"));
        // Distinct titles let a message that quotes a title tell which file's copy it is about.
        WriteTitled(Plan, "Saved title");
        WriteTitled(Other, "Other title");
    }

    void TearDown() override {
        // The base teardown runs first. Owner permissions are then restored on the recovery
        // folder, which some tests make read-only, because otherwise the temporary folder could
        // not delete what is inside it.
        MainWindowTest::TearDown();
        QFile::setPermissions(RecoveryFolder(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QLocale::setDefault(QLocale::system());
        // SharedState was read when the fixture was constructed, before SetUp overwrote the
        // variable, so this puts back the value the process started with.
        qputenv("XDG_STATE_HOME", SharedState);
    }

    static void WriteTitled(const QString& path, const char* title) {
        // One strength named "Brand" with mark 3; the recovered project is checked for this item,
        // which shows that the copy carries the file's items as well as its title.
        auto project = MakeProject({{"Brand", stStrength, 3}});
        project->Title = QString::fromUtf8(title);
        WriteProject(*project, path);
    }

    QStringList Copies() const {
        // Only the *.swot files directly in the folder, so journals and the "unreadable" subfolder
        // are not counted as copies.
        return QDir(RecoveryFolder()).entryList({QStringLiteral("*.swot")}, QDir::Files);
    }

    // A program that changed the project (or a new one for "-n") to the title
    // and was then killed; false when it never kept its change.
    bool KilledWithChanges(const QString& project, const QString& title) {
        QProcess program;
        // The helper takes the project and the title as arguments; its first output says whether
        // it has kept its change yet.
        program.start(QStringLiteral(MEROVAN_RECOVERY_HELPER), {project, title});
        // Both a 30-second silence and any output other than "kept" count as failure, and the
        // helper is then left unkilled.
        if (!program.waitForReadyRead(30000) || !program.readAll().startsWith("kept"))
            return false;
        // A program that runs is never offered its copy.
        NewWindow();
        // A second window started with "-n" while the helper still runs must ask nothing: a live
        // program's copy is not offered.
        EXPECT_TRUE(Window->StartUp({QStringLiteral("-n")}));
        EXPECT_TRUE(Seam->Messages.isEmpty()) << Seam->Messages.join('\n').toStdString();
        // A fresh window replaces the one that checked, so the caller's StartUp faces only the
        // dead program's copy.
        NewWindow();
        ::kill(static_cast<pid_t>(program.processId()), SIGKILL);
        // The helper was sent SIGKILL just before this, so it could not tidy up; CrashExit
        // confirms that it died of the signal and did not end on its own.
        program.waitForFinished();
        return program.exitStatus() == QProcess::CrashExit;
    }

    // The copy a program that is gone left with the project retitled, made
    // at the time; its path.
    static QString LeftCopy(const QString& origin, const char* title, const QDateTime& made,
                            int factors = 1) {
        // Each factor is a mark-2 strength, so a larger count gives a larger copy file, which the
        // size test relies on.
        auto project = std::make_unique<TProject>();
        for (int i = 0; i < factors; ++i) {
            auto item = std::make_unique<TTOWSItem>();
            item->Name = QStringLiteral("Factor %1").arg(i);
            item->SwotType = stStrength;
            item->Mark = 2;
            project->Items.push_back(std::move(item));
        }
        project->Title = QString::fromUtf8(title);
        TRecoveryCopy copy(RecoveryFolder());
        copy.Write(std::move(project),
                   origin.isEmpty() ? std::nullopt : std::optional<QString>(origin));
        copy.Finish();
        // The path is read before Leave, and the file stays on disk for the next start to find.
        const QString path = copy.Path();
        copy.Leave();
        // Writing stamps the file with the current time, so the modification time is set only
        // after the copy is complete.
        SetTime(path, made);
        return path;
    }

    static void SetTime(const QString& path, const QDateTime& time) {
        // setFileTime works only on an open file, hence the ReadWrite open.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        EXPECT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    }

    static QDateTime At(int hour, int minute) {
        // A fixed day, so copies differ only by the hour and minute given, and the expected
        // message text can be written out in full.
        return QDateTime(QDate(2026, 3, 2), QTime(hour, minute));
    }

    QString Recovered(const char* name, const QString& next = {}) const {
        // The question asked when a recovered project must be dealt with before another file is
        // opened, filled with the recovered file's name and the next file's name.
        return FillTemplate(LoadStr(StrRecoveredBeforeOpening), QString::fromUtf8(name), next);
    }

    // Status-bar label the window shows while unsaved changes cannot be written to the recovery
    // folder.
    QLabel* RecoveryStatus() const { return Window->findChild<QLabel*>("StatusRecovery"); }

    const QByteArray SharedState = qgetenv("XDG_STATE_HOME");
    // Removed with the fixture, together with any copies the test left in it.
    QTemporaryDir State;
    QString Plan;
    QString Other;
};

TEST_F(Recovery, KilledProgramsWorkIsOfferedRestoredAndSaved) {
    ASSERT_TRUE(KilledWithChanges(Plan, QStringLiteral("Changed title")));
    // One Yes, used by the recovery question.
    Seam->Answer({QMessageBox::Yes});
    ASSERT_TRUE(Window->StartUp({}));

    ASSERT_EQ(Seam->Messages.size(), 1);
    EXPECT_TRUE(Seam->Messages[0].contains("“Changed title” (" + Plan + ")"))
        << Seam->Messages[0].toStdString();
    EXPECT_TRUE(Seam->Dialogs.isEmpty()) << "the recovered work replaces the start dialog";
    ASSERT_NE(Window->Project(), nullptr);
    EXPECT_EQ(Window->Project()->Title, "Changed title");
    EXPECT_EQ(Window->Project()->Items.at(0)->Name, "Brand");
    // Still modified: recovery loads the work but does not save it, so closing would still prompt.
    EXPECT_TRUE(Window->Project()->Modified());
    EXPECT_EQ(Window->DocumentPath(), Plan);
    EXPECT_EQ(Window->windowTitle(), "Merovan - plan.swot");
    EXPECT_NE(Workspace(), nullptr);
    EXPECT_EQ(ReadProject(Plan)->Title, "Saved title") << "only the user saves the project";

    // Saving writes the recovered title to the file and leaves nothing in the recovery folder.
    ASSERT_TRUE(Window->SaveProject());
    EXPECT_EQ(ReadProject(Plan)->Title, "Changed title");
    EXPECT_TRUE(Copies().isEmpty()) << "neither the old copy nor this run's";
}

// Asked to end from outside, by a log-out (SIGTERM), a closed terminal
// (SIGHUP) or Ctrl+C in it (SIGINT), a program keeps the change of the last moment, which its copy
// had not taken yet, for the next start, and ends of itself.
TEST_F(Recovery, AProgramAskedToEndKeepsItsLastChange) {
    // Each signal gets a clean recovery folder and window, so a copy from an earlier round cannot
    // be the one offered.
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        QDir(RecoveryFolder()).removeRecursively();
        QProcess program;
        program.start(QStringLiteral(MEROVAN_RECOVERY_HELPER),
                      {Plan, QStringLiteral("Last change"), QStringLiteral("--hold-copy")});
        ASSERT_TRUE(program.waitForReadyRead(30000));
        ASSERT_TRUE(program.readAll().startsWith("changed"));
        EXPECT_TRUE(Copies().isEmpty()) << "the copy waits for its time";
        ::kill(static_cast<pid_t>(program.processId()), signal);
        ASSERT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        // A handled signal ends with code 128 plus its number, for example 128 + 15 = 143 for
        // SIGTERM, and not with a crash.
        EXPECT_EQ(program.exitCode(), 128 + signal);

        Seam->Answer({QMessageBox::Yes});
        ASSERT_TRUE(Window->StartUp({}));
        ASSERT_NE(Window->Project(), nullptr);
        EXPECT_EQ(Window->Project()->Title, "Last change");
        EXPECT_EQ(Window->DocumentPath(), Plan);
        // The run ends and a new window is made before the next signal is tried.
        EndRun();
        NewWindow();
    }
}

// A program killed the moment after a change, before its copy took it,
// loses nothing: the step was journalled as it was made, and the next start
// offers the work, of a project file or of a new document.
TEST_F(Recovery, AProgramKilledJustAfterAChangeHasItOffered) {
    // Once with the saved project and once with "-n", for a new document.
    for (const QString& project : {Plan, QStringLiteral("-n")}) {
        SCOPED_TRACE(project.toStdString());
        QDir(RecoveryFolder()).removeRecursively();
        QProcess program;
        program.start(QStringLiteral(MEROVAN_RECOVERY_HELPER),
                      {project, QStringLiteral("Killed at once"), QStringLiteral("--hold-copy")});
        ASSERT_TRUE(program.waitForReadyRead(30000));
        ASSERT_TRUE(program.readAll().startsWith("changed"));
        EXPECT_TRUE(Copies().isEmpty()) << "only the journal holds the change";
        ::kill(static_cast<pid_t>(program.processId()), SIGKILL);
        ASSERT_TRUE(program.waitForFinished(30000));
        ASSERT_EQ(program.exitStatus(), QProcess::CrashExit);

        Seam->Answer({QMessageBox::Yes});
        ASSERT_TRUE(Window->StartUp({}));
        ASSERT_EQ(Seam->Messages.size(), 1);
        EXPECT_TRUE(Seam->Messages[0].contains("Killed at once"))
            << Seam->Messages[0].toStdString();
        ASSERT_NE(Window->Project(), nullptr);
        EXPECT_EQ(Window->Project()->Title, "Killed at once");
        EXPECT_TRUE(Window->Project()->Modified());
        // A new document has no path; the recovered file's work keeps the file's path.
        EXPECT_EQ(Window->DocumentPath(),
                  project == Plan ? std::optional<QString>(Plan) : std::nullopt);
        // Recovery replays the journal into a copy and removes the journal.
        EXPECT_TRUE(QDir(RecoveryFolder()).entryList({"*.journal"}, QDir::Files).isEmpty())
            << "replayed into the copy";
        EndRun();
        NewWindow();
    }
}

TEST_F(Recovery, EachAnswerDecidesTheCopysFate) {
    // NewDocument picks "-n" over Plan; Recovered is what StartUp should return; CopyKept is
    // whether the old copy should outlive a normal exit.
    struct Case {
        const char* Name;
        bool NewDocument;
        QMessageBox::StandardButton Answer;
        bool Recovered;
        bool CopyKept;
    };
    const Case cases[] = {
        {"yes, a new document", true, QMessageBox::Yes, true, false},
        {"no keeps it for the next start", false, QMessageBox::No, false, true},
        {"discard deletes it", false, QMessageBox::Discard, false, false},
    };
    for (const Case& example : cases) {
        SCOPED_TRACE(example.Name);
        // Each case starts from an empty folder, so Copies() sees only this case's copy.
        QDir(RecoveryFolder()).removeRecursively();
        ASSERT_TRUE(KilledWithChanges(example.NewDocument ? QStringLiteral("-n") : Plan,
                                      QStringLiteral("Changed")));
        // The old copy's name is recorded so that this run's new copy can be told apart from it.
        const QStringList left = Copies();
        Seam->Answer({example.Answer});
        // The start dialog follows unless the work was recovered.
        if (!example.Recovered)
            Seam->AnswerDialog(TFrmStart::chQuit);
        // StartUp returns true only when work was recovered; the Quit answer to the start dialog
        // makes it return false in the other cases.
        EXPECT_EQ(Window->StartUp({}), example.Recovered);
        EXPECT_TRUE(Seam->Messages.value(0).contains(
            "“Changed” (" + (example.NewDocument ? LoadStr(StrNewDocument) : Plan) + ")"));
        EXPECT_EQ(Seam->Dialogs.contains("FrmStart"), !example.Recovered);
        if (example.Recovered) {
            EXPECT_EQ(Window->DocumentPath(), std::nullopt);
            EXPECT_EQ(Window->windowTitle(), "Merovan - New document");
            EXPECT_TRUE(Window->Project()->Modified());
            // The old copy stands in until this run's copy is written, so
            // that for a moment there are two.
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    const QStringList now = Copies();
                    // Exactly one copy, and not the old one: this run's copy has been written and
                    // the old one removed.
                    return now.size() == 1 && !left.contains(now[0]);
                },
                30000))
                << "this run's copy takes the old one's place";
        }
        // Right after the start, one copy remains when No kept the old one or when recovery made
        // this run's copy; Discard leaves none.
        EXPECT_EQ(Copies().size(), example.CopyKept || example.Recovered ? 1 : 0);
        EndRun();
        // After a normal end, only the copy kept by No is left.
        EXPECT_EQ(Copies().size(), example.CopyKept ? 1 : 0) << "a normal exit";
        NewWindow();
    }
}

TEST_F(Recovery, NoSingleKeyDeletesTheOfferedCopy) {
    // A planted copy is enough here; no helper has to be killed.
    LeftCopy(Plan, "Changed", At(13, 40));
    Seam->Answer({QMessageBox::No});
    Seam->AnswerDialog(TFrmStart::chQuit);
    // The return value does not matter; only the recorded question and its buttons are checked.
    Window->StartUp({});
    ASSERT_EQ(Seam->MessageButtons.size(), 1);
    // Discard is offered, so every key tried below must avoid choosing it.
    ASSERT_TRUE(Seam->MessageButtons[0].testFlag(QMessageBox::Discard)) << "deleting is a choice";

    // The button says that it deletes, in the program's words, not the
    // toolkit's "Discard" (in French "Ne pas tenir compte": "ignore").
    const auto shown =
        MakeMessageBox(nullptr, QMessageBox::Question, Seam->Messages[0], Seam->MessageButtons[0],
                       Seam->MessageDefaults[0], Seam->MessageCaptions[0]);
    EXPECT_EQ(shown->button(QMessageBox::Discard)->text(), LoadStr(StrDeleteForGood));

    // The box the user sees, with the buttons offered, given each key alone.
    QList<int> keys = {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Space};
    // Qt's letter keys are consecutive codes, so this adds the 26 keys A to Z.
    for (int key = Qt::Key_A; key <= Qt::Key_Z; ++key)
        keys << key;
    // Each key gets a new box. It is pressed plainly, which reaches the default and escape
    // buttons, and with Alt, which reaches any mnemonic, and neither may click Discard.
    for (const int key : keys) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        const auto box = MakeMessageBox(nullptr, QMessageBox::Question, Seam->Messages[0],
                                        Seam->MessageButtons[0], Seam->MessageDefaults[0],
                                        Seam->MessageCaptions[0]);
        box->show();
        box->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(box.get()));
        // Falls back to the box itself when nothing has focus.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box.get(),
                        static_cast<Qt::Key>(key));
        QTest::keyClick(box.get(), static_cast<Qt::Key>(key), Qt::AltModifier);
        EXPECT_NE(box->standardButton(box->clickedButton()), QMessageBox::Discard);
    }
}

TEST_F(Recovery, ACommandLineFileFollowsTheRecoveredProjectShownFirst) {
    // Argument is the file named on the command line, Answers are given in order to the recovery
    // offer and then to any second question, PlanSaved is whether the recovered work reached the
    // file, and CopyLeft is whether the next start offers the copy again.
    struct Case {
        const char* Name;
        QString Argument;
        QList<QMessageBox::StandardButton> Answers;
        // The question about the recovered changes; none when nothing is asked.
        QString Question;
        const char* ShownTitle;
        bool PlanSaved;
        bool CopyLeft;
    };
    // Asked before another file replaces the recovered plan.
    const QString beforeOther = Recovered("plan.swot", QStringLiteral("other.swot"));
    // Asked before a new document replaces the recovered plan.
    const QString beforeNew = FillTemplate(LoadStr(StrRecoveredBeforeNew), "plan.swot");
    const Case cases[] = {
        {"its own file", Plan, {QMessageBox::Yes}, {}, "Changed", false, false},
        {"another file, saved first",
         Other,
         {QMessageBox::Yes, QMessageBox::Yes},
         beforeOther,
         "Other title",
         true,
         false},
        {"another file, changes left",
         Other,
         {QMessageBox::Yes, QMessageBox::No},
         beforeOther,
         "Other title",
         false,
         true},
        {"another file, cancelled",
         Other,
         {QMessageBox::Yes, QMessageBox::Cancel},
         beforeOther,
         "Changed",
         false,
         false},
        {"-n, changes left",
         "-n",
         {QMessageBox::Yes, QMessageBox::No},
         beforeNew,
         "Analyse Swot",
         false,
         true},
    };
    for (const Case& example : cases) {
        SCOPED_TRACE(example.Name);
        QDir(RecoveryFolder()).removeRecursively();
        // Rewritten every round, since the "saved first" case writes "Changed" into the file.
        WriteTitled(Plan, "Saved title");
        // The file is two minutes old and the copy one, so the copy is newer and no "saved after"
        // warning enters the offer.
        SetTime(Plan, QDateTime::currentDateTime().addSecs(-120));
        LeftCopy(Plan, "Changed", QDateTime::currentDateTime().addSecs(-60));
        NewWindow();
        Seam->Answer(example.Answers);
        QStringList shownAtQuestion;
        // Records what the window shows at each question, so the entry at index 1 shows what was
        // on screen at the second one.
        Seam->WhenAsked = [&](const QString&) {
            shownAtQuestion << (Window->isVisible() && Window->Project() ? Window->Project()->Title
                                                                         : QString());
        };
        ASSERT_TRUE(Window->StartUp({example.Argument}));

        // One message when the argument is the recovered file itself; otherwise the offer and then
        // the question about the recovered changes.
        ASSERT_EQ(Seam->Messages.size(), example.Question.isEmpty() ? 1 : 2);
        if (!example.Question.isEmpty()) {
            EXPECT_EQ(Seam->Messages[1], example.Question);
            EXPECT_EQ(shownAtQuestion[1], "Changed") << "the recovered project is in view";
        }
        ASSERT_NE(Window->Project(), nullptr);
        EXPECT_EQ(Window->Project()->Title, example.ShownTitle);
        // The cancelled case and the own-file case both keep the recovered project, still unsaved
        // and on its file's path.
        if (QLatin1String(example.ShownTitle) == "Changed") {
            EXPECT_TRUE(Window->Project()->Modified());
            EXPECT_EQ(Window->DocumentPath(), Plan);
        }
        EXPECT_EQ(ReadProject(Plan)->Title, example.PlanSaved ? "Changed" : "Saved title");

        EndRun();
        NewWindow();
        // In a second start, a copy left by No is offered again and refused; without one, nothing
        // is asked at all.
        if (example.CopyLeft)
            Seam->Answer({QMessageBox::No});
        Seam->AnswerDialog(TFrmStart::chQuit);
        Window->StartUp({});
        EXPECT_EQ(Seam->Messages.size(), example.CopyLeft ? 1 : 0);
        if (example.CopyLeft) {
            EXPECT_TRUE(Seam->Messages[0].contains("“Changed” (" + Plan + ")"));
        }
    }
}

TEST_F(Recovery, TwoRecoveredCopiesAreEachDealtWithByName) {
    // Two planted copies, of different files and made at different times.
    LeftCopy(Plan, "First", At(9, 15));
    LeftCopy(Other, "Second", At(9, 30));
    // Yes, Yes, then No to saving the first before the second is recovered.
    Seam->Answer({QMessageBox::Yes, QMessageBox::Yes, QMessageBox::No});
    // The second Yes leads to the question about the first project, and No leaves it unsaved
    // before the second replaces it.
    ASSERT_TRUE(Window->StartUp({}));
    ASSERT_EQ(Seam->Messages.size(), 3);
    EXPECT_TRUE(Seam->Messages[0].contains("“First”"));
    EXPECT_TRUE(Seam->Messages[1].contains("“Second”"));
    EXPECT_EQ(Seam->Messages[2],
              FillTemplate(LoadStr(StrRecoveredBeforeRecovering), "plan.swot", "other.swot"));
    EXPECT_EQ(Window->Project()->Title, "Second");
    EXPECT_EQ(Window->DocumentPath(), Other);
    // The first project's file is untouched because its saving was refused.
    EXPECT_EQ(ReadProject(Plan)->Title, "Saved title");
    EndRun();

    NewWindow();
    Seam->Answer({QMessageBox::Yes});
    ASSERT_TRUE(Window->StartUp({}));
    // The refusal left the first's copy in place, so it is offered again.
    ASSERT_EQ(Seam->Messages.size(), 1) << "the first is offered again; the second went at exit";
    EXPECT_TRUE(Seam->Messages[0].contains("“First” (" + Plan + ")"));
    EXPECT_EQ(Window->Project()->Title, "First");
}

// The work on a read-only copy of a file, left by a program that ended, is
// offered as that copy, naming the file, not as a new document.
TEST_F(Recovery, AReadOnlyCopysWorkNamesItsFile) {
    // A read-only copy of Plan is opened and changed, then its recovery copy is written at once
    // instead of waiting for its time.
    Window->Documents().OpenCopy(Plan);
    Retitle(*Window->Document(), "Copied");
    Window->Documents().Recovery().KeepNow();
    // As a program asked to end leaves it.
    Window->Documents().KeepForNextStart();
    // The document is then let go as if by a signal, so the normal end that follows does not
    // remove the copy.
    Window->Documents().LetGo();
    EndRun();

    NewWindow();
    Seam->Answer({QMessageBox::Yes});
    ASSERT_TRUE(Window->StartUp({}));
    ASSERT_EQ(Seam->Messages.size(), 1);
    // Named by its file with "(read-only copy)", not as a new document.
    EXPECT_TRUE(Seam->Messages[0].contains("“Copied” (" + Plan + " (read-only copy))"))
        << Seam->Messages[0].toStdString();
    EXPECT_EQ(Window->Project()->Title, "Copied");
}

// A long path wraps inside the question instead of running past its edge, in
// the longer French wording too, and what is copied from it is the text as
// it stands, the path whole.
TEST_F(Recovery, ALongPathWrapsInsideTheQuestionAndIsCopiedWhole) {
    // Set before the new window is made, so the question is built in the French wording.
    QLocale::setDefault(QLocale(QLocale::French));
    NewWindow();
    // A folder name of "dossier-" and 100 letters, holding a file name of 110 letters, makes a
    // path with no space to break at.
    const QString folder = Path("dossier-" + QString(100, 'd'));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString plan = folder + '/' + QString(110, 'p') + ".swot";
    // At least 250 bytes, far wider than any message box.
    ASSERT_GE(plan.toUtf8().size(), 250);
    WriteTitled(plan, "Saved title");
    LeftCopy(plan, "Changed", At(13, 40));
    Seam->Answer({QMessageBox::Yes});
    ASSERT_TRUE(Window->StartUp({}));
    ASSERT_EQ(Seam->Messages.size(), 1);
    const QString question = Seam->Messages[0];
    ASSERT_TRUE(question.contains(plan)) << question.toStdString();

    const auto box =
        MakeMessageBox(Window.get(), QMessageBox::Question, question, Seam->MessageButtons[0],
                       Seam->MessageDefaults[0], Seam->MessageCaptions[0]);
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    // The label must end within the box's contents and not overflow its edge.
    EXPECT_LE(label->geometry().right(), box->contentsRect().right());
    // The text is measured with word wrap at the label's width and an unlimited height; any
    // unbreakable piece wider than the label would make the measured width exceed it.
    const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, label->width(), 100'000),
                                                           Qt::TextWordWrap, label->text());
    EXPECT_LE(needed.width(), label->width()) << "every line fits the label";

    // Select all, then copy, from the label itself, as a user would.
    QTest::keyClick(label, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);
    // The toolkit copies non-breaking spaces as spaces.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString(question).replace(QChar::Nbsp, ' '));
}

// A project file deleted after the crash is not named as if it were there;
// the work is recovered all the same.
TEST_F(Recovery, ACopyWhoseFileIsGoneSaysSo) {
    LeftCopy(Plan, "Changed", At(13, 40));
    // The file is deleted after the copy was made, so the offer has to say it is gone.
    ASSERT_TRUE(QFile::remove(Plan));
    Seam->Answer({QMessageBox::Yes});
    ASSERT_TRUE(Window->StartUp({}));
    ASSERT_EQ(Seam->Messages.size(), 1);
    EXPECT_TRUE(Seam->Messages[0].contains("“plan.swot” is no longer there"))
        << Seam->Messages[0].toStdString();
    EXPECT_EQ(Window->Project()->Title, "Changed");
    EXPECT_TRUE(Window->Project()->Modified());
}

TEST_F(Recovery, ACopyOlderThanItsFileSaysSoAndReplacesItOnlyWhenAskedTo) {
    // The file is saved at 14:02 and the copy made at 13:40, so the copy is older than its file.
    SetTime(Plan, At(14, 2));
    LeftCopy(Plan, "Changed", At(13, 40));
    Seam->Answer({QMessageBox::Yes});
    ASSERT_TRUE(Window->StartUp({}));
    ASSERT_EQ(Seam->Messages.size(), 1);
    EXPECT_TRUE(Seam->Messages[0].contains("made at 02/03/2026 13:40"))
        << Seam->Messages[0].toStdString();
    EXPECT_TRUE(Seam->Messages[0].contains("“plan.swot” was saved at 02/03/2026 14:02, after"));

    const QString replace =
        FillTemplate(LoadStr(StrRecoveredOverNewer), "plan.swot", "02/03/2026 14:02");
    // Saving over the newer file asks first; Cancel writes nothing and leaves the work modified.
    Seam->Answer({QMessageBox::Cancel});
    EXPECT_FALSE(Window->SaveProject());
    EXPECT_EQ(Seam->Messages.value(1), replace);
    EXPECT_EQ(Seam->MessageDefaults.value(1), QMessageBox::Cancel) << "Enter writes nothing";
    EXPECT_EQ(ReadProject(Plan)->Title, "Saved title");
    EXPECT_TRUE(Window->Project()->Modified());

    Seam->Answer({QMessageBox::Yes});
    // Yes replaces the newer file with the recovered work.
    EXPECT_TRUE(Window->SaveProject());
    EXPECT_EQ(ReadProject(Plan)->Title, "Changed");
    EXPECT_TRUE(Window->SaveProject()) << "once saved, the file holds this work";
    // Three questions in all: the offer and the two asked by the first two saves; the third save
    // asked nothing.
    EXPECT_EQ(Seam->Messages.size(), 3);
}

TEST_F(Recovery, SeveralCopiesOfOneProjectAreToldApartByTimeAndSize) {
    // The same title with 1 factor and with 200, so the two copies differ in size while both
    // belong to one project.
    const QString small = LeftCopy(Plan, "Changed", At(10, 5));
    const QString large = LeftCopy(Plan, "Changed", At(11, 30), 200);
    Seam->Answer({QMessageBox::No, QMessageBox::No});
    Seam->AnswerDialog(TFrmStart::chQuit);
    Window->StartUp({});
    ASSERT_EQ(Seam->Messages.size(), 2);
    // Formatted as the message formats sizes: one decimal and traditional 1024-based units.
    const auto size = [](const QString& path) {
        return QLocale().formattedDataSize(QFileInfo(path).size(), 1,
                                           QLocale::DataSizeTraditionalFormat);
    };
    // If both sizes printed alike, the assertions below could not tell the copies apart.
    ASSERT_NE(size(small), size(large));
    EXPECT_TRUE(Seam->Messages[0].contains("10:05 (" + size(small) + ")"))
        << Seam->Messages[0].toStdString();
    EXPECT_TRUE(Seam->Messages[1].contains("11:30 (" + size(large) + ")"))
        << Seam->Messages[1].toStdString();
}

TEST_F(Recovery, ACopyWhoseWorkIsSavedIsNeverOfferedAgain) {
    // A folder that takes no copy: this run's copy cannot be written, nor,
    // for most users, the old one removed.
    SetTime(Plan, QDateTime::currentDateTime().addSecs(-120));
    LeftCopy(Plan, "Changed", QDateTime::currentDateTime().addSecs(-60));
    // Read and search permission only: the folder refuses new files and removals.
    ASSERT_TRUE(QFile::setPermissions(RecoveryFolder(), QFile::ReadOwner | QFile::ExeOwner));
    Seam->Answer({QMessageBox::Yes});
    ASSERT_TRUE(Window->StartUp({}));
    Retitle(*Window->Document(), QStringLiteral("Changed again"));
    // The status label appears once the window has failed to write its copy.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !RecoveryStatus()->isHidden(); }, 30000));
    // Saving works anyway; the file now holds the work of the copy that could not be removed.
    ASSERT_TRUE(Window->SaveProject());
    EXPECT_EQ(ReadProject(Plan)->Title, "Changed again");
    EndRun();
    ASSERT_TRUE(QFile::setPermissions(RecoveryFolder(),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    // A program that saved its work and was gone before it removed the copy.
    WriteProject(*ReadProject(LeftCopy(Other, "Other title", QDateTime::currentDateTime())), Other);
    NewWindow();
    Seam->AnswerDialog(TFrmStart::chQuit);
    Window->StartUp({});
    // Neither the old Plan copy nor the Other copy is offered, since each matches its saved file.
    EXPECT_TRUE(Seam->Messages.isEmpty()) << Seam->Messages.join('\n').toStdString();
}

TEST_F(Recovery, UnreadableCopiesAreKeptAsideAndNamed) {
    const QString truncated = LeftCopy(Plan, "Cut", At(9, 0));
    QFile cut(truncated);
    // Half a package cannot be read.
    ASSERT_TRUE(cut.resize(cut.size() / 2));
    const QString unknown = LeftCopy(Plan, "Future", At(9, 10));
    QByteArray content = ProjectContent(*MakeProject({{"Brand", stStrength, 3}}));
    // The XML declaration is swapped for one naming an encoding the reader does not know, while
    // the rest of the content is kept.
    content = "<?xml version=\"1.0\" encoding=\"x-unknown-2030\"?>" +
              content.mid(content.indexOf("?>") + 2);
    {
        QFile file(unknown);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The copy becomes a package holding only that content.xml.
        file.write(ZipArchive({{QStringLiteral("content.xml"), content, {}}}));
    }
    const QString forbidden = LeftCopy(Plan, "Forbidden", At(9, 20));
    // No permission bits at all, so opening it fails with EACCES.
    ASSERT_TRUE(QFile::setPermissions(forbidden, QFileDevice::Permissions()));

    // The one error message that follows is expected.
    Seam->ExpectErrors();
    Seam->AnswerDialog(TFrmStart::chQuit);
    Window->StartUp({});
    ASSERT_EQ(Seam->Messages.size(), 1) << "told, and nothing offered";
    // Unreadable copies are moved into this subfolder, where they keep their file names.
    const QString aside = RecoveryFolder() + QStringLiteral("/unreadable/");
    for (const QString& copy : {truncated, unknown, forbidden}) {
        const QString kept = aside + QFileInfo(copy).fileName();
        EXPECT_TRUE(QFileInfo::exists(kept)) << kept.toStdString();
        // Each moved copy's new path appears, followed by " (" and its reason.
        EXPECT_TRUE(Seam->Messages[0].contains(kept + " (")) << Seam->Messages[0].toStdString();
    }
    // The unknown encoding and the system's text for EACCES both appear as reasons.
    EXPECT_TRUE(Seam->Messages[0].contains("x-unknown-2030"));
    EXPECT_TRUE(Seam->Messages[0].contains(QString::fromLocal8Bit(std::strerror(EACCES))));
    EXPECT_TRUE(Copies().isEmpty());

    NewWindow();
    Seam->AnswerDialog(TFrmStart::chQuit);
    Window->StartUp({});
    // The moved copies are out of the folder that is read at start, so a second start reports
    // nothing.
    EXPECT_TRUE(Seam->Messages.isEmpty()) << "told once";
}

TEST_F(Recovery, CopyFollowsTheChangesAndGoesWhenTheyAreSavedOrDropped) {
    ASSERT_TRUE(Window->StartUp({Plan}));
    // Changes the title, then waits until the recovery copy exists and holds that title.
    const auto change = [this](const char* title) {
        Retitle(*Window->Document(), QString::fromLatin1(title));
        return QTest::qWaitFor(
            [&] {
                return Window->Documents().Recovery().Copy().Exists() &&
                       ReadProject(Window->Documents().Recovery().Copy().Path())->Title == title;
            },
            30000);
    };
    EXPECT_TRUE(Copies().isEmpty()) << "nothing unsaved, nothing kept";
    ASSERT_TRUE(change("First"));
    ASSERT_TRUE(change("Second"));

    ASSERT_TRUE(Window->SaveProject());
    EXPECT_TRUE(Copies().isEmpty()) << "saved";

    ASSERT_TRUE(change("Third"));
    // No to saving before New drops the changes, and their copy with them.
    Seam->Answer({QMessageBox::No});
    Action("AcnFileNew")->trigger();
    EXPECT_TRUE(Copies().isEmpty()) << "dropped";

    ASSERT_TRUE(change("Fourth"));
    EndRun();
    // Hidden files too: after a normal end nothing at all stays in the folder.
    EXPECT_TRUE(QDir(RecoveryFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty())
        << "a normal exit";
}

TEST_F(Recovery, AFolderThatRefusesTheCopyIsNamedBesideThePathAndKeepsItsModes) {
    struct Case {
        // Refuse prepares the state folder for the case; Mode is the permission the recovery
        // folder must still have afterwards, or 0 when there is none to check.
        const char* Name;
        // Makes the state folder refuse copies; the recovery folder's mode
        // expected afterwards, 0 when there is none.
        std::function<void()> Refuse;
        mode_t Mode;
    };
    const QString folder = RecoveryFolder();
    // Outside the state folder; used only by the link case as the link's read-only target.
    const QString target = Files.filePath(QStringLiteral("elsewhere"));
    const Case cases[] = {
        {"a file in the way",
         [&] {
             QDir().mkpath(State.path());
             // A plain file named "merovan" takes the place of the folder, so no recovery folder
             // can be made; the open creates the file.
             QFile blocker(State.filePath(QStringLiteral("merovan")));
             ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
         },
         0},
        {"a read-only folder",
         [&] {
             // The recovery folder exists but grants no write.
             QDir().mkpath(folder);
             ::chmod(QFile::encodeName(folder).constData(), 0555);
         },
         0555},
        {"a link to a read-only folder",
         [&] {
             QDir().mkpath(target);
             ::chmod(QFile::encodeName(target).constData(), 0555);
             // The parent exists, and the recovery folder itself is a link to the read-only
             // target.
             QDir().mkpath(State.filePath(QStringLiteral("merovan")));
             ASSERT_TRUE(QFile::link(target, folder));
         },
         0555},
    };
    for (const Case& example : cases) {
        SCOPED_TRACE(example.Name);
        // Clears whatever the last round left: the link, the folder tree, or the file that blocked
        // it.
        QFile::remove(folder);
        QDir(State.filePath(QStringLiteral("merovan"))).removeRecursively();
        QFile::remove(State.filePath(QStringLiteral("merovan")));
        example.Refuse();
        NewWindow();
        ASSERT_TRUE(Window->StartUp({Plan}));
        Retitle(*Window->Document(), QString::fromUtf8(example.Name));
        ASSERT_TRUE(QTest::qWaitFor([this] { return !RecoveryStatus()->isHidden(); }, 30000));
        // The message names the folder and is followed by the reason the write failed.
        EXPECT_TRUE(RecoveryStatus()->text().startsWith(
            "Unsaved changes cannot be kept for recovery in " + folder + ": "))
            << RecoveryStatus()->text().toStdString();
        // The path label stays visible; the recovery status does not cover it.
        EXPECT_FALSE(Window->findChild<QLabel*>("StatusPath")->isHidden()) << "not drawn over";
        EXPECT_TRUE(Seam->Messages.isEmpty()) << "no box interrupts the user every second";
        if (example.Mode != 0) {
            struct stat status {};
            // stat follows the link, so the link case checks the target's mode; masking with 07777
            // keeps the permission bits and drops the file type.
            ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &status), 0);
            EXPECT_EQ(status.st_mode & 07777, example.Mode) << "the user's mode stays";
        }
        // Saving removes the need for a copy, so the warning goes away.
        EXPECT_TRUE(Window->SaveProject());
        EXPECT_TRUE(RecoveryStatus()->isHidden()) << "nothing left at risk";
        // After the run ends, both folders are made writable again so the next round and the
        // teardown can remove them.
        EndRun();
        ::chmod(QFile::encodeName(target).constData(), 0755);
        ::chmod(QFile::encodeName(folder).constData(), 0755);
    }
}
