/*
 * Tests the program's merge request on the command line and as the merge driver that git runs. The
 * first two tests run the program through RunProgram on project files written into a temporary
 * folder, and compare what it writes against MergeProjects, ProjectJson and ComparisonJson
 * computed in the test. The last test builds a git repository through TRepository, takes its
 * attributes and settings from the fenced blocks of docs/git.md that Block cuts out, and commits
 * diverging branches with Commit so that git calls the program for diff and merge. Expected
 * projects come from the same library functions, so the tests check the program's wiring, messages
 * and statuses rather than the merge rules.
 */
#include "ProgramRun.h"
#include "ProjectBuilder.h"
#include "reports/UntComparisonReport.h"
#include "storage/UntIO.h"
#include "storage/UntJson.h"
#include "storage/UntMerge.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Positions of MixedProject: S1 0 (mark 2), O1 1, W1 2, T1 3, S2 4, O2 5.
std::unique_ptr<TProject> Base() {
    // The one entry is the guideline "Grow" with the couple of positions 0 and 1; the git test
    // later adds a couple to Guidelines[0].
    auto project = MixedProject({{"Grow", {{0, 1}}}});
    project->Title = "Plan";
    return project;
}

// Reading the file back and serialising it again compares projects by content in one JSON form,
// whatever the file's own layout.
QByteArray JsonOfFile(const QString& path) {
    return ProjectJson(*ReadProject(path));
}

} // namespace

// A merge writes its result in every case; the status says whether
// something conflicted, each conflict a line of its own; a file that cannot
// be read is told as by the other requests and leaves the output as it was.
TEST(MergeCommandLine, WritesTheMergeAndTellsEachConflict) {
    QTemporaryDir folder;
    const auto path = [&folder](const char* name) {
        return folder.filePath(name);
    };
    const auto base = Base();
    auto ours = CopyProject(*base);
    auto theirs = CopyProject(*base);
    // Ours changes S1 (position 0) and the title, while theirs renames O2 (position 5), so these
    // three versions merge without conflict.
    ours->Items[0]->Mark = 3;
    ours->Title = "Plan 2026";
    theirs->Items[5]->Name = "O2 online";
    WriteProject(*base, path("base.swot"));
    WriteProject(*ours, path("ours.swot"));
    WriteProject(*theirs, path("theirs.swot"));
    // Written after theirs.swot, so conflicting.swot keeps the O2 rename and sets the two fields
    // ours changed to other values, which gives exactly two conflicts.
    theirs->Items[0]->Mark = 1;
    theirs->Title = "Plan 2027";
    WriteProject(*theirs, path("conflicting.swot"));

    // git's work files have no extension.
    const TRun clean = RunProgram(
        {"--merge", path("base.swot"), path("ours.swot"), path("theirs.swot"), path("clean")});
    EXPECT_EQ(clean.Status, 0);
    EXPECT_EQ(clean.Error, "");
    // Theirs is read back from its file because the in-memory theirs was changed after theirs.swot
    // was written.
    EXPECT_EQ(JsonOfFile(path("clean")),
              ProjectJson(*MergeProjects(*base, *ours, *ReadProject(path("theirs.swot"))).Project));

    // One run holds two merge requests; the second names a missing theirs file and targets
    // "clean", so its failure must leave the first test's output untouched.
    const TRun conflicted =
        RunProgram({"--merge", path("base.swot"), path("ours.swot"), path("conflicting.swot"),
                    path("conflicted.swot"), "--merge", path("base.swot"), path("ours.swot"),
                    path("none.swot"), path("clean")});
    EXPECT_EQ(conflicted.Status, 1);
    // Conflicts come one per line, the title first; an unreadable file is named with its side and
    // with the output path, which stands as the project's name when --merge-name is not given.
    EXPECT_EQ(conflicted.Error,
              "conflict: project: title \"Plan 2026\" (ours) / \"Plan 2027\" (theirs)\n"
              "conflict: strength \"S1\": mark 3 (ours) / 1 (theirs)\n"
              "merovan: " +
                  path("none.swot") + ", their version of " + path("clean") +
                  ": The file cannot be opened: No such file or directory\n");
    // Despite the conflicts the output is written: ours wins on both conflicting fields and
    // theirs' rename is still applied.
    const auto merged = ReadProject(path("conflicted.swot"));
    EXPECT_EQ(merged->Title, "Plan 2026");
    EXPECT_EQ(merged->Items[0]->Mark, 3);
    EXPECT_EQ(merged->Items[5]->Name, "O2 online");
    EXPECT_EQ(JsonOfFile(path("clean")),
              ProjectJson(*MergeProjects(*base, *ours, *ReadProject(path("theirs.swot"))).Project));

    // git hands over work files of its own: the messages name the side and
    // the project git names.
    const struct {
        QStringList arguments;
        QString error;
    } unreadable[] = {
        {{"--merge-name", "plans/plan.swot", "--merge", path(".merge_file_a"), path("ours.swot"),
          path("theirs.swot"), path("ours.swot")},
         "merovan: " + path(".merge_file_a") + ", the common version of plans/plan.swot: "},
        {{"--merge-name", "plans/plan.swot", "--merge", path("base.swot"), path(".merge_file_b"),
          path("theirs.swot"), path(".merge_file_b")},
         "merovan: " + path(".merge_file_b") + ", our version of plans/plan.swot: "},
        {{"--merge", path("base.swot"), path(".merge_file_c"), path("theirs.swot"),
          path(".merge_file_c")},
         "merovan: " + path(".merge_file_c") + ", our version of " + path(".merge_file_c") + ": "},
    };
    for (const auto& c : unreadable) {
        const TRun run = RunProgram(c.arguments);
        EXPECT_EQ(run.Status, 1);
        // Only the prefix is checked because the system's reason for the failure follows it.
        EXPECT_TRUE(run.Error.startsWith(c.error)) << run.Error.toStdString();
    }

    // Three paths where four are needed is a usage error, status 2, not a failed merge.
    const TRun missing = RunProgram({"--merge", path("base.swot"), path("ours.swot"), path("x")});
    EXPECT_EQ(missing.Status, 2);
    EXPECT_TRUE(missing.Error.startsWith("merovan: --merge takes the common version, ours, "
                                         "theirs and the merged project file.\nUsage: merovan"))
        << missing.Error.toStdString();
    // The word after --merge-name is an option, so the program reports the name as missing rather
    // than taking "--merge" as the name.
    const TRun nameless = RunProgram({"--merge-name", "--merge", path("base.swot"),
                                      path("ours.swot"), path("theirs.swot"), path("x")});
    EXPECT_EQ(nameless.Status, 2);
    EXPECT_TRUE(nameless.Error.startsWith("merovan: --merge-name takes the name of the project "
                                          "merged, as git gives it (%P).\nUsage: merovan"))
        << nameless.Error.toStdString();
}

// "-" as the output of an export or a comparison in JSON is standard output.
TEST(MergeCommandLine, ADashWritesTheJsonToStandardOutput) {
    QTemporaryDir folder;
    const auto base = Base();
    auto newer = CopyProject(*base);
    newer->Items[0]->Mark = 3;
    WriteProject(*base, folder.filePath("base.swot"));
    WriteProject(*newer, folder.filePath("newer.swot"));

    const TRun exported = RunProgram({"--export", folder.filePath("base.swot"), "-"});
    EXPECT_EQ(exported.Status, 0);
    EXPECT_EQ(exported.Output, ProjectJson(*base));
    const TRun compared =
        RunProgram({"--compare", folder.filePath("base.swot"), folder.filePath("newer.swot"), "-"});
    EXPECT_EQ(compared.Status, 0);
    // The comparison carries the paths it was given, so they are set here to match the program's
    // report.
    TComparison expected = CompareProjects(*base, *newer);
    expected.Old.File = folder.filePath("base.swot");
    expected.New.File = folder.filePath("newer.swot");
    EXPECT_EQ(compared.Output, ComparisonJson(expected));
    // No file named "-" may appear in the working folder.
    EXPECT_FALSE(QFile::exists("-"));
}

namespace {

// A repository in a folder of its own, with git's settings of its own.
class TRepository {
public:
    // HOME points at the temporary folder and GIT_CONFIG_NOSYSTEM is set so that no user or system
    // git settings reach the test; the display variables are removed so neither git nor the
    // program can reach a display.
    TRepository() {
        FEnvironment = QProcessEnvironment::systemEnvironment();
        FEnvironment.insert("HOME", FFolder.path());
        FEnvironment.insert("GIT_CONFIG_NOSYSTEM", "1");
        FEnvironment.remove("DISPLAY");
        FEnvironment.remove("WAYLAND_DISPLAY");
        // The program as the documentation calls it: by its name.
        FEnvironment.insert("PATH", QFileInfo(QStringLiteral(MEROVAN_PROGRAM)).absolutePath() +
                                        ':' + FEnvironment.value("PATH"));
        // A branch named main lets the test check it out by that name; the identity lets commits
        // succeed without any global settings.
        Run("git init -q -b main && git config user.name Tester && "
            "git config user.email tester@example.org");
    }

    // The same folder serves as HOME and as the work tree.
    QString Path(const QString& name) const { return FFolder.filePath(name); }

    // The shell's status, standard output and error of the commands.
    TRun Run(const QString& commands) {
        QProcess shell;
        shell.setProcessEnvironment(FEnvironment);
        shell.setWorkingDirectory(FFolder.path());
        shell.start("sh", {"-c", commands});
        EXPECT_TRUE(shell.waitForFinished(60000)) << commands.toStdString();
        return {shell.exitCode(), QString::fromUtf8(shell.readAllStandardError()),
                shell.readAllStandardOutput()};
    }

    // The project always goes to plan.swot; the message is put in single quotes, so it must not
    // contain one.
    void Commit(const TProject& project, const QString& message) {
        WriteProject(project, Path("plan.swot"));
        const TRun run = Run("git add -A && git commit -q -m '" + message + "'");
        EXPECT_EQ(run.Status, 0) << run.Error.toStdString();
    }

private:
    QTemporaryDir FFolder;
    QProcessEnvironment FEnvironment;
};

// The fenced block of the page that follows its opening line.
QString Block(const QString& page, const QString& opening) {
    // Only a line equal to the opening is matched; for "```sh\ngit config x\n```" the start is 0,
    // from is 6, and the result is "git config x\n" up to the closing fence.
    const qsizetype start = page.indexOf(opening + '\n');
    EXPECT_GE(start, 0) << opening.toStdString();
    const qsizetype from = start + opening.size() + 1;
    return page.mid(from, page.indexOf("```", from) - from);
}

} // namespace

// The lines of docs/git.md, in a real repository: git diff shows projects as
// JSON, git merge merges two branches that changed one project, and a
// conflicting merge stops with the conflict told and our values kept.
TEST(MergeWithGit, TheDocumentedSettingsMergeAndShowProjects) {
    // MEROVAN_DOCS_DIR is supplied by the build.
    QFile page(QStringLiteral(MEROVAN_DOCS_DIR "/git.md"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(page.readAll());
    TRepository repository;
    QFile attributes(repository.Path(".gitattributes"));
    ASSERT_TRUE(attributes.open(QIODevice::WriteOnly));
    attributes.write(Block(text, "```gitattributes").toUtf8());
    attributes.close();
    // The documented settings run with the program's folder first on PATH, so they find it by
    // name.
    const TRun configured = repository.Run(Block(text, "```sh"));
    ASSERT_EQ(configured.Status, 0) << configured.Error.toStdString();

    // As in the first test the branches change disjoint items: theirs renames O2 and adds a
    // couple, ours raises S1's mark.
    const auto base = Base();
    repository.Commit(*base, "base");
    auto theirs = CopyProject(*base);
    theirs->Items[5]->Name = "O2 online";
    theirs->Guidelines[0]->AddCouple(4, 5);
    ASSERT_EQ(repository.Run("git checkout -q -b theirs").Status, 0);
    repository.Commit(*theirs, "theirs");
    ASSERT_EQ(repository.Run("git checkout -q main").Status, 0);
    auto ours = CopyProject(*base);
    ours->Items[0]->Mark = 3;
    repository.Commit(*ours, "ours");

    // On main this diffs base against ours, which git shows as JSON, so S1's mark line goes from 2
    // to 3.
    const TRun diff = repository.Run("git diff HEAD~1 HEAD -- plan.swot");
    EXPECT_EQ(diff.Status, 0);
    EXPECT_TRUE(QString::fromUtf8(diff.Output)
                    .contains(QRegularExpression(R"(\n-\s+"mark": 2,\n\+\s+"mark": 3,)")))
        << diff.Output.toStdString();

    const TRun merge = repository.Run("git merge -q --no-edit theirs");
    EXPECT_EQ(merge.Status, 0) << merge.Error.toStdString() << merge.Output.toStdString();
    EXPECT_EQ(JsonOfFile(repository.Path("plan.swot")),
              ProjectJson(*MergeProjects(*base, *ours, *theirs).Project));

    // The second round starts from the merged commit, where S1's mark is 3; other sets it to 1 and
    // main to 2, so S1 conflicts while main's change to O1 does not.
    const auto merged = ReadProject(repository.Path("plan.swot"));
    ASSERT_EQ(repository.Run("git checkout -q -b other").Status, 0);
    merged->Items[0]->Mark = 1;
    repository.Commit(*merged, "other");
    ASSERT_EQ(repository.Run("git checkout -q main").Status, 0);
    merged->Items[0]->Mark = 2;
    merged->Items[1]->Mark = 1;
    repository.Commit(*merged, "main");
    const TRun conflict = repository.Run("git merge --no-edit other");
    EXPECT_NE(conflict.Status, 0);
    EXPECT_TRUE(conflict.Error.contains("conflict: strength \"S1\": mark 2 (ours) / 1 (theirs)"))
        << conflict.Error.toStdString();
    // "UU" shows that git left the file unmerged because the driver reported a conflict.
    EXPECT_EQ(repository.Run("git status --porcelain plan.swot").Output, "UU plan.swot\n");
    const auto kept = ReadProject(repository.Path("plan.swot"));
    // The file holds the driver's result: our mark for S1, main's O1 change and the earlier
    // rename.
    EXPECT_EQ(kept->Items[0]->Mark, 2);
    EXPECT_EQ(kept->Items[1]->Mark, 1);
    EXPECT_EQ(kept->Items[5]->Name, "O2 online");
}
