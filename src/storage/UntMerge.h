#pragma once

#include "model/UntClassProject.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// The three-way merge of docs/merging.md: two versions made from a common
// one, each change of either side taken where the other left that part as
// it was, and a conflict wherever both changed one part differently.

// A part both sides changed differently, as people read it: the entry (the
// project, a heading, a factor or a conclusion), the part of it, when the
// entry has several, and each side's value.
struct TMergeConflict {
    QString Entry;
    QString Part;
    QString Ours, Theirs;

    // "conflict: strength "Loyal customers": mark 2 (ours) / 3 (theirs)"
    QString Line() const;
};

struct TMergeResult {
    std::unique_ptr<TProject> Project;
    // In the order of the project's parts, the factors in their types and
    // the result's order, then the conclusions.
    std::vector<TMergeConflict> Conflicts;
};

// Merges what ours and theirs changed since base. A conflict takes our
// value, unless its place in takeTheirs (the conflicts of the same merge
// without choices, in order) says otherwise. The result's file name is
// ours'; it is not modified.
TMergeResult MergeProjects(const TProject& base, const TProject& ours, const TProject& theirs,
                           const std::vector<bool>& takeTheirs = {});

// The copies that sync clients leave beside the project file when it was
// saved in two places at once, by name: Dropbox's and Nextcloud's
// "NAME (… conflicted copy …).swot", Syncthing's
// "NAME.sync-conflict-DATE-TIME-ID.swot"; full paths, in the order of their
// names.
QStringList ConflictedCopies(const QString& projectPath);
