// Reports made by jobs on the conversion thread, as the window makes them.
#include "model/UntStringIds.h"
#include "reports/UntReportJob.h"
#include "storage/UntIO.h"
#include "storage/UntProgramFolder.h"
#include "storage/UntSafeWrite.h"
#include "storage/UntWorkFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Loads a shipped template project from the program folder; the tests below expect its PDF text to
// contain "Maison Fournier".
std::unique_ptr<TProject> Bakery() {
    return ReadProject(ProgramFolder() + "templates/Family bakery - online sales.swot");
}

// The bridges this program started: each serves one LibreOffice.
QStringList Bridges() {
    QStringList bridges;
    // Processes are matched by parent pid, so only children of this test process count, and only
    // those whose command line contains "--serve".
    const QByteArray parent = QByteArray::number(::getpid());
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs)) {
        QFile stat("/proc/" + pid + "/stat");
        QFile cmdline("/proc/" + pid + "/cmdline");
        // Entries of /proc that are not processes have no stat or cmdline file and are skipped
        // here.
        if (!stat.open(QIODevice::ReadOnly) || !cmdline.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...", the name holding any character.
        const QByteArray status = stat.readAll();
        // Splitting after the last ')' keeps a name with blanks or parentheses from shifting the
        // fields; skipping ") " leaves "state ppid ...", so field 1 is the parent pid. Example:
        // "42 (a b) S 7 ..." gives {"S", "7", ...}.
        const QList<QByteArray> fields = status.mid(status.lastIndexOf(')') + 2).split(' ');
        if (fields.value(1) == parent && cmdline.readAll().contains("--serve"))
            bridges << pid;
    }
    return bridges;
}

QString PdfText(const QString& path) {
    QProcess pdftotext;
    // The output argument "-" sends the text to standard output, which is read once the process
    // ends or 30 seconds pass.
    pdftotext.start("pdftotext", {"-layout", path, "-"});
    EXPECT_TRUE(pdftotext.waitForFinished(30000));
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// A job and what it told.
struct TWatchedJob {
    TWatchedJob(TReportKind kind, const TProject& project, const QString& target, int format)
        : Job(kind, project, ProgramFolder(), target, format) {}

    // Waits until the job has ended, whichever way; true when it wrote the report.
    bool Writes() {
        // Polls for up to 200 seconds until any of the three ending signals has been emitted.
        EXPECT_TRUE(QTest::qWaitFor(
            [this] { return Written.size() + Failed.size() + Cancelled.size() > 0; }, 200000));
        // On failure, the first argument of the first Failed emission is printed as the reason.
        EXPECT_TRUE(Failed.isEmpty()) << Failed.value(0).value(0).toString().toStdString();
        return Written.size() == 1;
    }

    // Job must stay declared before the spies: members are initialised in declaration order, and
    // each spy connects to Job.
    TReportJob Job;
    QSignalSpy Stages{&Job, &TReportJob::StageReached};
    QSignalSpy Begun{&Job, &TReportJob::ConversionBegun};
    QSignalSpy Written{&Job, &TReportJob::Written};
    QSignalSpy Failed{&Job, &TReportJob::Failed};
    QSignalSpy Cancelled{&Job, &TReportJob::Cancelled};
};

} // namespace

// A text report to PDF (format 3), then a table to XLS (format 2); the set of bridge processes
// seen after the second job must equal the one after the first, so the suite is not started again.
TEST(ReportJob, TwoReportsInARowShareOneSuite) {
    QTemporaryDir folder;
    const auto project = Bakery();
    QStringList bridges;
    for (const auto& [kind, name, format] : {std::tuple{TReportKind::Text, "report.pdf", 3},
                                             std::tuple{TReportKind::Table, "matrix.xls", 2}}) {
        TWatchedJob watched(kind, *project, folder.filePath(name), format);
        watched.Job.Start();
        ASSERT_TRUE(watched.Writes());
        EXPECT_EQ(watched.Written.value(0).value(0).toString(), folder.filePath(name));
        EXPECT_EQ(watched.Begun.size(), 1) << name;
        // The first StageReached emission must carry StrReportConverting.
        EXPECT_EQ(watched.Stages.value(0).value(0).toInt(), StrReportConverting) << name;
        if (bridges.isEmpty())
            bridges = Bridges();
        else
            EXPECT_EQ(Bridges(), bridges) << "the suite started again";
    }
    EXPECT_FALSE(bridges.isEmpty());
    EXPECT_TRUE(PdfText(folder.filePath("report.pdf")).contains("Maison Fournier"));
}

// The suite stores under a hidden name beside the report; what conversions
// cut short left there goes once the same report is written again.
TEST(ReportJob, AConversionClearsTheLeftoversOfEarlierOnes) {
    QTemporaryDir folder;
    const QString target = folder.filePath("report.pdf");
    // The pattern's last six characters are overwritten to make one concrete name of that pattern,
    // which must be hidden.
    QString leftover = PiecePattern(target);
    leftover.replace(leftover.size() - 6, 6, "Ab12cd");
    QFile planted(leftover);
    ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
    planted.close();
    ASSERT_TRUE(QFileInfo(leftover).fileName().startsWith('.'));

    TWatchedJob watched(TReportKind::Text, *Bakery(), target, 3);
    watched.Job.Start();
    ASSERT_TRUE(watched.Writes());
    // Only the report remains, so the planted name was removed by the job.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"report.pdf"});
}

// Cancelled while the suite converts: the report stays as it was, nothing of
// the job stays behind, and the next job converts.
TEST(ReportJob, CancelDuringTheConversionLeavesTheReportAsItWas) {
    QTemporaryDir folder;
    // Known content "old" lets the test check afterwards that a cancelled job did not replace the
    // report.
    WriteFileAtomically(folder.filePath("report.pdf"), "old");
    const auto project = Bakery();

    TWatchedJob cancelled(TReportKind::Text, *project, folder.filePath("report.pdf"), 3);
    cancelled.Job.Start();
    // Cancelling only after ConversionBegun makes the cancel land in the conversion stage.
    ASSERT_TRUE(cancelled.Begun.wait(200000));
    cancelled.Job.Cancel();
    ASSERT_TRUE(cancelled.Cancelled.wait(30000));
    EXPECT_TRUE(cancelled.Written.isEmpty());
    EXPECT_TRUE(cancelled.Failed.isEmpty());
    QFile old(folder.filePath("report.pdf"));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "old");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"report.pdf"});
    EXPECT_EQ(QDir(WorkFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{".running", ".writes"}))
        << "only the marks of the live run: neither the copy for the suite nor anything the "
           "suite put beside it";

    // A second job on the same target must still write, so a cancel leaves the conversion usable.
    TWatchedJob next(TReportKind::Text, *project, folder.filePath("report.pdf"), 3);
    next.Job.Start();
    ASSERT_TRUE(next.Writes());
    EXPECT_TRUE(PdfText(folder.filePath("report.pdf")).contains("Maison Fournier"));
}
