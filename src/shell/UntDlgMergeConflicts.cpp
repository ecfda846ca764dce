/*
 * Shows the conflicts of a merge as rows with three columns: the conflict, our value and their
 * value. A checkbox in the first column of each row chooses their value. TakeTheirs reads those
 * checks back in row order, one flag per conflict in the order given. ShowChoice bolds the value
 * taken in a row; it runs once as each row is built, then from itemChanged whenever a check
 * changes, including through SetAll, which the two action buttons drive. Merge and Cancel only
 * close the dialog, and the caller reads the choices afterwards.
 */
#include "shell/UntDlgMergeConflicts.h"

#include "model/UntStrings.h"
#include "storage/UntUtils.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Column indices; coConflict also carries each row's check state, which TakeTheirs and SetAll read
// and write.
enum TColumn { coConflict, coOurs, coTheirs };

} // namespace

TDlgMergeConflicts::TDlgMergeConflicts(QWidget* parent,
                                       const std::vector<TMergeConflict>& conflicts,
                                       const QString& theirs)
    : QDialog(parent) {
    setObjectName(QStringLiteral("DlgMergeConflicts"));
    setWindowTitle(LoadStr(StrConflictsTitle));
    resize(820, 420);
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(FillTemplate(LoadStr(StrConflictsIntro), theirs), this);
    intro->setObjectName(QStringLiteral("LbIntro"));
    intro->setWordWrap(true);
    auto* caption = new QLabel(LoadStr(StrConflictsList), this);
    LstConflicts = new QTreeWidget(this);
    LstConflicts->setObjectName(QStringLiteral("LstConflicts"));
    LstConflicts->setRootIsDecorated(false);
    LstConflicts->setWordWrap(true);
    LstConflicts->setHeaderLabels({LoadStr(StrConflictColumn), LoadStr(StrOursColumn),
                                   FillTemplate(LoadStr(StrTheirsColumn), theirs)});
    caption->setBuddy(LstConflicts);
    // Removing '&' keeps the mnemonic marker out of the name read aloud: a caption of "&Conflicts"
    // is read as "Conflicts", while setBuddy lets that mnemonic move focus to the list.
    LstConflicts->setAccessibleName(caption->text().remove(QLatin1Char('&')));
    for (const TMergeConflict& conflict : conflicts) {
        auto* item = new QTreeWidgetItem(LstConflicts);
        // A conflict with an empty Part shows its Entry alone; otherwise StrMergeEntryPart
        // combines the entry and the part.
        item->setText(coConflict, conflict.Part.isEmpty()
                                      ? conflict.Entry
                                      : FillTemplate(LoadStr(StrMergeEntryPart), conflict.Entry,
                                                     conflict.Part));
        item->setText(coOurs, conflict.Ours);
        item->setText(coTheirs, conflict.Theirs);
        // The tooltips repeat each cell, so a value cut short by the stretched columns can still
        // be read in full.
        for (const int column : {coConflict, coOurs, coTheirs})
            item->setToolTip(column, item->text(column));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Unchecked at first, so every conflict keeps our value unless its row is checked.
        item->setCheckState(coConflict, Qt::Unchecked);
        // The itemChanged connection does not exist yet, so the first bolding of our value is done
        // here; the row index matches the position in conflicts.
        ShowChoice(LstConflicts->indexOfTopLevelItem(item));
    }
    LstConflicts->header()->setSectionResizeMode(QHeaderView::Stretch);
    // With no conflicts, topLevelItem(0) is null and no item becomes current.
    LstConflicts->setCurrentItem(LstConflicts->topLevelItem(0));
    connect(LstConflicts, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* item) { ShowChoice(LstConflicts->indexOfTopLevelItem(item)); });

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* allOurs = buttons->addButton(LoadStr(StrAllOurs), QDialogButtonBox::ActionRole);
    allOurs->setObjectName(QStringLiteral("BtAllOurs"));
    // Not auto-default, so Enter goes to the default Merge button and not to a bulk choice.
    allOurs->setAutoDefault(false);
    QPushButton* allTheirs =
        buttons->addButton(LoadStr(StrAllTheirs), QDialogButtonBox::ActionRole);
    allTheirs->setObjectName(QStringLiteral("BtAllTheirs"));
    allTheirs->setAutoDefault(false);
    QPushButton* merge = buttons->addButton(LoadStr(StrMergeAccept), QDialogButtonBox::AcceptRole);
    merge->setObjectName(QStringLiteral("BtMerge"));
    merge->setDefault(true);
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setText(LoadStr(StrCancel));
    cancel->setObjectName(QStringLiteral("BtCancel"));
    // false unchecks every row, so each takes ours; true checks every row, so each takes theirs.
    connect(allOurs, &QPushButton::clicked, this, [this] { SetAll(false); });
    connect(allTheirs, &QPushButton::clicked, this, [this] { SetAll(true); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    layout->addWidget(intro);
    layout->addWidget(caption);
    layout->addWidget(LstConflicts, 1);
    layout->addWidget(buttons);
    LstConflicts->setFocus();
}

std::vector<bool> TDlgMergeConflicts::TakeTheirs() const {
    std::vector<bool> choices;
    for (int row = 0; row < LstConflicts->topLevelItemCount(); ++row)
        choices.push_back(LstConflicts->topLevelItem(row)->checkState(coConflict) == Qt::Checked);
    return choices;
}

void TDlgMergeConflicts::SetAll(bool theirs) {
    for (int row = 0; row < LstConflicts->topLevelItemCount(); ++row)
        LstConflicts->topLevelItem(row)->setCheckState(coConflict,
                                                       theirs ? Qt::Checked : Qt::Unchecked);
}

// The value taken stands out in bold.
void TDlgMergeConflicts::ShowChoice(int row) {
    // indexOfTopLevelItem gives -1 for an item outside the list, which yields null here, and
    // nothing is done.
    QTreeWidgetItem* item = LstConflicts->topLevelItem(row);
    if (!item)
        return;
    const bool theirs = item->checkState(coConflict) == Qt::Checked;
    // Setting a font also emits itemChanged; blocking the list's signals for this scope keeps
    // ShowChoice from calling itself again.
    const QSignalBlocker quiet(LstConflicts);
    for (const int column : {coOurs, coTheirs}) {
        QFont font = item->font(column);
        // The theirs cell is bold when its row is checked, and the ours cell otherwise: for an
        // unchecked row, coOurs gets (false == false), which is bold, and coTheirs gets (true ==
        // false), which is not.
        font.setBold((column == coTheirs) == theirs);
        item->setFont(column, font);
    }
}
