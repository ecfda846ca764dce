#pragma once

#include <QString>

// The private folder of this run for working files, ending with "/"; made on
// the first call that can make it and removed at exit. The folders that runs
// killed before left go when it is made. Raises EStorageError naming the
// folder where it cannot be made.
QString WorkFolder();

// Removes what the runs of this user that were killed left behind: their
// work folders, and the hidden pieces of the writes they had begun beside
// their targets (NoteBegunWrite). Every run calls it as it starts.
void RemoveWorkOfGoneRuns();

// Notes in this run's work folder the file a write has begun beside its
// target, so that a run that is killed before the write ends leaves nothing
// for good. Best effort: a run without a work folder notes nothing.
void NoteBegunWrite(const QString& path);
