/*
 * Tests the scripted seam that window tests answer through. Each kind of question (dialog, message
 * box, file dialog, input box) is answered from what the test scripted. A question nobody scripted
 * records a non-fatal failure and returns the cancelling result. Answers never used fail too, as
 * do error or warning boxes shown without ExpectErrors. Boxes that only tell need no answer but
 * are logged in Messages, so tests can check what the user was told.
 */
#include "ScriptedSeam.h"

#include <gtest/gtest-spi.h>

// The seam the window tests answer through fails a test that is asked what it
// did not script, and one that scripted an answer nobody asked for.
TEST(ScriptedSeam, AnUnscriptedQuestionFailsAndIsCancelled) {
    // Each block builds its own seam, so any check the seam makes as it leaves scope still falls
    // inside the expectation, whose text is matched as a substring of the failure.
    EXPECT_NONFATAL_FAILURE(
        {
            TScriptedSeam seam;
            QDialog dialog;
            dialog.setObjectName(QStringLiteral("DlgAsked"));
            EXPECT_EQ(seam.ExecDialog(dialog), QDialog::Rejected);
        },
        "unscripted dialog: DlgAsked");
    // Among Yes, No and Cancel, an unscripted question returns Cancel.
    EXPECT_NONFATAL_FAILURE(
        {
            TScriptedSeam seam;
            EXPECT_EQ(seam.Message(nullptr, QMessageBox::Question, QStringLiteral("Replace it?"),
                                   QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel),
                      QMessageBox::Cancel);
        },
        "unscripted question: Replace it?");
    // An unscripted file or input request returns nullopt, the same result as a user cancelling.
    EXPECT_NONFATAL_FAILURE(
        {
            TScriptedSeam seam;
            TFileRequest request;
            request.Caption = QStringLiteral("Open a plan");
            EXPECT_EQ(seam.OpenFile(nullptr, request), std::nullopt);
        },
        "unscripted file dialog: Open a plan");
    EXPECT_NONFATAL_FAILURE(
        {
            TScriptedSeam seam;
            EXPECT_EQ(seam.InputText(nullptr, {}, QStringLiteral("New wording"), {}), std::nullopt);
        },
        "unscripted input box: New wording");
}

TEST(ScriptedSeam, AnAnswerNobodyAskedForFails) {
    // Nothing is asked here, so the failure can only come from the scripted answer left unused
    // when the seam goes out of scope. Its text names the kind and the value, for example dialog
    // result 1 for Accepted.
    EXPECT_NONFATAL_FAILURE(
        {
            TScriptedSeam seam;
            seam.AnswerDialog(QDialog::Accepted);
        },
        "unused answer: dialog result 1");
    EXPECT_NONFATAL_FAILURE(
        {
            TScriptedSeam seam;
            seam.Answer({QMessageBox::Yes});
        },
        "unused answer: message box button");
    EXPECT_NONFATAL_FAILURE(
        {
            TScriptedSeam seam;
            seam.AnswerFile(QStringLiteral("/tmp/plan.swot"));
        },
        "unused answer: file dialog /tmp/plan.swot");
    EXPECT_NONFATAL_FAILURE(
        {
            TScriptedSeam seam;
            seam.CancelInput();
        },
        "unused answer: input box cancelled");
}

// What was scripted and asked, including a message that only tells, passes.
TEST(ScriptedSeam, AnswersTheQuestionsInTheirOrder) {
    TScriptedSeam seam;
    seam.CancelDialog();
    seam.Answer({QMessageBox::No});
    // The second argument comes back as the result's FilterIndex.
    seam.AnswerFile(QStringLiteral("/tmp/plan.swot"), 2);
    seam.AnswerInput(QStringLiteral("Lucky strikes"));
    QDialog dialog;
    EXPECT_EQ(seam.ExecDialog(dialog), QDialog::Rejected);
    // An Information box takes no scripted answer and returns Ok, so the scripted No stays for the
    // question that follows.
    EXPECT_EQ(
        seam.Message(nullptr, QMessageBox::Information, QStringLiteral("Saved"), QMessageBox::Ok),
        QMessageBox::Ok);
    EXPECT_EQ(seam.Message(nullptr, QMessageBox::Question, QStringLiteral("Save changes?"),
                           QMessageBox::Yes | QMessageBox::No),
              QMessageBox::No);
    const auto file = seam.SaveFile(nullptr, {});
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->Path, "/tmp/plan.swot");
    EXPECT_EQ(file->FilterIndex, 2);
    EXPECT_EQ(seam.InputText(nullptr, {}, {}, {}), "Lucky strikes");
    // Messages logs both the box that only tells and the question, in the order shown.
    EXPECT_EQ(seam.Messages, (QStringList{"Saved", "Save changes?"}));
}

// An error or a warning that only tells passes only where the test expects
// it; one expected and never shown fails as an unused answer does.
TEST(ScriptedSeam, AnErrorBoxNobodyExpectedFails) {
    for (const QMessageBox::Icon icon : {QMessageBox::Critical, QMessageBox::Warning}) {
        // Labels any failure with the icon, so the two passes of the loop can be told apart.
        SCOPED_TRACE(icon);
        EXPECT_NONFATAL_FAILURE(
            {
                TScriptedSeam seam;
                seam.Message(nullptr, icon, QStringLiteral("The disk is full."), QMessageBox::Ok);
            },
            "unexpected error box: The disk is full.");
        // With ExpectErrors(), a new seam outside the expectation lets the same box pass and
        // return Ok.
        TScriptedSeam seam;
        seam.ExpectErrors();
        EXPECT_EQ(seam.Message(nullptr, icon, QStringLiteral("The disk is full."), QMessageBox::Ok),
                  QMessageBox::Ok);
    }
    // Two errors are expected and one is shown, leaving 2 − 1 = 1, the count in the failure text.
    EXPECT_NONFATAL_FAILURE(
        {
            TScriptedSeam seam;
            seam.ExpectErrors(2);
            seam.Error(nullptr, QStringLiteral("The disk is full."));
        },
        "1 expected error box(es) never shown");
}
