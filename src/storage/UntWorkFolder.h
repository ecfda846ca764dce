#pragma once

#include <QString>

// The private folder of this run for working files, ending with "/"; made on
// the first call that can make it and removed at exit. The folders that runs
// killed before left go when it is made. Raises EStorageError naming the
// folder where it cannot be made.
QString WorkFolder();
