#pragma once

#include "storage/UntMerge.h"

#include <QDialog>
#include <vector>

class QTreeWidget;

// The conflicts of a merge, each with both values side by side; each keeps
// our value unless its line is checked to take theirs.
class TDlgMergeConflicts : public QDialog {
    Q_OBJECT

public:
    // theirs names the other version: its file.
    TDlgMergeConflicts(QWidget* parent, const std::vector<TMergeConflict>& conflicts,
                       const QString& theirs);

    // By conflict, whether their value is taken.
    std::vector<bool> TakeTheirs() const;

private:
    void SetAll(bool theirs);
    void ShowChoice(int row);

    QTreeWidget* LstConflicts;
};
