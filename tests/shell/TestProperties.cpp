/*
 * Tests the project properties dialog as opened from the main window. The fixture starts the
 * window with "-n" and, for each test, hands a script to the modal seam, then triggers
 * AcnFileProperties; the script acts inside the dialog before it returns, and the project is
 * checked once the dialog has closed. Answers for the heading input box and the number of expected
 * error messages are queued on the seam before the dialog opens. The last test drives the seam's
 * input box alone to check that it is wide enough.
 */
#include "MainWindowTest.h"
#include "model/UntClassProject.h"
#include "storage/UntUtils.h"
#include "workspace/UntFraTabTop.h"
#include "workspace/UntModalSeam.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

class Properties : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        ASSERT_TRUE(Window->StartUp({"-n"}));
    }

    // Opens the dialog and lets the script act in it before it answers.
    void Run(const std::function<void(QDialog&)>& script) {
        // The script must be registered before the action is triggered, because the trigger opens
        // the dialog.
        Seam->ActInDialog(script);
        Action("AcnFileProperties")->trigger();
    }

    static void Ok(QDialog& dialog) {
        // Clicking the button, rather than accepting the dialog directly, lets the dialog check
        // the title first.
        QTest::mouseClick(dialog.findChild<QPushButton*>("BtOk"), Qt::LeftButton);
    }

    static QTabWidget* Pages(const QDialog& dialog) {
        return dialog.findChild<QTabWidget*>("PageControl1");
    }
    static QLineEdit* EdTitle(const QDialog& dialog) {
        return dialog.findChild<QLineEdit*>("EdTitle");
    }
    static QListWidget* Captions(const QDialog& dialog) {
        return dialog.findChild<QListWidget*>("LstCaptions");
    }
    static void Trigger(const QDialog& dialog, const char* action) {
        dialog.findChild<QAction*>(action)->trigger();
    }

    // Page 1 holds the headings; rows count from 0 while Labels.Value counts from 1, so row 11 is
    // Value(12) and row 3 is Value(4).
    static void SelectHeading(const QDialog& dialog, int line) {
        Pages(dialog)->setCurrentIndex(1);
        Captions(dialog)->setCurrentRow(line);
    }

    const TProject& Project() { return *Window->Project(); }
};

TEST_F(Properties, ShowTheProjectAndApplyOnOk) {
    Run([](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), "DlgProperties");
        EXPECT_EQ(Pages(dialog)->currentIndex(), 0);
        EXPECT_EQ(EdTitle(dialog)->text(), "Analyse Swot");
        // Row 11 shows the default text of heading 12.
        EXPECT_EQ(Captions(dialog)->count(), 19);
        EXPECT_EQ(Captions(dialog)->item(11)->text(), "Pieces of luck");
        EXPECT_EQ(dialog.findChild<QPushButton*>("BtHelp"), nullptr);
        EdTitle(dialog)->setText("Plan 2027");
        QTest::keyClicks(dialog.findChild<QTextEdit*>("MmMemo"), "Why we plan");
        Ok(dialog);
    });
    EXPECT_EQ(Project().Title, "Plan 2027");
    EXPECT_EQ(RtfToPlainText(Project().Comments), "Why we plan");
    // The project is marked modified, so it has changes to save.
    EXPECT_TRUE(Project().Modified()) << "an accepted change is a change to save";
    EXPECT_EQ(Window->findChild<TFraTabTop*>("FraTabTop1")->Title(), "Plan 2027");
}

TEST_F(Properties, OkWithoutAChangeChangesNothing) {
    Run(&Properties::Ok);
    EXPECT_FALSE(Project().Modified());
}

TEST_F(Properties, HeadingsAreModifiedAndReset) {
    // Queued answers are used in order: a new wording for the button, a cancel for the action,
    // then an empty wording.
    Seam->AnswerInput("Lucky strikes");
    Seam->CancelInput();
    Seam->AnswerInput(QString());
    Run([this](QDialog& dialog) {
        SelectHeading(dialog, 11);
        QTest::mouseClick(dialog.findChild<QPushButton*>("BtChangeCaption"), Qt::LeftButton);
        EXPECT_EQ(Seam->Inputs, QStringList{"Enter the new wording"});
        EXPECT_EQ(Captions(dialog)->item(11)->text(), "Lucky strikes");
        Trigger(dialog, "AcnChangeCaption");
        EXPECT_EQ(Captions(dialog)->item(11)->text(), "Lucky strikes") << "Cancel keeps the line";
        SelectHeading(dialog, 3);
        Trigger(dialog, "AcnChangeCaption");
        EXPECT_EQ(Captions(dialog)->item(3)->text(), "") << "an empty wording is accepted";
        Ok(dialog);
    });
    EXPECT_EQ(Project().Labels.Value(12), "Lucky strikes");
    EXPECT_EQ(Project().Labels.Value(4), "");
    EXPECT_TRUE(Project().Modified());

    // This script never clicks OK, so the reset stays in the dialog.
    Run([](QDialog& dialog) {
        EXPECT_EQ(Captions(dialog)->item(11)->text(), "Lucky strikes");
        SelectHeading(dialog, 11);
        QTest::mouseClick(dialog.findChild<QPushButton*>("BtResetCaption"), Qt::LeftButton);
        EXPECT_EQ(Captions(dialog)->item(11)->text(), "Pieces of luck");
    });
    EXPECT_EQ(Project().Labels.Value(12), "Lucky strikes") << "the project changes only on OK";
}

TEST_F(Properties, RefusalsKeepTheDialogOpen) {
    Run([this](QDialog& dialog) {
        Pages(dialog)->setCurrentIndex(1);
        // With no row current and none selected, neither heading action has a heading to act on.
        Captions(dialog)->clearSelection();
        Captions(dialog)->setCurrentRow(-1);
        // Three error messages are announced: two for the heading actions and one for the empty
        // title.
        Seam->ExpectErrors(3);
        Trigger(dialog, "AcnChangeCaption");
        Trigger(dialog, "AcnResetCaption");
        EdTitle(dialog)->clear();
        Ok(dialog);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(Seam->Messages,
                  (QStringList{"Select an item from the list", "Select an item from the list",
                               "A description must be input"}));
        EdTitle(dialog)->setText(" ");
        Ok(dialog);
        EXPECT_FALSE(dialog.isVisible()) << "a title of blanks is accepted";
    });
    EXPECT_EQ(Project().Title, " ");
}

TEST_F(Properties, CancelLeavesTheProject) {
    Run([](QDialog& dialog) {
        EdTitle(dialog)->setText("Never");
        dialog.reject();
    });
    EXPECT_EQ(Project().Title, "Analyse Swot");
    EXPECT_FALSE(Project().Modified());
}

// The box that asks for a heading's new wording shows the longest default
// heading whole.
TEST(HeadingInput, FitsTheLongestDefaultHeading) {
    struct TLookingSeam : TModalSeam {
        // Showing the dialog lays out its field, so its width can be measured; Room keeps that
        // width less 8, and Rejected makes InputText return no text.
        int ExecDialog(QDialog& dialog) override {
            dialog.show();
            auto* field = dialog.findChild<QLineEdit*>();
            Room = field->width() - 8;
            dialog.hide();
            return QDialog::Rejected;
        }
        int Room = 0;
    } seam;
    QString longest;
    // Finds the default heading that is widest in the application font, across headings 1 to
    // TLabels::Count.
    for (int number = 1; number <= TLabels::Count; ++number)
        if (QFontMetrics(QApplication::font()).horizontalAdvance(TLabels::DefaultValue(number)) >
            QFontMetrics(QApplication::font()).horizontalAdvance(longest))
            longest = TLabels::DefaultValue(number);
    EXPECT_EQ(seam.InputText(nullptr, "Modification", "New wording", longest), std::nullopt);
    EXPECT_GE(seam.Room, QFontMetrics(QApplication::font()).horizontalAdvance(longest))
        << longest.toStdString();
}
