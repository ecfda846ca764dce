#include "shell/UntCommandLine.h"

#include "model/UntStrings.h"
#include "reports/UntComparisonReport.h"
#include "reports/UntConvert.h"
#include "reports/UntPictures.h"
#include "reports/UntReportExport.h"
#include "reports/UntSlides.h"
#include "reports/UntStrategyPicture.h"
#include "shell/UntApplication.h"
#include "storage/UntErrors.h"
#include "storage/UntIO.h"
#include "storage/UntInterchange.h"
#include "storage/UntJson.h"
#include "storage/UntMerge.h"
#include "storage/UntProgramFolder.h"
#include "storage/UntUtils.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <sys/ioctl.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// A message of the string table on one line.
QString OneLine(const QString& message) {
    return message.split(QLatin1Char('\n'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
}

// The signal that asked the program to end, or 0.
volatile std::sig_atomic_t Interruption = 0;

extern "C" void Interrupt(int signal) {
    Interruption = signal;
}

// Ctrl+C, a request to end or a closed terminal stops a report at its next
// stage, or its conversion, and a picture at its next row, so that the
// report, the converter and the working files are cleared away instead of
// left half done.
void CatchInterruptions() {
    struct sigaction action {};
    action.sa_handler = Interrupt;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
}

// On a terminal, the stage of the request under way stands on one line with
// the key that stops it, rewritten as the stage changes and wiped when the
// request ends. Elsewhere (a pipe, a log) only results and failures are
// printed.
class TStageLine {
public:
    explicit TStageLine(const QString& file)
        : FFile(Printable(QFileInfo(file).fileName())), FTerminal(isatty(STDERR_FILENO) == 1) {}
    TStageLine(const TStageLine&) = delete;
    TStageLine& operator=(const TStageLine&) = delete;
    ~TStageLine() {
        if (FShown) {
            std::fputs("\r\033[K", stderr);
            std::fflush(stderr);
        }
    }

    void Show(int statusId) {
        if (!FTerminal)
            return;
        QString line = QStringLiteral("merovan: %1: %2 %3")
                           .arg(FFile, OneLine(LoadStr(statusId)), LoadStr(StrStopKey));
        // A line wider than the terminal would wrap, and only its last part
        // could be wiped.
        winsize size{};
        if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 1 &&
            line.size() >= size.ws_col)
            line = line.left(size.ws_col - 2) + QStringLiteral("…");
        std::fprintf(stderr, "\r\033[K%s", qPrintable(line));
        std::fflush(stderr);
        FShown = true;
    }

private:
    QString FFile;
    bool FTerminal;
    bool FShown = false;
};

void StopWhenInterrupted() {
    if (Interruption)
        throw EMerovanError(LoadStr(StrReportInterrupted));
}

void StopPictureWhenInterrupted() {
    if (Interruption)
        throw EMerovanError(LoadStr(StrPictureInterrupted));
}

enum class TJob {
    Help,
    Version,
    TextReport,
    TableReport,
    SwotPicture,
    TowsPicture,
    StrategyPicture,
    Slides,
    Export,
    Import,
    Compare,
    Merge
};

struct TOption {
    const char* Name;
    TJob Job;
    // The message when the option lacks its project and output; 0 for the
    // options that take none.
    int ArgumentsMessage;
};

constexpr TOption Options[] = {
    {"--help", TJob::Help, 0},
    {"-h", TJob::Help, 0},
    {"--version", TJob::Version, 0},
    {"--text-report", TJob::TextReport, StrReportArguments},
    {"--table-report", TJob::TableReport, StrReportArguments},
    {"--swot-picture", TJob::SwotPicture, StrPictureArguments},
    {"--tows-picture", TJob::TowsPicture, StrPictureArguments},
    {"--strategy-picture", TJob::StrategyPicture, StrPictureArguments},
    {"--slides", TJob::Slides, StrSlidesArguments},
    {"--export", TJob::Export, StrExportArguments},
    {"--import", TJob::Import, StrImportArguments},
    {"--compare", TJob::Compare, StrCompareArguments},
    {"--merge", TJob::Merge, StrMergeArguments},
};

const TOption* FindOption(const QString& name) {
    for (const TOption& option : Options)
        if (name == QLatin1String(option.Name))
            return &option;
    return nullptr;
}

// Sets the language of the captions of every deliverable of the call.
constexpr QLatin1StringView LanguageOption("--language");
// Names the project of the next merge in its messages, as git's %P does:
// the files git hands over are work files of its own.
constexpr QLatin1StringView MergeNameOption("--merge-name");

bool IsOption(const QString& argument) {
    return FindOption(argument) || argument == LanguageOption || argument == MergeNameOption;
}

// The language asked for, if one was.
std::optional<TLanguage> Captions;

// While it lives, a deliverable is made in the language asked for.
class TDeliverableCaptions {
public:
    TDeliverableCaptions() {
        if (Captions)
            FScope.emplace(*Captions);
    }

private:
    std::optional<TCaptionLanguage> FScope;
};

struct TRequest {
    TJob Job;
    QString Project;
    QString Output;
    // The older version, which a comparison names before the project, and
    // the common version of a merge, ours being the project.
    QString Older;
    // The other side of a merge.
    QString Theirs;
    // What a merge's messages call the project; none: its output.
    QString MergeName;
};

// The requests of the arguments, or the message of the first mistake.
struct TParsed {
    std::vector<TRequest> Requests;
    std::optional<TLanguage> Language;
    QString Mistake;
};

TParsed Parse(const QStringList& arguments) {
    TParsed parsed;
    QString mergeName;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == MergeNameOption) {
            if (i + 1 >= arguments.size() || IsOption(arguments[i + 1])) {
                parsed.Mistake = FillTemplate(LoadStr(StrMergeNameArguments), arguments[i]);
                return parsed;
            }
            mergeName = arguments[++i];
            continue;
        }
        if (arguments[i] == LanguageOption) {
            parsed.Language = LanguageOfCode(arguments.value(i + 1));
            if (!parsed.Language) {
                parsed.Mistake = FillTemplate(LoadStr(StrLanguageArguments), arguments[i]);
                return parsed;
            }
            ++i;
            continue;
        }
        const TOption* option = FindOption(arguments[i]);
        if (!option) {
            parsed.Mistake = FillTemplate(LoadStr(StrUnknownOption), arguments[i]);
            return parsed;
        }
        TRequest request{option->Job, {}, {}, {}, {}, {}};
        if (option->Job == TJob::Merge)
            request.MergeName = std::exchange(mergeName, QString());
        if (option->ArgumentsMessage != 0) {
            const qsizetype files =
                option->Job == TJob::Merge ? 4 : (option->Job == TJob::Compare ? 3 : 2);
            // The next option is never taken for a file: it shows that one is missing.
            bool complete = i + files < arguments.size();
            for (qsizetype f = 1; complete && f <= files; ++f)
                complete = !IsOption(arguments[i + f]);
            if (!complete) {
                parsed.Mistake = FillTemplate(LoadStr(option->ArgumentsMessage), arguments[i]);
                return parsed;
            }
            if (option->Job == TJob::Compare || option->Job == TJob::Merge)
                request.Older = arguments[++i];
            request.Project = arguments[++i];
            if (option->Job == TJob::Merge)
                request.Theirs = arguments[++i];
            request.Output = arguments[++i];
        }
        parsed.Requests.push_back(request);
    }
    return parsed;
}

// Makes a document that the office suite converts, its stages shown; a
// failure of the suite is told by its cause, then what failed to be made, a
// missing suite by its own message, which says what to install.
void MakeThroughSuite(TStageLine& stage, int failureMessage,
                      const std::function<void(const std::function<void(int)>& status)>& make) {
    stage.Show(StrReportBeingMade);
    try {
        make([&stage](int statusId) {
            stage.Show(statusId);
            StopWhenInterrupted();
        });
    } catch (const EOfficeMissing&) {
        throw;
    } catch (const EConversionError& error) {
        throw EConversionError(OneLine(ConversionFailure(failureMessage, error)));
    }
}

void WriteReport(TReportKind kind, const TProject& project, const QString& output,
                 TStageLine& stage) {
    const int format = ReportFormatOf(kind, output);
    if (format == 0)
        throw EMerovanError(FillTemplate(LoadStr(StrReportExtension),
                                         ReportInfo(kind).Extensions.join(QStringLiteral(", "))));
    MakeThroughSuite(stage, ReportInfo(kind).FailureMessage, [&](const auto& status) {
        ExportReport(kind, project, ProgramFolder(), output, format, status, StopWhenInterrupted);
    });
}

void WriteSlides(const TProject& project, const QString& output, TStageLine& stage) {
    MakeThroughSuite(stage, StrSlidesFailed, [&](const auto& status) {
        ExportSlides(project, output, status, StopWhenInterrupted);
    });
}

// The output that stands for standard output.
bool ToStandardOutput(const QString& output) {
    return output == QLatin1String("-");
}

void WriteStandardOutput(const QByteArray& bytes) {
    if (std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout) !=
            static_cast<std::size_t>(bytes.size()) ||
        std::fflush(stdout) != 0)
        throw EStorageError(
            FillTemplate(LoadStr(StrCannotWrite), QString::fromLocal8Bit(std::strerror(errno))));
}

// The comparison of the older version with the project, to the output.
int Compare(const TRequest& request, const TProject& newer) {
    std::unique_ptr<TProject> older;
    if (const int status = RunGuarded(request.Older, [&] { older = ReadProject(request.Older); }))
        return status;
    return RunGuarded(request.Output, [&] {
        TComparison comparison = CompareProjects(*older, newer);
        comparison.Old.File = request.Older;
        comparison.New.File = request.Project;
        if (ToStandardOutput(request.Output))
            return WriteStandardOutput(ComparisonJson(comparison));
        const TDeliverableCaptions captions;
        TStageLine stage(request.Output);
        MakeThroughSuite(stage, StrWordExportFailed, [&](const auto&) {
            WriteComparison(comparison, ProgramFolder(), request.Output, StopWhenInterrupted);
        });
    });
}

// A file of a merge as its messages name it: which side of which project.
QString MergeSide(const TRequest& request, int sideId, const QString& file) {
    return FillTemplate(LoadStr(sideId), file,
                        request.MergeName.isEmpty() ? request.Output : request.MergeName);
}

// The merge of ours (the project) and theirs from the common version, to
// the output whatever its name, as git's merge drivers write to a work file;
// one line per conflict on standard error, and the status 1 when there was
// one.
int Merge(const TRequest& request, const TProject& ours) {
    std::unique_ptr<TProject> base;
    std::unique_ptr<TProject> theirs;
    if (const int status = RunGuarded(MergeSide(request, StrMergeBase, request.Older),
                                      [&] { base = ReadProject(request.Older); }))
        return status;
    if (const int status = RunGuarded(MergeSide(request, StrMergeTheirs, request.Theirs),
                                      [&] { theirs = ReadProject(request.Theirs); }))
        return status;
    const TMergeResult merged = MergeProjects(*base, ours, *theirs);
    if (const int status =
            RunGuarded(request.Output, [&] { WriteProject(*merged.Project, request.Output); }))
        return status;
    for (const TMergeConflict& conflict : merged.Conflicts)
        std::fprintf(stderr, "%s\n", qPrintable(Printable(conflict.Line())));
    return merged.Conflicts.empty() ? 0 : 1;
}

int Run(const TRequest& request) {
    switch (request.Job) {
    case TJob::Help:
        std::printf("%s\n", qPrintable(LoadStr(StrUsage)));
        return 0;
    case TJob::Version:
        // The licence where this copy of the program has it.
        std::printf("Merovan %s\n%s\n", MEROVAN_VERSION,
                    qPrintable(FillTemplate(LoadStr(StrVersionLines),
                                            ProgramFolder() + QStringLiteral("licence.htm"))));
        return 0;
    default:
        break;
    }
    std::unique_ptr<TProject> project;
    QStringList remarks;
    if (const int status = RunGuarded(request.Job == TJob::Merge
                                          ? MergeSide(request, StrMergeOurs, request.Project)
                                          : request.Project,
                                      [&] {
                                          project = request.Job == TJob::Import
                                                        ? ImportProject(request.Project, &remarks)
                                                        : ReadProject(request.Project);
                                      }))
        return status;
    // Remarks are no failure: the status stays that of the requests.
    for (const QString& remark : remarks)
        std::fprintf(stderr, "merovan: %s: %s\n", qPrintable(request.Project),
                     qPrintable(OneLine(remark)));
    if (request.Job == TJob::Compare)
        return Compare(request, *project);
    if (request.Job == TJob::Merge)
        return Merge(request, *project);
    return RunGuarded(request.Output, [&] {
        const TDeliverableCaptions captions;
        TStageLine stage(request.Output);
        const auto drawing = [&stage] {
            stage.Show(StrPictureBeingDrawn);
            return StopPictureWhenInterrupted;
        };
        switch (request.Job) {
        case TJob::TextReport:
            WriteReport(TReportKind::Text, *project, request.Output, stage);
            break;
        case TJob::TableReport:
            WriteReport(TReportKind::Table, *project, request.Output, stage);
            break;
        case TJob::SwotPicture:
            SavePicture(TPictureKind::Swot, *project, request.Output, drawing());
            break;
        case TJob::StrategyPicture:
            SaveStrategyPicture(*project, request.Output, drawing());
            break;
        case TJob::Slides:
            WriteSlides(*project, request.Output, stage);
            break;
        case TJob::Export:
            if (ToStandardOutput(request.Output))
                WriteStandardOutput(ProjectJson(*project));
            else
                ExportProject(*project, request.Output);
            break;
        case TJob::Import:
            if (QFileInfo(request.Output).suffix() != QLatin1String("swot"))
                throw EStorageError(LoadStr(StrProjectExtension));
            WriteProject(*project, request.Output);
            break;
        default:
            SavePicture(TPictureKind::Tows, *project, request.Output, drawing());
        }
    });
}

} // namespace

int RunGuarded(const QString& file, const std::function<void()>& request) {
    try {
        request();
    } catch (...) {
        // A name may hold what a terminal would obey: control characters
        // are shown, not sent.
        std::fprintf(stderr, "merovan: %s: %s\n", qPrintable(Printable(file)),
                     qPrintable(Printable(OneLine(ErrorMessage(std::current_exception())))));
        return 1;
    }
    return 0;
}

std::optional<int> RunCommandLine(int argc, char* argv[]) {
    if (argc < 2)
        return std::nullopt;
    const QString first = QString::fromLocal8Bit(argv[1]);
    if (!first.startsWith(QLatin1Char('-')) || first == QLatin1String("-n"))
        return std::nullopt;

    // No window and no display from here: a mistake is told on the terminal,
    // and pictures are drawn off screen.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const TParsed parsed = Parse(arguments);
    if (!parsed.Mistake.isEmpty()) {
        std::fprintf(stderr, "merovan: %s\n%s\n", qPrintable(parsed.Mistake),
                     qPrintable(LoadStr(StrUsage)));
        return 2;
    }
    // Only what went wrong reaches the terminal, not the toolkit's remarks on
    // the session (a missing runtime folder and the like).
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "merovan: %s\n", qPrintable(message));
    });
    const bool drawing = std::ranges::any_of(parsed.Requests, [](const TRequest& request) {
        return request.Job == TJob::SwotPicture || request.Job == TJob::TowsPicture ||
               request.Job == TJob::StrategyPicture || request.Job == TJob::Slides;
    });
    std::unique_ptr<QCoreApplication> application;
    if (drawing) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        application = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    LoadQtTranslations();
    CatchInterruptions();
    Captions = parsed.Language;
    int status = 0;
    for (const TRequest& request : parsed.Requests) {
        if (Run(request) != 0)
            status = 1;
        // The shell's way to say that a signal ended the program.
        if (Interruption)
            return 128 + Interruption;
    }
    return status;
}
