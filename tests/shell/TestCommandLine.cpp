#include "MainWindowTest.h"
#include "storage/UntProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTemporaryDir>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct TRun {
    int Status;
    QProcess::ExitStatus Ending;
    QString Output;
    QString Error;
};

// The program run with the environment given over the caller's, less the
// variables named with an empty value.
TRun RunProgram(const QStringList& arguments, const QList<QPair<QString, QString>>& variables) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : variables) {
        if (value.isEmpty())
            environment.remove(name);
        else
            environment.insert(name, value);
    }
    QProcess merovan;
    merovan.setProcessEnvironment(environment);
    merovan.start(QStringLiteral(MEROVAN_PROGRAM), arguments);
    EXPECT_TRUE(merovan.waitForFinished(60000));
    return {merovan.exitCode(), merovan.exitStatus(),
            QString::fromUtf8(merovan.readAllStandardOutput()),
            QString::fromUtf8(merovan.readAllStandardError())};
}

} // namespace

// Without a display the window is not shown and the program says why, and
// what works without one, instead of the toolkit's abort.
TEST(CommandLine, TheWindowWithoutADisplaySaysSoWithStatusOne) {
    struct Case {
        const char* what;
        QStringList arguments;
        QList<QPair<QString, QString>> variables;
    };
    const QList<QPair<QString, QString>> none = {
        {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}};
    const Case cases[] = {
        {"no display named, -n", {"-n"}, none},
        {"no display named, no argument", {}, none},
        {"an X display that is not there",
         {"-n"},
         {{"DISPLAY", ":97"}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", "xcb"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TRun run = RunProgram(c.arguments, c.variables);
        EXPECT_EQ(run.Ending, QProcess::NormalExit);
        EXPECT_EQ(run.Status, 1);
        EXPECT_TRUE(run.Error.contains("merovan: the window needs a display"))
            << run.Error.toStdString();
        EXPECT_TRUE(run.Error.contains("Reports, pictures and data files need none"))
            << run.Error.toStdString();
        EXPECT_FALSE(run.Error.contains("Reinstalling")) << run.Error.toStdString();
    }
}

TEST(CommandLine, VersionTellsTheCopyrightAndLicence) {
    const TRun run = RunProgram({"--version"}, {});
    const QStringList lines = run.Output.trimmed().split('\n');
    ASSERT_GE(lines.size(), 3) << run.Output.toStdString();
    EXPECT_TRUE(lines[0].startsWith("Merovan ")) << run.Output.toStdString();
    EXPECT_TRUE(lines[1].startsWith("Copyright © 2026 Korvell")) << run.Output.toStdString();
    // The licence is named where this copy has it: here, in the build folder.
    const QString licence = ProgramFolder() + "licence.htm";
    ASSERT_TRUE(QFileInfo::exists(licence));
    EXPECT_TRUE(run.Output.contains("(" + licence + ")")) << run.Output.toStdString();
    EXPECT_EQ(run.Status, 0);
}

// A name holding control characters is shown with them written out: a
// line break does not start another line, nor does an escape sequence reach
// the terminal.
TEST(CommandLine, ControlCharactersOfNamesAreShownNotSent) {
    QTemporaryDir folder;
    const QString hostile = folder.filePath("no\nsuch\x1b[31m/out.json");
    const TRun run =
        RunProgram({"--export", ProgramFolder() + "templates/reference.swot", hostile}, {});
    EXPECT_EQ(run.Status, 1);
    EXPECT_TRUE(
        run.Error.startsWith("merovan: " + folder.path() + "/no\\u000asuch\\u001b[31m/out.json: "))
        << run.Error.toStdString();
    EXPECT_EQ(run.Error.count('\n'), 1) << "one line, ended";
    EXPECT_FALSE(run.Error.contains(QChar(0x1b)));
}

// The completion of bash offers the requests, then files of the kind each
// takes, and never writes on the terminal, at the first word as at the
// others.
TEST(CommandLine, CompletionOffersRequestsAndFilesWithoutAWord) {
    const struct {
        QStringList words;
        int current;
        const char* offered;
    } cases[] = {
        {{"merovan", ""}, 1, "files swot"},
        {{"merovan", "-"}, 1, "-n --help --version --text-report"},
        {{"merovan", "--merge-name", "plan.swot", "--me"}, 3, "--merge --merge-name"},
        {{"merovan", "--merge", "b.swot", ""}, 3, "files swot"},
        {{"merovan", "--text-report", "p.swot", ""}, 3, "files @(sxw|doc|pdf|odt|docx)"},
        {{"merovan", "--language", ""}, 2, "en fr"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words.join(' ').toStdString());
        QStringList quoted;
        for (const QString& word : c.words)
            quoted << "'" + word + "'";
        QProcess bash;
        bash.start("bash", {"-c", QString("source '%1'; _filedir() { COMPREPLY=(files \"$1\"); }; "
                                          "COMP_WORDS=(%2); COMP_CWORD=%3; _merovan; "
                                          "echo \"${COMPREPLY[*]}\"")
                                      .arg(QStringLiteral(MEROVAN_DOCS_DIR
                                                          "/../resources/package/merovan.bash"),
                                           quoted.join(' '))
                                      .arg(c.current)});
        ASSERT_TRUE(bash.waitForFinished(10000));
        EXPECT_EQ(bash.readAllStandardError(), "");
        EXPECT_TRUE(QString::fromUtf8(bash.readAllStandardOutput()).startsWith(c.offered));
    }
}

// A French terminal gets the program's messages and the system's reasons
// in French, as the window does.
TEST(CommandLine, FrenchMessagesCarryFrenchReasons) {
    QTemporaryDir folder;
    const QString missing = folder.filePath("absent.swot");
    ASSERT_TRUE(QDir(folder.path()).mkdir("dossier.json"));
    const QList<QPair<QString, QString>> french = {
        {"LANG", "fr_FR.UTF-8"}, {"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANGUAGE", ""}};
    struct Case {
        QStringList arguments;
        const char* reason;
    };
    const Case cases[] = {
        {{"--export", missing, folder.filePath("out.json")}, "Aucun fichier ou dossier"},
        {{"--import", folder.filePath("absent.csv"), folder.filePath("p.swot")},
         "Aucun fichier ou dossier"},
        {{"--text-report", ProgramFolder() + "templates/fr/reference.swot",
          folder.filePath("absent/r.sxw")},
         "Aucun fichier ou dossier"},
        {{"--export", ProgramFolder() + "templates/fr/reference.swot",
          folder.filePath("dossier.json")},
         "dossier.json est un dossier, pas un fichier"},
    };
    for (const Case& c : cases) {
        const TRun run = RunProgram(c.arguments, french);
        EXPECT_EQ(run.Status, 1);
        EXPECT_TRUE(run.Error.contains(QString::fromUtf8(c.reason))) << run.Error.toStdString();
        EXPECT_FALSE(run.Error.contains(QRegularExpression("No such|directory")))
            << run.Error.toStdString();
    }
}

class CommandLineWindow : public MainWindowTest {};

// A project named on the command line that cannot be opened leaves the
// window without a project, and the status bar says why.
TEST_F(CommandLineWindow, AProjectThatCannotBeOpenedIsToldInTheStatusBar) {
    ASSERT_TRUE(QDir(Files.path()).mkdir("folder.swot"));
    QFile locked(Path("locked.swot"));
    ASSERT_TRUE(locked.open(QIODevice::WriteOnly));
    locked.close();
    ASSERT_TRUE(locked.setPermissions(QFileDevice::WriteOwner));
    struct Case {
        QString path;
        QString message;
        bool needsReadingRefused;
    };
    const Case cases[] = {
        {Path("missing.swot"),
         "“" + Path("missing.swot") + "” was not opened: there is no such file.", false},
        {Path("folder.swot"),
         "“" + Path("folder.swot") + "” was not opened: it is a folder, not a project file.",
         false},
        {Path("locked.swot"),
         "“" + Path("locked.swot") + "” was not opened: you are not allowed to read it.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // The superuser reads any file.
        if (c.needsReadingRefused && ::geteuid() == 0)
            continue;
        NewWindow();
        ASSERT_TRUE(Window->StartUp({c.path}));
        EXPECT_EQ(Window->Project(), nullptr);
        EXPECT_EQ(Window->statusBar()->currentMessage(), c.message);
    }
}

// What a killed run left goes when the next run starts, whatever it is asked
// to do: its work folder, and the pieces of the writes it had begun beside
// their targets (a piece whose name now holds another file stays). A live
// run's folder stays, and so does a folder that does not say whose run it is.
TEST(CommandLine, WhatKilledRunsLeftGoesAtEveryStart) {
    QTemporaryDir folder;
    const QString bakery = ProgramFolder() + "templates/Family bakery - online sales.swot";
    struct Case {
        const char* what;
        QString program;
        QStringList arguments;
    };
    const Case cases[] = {
        {"a report", MEROVAN_PROGRAM, {"--table-report", bakery, folder.filePath("table.sxc")}},
        {"a request without work files", MEROVAN_PROGRAM, {"--version"}},
        {"the window", MEROVAN_PROGRAM, {"-n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir temporary;
        const QDir runs(temporary.path());
        for (const char* name : {"merovan-Killed", "merovan-Living", "merovan-NoLock"}) {
            ASSERT_TRUE(runs.mkpath(QString(name) + "/inner"));
            QFile prepared(runs.filePath(QString(name) + "/inner/prepared.pdf"));
            ASSERT_TRUE(prepared.open(QIODevice::WriteOnly));
        }
        for (const char* name : {"merovan-Killed/.running", "merovan-Living/.running"}) {
            QFile lock(runs.filePath(name));
            ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        }
        const int living = ::open(QFile::encodeName(runs.filePath("merovan-Living/.running")),
                                  O_RDONLY | O_CLOEXEC);
        ASSERT_EQ(::flock(living, LOCK_EX | LOCK_NB), 0);
        const auto unlock = qScopeGuard([living] { ::close(living); });
        // The killed run had begun two writes; the second piece's name has
        // since been taken by another file.
        QByteArray notes;
        for (const char* name : {".slides.pptx.saving-AbCdEf", ".plan.swot.saving-GhIjKl"}) {
            const QString piece = folder.filePath(name);
            QFile file(piece);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.close();
            struct stat status {};
            ASSERT_EQ(::stat(QFile::encodeName(piece).constData(), &status), 0);
            notes += QByteArray::number(status.st_dev) + ' ' + QByteArray::number(status.st_ino) +
                     ' ' + QFile::encodeName(piece) + '\n';
        }
        // Moved away, not removed: the other file cannot take its inode.
        const QString taken = folder.filePath(".plan.swot.saving-GhIjKl");
        ASSERT_TRUE(QFile::rename(taken, folder.filePath("moved away")));
        QFile other(taken);
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("another file");
        other.close();
        QFile noted(runs.filePath("merovan-Killed/.writes"));
        ASSERT_TRUE(noted.open(QIODevice::WriteOnly));
        noted.write(notes);
        noted.close();

        QProcessEnvironment started = QProcessEnvironment::systemEnvironment();
        started.insert("TMPDIR", temporary.path());
        started.insert("QT_QPA_PLATFORM", "offscreen");
        started.insert("MEROVAN_QUIT_WHEN_SHOWN", "1");
        started.insert("XDG_CONFIG_HOME", temporary.path());
        started.insert("XDG_STATE_HOME", temporary.path());
        QProcess run;
        run.setProcessEnvironment(started);
        run.start(c.program, c.arguments);
        ASSERT_TRUE(run.waitForFinished(60000));
        EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
        EXPECT_EQ(runs.entryList({"merovan-*"}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name),
                  (QStringList{"merovan-Living", "merovan-NoLock"}))
            << "the killed run's folder and the new run's own are gone";
        EXPECT_FALSE(QFile::exists(folder.filePath(".slides.pptx.saving-AbCdEf")));
        EXPECT_TRUE(QFile::exists(taken));
        QFile::remove(taken);
        QFile::remove(folder.filePath("moved away"));
    }
}
