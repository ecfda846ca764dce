/*
 * Places the project's conclusions in a two-by-two grid of strategies: columns headed by the two
 * types from stOpportunity, rows by the two from stStrength, and each cell holds a coloured band
 * and a list for the coupling kind of its row and column. TStrategyMatrix decides which
 * conclusions go in which quadrant with which weight, and those it cannot place go in a separate
 * list below. Fill rebuilds every label and list from the host's project, while FCurrent and
 * FCurrentList remember the chosen conclusion and the list it was chosen in so that a refill
 * chooses it again. UpdateView follows the host's current document, whose Changed signal leads to
 * ShowChange and a refill. Updating keeps the code's own changes of current item from counting as
 * the user's choice.
 */
#include "workspace/UntFraStrategies.h"

#include "history/UntProjectChanges.h"
#include "model/UntStrategies.h"
#include "model/UntStrings.h"
#include "reports/UntPictureSurface.h"
#include "storage/UntUtils.h"
#include "workspace/UntMainHost.h"
#include "workspace/UntScreenLook.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The position of an item's conclusion in the project's list, in its first column.
constexpr int GuidelineRole = Qt::UserRole;

// A heading in the colours of the pictures.
QLabel* NewHeading(QWidget* parent, const QString& name, const QColor& fill, const QColor& text) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setStyleSheet(
        QStringLiteral("QLabel { background: %1; color: %2; font-weight: bold; padding: 3px 6px; }")
            .arg(fill.name(), text.name()));
    return label;
}

// The band over a strategy, in its colour: its letters, the project's
// heading for it, which wraps, and its total.
QWidget* NewBand(QWidget* parent, TCouplingKind kind, QLabel*& letters, QLabel*& heading,
                 QLabel*& total) {
    // The kind's number only names the band and its labels.
    const auto k = static_cast<int>(kind);
    auto* band = new QFrame(parent);
    band->setObjectName(QStringLiteral("BandStrategy%1").arg(k));
    // The labels show the band's colour, whatever style sheet the desktop sets.
    band->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; } QLabel { color: %3; "
                                       "background: transparent; font-weight: bold; }")
                            .arg(band->objectName(), KindColour(kind).name(), Ink.name()));
    auto* layout = new QHBoxLayout(band);
    layout->setContentsMargins(6, 3, 6, 3);
    layout->setSpacing(8);
    letters = new QLabel(band);
    letters->setObjectName(QStringLiteral("LbLetters%1").arg(k));
    heading = new QLabel(band);
    heading->setObjectName(QStringLiteral("LbStrategy%1").arg(k));
    heading->setWordWrap(true);
    total = new QLabel(band);
    total->setObjectName(QStringLiteral("LbTotal%1").arg(k));
    // Letters and total stay on the first line however many lines the heading wraps over.
    layout->addWidget(letters, 0, Qt::AlignTop);
    layout->addWidget(heading, 1);
    layout->addWidget(total, 0, Qt::AlignTop);
    return band;
}

// Rows as tall as their texts wrapped in the width of their columns, which
// the tree does not measure by itself.
class TWrappingDelegate : public QStyledItemDelegate {
public:
    explicit TWrappingDelegate(QTreeView* view) : QStyledItemDelegate(view), FView(view) {}

    // The hint's height follows the text wrapped at the column's current width, so a narrower
    // column gives taller rows.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem wrapped(option);
        // The style wraps within a rectangle that is valid, of any height.
        wrapped.rect = QRect(0, 0, FView->columnWidth(index.column()), QWIDGETSIZE_MAX);
        wrapped.features |= QStyleOptionViewItem::WrapText;
        return QStyledItemDelegate::sizeHint(wrapped, index);
    }

private:
    QTreeView* FView;
};

QTreeWidget* NewList(QWidget* parent, const QString& name, int columns) {
    auto* list = new QTreeWidget(parent);
    list->setObjectName(name);
    list->setColumnCount(columns);
    list->setHeaderHidden(true);
    list->setRootIsDecorated(false);
    // A long name wraps over more lines, as many as the column's width
    // needs: the rows are laid out again as it changes.
    list->setWordWrap(true);
    list->setItemDelegate(new TWrappingDelegate(list));
    // Row heights depend on column widths through the delegate, so each resize lays the items out
    // again.
    QObject::connect(list->header(), &QHeaderView::sectionResized, list,
                     [list] { list->doItemsLayout(); });
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->header()->setStretchLastSection(true);
    // With two columns the weight column fits its numbers and the stretching last column takes the
    // names; a single column stretches on its own.
    list->header()->setSectionResizeMode(0, columns > 1 ? QHeaderView::ResizeToContents
                                                        : QHeaderView::Stretch);
    KeepSelectionVisible(list);
    return list;
}

QTreeWidgetItem* NewItem(QTreeWidget* list, std::size_t guideline, const QStringList& texts) {
    auto* item = new QTreeWidgetItem(list, texts);
    // The conclusion's position in Guidelines, which ItemChosen and EditGuideline read back; the
    // tooltip on the last column repeats its full text.
    item->setData(0, GuidelineRole, static_cast<int>(guideline));
    item->setToolTip(list->columnCount() - 1, texts.back());
    return item;
}

} // namespace

TFraStrategies::TFraStrategies(TMainHost& host, QWidget* parent)
    : TModelFrame(parent), FHost(host) {
    setObjectName(QStringLiteral("FraStrategies"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(4);
    for (std::size_t side = 0; side < 2; ++side) {
        LbColumns[side] =
            NewHeading(this, QStringLiteral("LbColumn%1").arg(side + 1),
                       TypeColour(static_cast<std::int32_t>(stOpportunity + side)), Qt::white);
        grid->addWidget(LbColumns[side], 0, static_cast<int>(side));
        grid->setColumnStretch(static_cast<int>(side), 1);
    }
    for (std::size_t row = 0; row < 2; ++row) {
        const auto internal = static_cast<std::int32_t>(stStrength + row);
        // Each row of strategies takes a heading line and a cell line: row 0 uses grid rows 1 and
        // 2, row 1 rows 3 and 4, leaving 5 to 7 for the unplaced list and legend.
        const int gridRow = 1 + 2 * static_cast<int>(row);
        LbRows[row] = NewHeading(this, QStringLiteral("LbRow%1").arg(row + 1), TypeColour(internal),
                                 Qt::white);
        grid->addWidget(LbRows[row], gridRow, 0, 1, 2);
        for (std::size_t side = 0; side < 2; ++side) {
            const TCouplingKind kind =
                *GetCouplingKind(internal, static_cast<std::int32_t>(stOpportunity + side));
            // The arrays are indexed by kind minus one, so kind 1 fills slot 0, and each of the
            // four row and column pairs fills the slot of its own kind.
            const auto k = static_cast<std::size_t>(kind) - 1;
            auto* cell = new QWidget(this);
            auto* cellLayout = new QVBoxLayout(cell);
            cellLayout->setContentsMargins(0, 0, 0, 0);
            cellLayout->setSpacing(0);
            QWidget* band = NewBand(cell, kind, LbLetters[k], LbStrategies[k], LbTotals[k]);
            LstStrategies[k] = NewList(cell, QStringLiteral("LstStrategy%1").arg(k + 1), 2);
            cellLayout->addWidget(band);
            cellLayout->addWidget(LstStrategies[k], 1);
            grid->addWidget(cell, gridRow + 1, static_cast<int>(side));
        }
        grid->setRowStretch(gridRow + 1, 1);
    }
    LbUnplaced = new QLabel(this);
    LbUnplaced->setObjectName(QStringLiteral("LbUnplaced"));
    LbUnplaced->setStyleSheet(QStringLiteral("font-weight: bold;"));
    LstUnplaced = NewList(this, QStringLiteral("LstUnplaced"), 1);
    // A few lines: the strategies keep the room.
    LstUnplaced->setMaximumHeight(5 * LstUnplaced->fontMetrics().lineSpacing() +
                                  2 * LstUnplaced->frameWidth());
    grid->addWidget(LbUnplaced, 5, 0, 1, 2);
    grid->addWidget(LstUnplaced, 6, 0, 1, 2);
    auto* legend = new QLabel(LoadStr(StrStrategyLegend), this);
    legend->setObjectName(QStringLiteral("LbLegend"));
    legend->setWordWrap(true);
    grid->addWidget(legend, 7, 0, 1, 2);

    QList<QTreeWidget*> lists(LstStrategies.begin(), LstStrategies.end());
    lists << LstUnplaced;
    // Enter or a double click edits the conclusion; a new current item counts as a choice only
    // when the code itself is not filling the lists.
    for (QTreeWidget* list : lists) {
        connect(list, &QTreeWidget::itemActivated, this, &TFraStrategies::EditGuideline);
        connect(list, &QTreeWidget::currentItemChanged, this, [this, list](QTreeWidgetItem* item) {
            if (!Updating)
                ItemChosen(list, item);
        });
    }
}

void TFraStrategies::UpdateView() {
    TModelFrame::UpdateView();
    const QScopedValueRollback updating(Updating, true);
    // The old connection goes before a new one is made, so only the current document, and only
    // once, leads to ShowChange; with no document none is kept.
    disconnect(FFollowing);
    if (TDocument* document = FHost.Document())
        FFollowing = connect(document, &TDocument::Changed, this, &TFraStrategies::ShowChange);
    // A new document starts with no conclusion chosen.
    FCurrent = nullptr;
    Fill();
}

void TFraStrategies::ShowChange(const TChange& change) {
    const TProject* project = FHost.Project();
    // A change naming a conclusion in range makes it the current one; any other change, such as
    // position -1, keeps the former choice for the refill.
    if (project && change.Guideline >= 0 &&
        static_cast<std::size_t>(change.Guideline) < project->Guidelines.size())
        FCurrent = project->Guidelines[static_cast<std::size_t>(change.Guideline)].get();
    Fill();
}

void TFraStrategies::ShowGuideline(int position) {
    // No preferred list, so the search below goes through the quadrants in order and then the
    // unplaced list.
    FCurrentList = nullptr;
    ShowChange({TChangeScope::Conclusions, position});
}

void TFraStrategies::Fill() {
    const QScopedValueRollback updating(Updating, true);
    QList<QTreeWidget*> lists(LstStrategies.begin(), LstStrategies.end());
    lists << LstUnplaced;
    // All lists empty even without a project, while the labels keep their texts.
    for (QTreeWidget* list : lists)
        list->clear();
    const TProject* project = FHost.Project();
    if (!project)
        return;
    for (std::size_t side = 0; side < 2; ++side)
        LbColumns[side]->setText(
            project->Labels.Value(TypeHeading(static_cast<std::int32_t>(stOpportunity + side))));
    for (std::size_t row = 0; row < 2; ++row)
        LbRows[row]->setText(
            project->Labels.Value(TypeHeading(static_cast<std::int32_t>(stStrength + row))));
    // Weights, quadrants and unplaced conclusions all come from this one matrix.
    const TStrategyMatrix matrix(*project);
    for (const TCouplingKind kind : AllCouplingKinds) {
        const auto k = static_cast<std::size_t>(kind) - 1;
        const QString letters = LoadStr(StrategyLettersId(kind));
        const QString heading = project->Labels.Value(KindHeading(kind));
        LbLetters[k]->setText(letters);
        LbStrategies[k]->setText(heading);
        LbTotals[k]->setText(
            FillTemplate(LoadStr(StrStrategyTotal), QString::number(matrix.QuadrantWeight(kind))));
        LstStrategies[k]->setAccessibleName(letters + QLatin1Char(' ') + heading);
        for (const TStrategyEntry& entry : matrix.Quadrant(kind))
            NewItem(LstStrategies[k], entry.Guideline,
                    {QString::number(entry.Weight), project->Guidelines[entry.Guideline]->Name})
                ->setTextAlignment(0, Qt::AlignRight | Qt::AlignTop);
        // An empty quadrant shows a placeholder row that cannot be selected or focused; it carries
        // no position, so ItemChosen and EditGuideline pass over it.
        if (matrix.Quadrant(kind).empty()) {
            auto* none =
                new QTreeWidgetItem(LstStrategies[k], {QString(), LoadStr(StrNoConclusion)});
            none->setFlags(Qt::NoItemFlags);
        }
    }
    const QString apart = LoadStr(StrUnplacedConclusions);
    LbUnplaced->setText(apart);
    LstUnplaced->setAccessibleName(apart);
    for (const std::size_t g : matrix.Unplaced())
        NewItem(LstUnplaced, g, {project->Guidelines[g]->Name});
    // Label and list show only while some conclusion is unplaced.
    LbUnplaced->setVisible(!matrix.Unplaced().empty());
    LstUnplaced->setVisible(!matrix.Unplaced().empty());

    // The current conclusion again, in its list if it still stands there.
    if (!FCurrent)
        return;
    // Found by pointer identity, so the choice survives a reordering of Guidelines; a removed
    // conclusion leaves nothing chosen.
    const auto found = std::ranges::find_if(
        project->Guidelines, [this](const auto& guideline) { return guideline.get() == FCurrent; });
    if (found == project->Guidelines.end())
        return;
    const QVariant position = static_cast<int>(found - project->Guidelines.begin());
    // The list where the conclusion was chosen is searched first, so it is chosen there again
    // rather than in a list that comes before it; removing a null does nothing.
    lists.removeOne(FCurrentList);
    if (FCurrentList)
        lists.prepend(FCurrentList);
    for (QTreeWidget* list : lists)
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = list->topLevelItem(i);
            if (item->data(0, GuidelineRole) == position) {
                list->setCurrentItem(item);
                // Updating keeps the lambda silent during setCurrentItem, so the choice is
                // recorded here directly.
                ItemChosen(list, item);
                return;
            }
        }
}

void TFraStrategies::ItemChosen(QTreeWidget* list, QTreeWidgetItem* item) {
    // Placeholder rows carry no position and change nothing.
    if (!item || !item->data(0, GuidelineRole).isValid())
        return;
    // While the other lists clear their selection their signals do nothing, and afterwards only
    // the chosen list, or the unplaced one, keeps a selection.
    const QScopedValueRollback updating(Updating, true);
    for (QTreeWidget* other : LstStrategies)
        if (other != list)
            other->clearSelection();
    if (list != LstUnplaced)
        LstUnplaced->clearSelection();
    FCurrentList = list;
    if (const TProject* project = FHost.Project())
        FCurrent =
            project->Guidelines[static_cast<std::size_t>(item->data(0, GuidelineRole).toInt())]
                .get();
}

void TFraStrategies::EditGuideline(QTreeWidgetItem* item) {
    TDocument* document = FHost.Document();
    if (!document || !item || !item->data(0, GuidelineRole).isValid())
        return;
    // Position as stored when the lists were filled.
    const int i = item->data(0, GuidelineRole).toInt();
    // The dialog edits a copy: the project changes through its history only.
    const TGuideline& original = *document->Project().Guidelines[static_cast<std::size_t>(i)];
    TGuideline edited = original;
    // Only an accepted dialog becomes an EditGuidelineChange applied to the document; a cancelled
    // one leaves the project as it was.
    if (FHost.EditGuideline(edited, &original))
        document->Apply(EditGuidelineChange(*document, i, edited));
}
