#include "reports/UntReportJob.h"

#include "model/UntStrings.h"
#include "reports/UntComparisonReport.h"
#include "reports/UntConvert.h"
#include "reports/UntSlides.h"
#include "storage/UntErrors.h"
#include "storage/UntUtils.h"
#include "storage/UntWorkFolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <atomic>
#include <future>
#include <set>

namespace {

// Raised by a cancelled job's own callbacks; it never leaves the job.
class EReportCancelled : public EMerovanError {
public:
    EReportCancelled() : EMerovanError(QString()) {}
};

// A thread of jobs: the calls queued to its object run there, one after
// another, until the application object ends.
class TJobThread : public QThread {
public:
    explicit TJobThread(void (*atEnd)()) : FAtEnd(atEnd) {}

protected:
    void run() override {
        exec();
        if (FAtEnd)
            FAtEnd();
    }

private:
    void (*const FAtEnd)();
};

// The reports' thread, whose bridge, and so the office suite, serves every
// conversion of the run and ends with the thread; and the pictures' thread.
TJobThread* Conversions = nullptr;
TJobThread* Drawings = nullptr;
// Set when the application object ends, to cut short the preparation.
std::atomic<bool> Ending = false;
// Counts the jobs cancelled: one cancelled while the suite is being prepared
// is not kept waiting for the preparation to end.
std::atomic<unsigned> Cancels = 0;

void EndJobThreads() {
    Ending = true;
    for (TJobThread** thread : {&Conversions, &Drawings}) {
        if (!*thread)
            continue;
        (*thread)->quit();
        (*thread)->wait();
        delete *thread;
        *thread = nullptr;
    }
}

// An object of a new thread of jobs, which starts now.
QObject* StartJobThread(TJobThread*& thread, const QString& name, void (*atEnd)()) {
    // Both end together, whichever started first.
    [[maybe_unused]] static const bool ending = [] {
        qAddPostRoutine(EndJobThreads);
        return true;
    }();
    thread = new TJobThread(atEnd);
    thread->setObjectName(name);
    auto* object = new QObject;
    object->moveToThread(thread);
    QObject::connect(thread, &QThread::finished, object, &QObject::deleteLater);
    thread->start();
    return object;
}

QObject& ConversionQueue() {
    static QObject* const queue =
        StartJobThread(Conversions, QStringLiteral("Conversions"), StopConverter);
    return *queue;
}

QObject& DrawingQueue() {
    static QObject* const queue = StartJobThread(Drawings, QStringLiteral("Drawings"), nullptr);
    return *queue;
}

// What a job calls as it works: each stage reached, now and then to be
// stopped when cancelled, and once the office suite begins to convert.
struct TJobCalls {
    std::function<void(int statusId)> Stage;
    std::function<void()> Checkpoint;
    std::function<void()> ConversionBegun;
};

} // namespace

struct TReportJob::TWork {
    std::unique_ptr<TProject> Project;
    QString Target;
    QObject& (*Queue)();
    // Makes the file of the project on the job's thread; raises what the user is told.
    std::function<void(const TProject& project, const TJobCalls& calls)> Make;
    TLanguage Language = CaptionLanguage();
    std::atomic<bool> Cancelling = false;
    // Whether the job was queued; known to the job's own thread only.
    bool Queued = false;
    std::promise<void> Done{};
    std::future<void> Ended = Done.get_future();
};

TReportJob::TReportJob(TReportKind kind, const TProject& project, const QString& templateFolder,
                       const QString& target, int format, QObject* parent)
    : QObject(parent),
      FWork(new TWork{
          CopyProject(project), target, ConversionQueue,
          [kind, templateFolder, target, format](const TProject& copy, const TJobCalls& calls) {
              try {
                  ExportReport(kind, copy, templateFolder, target, format, calls.Stage,
                               calls.Checkpoint, calls.ConversionBegun);
              } catch (const EConversionError& error) {
                  throw EMerovanError(ConversionFailure(ReportInfo(kind).FailureMessage, error));
              }
          }}) {}

TReportJob::TReportJob(TPictureDrawing draw, const TProject& project, const QString& target,
                       QObject* parent)
    : QObject(parent),
      FWork(
          new TWork{CopyProject(project), target, DrawingQueue,
                    [draw = std::move(draw), target](const TProject& copy, const TJobCalls& calls) {
                        calls.Stage(StrPictureBeingDrawn);
                        draw(copy, target, calls.Checkpoint);
                    }}) {}

TReportJob::TReportJob(TComparison comparison, const QString& templateFolder, const QString& target,
                       QObject* parent)
    : QObject(parent),
      FWork(new TWork{std::make_unique<TProject>(), target, ConversionQueue,
                      [comparison = std::move(comparison), templateFolder,
                       target](const TProject&, const TJobCalls& calls) {
                          calls.Stage(StrReportBeingMade);
                          try {
                              WriteComparison(comparison, templateFolder, target, calls.Checkpoint,
                                              calls.ConversionBegun);
                          } catch (const EConversionError& error) {
                              throw EMerovanError(ConversionFailure(StrWordExportFailed, error));
                          }
                      }}) {}

TReportJob::TReportJob(TSlides, const TProject& project, const QString& target, QObject* parent)
    : QObject(parent),
      FWork(new TWork{CopyProject(project), target, ConversionQueue,
                      [target](const TProject& copy, const TJobCalls& calls) {
                          calls.Stage(StrReportBeingMade);
                          try {
                              ExportSlides(copy, target, calls.Stage, calls.Checkpoint,
                                           calls.ConversionBegun);
                          } catch (const EConversionError& error) {
                              throw EMerovanError(ConversionFailure(StrSlidesFailed, error));
                          }
                      }}) {}

TReportJob::~TReportJob() {
    Cancel();
    // The job posts to this object until it ends.
    if (FWork->Queued)
        FWork->Ended.wait();
}

void TReportJob::Start() {
    if (FWork->Queued)
        return;
    FWork->Queued = true;
    QMetaObject::invokeMethod(
        &FWork->Queue(),
        [this, work = FWork] {
            const auto stopWhenCancelled = [&work] {
                if (work->Cancelling)
                    throw EReportCancelled();
            };
            std::function<void()> outcome;
            try {
                const TCaptionLanguage captions(work->Language);
                stopWhenCancelled();
                work->Make(*work->Project,
                           {[this, &stopWhenCancelled](int statusId) {
                                stopWhenCancelled();
                                QMetaObject::invokeMethod(
                                    this, [this, statusId] { emit StageReached(statusId); },
                                    Qt::QueuedConnection);
                            },
                            stopWhenCancelled,
                            [this] {
                                QMetaObject::invokeMethod(this, &TReportJob::ConversionBegun,
                                                          Qt::QueuedConnection);
                            }});
                outcome = [this, path = work->Target] {
                    emit Written(path);
                };
            } catch (const EReportCancelled&) {
                outcome = [this] {
                    emit Cancelled();
                };
            } catch (...) {
                outcome = [this, message = ErrorMessage(std::current_exception())] {
                    emit Failed(message);
                };
            }
            work->Project.reset();
            QMetaObject::invokeMethod(this, outcome, Qt::QueuedConnection);
            work->Done.set_value();
        },
        Qt::QueuedConnection);
}

void PrepareConversions(TReportKind kind, const QString& templateFolder) {
    // Only a job cancelled from now on stops it, whenever its turn comes.
    const unsigned cancels = Cancels;
    QMetaObject::invokeMethod(
        &ConversionQueue(),
        [kind, templateFolder, cancels] {
            // The kinds whose module the running suite has loaded; a suite
            // that ended (a cancelled conversion ends it) has loaded none.
            thread_local std::set<TReportKind> prepared;
            if (!ConverterRunning())
                prepared.clear();
            if (!prepared.insert(kind).second)
                return;
            const auto stopWhenNotWanted = [cancels] {
                if (Ending || Cancels != cancels)
                    throw EReportCancelled();
            };
            // The suite loads each kind's module at its first document. The
            // document goes to the run's work folder, which goes with the run.
            try {
                const bool text = kind == TReportKind::Text;
                const QString target = WorkFolder() + (text ? QLatin1String("prepared.pdf")
                                                            : QLatin1String("prepared.ods"));
                ExportReport(kind, TProject(), templateFolder, target, text ? 3 : 4, {},
                             stopWhenNotWanted);
                QFile::remove(target);
            } catch (...) {
                // A suite that is missing or fails is told by the report that
                // needs it; one stopped has prepared nothing.
                prepared.erase(kind);
            }
        },
        Qt::QueuedConnection);
}

void TReportJob::SetLanguage(TLanguage language) {
    FWork->Language = language;
}

void TReportJob::Cancel() {
    FWork->Cancelling = true;
    ++Cancels;
}
