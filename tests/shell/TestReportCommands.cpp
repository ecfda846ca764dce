#include "DocumentEditing.h"
#include "MainWindowTest.h"
#include "ProjectBuilder.h"
#include "model/UntStringIds.h"
#include "reports/UntReportJob.h"
#include "shell/UntDlgWaitReport.h"
#include "shell/UntSettings.h"
#include "storage/UntArchive.h"
#include "storage/UntIO.h"
#include "storage/UntProgramFolder.h"
#include "storage/UntWorkFolder.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <csignal>
#include <sys/stat.h>

namespace {

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class ReportCommands : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        qputenv("MEROVAN_CONVERT", Files.filePath("no-converter").toLocal8Bit());
        ASSERT_TRUE(Window->StartUp({"-n"}));
    }
    void TearDown() override {
        qunsetenv("MEROVAN_CONVERT");
        MainWindowTest::TearDown();
    }

    TDlgWaitReport* WaitDialog() const {
        return Window->findChild<TDlgWaitReport*>("DlgWaitReport");
    }

    // Runs a report command and lets the window work until the report has ended.
    void Report(const char* action) {
        Action(action)->trigger();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !WaitDialog()->isVisible(); }, 60000));
    }

    // Starts the TOWS matrix of a large project as PNG, which takes seconds,
    // and waits until its job draws.
    void StartLargePicture() {
        const QString large = Projects.filePath("large.swot");
        WriteProject(*LargeProject(), large);
        Window->Documents().Open(large);
        Seam->AnswerFile(Path("matrix.png"), 2);
        Action("AcnProjTowsPicture")->trigger();
        auto* job = Window->Documents().findChild<TReportJob*>();
        ASSERT_NE(job, nullptr);
        QSignalSpy drawing(job, &TReportJob::StageReached);
        ASSERT_TRUE(drawing.wait(30000));
        EXPECT_EQ(drawing.value(0).value(0).toInt(), StrPictureBeingDrawn);
    }

    QTemporaryDir Projects;
};

TEST_F(ReportCommands, WritesThePackageAndOpensIt) {
    Seam->AnswerFile(Path("report"), 1);
    Report("AcnProjTextReport");
    ASSERT_EQ(Seam->FileRequests.size(), 1);
    EXPECT_EQ(Seam->FileRequests[0].Filters,
              (QStringList{"OpenOffice.org 1.0 Writer (*.sxw)", "Microsoft Word 97/2000/XP (*.doc)",
                           "Portable Document Format(*.pdf)", "OpenDocument Text (*.odt)",
                           "Microsoft Word 2007-365 (*.docx)"}));
    EXPECT_EQ(Seam->FileRequests[0].FilterIndex, 1);
    EXPECT_TRUE(QFileInfo(Path("report.sxw")).size() > 0) << "the extension of the chosen format";
    EXPECT_EQ(Seam->Opened, QStringList{Path("report.sxw")});
    EXPECT_EQ(Window->statusBar()->currentMessage(), "Written to " + Path("report.sxw"))
        << "where the report went, whether a program opens it or not";
    auto* wait = Window->findChild<TDlgWaitReport*>("DlgWaitReport");
    EXPECT_FALSE(wait->isVisible());
    EXPECT_EQ(wait->findChild<QLabel*>("LbStatus")->text(), "Generation completed");
    EXPECT_TRUE(Window->isEnabled());
}

// An extension of the report typed in the name chooses the format, whatever
// type is selected; any other name gets the selected type's extension.
TEST_F(ReportCommands, TheTypedExtensionChoosesTheFormat) {
    const struct {
        const char* typed;
        int filter;
        const char* written; // the package, or nothing when the suite is asked
    } cases[] = {
        {"typed.sxw", 3, "typed.sxw"}, {"TYPED.SXW", 5, "TYPED.SXW"}, {"plan.v2", 1, "plan.v2.sxw"},
        {"typed.pdf", 1, nullptr},     {"typed.docx", 1, nullptr},
    };
    for (const auto& c : cases) {
        Seam->Messages.clear();
        if (!c.written)
            Seam->ExpectErrors();
        Seam->AnswerFile(Path(c.typed), c.filter);
        Report("AcnProjTextReport");
        if (c.written) {
            EXPECT_TRUE(Seam->Messages.isEmpty()) << c.typed;
            EXPECT_TRUE(ReadAll(Path(c.written)).startsWith("PK\x03\x04")) << c.typed;
        } else {
            // The absent suite was asked: the name was not given a package.
            EXPECT_TRUE(Seam->Messages.value(0).contains("File export to the  MS Word")) << c.typed;
            EXPECT_FALSE(QFile::exists(Path(c.typed))) << c.typed;
        }
    }
    EXPECT_EQ(QDir(Files.path()).entryList({"*.sxw.*", "*.pdf.*", "*.docx.*"}), QStringList{})
        << "no extension was added to a typed one";
}

// A picture is drawn by a job, as a report is made, behind the wait dialog;
// the file it writes is opened.
TEST_F(ReportCommands, SavesEachPictureByAJobAndOpensIt) {
    const struct {
        const char* action;
        const char* typed;
        int filter;
        const char* written;
        QByteArray start;
    } cases[] = {
        {"AcnProjSwotPicture", "four", 1, "four.svg", "<?xml"},
        {"AcnProjTowsPicture", "matrix", 2, "matrix.png", "\x89PNG"},
        {"AcnProjTowsPicture", "typed.svg", 2, "typed.svg", "<?xml"},
        {"AcnProjStrategyPicture", "strategies", 1, "strategies.svg", "<?xml"},
    };
    for (const auto& c : cases) {
        Seam->Opened.clear();
        Seam->AnswerFile(Path(c.typed), c.filter);
        Action(c.action)->trigger();
        const QPointer<TReportJob> job = Window->Documents().findChild<TReportJob*>();
        ASSERT_TRUE(job) << c.written;
        EXPECT_TRUE(WaitDialog()->isVisible()) << c.written;
        QSignalSpy written(job.get(), &TReportJob::Written);
        ASSERT_TRUE(written.wait(60000)) << c.written;
        EXPECT_EQ(written.value(0).value(0).toString(), Path(c.written));
        EXPECT_FALSE(WaitDialog()->isVisible());
        EXPECT_TRUE(ReadAll(Path(c.written)).startsWith(c.start)) << c.written;
        EXPECT_EQ(Seam->Opened, QStringList{Path(c.written)});
        EXPECT_TRUE(QTest::qWaitFor([&job] { return job.isNull(); })) << "the job goes";
    }
    EXPECT_TRUE(ReadAll(Path("strategies.svg")).contains(">Strategy matrix<"))
        << "the strategy picture, no other";
    EXPECT_EQ(Seam->FileRequests.last().Filters,
              (QStringList{"SVG picture (*.svg)", "PNG image (*.png)"}));
    EXPECT_EQ(Seam->FileRequests.last().FilterIndex, 2) << "the type chosen last";
    EXPECT_TRUE(Seam->Messages.isEmpty()) << Seam->Messages.join('|').toStdString();
}

// A large matrix takes seconds as PNG. Meanwhile the window takes events
// behind the wait dialog, and Cancel stops the drawing: no file, nothing
// else left behind, nothing opened; the status bar tells it.
TEST_F(ReportCommands, CancelStopsAPictureAndLeavesNoFile) {
    StartLargePicture();
    auto* job = Window->Documents().findChild<TReportJob*>();
    QSignalSpy written(job, &TReportJob::Written);
    QSignalSpy cancelled(job, &TReportJob::Cancelled);
    EXPECT_EQ(WaitDialog()->findChild<QLabel*>("LbStatus")->text(),
              "The picture is being drawn.\nPlease wait");
    EXPECT_TRUE(Window->isEnabled());
    QTest::keyClick(WaitDialog(), Qt::Key_Escape);
    ASSERT_TRUE(cancelled.wait(30000));
    EXPECT_TRUE(written.isEmpty());
    EXPECT_FALSE(WaitDialog()->isVisible());
    EXPECT_EQ(Window->statusBar()->currentMessage(),
              "The picture was interrupted; its file was left as it was.");
    EXPECT_TRUE(Seam->Messages.isEmpty()) << Seam->Messages.join('|').toStdString();
    EXPECT_TRUE(Seam->Opened.isEmpty());
    EXPECT_EQ(QDir(Files.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{});
}

TEST_F(ReportCommands, ClosingTheWindowStopsThePicture) {
    StartLargePicture();
    EndRun();
    EXPECT_EQ(QDir(Files.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{});
}

TEST_F(ReportCommands, AnExistingFileIsReplacedOnlyAfterYes) {
    QFile existing(Path("matrix.sxc"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("old");
    existing.close();

    Seam->AnswerFile(Path("matrix.sxc"), 1);
    Seam->Answer({QMessageBox::No});
    Report("AcnProjTableReport");
    EXPECT_TRUE(Seam->Messages.value(0).startsWith("Take care, this file already exists\n"));
    EXPECT_EQ(Seam->MessageDefaults.value(0), QMessageBox::No) << "Enter replaces nothing";
    EXPECT_EQ(QFileInfo(Path("matrix.sxc")).size(), 3);
    EXPECT_TRUE(Seam->Opened.isEmpty());

    Seam->AnswerFile(Path("matrix.sxc"), 1);
    Seam->Answer({QMessageBox::Yes});
    Report("AcnProjTableReport");
    EXPECT_GT(QFileInfo(Path("matrix.sxc")).size(), 3);
}

TEST_F(ReportCommands, AFailedConversionSaysSoAndOpensNothing) {
    Seam->ExpectErrors();
    Seam->AnswerFile(Path("report.pdf"), 3);
    Report("AcnProjTableReport");
    // The cause comes first: the suite may well be installed.
    ASSERT_EQ(Seam->Messages.size(), 1);
    EXPECT_TRUE(Seam->Messages[0].startsWith("Reason given by the office suite: "))
        << Seam->Messages[0].toStdString();
    EXPECT_TRUE(Seam->Messages[0].endsWith(
        "no-converter is missing\n\nFile export to the  MS Excel and PDF formats\nrequires "
        "OpenOffice.org to be installed\n\nPlease see Help to install OpenOffice.org."))
        << Seam->Messages[0].toStdString();
    EXPECT_TRUE(Seam->Opened.isEmpty());
    EXPECT_FALSE(QFile::exists(Path("report.pdf")));
    EXPECT_FALSE(Window->findChild<TDlgWaitReport*>("DlgWaitReport")->isVisible());
    EXPECT_TRUE(Window->isEnabled());

    // The chosen format is offered first by both commands, and in the next run.
    Seam->CancelFile();
    Report("AcnProjTextReport");
    EXPECT_EQ(Seam->FileRequests.last().FilterIndex, 3);
    EndRun();
    EXPECT_TRUE(SettingsText().contains("DefaultOfficeFormat=3"));
}

TEST_F(ReportCommands, ReportsTheExampleWhileItIsDisplayed) {
    Retitle(*Window->Document(), "Mine");
    Action("AcnProjExampDisp")->trigger();
    Seam->AnswerFile(Path("example.sxw"), 1);
    Report("AcnProjTextReport");
    EXPECT_TRUE(Window->ExampleDisplayed()) << "the report does not return from the example";
    EXPECT_FALSE(ReadAll(Path("example.sxw")).isEmpty());
}

// A report goes through a link to the file it names, and never replaces a
// write-protected one: the user is told before being asked anything.
TEST_F(ReportCommands, FollowsLinksAndRefusesWriteProtectedReports) {
    QFile old(Path("matrix.sxc"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    ASSERT_TRUE(QFile::link(Path("matrix.sxc"), Path("link.sxc")));
    Seam->AnswerFile(Path("link.sxc"), 1);
    Seam->Answer({QMessageBox::Yes});
    Report("AcnProjTableReport");
    EXPECT_TRUE(QFileInfo(Path("link.sxc")).isSymLink());
    EXPECT_GT(QFileInfo(Path("matrix.sxc")).size(), 3);

    ::chmod(QFile::encodeName(Path("matrix.sxc")).constData(), 0444);
    const QByteArray kept = ReadAll(Path("matrix.sxc"));
    Seam->Messages.clear();
    Seam->Opened.clear();
    Seam->ExpectErrors(2);
    for (const char* chosen : {"matrix.sxc", "link.sxc"}) {
        Seam->AnswerFile(Path(chosen), 1);
        Report("AcnProjTableReport");
    }
    EXPECT_EQ(Seam->Messages, QStringList(2, "The file " + Path("matrix.sxc") +
                                                 " is write-protected; it was not replaced."));
    EXPECT_EQ(ReadAll(Path("matrix.sxc")), kept);
    EXPECT_TRUE(Seam->Opened.isEmpty());
}

// The window's reports through a bridge that converts by copying: it says when
// it begins, as merovan-convert does, and holds a report of a project whose
// title has "Held" in it, or any while a file "hold" is beside it, until it is
// stopped. Each start leaves the
// bridge's process id in a log, which tells how often it started.
class ReportCommandsWithBridge : public ReportCommands {
protected:
    void SetUp() override {
        ReportCommands::SetUp();
        const QString converter = Bridge.filePath("merovan-convert");
        WriteProgram(converter, QStringLiteral(R"(#!/bin/bash
echo $$ >> '%1'
while IFS=$'\t' read -r source target filter title; do
    echo converting
    source=$(printf '%b' "${source//%/\\x}")
    target=$(printf '%b' "${target//%/\\x}")
    if [[ $title == *Held* || -e '%2' ]]; then read -r; fi
    cp "$source" "$target" && echo ok
done
)")
                                    .arg(Bridge.filePath("starts"), Bridge.filePath("hold")));
        // The suite itself is never asked for: the bridge stands in for both.
        WriteProgram(Bridge.filePath("soffice"), "#!/bin/sh\n");
        qputenv("MEROVAN_CONVERT", converter.toLocal8Bit());
        qputenv("MEROVAN_OFFICE_DIR", Bridge.path().toLocal8Bit());
    }

    void TearDown() override {
        ReportCommands::TearDown();
        qunsetenv("MEROVAN_OFFICE_DIR");
        // The jobs' bridge would otherwise serve the tests that follow.
        for (const pid_t bridge : Starts())
            ::kill(bridge, SIGTERM);
        for (const pid_t bridge : Starts())
            EXPECT_TRUE(QTest::qWaitFor([bridge] { return ::kill(bridge, 0) != 0; }, 10000));
    }

    static void WriteProgram(const QString& path, const QString& text) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    }

    // The process ids of the bridges started, in order.
    QList<pid_t> Starts() const {
        QList<pid_t> started;
        for (const QByteArray& line : ReadAll(Bridge.filePath("starts")).split('\n'))
            if (!line.isEmpty())
                started << line.toInt();
        return started;
    }

    // Starts a report that the bridge holds, and waits until it converts;
    // the bridge holds every report of the project, not the preparation of
    // the suite, until Release.
    void StartHeldReport(const QString& path) {
        Retitle(*Window->Documents().UserDocument(), "Held");
        Seam->AnswerFile(path, 3);
        Action("AcnProjTextReport")->trigger();
        auto* job = Window->Documents().findChild<TReportJob*>();
        ASSERT_NE(job, nullptr);
        QSignalSpy begun(job, &TReportJob::ConversionBegun);
        ASSERT_TRUE(begun.wait(30000));
    }

    void Release() { Retitle(*Window->Documents().UserDocument(), "Released"); }

    QStringList Leftovers() const {
        return QDir(Files.path()).entryList(QDir::Files | QDir::Hidden);
    }

    QTemporaryDir Bridge;
};

TEST_F(ReportCommandsWithBridge, TwoReportsInARowStartTheBridgeOnce) {
    Seam->AnswerFile(Path("report.pdf"), 3);
    Report("AcnProjTextReport");
    Seam->AnswerFile(Path("matrix.xlsx"), 5);
    Report("AcnProjTableReport");
    EXPECT_TRUE(Seam->Messages.isEmpty()) << Seam->Messages.join('|').toStdString();
    EXPECT_EQ(Seam->Opened, (QStringList{Path("report.pdf"), Path("matrix.xlsx")}));
    EXPECT_TRUE(ReadAll(Path("matrix.xlsx")).startsWith("PK\x03\x04"));
    EXPECT_EQ(WaitDialog()->findChild<QLabel*>("LbStatus")->text(), "Generation completed");
    EXPECT_EQ(Starts().size(), 1);
}

// The office suite starts when a report is wanted, as its file is chosen:
// not with the window, and once for the run, a cancelled dialog included.
TEST_F(ReportCommandsWithBridge, TheSuiteStartsWhenAReportIsWantedAndStays) {
    // What was queued for the reports' thread has run once a job queued
    // after it has ended.
    const auto settled = [this] {
        TReportJob job(TReportKind::Text, *Window->Project(), ProgramFolder(), Path("settled.sxw"),
                       1);
        QSignalSpy written(&job, &TReportJob::Written);
        job.Start();
        return written.wait(30000);
    };
    Window->ShowWindow();
    QCoreApplication::processEvents();
    ASSERT_TRUE(settled());
    EXPECT_TRUE(Starts().isEmpty()) << "nothing started with the window";

    Seam->CancelFile();
    Action("AcnProjTextReport")->trigger();
    ASSERT_TRUE(settled());
    EXPECT_EQ(Starts().size(), 1) << "started with the report's dialog";

    Seam->CancelFile();
    Action("AcnProjTableReport")->trigger();
    Seam->AnswerFile(Path("report.pdf"), 3);
    Report("AcnProjTextReport");
    EXPECT_EQ(Seam->Opened, QStringList{Path("report.pdf")});
    EXPECT_EQ(Starts().size(), 1) << "the suite stays for the run";
}

// A report cancelled while the suite is still being prepared for it ends at
// once: the preparation ahead of it stops too, rather than keep the user
// waiting for a suite they no longer want.
TEST_F(ReportCommandsWithBridge, CancellingWhileTheSuiteIsPreparedEndsAtOnce) {
    QFile hold(Bridge.filePath("hold"));
    ASSERT_TRUE(hold.open(QIODevice::WriteOnly));
    hold.close();
    Seam->AnswerFile(Path("report.pdf"), 3);
    Action("AcnProjTextReport")->trigger();
    ASSERT_TRUE(WaitDialog()->isVisible());
    QTest::keyClick(WaitDialog(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !WaitDialog()->isVisible(); }, 30000));
    EXPECT_EQ(Window->statusBar()->currentMessage(),
              "The report was interrupted; its file was left as it was.");
    EXPECT_FALSE(QFile::exists(Path("report.pdf")));

    ASSERT_TRUE(hold.remove());
    Seam->AnswerFile(Path("after.pdf"), 3);
    Report("AcnProjTextReport");
    EXPECT_EQ(Seam->Opened, QStringList{Path("after.pdf")});
}

// While the suite converts, the window is neither disabled nor frozen; the
// dialog keeps it from input, and Escape cancels: the file is left as it was,
// nothing of the report stays behind, and the next report converts.
TEST_F(ReportCommandsWithBridge, EscapeCancelsAConversionAndLeavesTheFileAsItWas) {
    QFile old(Path("hang.pdf"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    Seam->Answer({QMessageBox::Yes});
    StartHeldReport(Path("hang.pdf"));
    TDlgWaitReport* wait = WaitDialog();
    EXPECT_TRUE(wait->isVisible());
    EXPECT_EQ(wait->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(Window->isEnabled());
    EXPECT_TRUE(QTest::qWaitFor([wait] {
        return wait->findChild<QLabel*>("LbStatus")->text() ==
               "Exporting to the selected format.\nPlease wait";
    }));
    Action("AcnProjTableReport")->trigger();
    EXPECT_EQ(Seam->FileRequests.size(), 1) << "no second report while one runs";

    QTest::keyClick(wait, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([wait] { return !wait->isVisible(); }, 30000));
    EXPECT_EQ(Window->statusBar()->currentMessage(),
              "The report was interrupted; its file was left as it was.");
    EXPECT_EQ(Seam->Messages.size(), 1) << "only whether to replace the file";
    EXPECT_TRUE(Seam->Opened.isEmpty());
    EXPECT_EQ(ReadAll(Path("hang.pdf")), "old");
    EXPECT_EQ(Leftovers(), QStringList{"hang.pdf"});
    EXPECT_TRUE(QDir(WorkFolder()).entryList({"report-*"}, QDir::Files).isEmpty());

    Release();
    Seam->AnswerFile(Path("after.docx"), 5);
    Report("AcnProjTextReport");
    EXPECT_EQ(Seam->Opened, QStringList{Path("after.docx")});
    EXPECT_TRUE(ReadAll(Path("after.docx")).startsWith("PK\x03\x04"));
    EXPECT_EQ(Starts().size(), 2) << "the cancel stopped the bridge";
}

// A picture never waits for the office suite: it is drawn while a report is
// held in its conversion.
TEST_F(ReportCommandsWithBridge, APictureIsDrawnWhileTheSuiteConverts) {
    StartHeldReport(Path("hang.pdf"));
    QTemporaryDir pictures;
    TReportJob picture(
        [](const TProject& project, const QString& target,
           const std::function<void()>& checkpoint) {
            SavePicture(TPictureKind::Swot, project, target, checkpoint);
        },
        *MixedProject(), pictures.filePath("four.svg"));
    QSignalSpy written(&picture, &TReportJob::Written);
    picture.Start();
    ASSERT_TRUE(written.wait(30000));
    EXPECT_TRUE(ReadAll(pictures.filePath("four.svg")).startsWith("<?xml"));
    EXPECT_TRUE(WaitDialog()->isVisible()) << "the report still converts";
    QTest::keyClick(WaitDialog(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !WaitDialog()->isVisible(); }, 30000));
}

TEST_F(ReportCommandsWithBridge, ClosingTheWindowCancelsTheReport) {
    StartHeldReport(Path("hang.pdf"));
    const pid_t bridge = Starts().value(0);
    EndRun();
    EXPECT_EQ(::kill(bridge, 0), -1) << "the conversion was stopped before the window went";
    EXPECT_EQ(Leftovers(), QStringList{});
    EXPECT_TRUE(QDir(WorkFolder()).entryList({"report-*"}, QDir::Files).isEmpty());
}

// Slides are written by a job on the reports' thread, as a report, in the
// language chosen in the Project menu, which the next run keeps; the file
// is opened.
TEST_F(ReportCommands, WritesSlidesInTheLanguageChosen) {
    Action("AcnCaptionsFrench")->trigger();
    Seam->AnswerFile(Path("board"), 1);
    Report("AcnProjSlides");
    EXPECT_EQ(Seam->FileRequests.last().Filters,
              (QStringList{"OpenDocument Presentation (*.odp)", "PowerPoint Presentation (*.pptx)",
                           "Portable Document Format (*.pdf)"}));
    EXPECT_EQ(Seam->Opened, QStringList{Path("board.odp")});
    const QString content =
        QString::fromUtf8(ExtractEntry(Path("board.odp"), "content.xml", 1 << 24));
    EXPECT_TRUE(content.contains(">Matrice TOWS<"));
    EXPECT_FALSE(content.contains(">TOWS matrix<"));
    EXPECT_EQ(Window->menuBar()->findChild<QMenu*>("MnuCaptions")->title(),
              "&Language of reports and pictures")
        << "the interface stays in its language";
    EndRun();
    EXPECT_EQ(TSettings::Read().CaptionLanguage, "fr");
}

// Copy picture puts the picture of the view shown on the clipboard, as SVG
// and as an image.
TEST_F(ReportCommands, CopiesThePictureOfTheViewShown) {
    auto* strategies = Window->findChild<QRadioButton*>("RGVisuStrategies");
    ASSERT_NE(strategies, nullptr);
    strategies->click();
    Report("AcnEditCopyPicture");
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->data("image/svg+xml").contains(">Strategy matrix<"));
    EXPECT_FALSE(qvariant_cast<QImage>(copied->imageData()).isNull());
    EXPECT_EQ(Window->statusBar()->currentMessage(),
              "The picture of the view is on the clipboard, as SVG and as PNG.");
}

#if defined(__SANITIZE_ADDRESS__)
namespace {
bool Printing = false;
}
// GCC 12's leak checker crashes now and then at the end of a process while
// it reads the thread-local storage of the libraries that Qt's printing
// loads (libcups and GnuTLS): a test that prints skips the leak check, and
// keeps every other check of the sanitizers.
extern "C" int __lsan_is_turned_off() {
    return Printing ? 1 : 0;
}
#endif

// Print… prints the picture of the view shown on a landscape page, fitted to
// it; Print preview shows that page.
TEST_F(ReportCommands, PrintsThePictureOfTheViewShown) {
#if defined(__SANITIZE_ADDRESS__)
    Printing = true;
#endif
    Window->findChild<QRadioButton*>("RGVisuCouplings")->click();
    Seam->ActInDialog([](QDialog& dialog) {
        auto* preview = dialog.findChild<QPrintPreviewWidget*>();
        ASSERT_NE(preview, nullptr);
        preview->updatePreview();
        EXPECT_EQ(preview->pageCount(), 1);
        EXPECT_EQ(preview->orientation(), QPageLayout::Landscape);
    });
    Report("AcnFilePrintPreview");
    EXPECT_EQ(Seam->Dialogs.last(), "DlgPrintPreview");

    const QString printed = Path("printed.pdf");
    Seam->ActInDialog([&printed](QDialog& dialog) {
        auto* print = qobject_cast<QPrintDialog*>(&dialog);
        ASSERT_NE(print, nullptr);
        print->printer()->setOutputFormat(QPrinter::PdfFormat);
        print->printer()->setOutputFileName(printed);
        // Accepting would take the dialog's own choice of printer instead.
        print->done(QDialog::Accepted);
    });
    Report("AcnFilePrint");
    EXPECT_EQ(Action("AcnFilePrint")->shortcut(), QKeySequence::Print);
    QProcess pdfinfo;
    pdfinfo.start("pdfinfo", {printed});
    ASSERT_TRUE(pdfinfo.waitForFinished(30000));
    const auto size = QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+))")
                          .match(QString::fromUtf8(pdfinfo.readAllStandardOutput()));
    ASSERT_TRUE(size.hasMatch());
    EXPECT_GT(size.captured(1).toDouble(), size.captured(2).toDouble()) << "landscape";
    // The picture fills the width of the page, bar the margins.
    QProcess pdftoppm;
    pdftoppm.start("pdftoppm", {"-r", "20", "-png", "-singlefile", printed, Path("page")});
    ASSERT_TRUE(pdftoppm.waitForFinished(30000));
    const QImage page(Path("page.png"));
    ASSERT_FALSE(page.isNull());
    int left = page.width();
    int right = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 200) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    EXPECT_GT(right - left, page.width() * 8 / 10);
    EXPECT_EQ(Window->statusBar()->currentMessage(),
              "The picture of the view went to the printer.");
}
