/*
 * Lists a comparison as a three-column tree that is rebuilt by Fill from the sections of the
 * result of Compare(FShownIsNewer). Each section becomes a bold heading item, and level-3 sections
 * nest under the last section of a lower level. Rows that stand for a factor or a guideline store
 * its kind and position in item roles. ShowComparison starts from the shown project as the newer
 * version and widens the dialog to fit; the swap button flips that choice and refills. Choosing a
 * stored row emits FactorChosen or GuidelineChosen, but only while the shown project is the newer
 * version.
 */
#include "shell/UntDlgCompare.h"

#include "model/UntStrings.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// chNone is 0, which is what toInt gives for items without this role, such as headings and notes.
enum TChosen { chNone, chFactor, chGuideline };

constexpr int ChosenRole = Qt::UserRole;
constexpr int PositionRole = Qt::UserRole + 1;

// A cell of several lines, e.g. "a\nb", becomes "a, b".
QString OneLine(const QString& cell) {
    return QString(cell).replace(QLatin1Char('\n'), QStringLiteral(", "));
}

// The three columns of the list: a line's first cell, its second, and the
// rest, each named by its column when there are more than three.
QStringList ListColumns(const QStringList& columns, const QStringList& cells) {
    // value() yields an empty string for a missing cell, so short rows leave columns blank.
    QStringList shown{cells.value(0), OneLine(cells.value(1))};
    if (columns.size() <= 3) {
        shown << OneLine(cells.value(2));
        return shown;
    }
    QStringList rest;
    // With four or more columns, every non-empty cell from the third on is labelled with its
    // column name and joined into the third column; empty cells are dropped.
    for (qsizetype c = 2; c < cells.size(); ++c)
        if (!cells[c].isEmpty())
            rest << Labelled(columns.value(c), OneLine(cells[c]));
    shown << rest.join(LoadStr(StrSemicolon));
    return shown;
}

} // namespace

TDlgCompare::TDlgCompare(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("DlgCompare"));
    setWindowTitle(LoadStr(StrComparisonTitle));
    // Only a starting size: ShowComparison may widen it.
    resize(760, 520);
    auto* layout = new QVBoxLayout(this);
    LbSummary = new QLabel(this);
    LbSummary->setObjectName(QStringLiteral("LbSummary"));
    LbSummary->setWordWrap(true);
    LbSummary->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    auto* caption = new QLabel(LoadStr(StrDifferences), this);
    LstDifferences = new QTreeWidget(this);
    LstDifferences->setObjectName(QStringLiteral("LstDifferences"));
    LstDifferences->setColumnCount(3);
    // Headings are group items, so the header row is hidden.
    LstDifferences->setHeaderHidden(true);
    LstDifferences->setRootIsDecorated(true);
    LstDifferences->setWordWrap(true);
    caption->setBuddy(LstDifferences);
    // The caption's mnemonic ampersand would otherwise be read out.
    LstDifferences->setAccessibleName(caption->text().remove(QLatin1Char('&')));
    LbHint = new QLabel(this);
    LbHint->setObjectName(QStringLiteral("LbHint"));
    LbHint->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* swap = buttons->addButton(LoadStr(StrSwapVersions), QDialogButtonBox::ActionRole);
    swap->setObjectName(QStringLiteral("BtSwap"));
    // Turning off autoDefault keeps Enter from pressing swap or save.
    swap->setAutoDefault(false);
    QPushButton* save =
        buttons->addButton(LoadStr(StrSaveComparison), QDialogButtonBox::ActionRole);
    save->setObjectName(QStringLiteral("BtSave"));
    save->setAutoDefault(false);
    // The dialog saves nothing itself; the owner answers SaveRequested.
    connect(save, &QPushButton::clicked, this, &TDlgCompare::SaveRequested);
    QPushButton* close = buttons->addButton(LoadStr(StrCompareClose), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("BtClose"));
    layout->addWidget(LbSummary);
    layout->addWidget(caption);
    layout->addWidget(LstDifferences, 1);
    layout->addWidget(LbHint);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(swap, &QPushButton::clicked, this, &TDlgCompare::BtSwapClick);
    // This fires for keyboard moves as well as clicks.
    connect(LstDifferences, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { ItemChosen(item); });
}

void TDlgCompare::ShowComparison() {
    // Reset so that each new showing starts from the shown project as the newer version.
    FShownIsNewer = true;
    Fill(Compare(FShownIsNewer));
    // Wide enough for the names, the changes and the start of the details,
    // within the screen.
    constexpr int detailsShown = 320;
    const int columns = LstDifferences->columnWidth(0) + LstDifferences->columnWidth(1) +
                        std::min(LstDifferences->columnWidth(2), detailsShown);
    const int frame = 2 * style()->pixelMetric(QStyle::PM_LayoutLeftMargin) +
                      LstDifferences->indentation() + 4 * LstDifferences->frameWidth() +
                      style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // For example, on a 1920-pixel-wide screen, most is 1728.
    const int most = screen()->availableGeometry().width() * 9 / 10;
    // The width never shrinks below the current one, and it grows at most to 90% of the screen;
    // std::max keeps clamp's upper bound from falling below its lower one.
    resize(std::clamp(columns + frame, width(), std::max(most, width())), height());
}

void TDlgCompare::BtSwapClick() {
    FShownIsNewer = !FShownIsNewer;
    Fill(Compare(FShownIsNewer));
}

void TDlgCompare::Fill(const TComparison& comparison) {
    // Blocks currentItemChanged while the tree is cleared and refilled, so a rebuild emits no
    // FactorChosen or GuidelineChosen.
    const QSignalBlocker quiet(LstDifferences);
    LstDifferences->clear();
    LbHint->setText(LoadStr(FShownIsNewer ? StrChooseToShow : StrShownIsOlder));
    // This is the last section below level 3; a level-3 section that comes before any such section
    // goes to the top level.
    QTreeWidgetItem* part = nullptr;
    for (const TComparisonSection& section : ComparisonSections(comparison)) {
        // The heading names the columns that the list shows as they are.
        const QStringList heading{section.Heading, section.Columns.value(1),
                                  section.Columns.size() <= 3 ? section.Columns.value(2)
                                                              : QString()};
        auto* group = section.Level == 3 && part ? new QTreeWidgetItem(part, heading)
                                                 : new QTreeWidgetItem(LstDifferences, heading);
        if (section.Level < 3)
            part = group;
        QFont bold = group->font(0);
        bold.setBold(true);
        for (int c = 0; c < 3; ++c)
            group->setFont(c, bold);
        // Without the selectable flag, headings cannot be chosen.
        group->setFlags(Qt::ItemIsEnabled);
        // The summary stands above the list, whose columns it would widen.
        if (section.Level == 1)
            LbSummary->setText(section.Note);
        else if (!section.Note.isEmpty())
            new QTreeWidgetItem(group, {section.Note});
        for (const TComparisonRow& row : section.Rows) {
            auto* line = new QTreeWidgetItem(group, ListColumns(section.Columns, row.Cells));
            // Long details go past the dialog's edge.
            for (int c = 0; c < 3; ++c)
                line->setToolTip(c, line->text(c));
            // A changed comment under its entry, as the document shows it.
            if (row.Comment) {
                auto* comment = new QTreeWidgetItem(line);
                // The comment row spans all columns and shows its change as rich text in a label
                // widget.
                comment->setFirstColumnSpanned(true);
                comment->setFlags(Qt::ItemIsEnabled);
                auto* words = new QLabel(Labelled(LoadStr(StrComparedComment).toHtmlEscaped(),
                                                  CommentChangeHtml(*row.Comment)));
                words->setObjectName(QStringLiteral("LbCommentChange"));
                words->setTextFormat(Qt::RichText);
                LstDifferences->setItemWidget(comment, 0, words);
                // Expanded so the comment is seen without a click.
                line->setExpanded(true);
            }
            if (row.Factor) {
                line->setData(0, ChosenRole, chFactor);
                line->setData(0, PositionRole, *row.Factor);
            } else if (row.Guideline) {
                line->setData(0, ChosenRole, chGuideline);
                // Both positions are read back with toInt in ItemChosen.
                line->setData(0, PositionRole, static_cast<qulonglong>(*row.Guideline));
            }
        }
        group->setExpanded(true);
    }
    // Sized after filling; ShowComparison reads these widths.
    for (int c = 0; c < 3; ++c)
        LstDifferences->resizeColumnToContents(c);
}

void TDlgCompare::ItemChosen(QTreeWidgetItem* item) {
    // Positions are acted on only while the shown project is the newer version.
    if (!item || !FShownIsNewer)
        return;
    switch (item->data(0, ChosenRole).toInt()) {
    case chFactor:
        emit FactorChosen(item->data(0, PositionRole).toInt());
        break;
    case chGuideline:
        emit GuidelineChosen(item->data(0, PositionRole).toInt());
        break;
    default:
        break;
    }
}
