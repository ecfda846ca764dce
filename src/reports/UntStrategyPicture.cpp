/*
 * Draws the strategy matrix as a picture: a title, the opportunities and threats as columns, the
 * strengths and weaknesses as rows, in each of the four cells the conclusions of that strategy
 * with their weights, then the conclusions no coupling supports and a legend. TStrategyDrawing
 * does all the line breaking and column sizing once in its constructor, from the project's
 * TStrategyMatrix, and ends by running Draw without a surface to learn the picture's size.
 * SaveStrategyPicture hands that size to WritePicture, whose surface callback runs Draw again over
 * the same layout. The checkpoint is called per entry while measuring and again while drawing.
 */
#include "reports/UntStrategyPicture.h"

#include "model/UntStrategies.h"
#include "model/UntStrings.h"
#include "reports/UntPictureSurface.h"
#include "storage/UntUtils.h"

#include <QFontMetricsF>
#include <algorithm>
#include <array>
#include <limits>
#include <vector>

namespace {

// Distances in the picture's units: Margin surrounds the whole, Padding lies inside each box, Gap
// separates the row header, the columns and the rows.
constexpr qreal Margin = 24;
constexpr qreal Padding = 8;
constexpr qreal Gap = 8;
constexpr qreal RowHeaderWidth = 170;
// The columns grow with the longest conclusion, up to what a slide holds.
constexpr qreal MinColumn = 340;
constexpr qreal MaxColumn = 640;
constexpr qreal BadgeGap = 8;
constexpr qreal EntrySpacing = 6;
// The most lines a heading of a band, or the legend, takes; a conclusion's
// name takes as many as it needs.
constexpr int HeadingLines = 2;
constexpr int LegendLines = 4;
// Passed to LayOut as the line limit, so a name is never cut short.
constexpr int AllLines = std::numeric_limits<int>::max();

// The grey of the box of unplaced conclusions, used for its border and its heading band.
const QColor ApartColour(0xD9, 0xD9, 0xD9);

// Each font is made afresh on every call rather than held.
QFont SubtitleFont() {
    return PictureFont(14);
}
QFont BandFont() {
    return PictureFont(15, true);
}
QFont LettersFont() {
    return PictureFont(15, true);
}
QFont NameFont() {
    return PictureFont(14);
}
QFont WeightFont() {
    return PictureFont(13, true);
}
QFont EmptyFont() {
    return PictureFont(14, false, true);
}
QFont LegendFont() {
    return PictureFont(12);
}

// The column of a strategy: 0 opportunities, 1 threats.
std::size_t Side(TCouplingKind kind) {
    // Relies on the threat type directly following the opportunity type, as Draw does when it
    // builds a type from stOpportunity + side.
    return static_cast<std::size_t>(ExternalTypeOf(kind) - stOpportunity);
}

// Indexes FNames: 0 for ckPieceOfLuck, counting on in the enumeration's order, so the kinds must
// run contiguously from it within the array's size.
std::size_t QuadrantIndex(TCouplingKind kind) {
    return static_cast<std::size_t>(kind) - static_cast<std::size_t>(TCouplingKind::ckPieceOfLuck);
}

// The matrix laid out once; drawn, or only measured without a surface.
class TStrategyDrawing {
public:
    // Lays everything out and measures it; the project and the checkpoint are held by reference
    // and must outlive the drawing.
    TStrategyDrawing(const TProject& project, const std::function<void()>& checkpoint);

    QSizeF Size() const { return FSize; }
    // Draws from the top; returns the size of the whole.
    QSizeF Draw(TSurface* surface) const;

private:
    // Row header, two gaps and both columns, without the margins; e.g. columns of 340 give 170 +
    // 16 + 680 = 866.
    qreal InnerWidth() const { return RowHeaderWidth + 2 * Gap + FColumns[0] + FColumns[1]; }
    // Side 0 starts a Gap after the row header, side 1 a further column and Gap on.
    qreal ColumnLeft(std::size_t side) const {
        return Margin + RowHeaderWidth + Gap + (side == 0 ? 0 : FColumns[0] + Gap);
    }
    // The room of a name beside its weight.
    qreal NameRoom(std::size_t side) const {
        // E.g. a 340 column with a 30 wide badge leaves 340 − 16 − 30 − 8 = 286 for the name.
        return FColumns[side] - 2 * Padding - FBadge.width() - BadgeGap;
    }
    // The height an entry of the lines takes, the spacing after it included.
    qreal EntryHeight(const TLines& name) const;
    // The heading band of a strategy: its letters, the project's heading and
    // its total; returns the band's height.
    qreal DrawBand(TSurface* surface, QPointF topLeft, TCouplingKind kind) const;
    void DrawEntry(TSurface* surface, QPointF topLeft, TCouplingKind kind,
                   const TStrategyEntry& entry, const TLines& name) const;

    const TProject& FProject;
    const std::function<void()>& FCheckpoint;
    // Built from the project with the drawing; the quadrants, their weights and the unplaced
    // conclusions are all read from it.
    const TStrategyMatrix FMatrix;
    // Opportunities, threats.
    std::array<qreal, 2> FColumns{};
    // One size for every weight: wide enough for the heaviest weight's digits, and one name line
    // plus 4 high.
    QSizeF FBadge;
    // Every name as it is drawn, whole, in the order of the quadrants and
    // then apart.
    std::array<std::vector<TLines>, std::size(AllCouplingKinds)> FNames;
    // Parallel to FMatrix.Unplaced(): the i-th layout belongs to the i-th unplaced guideline
    // index.
    std::vector<TLines> FUnplacedNames;
    QSizeF FSize;
};

TStrategyDrawing::TStrategyDrawing(const TProject& project, const std::function<void()>& checkpoint)
    : FProject(project), FCheckpoint(checkpoint), FMatrix(project) {
    // First pass: the heaviest weight sizes the badge, and each side's widest first line of a name
    // sizes its column.
    const QFont nameFont = NameFont();
    const QFontMetricsF names(nameFont);
    std::int64_t heaviest = 0;
    std::array<qreal, 2> longest{};
    for (const TCouplingKind kind : AllCouplingKinds)
        for (const TStrategyEntry& entry : FMatrix.Quadrant(kind)) {
            FCheckpoint();
            // With no entries at all, heaviest stays 0 and the badge is sized for the digit 0, at
            // least 30 wide.
            heaviest = std::max(heaviest, entry.Weight);
            // No column is wider than the widest: a longer name is measured no further.
            const TLines shown =
                LayOut(project.Guidelines[entry.Guideline]->Name, nameFont, MaxColumn, 1);
            qreal& column = longest[Side(kind)];
            column = std::max(column, names.horizontalAdvance(shown.Lines.front()));
        }
    FBadge = QSizeF(
        std::max(30.0,
                 QFontMetricsF(WeightFont()).horizontalAdvance(QString::number(heaviest)) + 12),
        names.height() + 4);
    // E.g. a longest line of 200 with a 30 badge gives 200 + 30 + 8 + 24 = 262, raised to
    // MinColumn 340; a line of 640 gives 702, cut to 640, and its name then wraps in the second
    // pass.
    for (std::size_t side = 0; side < 2; ++side)
        FColumns[side] = std::clamp(longest[side] + FBadge.width() + BadgeGap + 3 * Padding,
                                    MinColumn, MaxColumn);
    // A name wider than its column goes on over more lines, whole.
    for (const TCouplingKind kind : AllCouplingKinds)
        for (const TStrategyEntry& entry : FMatrix.Quadrant(kind)) {
            FCheckpoint();
            // Second pass, now that the columns are fixed: each name wraps in the room beside its
            // badge, pushed in the quadrant's own order so Draw can pair names[i] with
            // quadrant[i].
            FNames[QuadrantIndex(kind)].push_back(LayOut(project.Guidelines[entry.Guideline]->Name,
                                                         nameFont, NameRoom(Side(kind)), AllLines));
        }
    for (const std::size_t g : FMatrix.Unplaced()) {
        FCheckpoint();
        // Unplaced names have no badge and span the whole inner width.
        FUnplacedNames.push_back(
            LayOut(project.Guidelines[g]->Name, nameFont, InnerWidth() - 2 * Padding, AllLines));
    }
    // Measuring pass: Draw with no surface walks the same steps and positions as the drawing, so
    // the size comes from the layout that will be drawn.
    FSize = Draw(nullptr);
}

qreal TStrategyDrawing::EntryHeight(const TLines& name) const {
    // At least the badge's height, so a one-line name still takes the badge's height plus spacing;
    // a taller name takes its lines' height instead.
    return std::max(FBadge.height(), LinesHeight(name.Lines.size(), NameFont())) + EntrySpacing;
}

qreal TStrategyDrawing::DrawBand(TSurface* surface, QPointF topLeft, TCouplingKind kind) const {
    const std::size_t side = Side(kind);
    const QFont bandFont = BandFont();
    const QFontMetricsF metrics(bandFont);
    const QString letters = LoadStr(StrategyLettersId(kind));
    const QString total =
        FillTemplate(LoadStr(StrStrategyTotal), QString::number(FMatrix.QuadrantWeight(kind)));
    const qreal lettersWidth = metrics.horizontalAdvance(letters);
    const qreal totalWidth = metrics.horizontalAdvance(total);
    const QString headingText = FProject.Labels.Value(KindHeading(kind));
    // The heading sits after the letters and a gap; its room is what remains of the column once
    // the total, a further gap and the paddings are taken off, cut at two lines.
    const qreal headingLeft = Padding + lettersWidth + BadgeGap;
    const TLines heading =
        LayOut(headingText, bandFont,
               FColumns[side] - headingLeft - BadgeGap - totalWidth - Padding, HeadingLines);
    const qreal height = LinesHeight(heading.Lines.size(), bandFont) + 2 * Padding;
    // Without a surface only the height is wanted; it depends only on the heading's line count, so
    // it matches what drawing returns.
    if (!surface)
        return height;
    FillRect(surface, QRectF(topLeft, QSizeF(FColumns[side], height)), KindColour(kind));
    const qreal top = topLeft.y() + Padding;
    DrawWords(surface, {topLeft.x() + Padding, top}, letters, LettersFont(), Ink);
    DrawLines(surface, {topLeft.x() + headingLeft, top}, heading, headingText, bandFont, Ink);
    DrawWords(surface, {topLeft.x() + FColumns[side] - Padding - totalWidth, top}, total, bandFont,
              Ink);
    return height;
}

void TStrategyDrawing::DrawEntry(TSurface* surface, QPointF topLeft, TCouplingKind kind,
                                 const TStrategyEntry& entry, const TLines& name) const {
    // Entries only draw; their height comes from EntryHeight, so measuring needs nothing here.
    if (!surface)
        return;
    FCheckpoint();
    const QRectF badge(topLeft, FBadge);
    FillRect(surface, badge, Tint(KindColour(kind), 0.3), KindColour(kind), 1.5, 4);
    const QFont weightFont = WeightFont();
    // The weight is centred vertically in the badge, with the badge's width passed as its room.
    DrawWords(
        surface,
        {badge.left(), badge.top() + (badge.height() - QFontMetricsF(weightFont).height()) / 2},
        QString::number(entry.Weight), weightFont, Ink, badge.width());
    const QFont font = NameFont();
    // The name's first line is centred on the badge the same way the weight is; further lines run
    // below it.
    DrawLines(surface,
              {topLeft.x() + FBadge.width() + BadgeGap,
               topLeft.y() + (FBadge.height() - QFontMetricsF(font).height()) / 2},
              name, FProject.Guidelines[entry.Guideline]->Name, font, Ink);
}

QSizeF TStrategyDrawing::Draw(TSurface* surface) const {
    const qreal inner = InnerWidth();
    const QFont bandFont = BandFont();
    const QFontMetricsF bandMetrics(bandFont);
    // Title, then the subtitle, set off by 2 and 14 units; y then tracks the top of each next part
    // down the picture.
    qreal y = Margin + DrawTitle(surface, {Margin, Margin}, FProject.Title, inner) + 2;
    DrawWords(surface, {Margin, y}, LoadStr(StrStrategyMatrix), SubtitleFont(), Quiet);
    y += QFontMetricsF(SubtitleFont()).lineSpacing() + 14;

    // The external types over their columns, bands of one height.
    std::array<QString, 2> columnTexts;
    std::array<TLines, 2> columns;
    // Both column headings take the height of the taller one, so the two bands line up.
    qreal columnBand = 0;
    for (std::size_t side = 0; side < 2; ++side) {
        columnTexts[side] =
            FProject.Labels.Value(TypeHeading(static_cast<std::int32_t>(stOpportunity + side)));
        columns[side] =
            LayOut(columnTexts[side], bandFont, FColumns[side] - 2 * Padding, HeadingLines);
        columnBand =
            std::max(columnBand, LinesHeight(columns[side].Lines.size(), bandFont) + 2 * Padding);
    }
    for (std::size_t side = 0; side < 2; ++side) {
        const auto type = static_cast<std::int32_t>(stOpportunity + side);
        FillRect(surface, QRectF(ColumnLeft(side), y, FColumns[side], columnBand),
                 TypeColour(type));
        DrawLines(surface, {ColumnLeft(side) + Padding, y + Padding}, columns[side],
                  columnTexts[side], bandFont, Qt::white, FColumns[side] - 2 * Padding);
    }
    y += columnBand + Gap;

    // A row per internal type: its heading, then the strategy of each column.
    for (const std::int32_t internal : {stStrength, stWeakness}) {
        std::array<TCouplingKind, 2> kinds{};
        qreal band = 0;
        qreal entries = 0;
        // The band height and the entries' height are each the larger of the two quadrants, so the
        // row's two cells share one height.
        for (std::size_t side = 0; side < 2; ++side) {
            kinds[side] =
                *GetCouplingKind(internal, static_cast<std::int32_t>(stOpportunity + side));
            band = std::max(band, DrawBand(nullptr, {}, kinds[side]));
            // An empty quadrant still reserves the height of one single-line entry, for the text
            // saying it has no conclusion.
            qreal quadrant = EntryHeight({{QString()}, false});
            if (!FMatrix.Quadrant(kinds[side]).empty()) {
                quadrant = 0;
                for (const TLines& name : FNames[QuadrantIndex(kinds[side])])
                    quadrant += EntryHeight(name);
            }
            entries = std::max(entries, quadrant);
        }
        // The band, padding above and below the entries, and the entries less the spacing after
        // the last one; e.g. a band of 40 and two entries of 30 each: 40 + 16 + 60 − 6 = 110.
        const qreal height = band + 2 * Padding + entries - EntrySpacing;
        // The row's heading takes as many lines as the row holds.
        const QString rowText = FProject.Labels.Value(TypeHeading(internal));
        // With a height of 110 and a line spacing of 20, the heading may take (110 − 16) / 20 =
        // 4.7, so 4 lines, never fewer than two.
        const TLines rowHeading =
            LayOut(rowText, bandFont, RowHeaderWidth - 2 * Padding,
                   std::max(HeadingLines,
                            static_cast<int>((height - 2 * Padding) / bandMetrics.lineSpacing())));
        FillRect(surface, QRectF(Margin, y, RowHeaderWidth, height), TypeColour(internal));
        DrawLines(
            surface,
            {Margin + Padding, y + (height - LinesHeight(rowHeading.Lines.size(), bandFont)) / 2},
            rowHeading, rowText, bandFont, Qt::white, RowHeaderWidth - 2 * Padding);
        for (std::size_t side = 0; side < 2; ++side) {
            const QColor colour = KindColour(kinds[side]);
            const qreal left = ColumnLeft(side);
            // Each cell is outlined in its kind's colour; the band is then drawn over its top.
            FillRect(surface, QRectF(left, y, FColumns[side], height), Qt::white, colour, 2);
            DrawBand(surface, {left, y}, kinds[side]);
            qreal top = y + band + Padding;
            const auto& quadrant = FMatrix.Quadrant(kinds[side]);
            if (quadrant.empty())
                DrawWords(surface,
                          {left + Padding,
                           top + (FBadge.height() - QFontMetricsF(EmptyFont()).height()) / 2},
                          LoadStr(StrNoConclusion), EmptyFont(), Quiet);
            const auto& names = FNames[QuadrantIndex(kinds[side])];
            for (std::size_t i = 0; i < quadrant.size(); ++i) {
                // names was filled in the same order as the quadrant, so index i matches.
                DrawEntry(surface, {left + Padding, top}, kinds[side], quadrant[i], names[i]);
                top += EntryHeight(names[i]);
            }
        }
        y += height + Gap;
    }

    // The conclusions that no coupling supports, apart.
    if (!FMatrix.Unplaced().empty()) {
        y += Gap;
        const QString headingText = LoadStr(StrUnplacedConclusions);
        const TLines heading = LayOut(headingText, bandFont, inner - 2 * Padding, HeadingLines);
        const qreal band = LinesHeight(heading.Lines.size(), bandFont) + 2 * Padding;
        const QFont nameFont = NameFont();
        qreal names = 0;
        for (const TLines& name : FUnplacedNames)
            names += LinesHeight(name.Lines.size(), nameFont) + EntrySpacing;
        const qreal height = band + 2 * Padding + names - EntrySpacing;
        FillRect(surface, QRectF(Margin, y, inner, height), Qt::white, ApartColour, 2);
        FillRect(surface, QRectF(Margin, y, inner, band), ApartColour);
        DrawLines(surface, {Margin + Padding, y + Padding}, heading, headingText, bandFont, Ink);
        qreal top = y + band + Padding;
        for (std::size_t i = 0; i < FUnplacedNames.size(); ++i) {
            // Heights accumulate in both passes; only the drawing pass reads the guideline's name
            // and calls the checkpoint.
            if (surface) {
                FCheckpoint();
                DrawLines(surface, {Margin + Padding, top}, FUnplacedNames[i],
                          FProject.Guidelines[FMatrix.Unplaced()[i]]->Name, nameFont, Ink);
            }
            top += LinesHeight(FUnplacedNames[i].Lines.size(), nameFont) + EntrySpacing;
        }
        y += height + Gap;
    }

    // The legend, below a double gap, is cut at four lines across the inner width.
    y += Gap;
    const QString legendText = LoadStr(StrStrategyLegend);
    const TLines legend = LayOut(legendText, LegendFont(), inner, LegendLines);
    DrawLines(surface, {Margin, y}, legend, legendText, LegendFont(), Quiet);
    y += LinesHeight(legend.Lines.size(), LegendFont());
    // Width is the inner width plus Margin on each side; height is the last y plus the bottom
    // Margin.
    return {inner + 2 * Margin, y + Margin};
}

} // namespace

void SaveStrategyPicture(const TProject& project, const QString& path) {
    // A checkpoint that does nothing.
    SaveStrategyPicture(project, path, [] {});
}

void SaveStrategyPicture(const TProject& project, const QString& path,
                         const std::function<void()>& checkpoint) {
    // The format is taken from the path before any layout work is done.
    const TPictureFormat format = RequiredPictureFormat(path);
    const TStrategyDrawing drawing(project, checkpoint);
    // The size is measured before writing; the callback draws the same layout on the surface
    // WritePicture hands it.
    WritePicture(
        path, format, drawing.Size(), project.Title, LoadStr(StrStrategyMatrix),
        [&](TSurface& surface) { drawing.Draw(&surface); }, checkpoint);
}
