#include "DocumentEditing.h"
#include "MainWindowTest.h"
#include "ProjectBuilder.h"
#include "model/UntStrings.h"
#include "storage/UntIO.h"
#include "storage/UntLockFile.h"
#include "storage/UntMerge.h"
#include "storage/UntRecovery.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>
#include <cstdio>
#include <sys/stat.h>

// Two programs, other people and sync clients on the file of the project
// open in the window.
class SharedFiles : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        Plan = Path(QStringLiteral("plan.swot"));
        WriteTitled(Plan, QStringLiteral("First"));
    }

    // A project file holding one factor, under the title.
    static void WriteTitled(const QString& path, const QString& title) {
        auto project = MakeProject({{"Brand", stStrength, 3}});
        project->Title = title;
        WriteProject(*project, path);
    }

    static QString TitleOnDisk(const QString& path) { return ReadProject(path)->Title; }

    QString LockPath() const { return TLockFile::PathFor(Plan); }

    // Another program beside the window: a window of its own, answering
    // through a seam of its own.
    struct TOther {
        TOther() {
            Window.Documents().Recovery().SetDelay(std::chrono::milliseconds(0));
            auto seam = std::make_unique<TScriptedSeam>();
            Seam = seam.get();
            Window.SetSeam(std::move(seam));
        }
        TFrmMain Window;
        TScriptedSeam* Seam;
    };

    void Edit(TFrmMain& window, const QString& title) {
        Retitle(*window.Documents().UserDocument(), title);
    }

    // What the status bar tells of the file; empty when it tells nothing.
    QString DiskNotice() const {
        const auto* notice = Window->findChild<QLabel*>(QStringLiteral("StatusDisk"));
        return notice && notice->isVisibleTo(Window.get()) ? notice->text() : QString();
    }

    // Waits for the status bar to tell what happened to the file, beside the
    // file's path, which stays in view.
    bool StatusTells(const QString& text) {
        const auto* path = Window->findChild<QLabel*>(QStringLiteral("StatusPath"));
        return QTest::qWaitFor([&] { return DiskNotice() == text; }, 10000) &&
               path->isVisibleTo(Window.get()) && path->text() == Plan;
    }

    QString Plan;
};

// A file whose lock cannot be made, here because the lock's name would be
// longer than any file system takes, opens all the same, and the status bar
// says that other programs do not see it open, until a file is locked.
TEST_F(SharedFiles, AFileThatCannotBeLockedIsToldInTheStatusBar) {
    const QString name = QString(246, QLatin1Char('x')) + ".swot";
    const QString longName = Path(name);
    WriteTitled(longName, QStringLiteral("Long"));
    ASSERT_TRUE(Window->StartUp({longName}));
    EXPECT_EQ(Window->Project()->Title, "Long");
    const auto* notice = Window->findChild<QLabel*>(QStringLiteral("StatusLock"));
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisibleTo(Window.get()));
    // The name is cut in the middle, so that the reason shows; the tooltip
    // holds it whole.
    EXPECT_TRUE(notice->text().startsWith("“xxxxxxxx"));
    EXPECT_TRUE(notice->text().contains("…"));
    EXPECT_TRUE(notice->text().endsWith(
        "xx.swot” could not be locked: other programs do not see that it is open here (File name "
        "too long)."));
    EXPECT_LT(notice->text().size(), 200);
    EXPECT_EQ(notice->toolTip(), "“" + name +
                                     "” could not be locked: other programs do not see that it "
                                     "is open here (File name too long).");

    Seam->AnswerFile(Plan);
    Seam->Answer({QMessageBox::Yes});
    ASSERT_TRUE(Window->SaveProjectAs());
    EXPECT_TRUE(QFile::exists(LockPath()));
    EXPECT_FALSE(notice->isVisibleTo(Window.get()))
        << "the file saved under a shorter name is locked";
}

// A pipe planted under the lock's name holds nothing up: it is no lock, the
// project opens, the status bar says that other programs do not see it
// open, and the pipe is left as it is.
TEST_F(SharedFiles, APipeNamedAsTheLockIsNoLock) {
    ASSERT_EQ(::mkfifo(QFile::encodeName(LockPath()).constData(), 0666), 0);
    ASSERT_TRUE(Window->StartUp({Plan}));
    EXPECT_EQ(Window->Project()->Title, "First");
    const auto* notice = Window->findChild<QLabel*>(QStringLiteral("StatusLock"));
    EXPECT_TRUE(notice->isVisibleTo(Window.get()));
    EXPECT_EQ(notice->text(), "“plan.swot” could not be locked: other programs do not see that it "
                              "is open here (" +
                                  LockPath() + " is a named pipe, not a file).");
    EXPECT_FALSE(QFileInfo(LockPath()).isFile());
    EXPECT_TRUE(QFileInfo::exists(LockPath()));
}

TEST_F(SharedFiles, SecondProgramIsToldAndItsSaveAfterTheFirstsIsStopped) {
    ASSERT_TRUE(Window->StartUp({Plan}));
    EXPECT_TRUE(Seam->Messages.isEmpty());
    ASSERT_TRUE(QFile::exists(LockPath())) << "locked when opened";

    TOther other;
    other.Seam->Answer({QMessageBox::No});
    ASSERT_TRUE(other.Window.StartUp({Plan}));
    ASSERT_EQ(other.Seam->Messages.size(), 1);
    const QString& told = other.Seam->Messages[0];
    const TLockOwner me = TLockOwner::Own();
    EXPECT_TRUE(told.startsWith("“" + Plan + "” is open in another program: "))
        << told.toStdString();
    EXPECT_TRUE(told.contains(me.Who())) << told.toStdString();
    EXPECT_TRUE(told.contains("on the computer “" + me.Host + "”, since ")) << told.toStdString();
    EXPECT_EQ(other.Window.DocumentPath(), Plan) << "No opens the file itself";

    Edit(*Window, QStringLiteral("Saved by A"));
    ASSERT_TRUE(Window->SaveProject());
    EXPECT_TRUE(Seam->Messages.isEmpty()) << "the first program's own save asks nothing";

    Edit(other.Window, QStringLiteral("Saved by B"));
    other.Seam->Answer({QMessageBox::Cancel});
    EXPECT_FALSE(other.Window.SaveProject());
    ASSERT_EQ(other.Seam->Messages.size(), 2);
    EXPECT_EQ(other.Seam->Messages[1],
              "“" + Plan +
                  "” was changed on disk by another program since it was opened or last saved "
                  "here.\n\nReplace it with this version? No saves this version under another "
                  "name; Merge brings the changes made there into this version, to be saved; "
                  "Cancel writes nothing.");
    EXPECT_EQ(TitleOnDisk(Plan), "Saved by A") << "nothing written before the user chose";
    EXPECT_TRUE(other.Window.Documents().UserDocument()->Modified());

    // Under another name: the first program's work stays.
    const QString mine = Path(QStringLiteral("plan-b.swot"));
    other.Seam->Answer({QMessageBox::No});
    other.Seam->AnswerFile(mine);
    EXPECT_TRUE(other.Window.SaveProject());
    EXPECT_EQ(TitleOnDisk(Plan), "Saved by A");
    EXPECT_EQ(TitleOnDisk(mine), "Saved by B");
    EXPECT_EQ(other.Window.DocumentPath(), mine);
    EXPECT_TRUE(QFile::exists(TLockFile::PathFor(mine))) << "the lock follows the save as";
    EXPECT_TRUE(QFile::exists(LockPath())) << "the first program's lock stays";
}

TEST_F(SharedFiles, ReadOnlyCopyLeavesTheFileToItsHolder) {
    ASSERT_TRUE(Window->StartUp({Plan}));
    const QByteArray lock = [&] {
        QFile file(LockPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();

    {
        TOther other;
        other.Seam->Answer({QMessageBox::Yes});
        ASSERT_TRUE(other.Window.StartUp({Plan}));
        EXPECT_EQ(other.Window.DocumentPath(), std::nullopt) << "no file holds the copy";
        EXPECT_EQ(other.Window.windowTitle(), "Merovan - plan.swot (read-only copy)");
        ASSERT_NE(other.Window.Project(), nullptr);
        EXPECT_EQ(other.Window.Project()->Title, "First");
        EXPECT_FALSE(other.Window.Project()->Modified()) << "closing the copy asks nothing";

        // Save asks for a name: the file itself is never written.
        Edit(other.Window, QStringLiteral("Copy"));
        other.Seam->CancelFile();
        EXPECT_FALSE(other.Window.SaveProject());
        EXPECT_EQ(TitleOnDisk(Plan), "First");
        other.Seam->Answer({QMessageBox::No});
        EXPECT_TRUE(other.Window.close());
    }
    QFile file(LockPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the copy's window takes the lock nowhere";
    EXPECT_EQ(file.readAll(), lock);

    // Cancel opens nothing.
    TOther other;
    other.Seam->Answer({QMessageBox::Cancel});
    ASSERT_TRUE(other.Window.StartUp({Plan}));
    EXPECT_EQ(other.Window.Project(), nullptr);
}

// Save As onto a file another program has open says who has it, and writes
// nothing unless the user replaces it all the same.
TEST_F(SharedFiles, SaveAsOntoAFileInUseSaysWhoHasIt) {
    ASSERT_TRUE(Window->StartUp({Plan}));
    TOther other;
    const QString mine = Path(QStringLiteral("mine.swot"));
    WriteTitled(mine, QStringLiteral("Mine"));
    ASSERT_TRUE(other.Window.StartUp({mine}));

    other.Seam->AnswerFile(Plan);
    other.Seam->Answer({QMessageBox::Cancel});
    EXPECT_FALSE(other.Window.SaveProjectAs());
    ASSERT_EQ(other.Seam->Messages.size(), 1);
    const QString& asked = other.Seam->Messages[0];
    EXPECT_TRUE(
        asked.startsWith("“" + Plan + "” is open in another program: " + TLockOwner::Own().Who()))
        << asked.toStdString();
    EXPECT_TRUE(asked.endsWith("Replace it all the same? Cancel writes nothing."));
    EXPECT_EQ(other.Seam->MessageDefaults[0], QMessageBox::Cancel) << "Enter writes nothing";
    EXPECT_EQ(TitleOnDisk(Plan), "First");

    other.Seam->AnswerFile(Plan);
    other.Seam->Answer({QMessageBox::Yes});
    EXPECT_TRUE(other.Window.SaveProjectAs());
    EXPECT_EQ(TitleOnDisk(Plan), "Mine");

    // The window's own file asks only whether to replace it.
    Seam->AnswerFile(Plan);
    Seam->Answer({QMessageBox::Cancel});
    EXPECT_FALSE(Window->SaveProjectAs());
    EXPECT_EQ(Seam->Messages.back(), LoadStr(StrReplaceProject));
}

TEST_F(SharedFiles, FileRenamedOverTheOpenOneIsToldAndSaveAsks) {
    ASSERT_TRUE(Window->StartUp({Plan}));
    Edit(*Window, QStringLiteral("Mine"));

    // A sync client writes the new version beside, then renames it over.
    const QString fresh = Path(QStringLiteral(".plan.swot.sync"));
    WriteTitled(fresh, QStringLiteral("Synced"));
    ASSERT_EQ(std::rename(QFile::encodeName(fresh), QFile::encodeName(Plan)), 0);
    EXPECT_TRUE(StatusTells("“plan.swot” was changed on disk by another program."))
        << DiskNotice().toStdString();

    Seam->Answer({QMessageBox::Cancel});
    EXPECT_FALSE(Window->SaveProject());
    EXPECT_EQ(TitleOnDisk(Plan), "Synced");
    // Enter alone never writes over the other program's work.
    EXPECT_EQ(Seam->MessageDefaults.back(), QMessageBox::Cancel);

    Seam->Answer({QMessageBox::Yes});
    EXPECT_TRUE(Window->SaveProject());
    EXPECT_EQ(TitleOnDisk(Plan), "Mine");
    EXPECT_EQ(Seam->Messages.size(), 2);

    // The file written is the one known now: the next save asks nothing,
    // and the watch goes on over the file that replaced the first. With
    // nothing unsaved, the window offers to show the file as it is now, as a
    // step that Undo takes back.
    Edit(*Window, QStringLiteral("Mine again"));
    EXPECT_TRUE(Window->SaveProject());
    EXPECT_EQ(Seam->Messages.size(), 2);
    Window->show();
    Window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    Seam->Answer({QMessageBox::Yes});
    WriteTitled(fresh, QStringLiteral("Synced again"));
    ASSERT_EQ(std::rename(QFile::encodeName(fresh), QFile::encodeName(Plan)), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Window->Project()->Title == "Synced again"; }, 10000));
    EXPECT_EQ(Seam->Messages.back(),
              "“plan.swot” was changed on disk by another program, and nothing is unsaved "
              "here.\n\nShow it as it is now? Undo shows again what was shown.");
    EXPECT_FALSE(Window->Project()->Modified());
    EXPECT_EQ(DiskNotice(), "") << "the file shown is the file on disk";
    EXPECT_EQ(Window->statusBar()->currentMessage(), "“plan.swot” was read again from disk.");
    Window->Documents().UserDocument()->Undo();
    EXPECT_EQ(Window->Project()->Title, "Mine again");
    EXPECT_TRUE(Window->Project()->Modified());
    // The file on disk was seen, and left by Undo: saving asks nothing.
    const auto asked = Seam->Messages.size();
    EXPECT_TRUE(Window->SaveProject());
    EXPECT_EQ(Seam->Messages.size(), asked);
    EXPECT_EQ(TitleOnDisk(Plan), "Mine again");
}

TEST_F(SharedFiles, FileDeletedOrMovedIsToldAndSaveAsks) {
    const struct {
        const char* What;
        std::function<void(const QString&)> Remove;
    } cases[] = {
        {"deleted",
         [](const QString& path) {
             QFile::remove(path);
         }},
        {"moved",
         [](const QString& path) {
             QFile::rename(path, path + QStringLiteral(".moved"));
         }},
    };
    for (const auto& test : cases) {
        NewWindow();
        QFile::remove(Plan + QStringLiteral(".moved"));
        WriteTitled(Plan, QStringLiteral("First"));
        ASSERT_TRUE(Window->StartUp({Plan}));
        Edit(*Window, QStringLiteral("Mine"));
        test.Remove(Plan);
        EXPECT_TRUE(StatusTells("“plan.swot” is no longer on disk: it was deleted or moved."))
            << test.What;

        Seam->Answer({QMessageBox::Cancel});
        EXPECT_FALSE(Window->SaveProject()) << test.What;
        EXPECT_FALSE(QFile::exists(Plan)) << test.What << ": not made again unasked";
        EXPECT_EQ(Seam->Messages,
                  QStringList{"“" + Plan +
                              "” is no longer on disk: it was deleted or moved since it was "
                              "opened or last saved here.\n\nSave it there again? No saves it "
                              "under another name; Cancel writes nothing."})
            << test.What;
        EXPECT_EQ(Seam->MessageDefaults.value(0), QMessageBox::Cancel) << "Enter writes nothing";

        Seam->Answer({QMessageBox::Yes});
        EXPECT_TRUE(Window->SaveProject()) << test.What;
        EXPECT_EQ(TitleOnDisk(Plan), "Mine") << test.What;
        EXPECT_TRUE(DiskNotice().isEmpty()) << test.What << ": the change told is past";
    }
}

TEST_F(SharedFiles, LockLeftByAProgramThatIsGoneIsNoObstacle) {
    {
        QFile lock(LockPath());
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        TLockOwner gone = TLockOwner::Own();
        gone.Time = QStringLiteral("01.02.2026 09:30");
        lock.write(gone.Entry());
    }
    ASSERT_TRUE(Window->StartUp({Plan}));
    EXPECT_TRUE(Seam->Messages.isEmpty()) << "no question about a program that is gone";
    EXPECT_EQ(Window->DocumentPath(), Plan);
    const auto holder = TLockFile::Holder(Plan);
    ASSERT_TRUE(holder) << "the window holds the file now";
    EXPECT_NE(holder->Time, "01.02.2026 09:30");
}

TEST_F(SharedFiles, LockIsMadeAtOpenOrFirstSaveAndGoesWithTheProject) {
    const QString other = Path(QStringLiteral("other.swot"));
    WriteTitled(other, QStringLiteral("Other"));
    const struct {
        const char* What;
        std::function<void()> Leave;
    } cases[] = {
        {"close",
         [this] {
             EXPECT_TRUE(Window->close());
         }},
        {"new",
         [this] {
             Action("AcnFileNew")->trigger();
         }},
        {"open another",
         [this, &other] {
             Seam->AnswerFile(other);
             Action("AcnFileOpen")->trigger();
             EXPECT_TRUE(QFile::exists(TLockFile::PathFor(other)));
         }},
        {"quit",
         [this] {
             EndRun();
         }},
    };
    for (const auto& test : cases) {
        NewWindow();
        ASSERT_TRUE(Window->StartUp({Plan}));
        ASSERT_TRUE(QFile::exists(LockPath())) << test.What;
        test.Leave();
        EXPECT_FALSE(QFile::exists(LockPath())) << test.What;
    }

    // A new project is locked where it is first saved.
    NewWindow();
    ASSERT_TRUE(Window->StartUp({QStringLiteral("-n")}));
    const QString fresh = Path(QStringLiteral("fresh.swot"));
    Seam->AnswerFile(fresh);
    ASSERT_TRUE(Window->SaveProject());
    EXPECT_TRUE(QFile::exists(TLockFile::PathFor(fresh)));
    EndRun();
    EXPECT_FALSE(QFile::exists(TLockFile::PathFor(fresh)));
}

namespace {

void Remark(TDocument& document, std::int32_t position, std::int32_t mark) {
    TTOWSItem factor = *document.Project().Items[static_cast<std::size_t>(position)];
    factor.Mark = mark;
    document.Apply(EditFactorChange(document, position, factor));
}

} // namespace

// Two programs edit different factors of one file and both save: the second
// merges the first's save into its work instead of choosing one of them, and
// its next save writes both; Undo takes the merge back.
TEST_F(SharedFiles, TwoProgramsEditingDifferentFactorsKeepBothThroughMerge) {
    auto plan = MixedProject({{"Grow", {{0, 1}}}});
    WriteProject(*plan, Plan);
    ASSERT_TRUE(Window->StartUp({Plan}));
    TOther other;
    other.Seam->Answer({QMessageBox::No});
    ASSERT_TRUE(other.Window.StartUp({Plan}));

    Rename(*Window->Documents().UserDocument(), 0, "S1x");
    ASSERT_TRUE(Window->SaveProject());
    TDocument& theirs = *other.Window.Documents().UserDocument();
    Remark(theirs, 1, 1);
    other.Seam->Answer({QMessageBox::Apply});
    EXPECT_FALSE(other.Window.SaveProject()) << "the merge is looked at before it is saved";
    EXPECT_EQ(other.Seam->MessageCaptions.back(),
              (TButtonCaptions{{QMessageBox::Apply, QStringLiteral("&Merge")}}));
    EXPECT_EQ(theirs.Project().Items[0]->Name, "S1x");
    EXPECT_EQ(theirs.Project().Items[1]->Mark, 1);
    EXPECT_TRUE(theirs.Modified());
    EXPECT_EQ(other.Window.statusBar()->currentMessage(),
              "Merged from “plan.swot”: Factors: 1 renamed. Save to keep the result.");
    EXPECT_EQ(ReadProject(Plan)->Items[1]->Mark, 3) << "nothing written by the merge";

    const auto asked = other.Seam->Messages.size();
    ASSERT_TRUE(other.Window.SaveProject());
    EXPECT_EQ(other.Seam->Messages.size(), asked) << "the file merged in is the one read";
    const auto saved = ReadProject(Plan);
    EXPECT_EQ(saved->Items[0]->Name, "S1x");
    EXPECT_EQ(saved->Items[1]->Mark, 1);

    theirs.Undo();
    EXPECT_EQ(theirs.Project().Items[0]->Name, "S1");
    EXPECT_EQ(theirs.Project().Items[1]->Mark, 1);
}

// Both programs changed one mark: the conflict's dialog shows both values;
// Cancel merges nothing, and a line checked takes the other program's value.
TEST_F(SharedFiles, AConflictIsChosenInItsDialogAndCancelMergesNothing) {
    WriteProject(*MixedProject(), Plan);
    ASSERT_TRUE(Window->StartUp({Plan}));
    TOther other;
    other.Seam->Answer({QMessageBox::No});
    ASSERT_TRUE(other.Window.StartUp({Plan}));
    Remark(*Window->Documents().UserDocument(), 1, 1);
    ASSERT_TRUE(Window->SaveProject());
    TDocument& mine = *other.Window.Documents().UserDocument();
    Remark(mine, 1, 2);
    Rename(mine, 2, "W1x");
    const int steps = mine.Steps();

    other.Seam->Answer({QMessageBox::Apply});
    other.Seam->ActInDialog([](QDialog& dialog) {
        const auto* list = dialog.findChild<QTreeWidget*>("LstConflicts");
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->topLevelItemCount(), 1);
        const QTreeWidgetItem* line = list->topLevelItem(0);
        EXPECT_EQ(line->text(0), "opportunity \"O1\": mark");
        EXPECT_EQ(line->text(1), "2");
        EXPECT_EQ(line->text(2), "1");
        EXPECT_EQ(list->headerItem()->text(2), "“plan.swot”");
        QTest::mouseClick(dialog.findChild<QPushButton*>("BtCancel"), Qt::LeftButton);
    });
    EXPECT_FALSE(other.Window.SaveProject());
    EXPECT_EQ(mine.Steps(), steps) << "Cancel merges nothing";
    EXPECT_EQ(mine.Project().Items[1]->Mark, 2);

    other.Seam->Answer({QMessageBox::Apply});
    other.Seam->ActInDialog([](QDialog& dialog) {
        QTest::mouseClick(dialog.findChild<QPushButton*>("BtAllTheirs"), Qt::LeftButton);
        EXPECT_EQ(dialog.findChild<QTreeWidget*>("LstConflicts")->topLevelItem(0)->checkState(0),
                  Qt::Checked);
        QTest::mouseClick(dialog.findChild<QPushButton*>("BtMerge"), Qt::LeftButton);
    });
    EXPECT_FALSE(other.Window.SaveProject());
    EXPECT_EQ(mine.Project().Items[1]->Mark, 1) << "their value, checked";
    EXPECT_EQ(mine.Project().Items[2]->Name, "W1x") << "our change without conflict";
    ASSERT_TRUE(other.Window.SaveProject());
    EXPECT_EQ(ReadProject(Plan)->Items[2]->Name, "W1x");
}

// Opening a project offers to merge each copy that sync clients left beside
// it, then to move the copy to the trash; other files are left alone.
TEST_F(SharedFiles, ConflictedCopiesBesideTheProjectAreOfferedForMerging) {
    const QStringList copies{"plan (Ann's conflicted copy 2026-12-13).swot",
                             "plan (conflicted copy 2026-12-13 101502).swot",
                             "plan.sync-conflict-20261213-101502-ABCDEF7.swot"};
    const QStringList others{"plan (copy).swot", "plan.sync-conflict-2026.swot",
                             "planning (conflicted copy 2026-12-13).swot",
                             "plan (conflicted copy 2026-12-13).json"};
    auto plan = MixedProject();
    WriteProject(*plan, Plan);
    for (qsizetype i = 0; i < copies.size(); ++i) {
        // Each copy holds the changes of the one before.
        auto copy = MixedProject();
        for (qsizetype j = 0; j <= i; ++j)
            copy->Items[static_cast<std::size_t>(j)]->Mark = 1;
        WriteProject(*copy, Path(copies[i]));
    }
    for (const QString& name : others)
        WriteProject(*plan, Path(name));
    EXPECT_EQ(ConflictedCopies(Plan),
              QStringList({Path(copies[0]), Path(copies[1]), Path(copies[2])}));

    // The first merged and trashed, the second merged and kept, the third
    // left.
    Seam->Answer(
        {QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Yes, QMessageBox::No, QMessageBox::No});
    // No common version: each mark differs, and the copy's is chosen.
    const auto takeTheirs = [](QDialog& dialog) {
        QTest::mouseClick(dialog.findChild<QPushButton*>("BtAllTheirs"), Qt::LeftButton);
        QTest::mouseClick(dialog.findChild<QPushButton*>("BtMerge"), Qt::LeftButton);
    };
    Seam->ActInDialog(takeTheirs);
    Seam->ActInDialog(takeTheirs);
    // The copy would follow the merge a long while after.
    Window->Documents().Recovery().SetDelay(std::chrono::hours(1));
    ASSERT_TRUE(Window->StartUp({Plan}));
    EXPECT_EQ(Seam->Messages[0],
              "A sync client left “" + copies[0] +
                  "” beside “plan.swot”: a version of the project saved elsewhere at the same "
                  "time.\n\nMerge its changes into the project shown? What only one of them "
                  "holds is kept; where they differ, you choose.");
    const TProject& shown = *Window->Project();
    EXPECT_EQ(shown.Items[0]->Mark, 1);
    EXPECT_EQ(shown.Items[1]->Mark, 1);
    EXPECT_EQ(shown.Items[2]->Mark, 3);
    EXPECT_EQ(shown.Items.size(), plan->Items.size());
    EXPECT_TRUE(shown.Modified());
    EXPECT_FALSE(QFile::exists(Path(copies[0]))) << "in the trash";
    // What the trashed copy brought is kept for the next start already.
    const QFileInfoList kept =
        QDir(RecoveryFolder()).entryInfoList({QStringLiteral("*.swot")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(ReadProject(kept[0].filePath())->Items[0]->Mark, 1);
    EXPECT_TRUE(QFile::exists(Path(copies[1])));
    EXPECT_TRUE(QFile::exists(Path(copies[2])));
    EXPECT_EQ(ReadProject(Plan)->Items[0]->Mark, 2) << "the file waits for Save";
}

// File > Merge from… merges another file from the version read: the step is
// named by the file and undone whole; a file that is no project is told.
TEST_F(SharedFiles, MergeFromTakesAnotherFilesChangesAsOneStep) {
    WriteProject(*MixedProject(), Plan);
    auto other = MixedProject();
    other->Items[3]->Name = "T1b";
    other->Title = "Reviewed";
    const QString otherPath = Path("review.swot");
    WriteProject(*other, otherPath);
    ASSERT_TRUE(Window->StartUp({Plan}));
    TDocument& document = *Window->Documents().UserDocument();
    Remark(document, 0, 1);

    Seam->AnswerFile(otherPath);
    Action("AcnFileMerge")->trigger();
    EXPECT_EQ(document.Project().Items[0]->Mark, 1);
    EXPECT_EQ(document.Project().Items[3]->Name, "T1b");
    EXPECT_EQ(document.Project().Title, "Reviewed");
    EXPECT_EQ(Action("AcnEditUndo")->text(), "&Undo merge “review.swot”");
    document.Undo();
    EXPECT_EQ(document.Project().Items[3]->Name, "T1");
    EXPECT_EQ(document.Project().Items[0]->Mark, 1);

    Seam->AnswerFile(Path("none.swot"));
    Seam->ExpectErrors(1);
    Action("AcnFileMerge")->trigger();
    EXPECT_EQ(Seam->Messages.back(), "The file cannot be opened: No such file or directory");
    EXPECT_EQ(document.Project().Items[3]->Name, "T1");
}
