/*
 * Draws a project either as a SWOT diagram or as a TOWS matrix, and saves it as SVG or PNG. Each
 * drawing function runs twice over the same project. The first run, with a null surface in
 * TContext, only lays out text and adds up heights to find the picture's size. The second run,
 * inside WritePicture, paints at that size. The helpers return the height they used, so a running
 * y moves from top to bottom. The checkpoint callback is called between factors, names and rows
 * throughout both runs.
 */
#include "reports/UntPictures.h"

#include "model/UntStrings.h"
#include "reports/UntReportXml.h"
#include "storage/UntErrors.h"
#include "storage/UntUtils.h"

#include <QFontMetricsF>
#include <QLocale>
#include <algorithm>
#include <array>
#include <vector>

namespace {

// Margin surrounds the whole picture; Padding is the inset inside squares, bands and row headers.
constexpr qreal Margin = 24;
constexpr qreal Padding = 8;

// The most lines a text takes in each place: a longer text is elided.
constexpr int HeadingLines = 2;
constexpr int SquareNameLines = 8;
constexpr int RowNameLines = 3;

// ---- Drawing, or measuring when the surface is missing ----

struct TContext {
    // Null means measuring: every helper then skips painting but still returns the same sizes, so
    // both runs agree.
    TSurface* Surface;
    // Held by reference. A TContext must not outlive the callback; in SavePicture the checkpoint
    // parameter lives through both runs.
    const std::function<void()>& Checkpoint;
};

// ---- The SWOT diagram ----

constexpr qreal SwotWidth = 1000;
constexpr qreal DotSize = 10;
// Room before a factor name: three dots of 10 with a gap of 3 after each, plus 6, so 3 × 13 + 6 =
// 45 pixels.
constexpr qreal DotsWidth = 3 * (DotSize + 3) + 6;

// The importance as three dots, as many filled as the mark: it reads in grey
// print and without colour.
void DrawDots(TSurface* surface, QPointF topLeft, std::int32_t mark, const QColor& colour) {
    // Dots have a fixed size already counted in DotsWidth, so there is nothing to measure.
    if (!surface)
        return;
    // A mark of 2 fills dots 0 and 1 and leaves dot 2 white inside its coloured ring; a mark of 3
    // or more fills all three, and 0 or less fills none.
    for (int dot = 0; dot < 3; ++dot)
        surface->Dot(QRectF(topLeft.x() + dot * (DotSize + 3), topLeft.y(), DotSize, DotSize),
                     dot < mark ? colour : QColor(Qt::white), colour, 1.5);
}

// One square: its heading on the type's colour and its factors; returns its
// height, at least minimum.
qreal DrawSquare(const TContext& context, const TProject& project, std::int32_t type,
                 QPointF topLeft, qreal width, qreal minimum) {
    TSurface* surface = context.Surface;
    const QColor colour = TypeColour(type);
    const QFont headingFont = PictureFont(16, true);
    const QFont nameFont = PictureFont(13);
    const QString headingText = project.Labels.Value(TypeHeading(type));
    // The heading wraps within the square less padding on both sides, at most two lines.
    const TLines heading = LayOut(headingText, headingFont, width - 2 * Padding, HeadingLines);
    // The heading band has padding above and below its lines.
    const qreal headingHeight = LinesHeight(heading.Lines.size(), headingFont) + 2 * Padding;

    const std::vector<std::int32_t> factors = FactorsByImportance(project, type);
    std::vector<TLines> names;
    names.reserve(factors.size());
    // The body starts with one Padding, and each factor adds its lines' height plus a spacing of
    // 6.
    qreal body = Padding;
    for (const std::int32_t position : factors) {
        // Called once per factor, because laying out many long names takes time.
        context.Checkpoint();
        names.push_back(LayOut(project.Items[static_cast<std::size_t>(position)]->Name, nameFont,
                               width - 2 * Padding - DotsWidth, SquareNameLines));
        body += LinesHeight(names.back().Lines.size(), nameFont) + 6;
    }
    // If the heading band is 40 high and there are two one-line factors of 20, the body is 8 + 26
    // + 26 = 60. The height is then max(minimum, 40 + 60 + 8) = 108.
    const qreal height = std::max(minimum, headingHeight + body + Padding);
    // The measuring run stops here, after the same layout the drawing run uses, so the heights
    // match.
    if (!surface)
        return height;

    // The white square with a type-coloured border of 2 is drawn first. The heading band then
    // covers its top.
    FillRect(surface, QRectF(topLeft, QSizeF(width, height)), Qt::white, colour, 2);
    FillRect(surface, QRectF(topLeft, QSizeF(width, headingHeight)), colour);
    DrawLines(surface, topLeft + QPointF(Padding, Padding), heading, headingText, headingFont,
              Qt::white);
    qreal y = topLeft.y() + headingHeight + Padding;
    // Centres the 10-pixel dots on the first line of the factor's name.
    const qreal dotOffset = (QFontMetricsF(nameFont).height() - DotSize) / 2;
    for (std::size_t i = 0; i < factors.size(); ++i) {
        const TTOWSItem& factor = *project.Items[static_cast<std::size_t>(factors[i])];
        DrawDots(surface, {topLeft.x() + Padding, y + dotOffset}, factor.Mark, colour);
        DrawLines(surface, {topLeft.x() + Padding + DotsWidth, y}, names[i], factor.Name, nameFont,
                  Ink);
        // Advances by exactly the amount added to body above, so the factors fit the height that
        // was returned.
        y += LinesHeight(names[i].Lines.size(), nameFont) + 6;
    }
    return height;
}

// The legend of the dots: one entry per mark, most important first.
qreal DrawDotLegend(TSurface* surface, const TProject& project, QPointF topLeft) {
    // Works while measuring too, since DrawDots and DrawLines both return at once on a null
    // surface; the legend is one text line high.
    const QFont font = PictureFont(12);
    const QFontMetricsF metrics(font);
    qreal x = topLeft.x();
    for (const std::int32_t mark : {mkHigh, mkMedium, mkLow}) {
        DrawDots(surface, {x, topLeft.y() + 3}, mark, Quiet);
        x += DotsWidth;
        const QString words = project.Labels.Value(MarkHeading(mark));
        // Each mark's label is held to one line of at most 280 pixels.
        const TLines line = LayOut(words, font, 280, 1);
        DrawLines(surface, {x, topLeft.y()}, line, words, font, Quiet);
        // Steps past the label as shown (elided if it was cut), plus a gap of 24 before the next
        // entry.
        x += metrics.horizontalAdvance(line.Lines.front()) + 24;
    }
    return metrics.height();
}

// Draws the diagram, or only measures it when the surface is missing; returns its size.
QSizeF DrawSwot(const TContext& context, const TProject& project) {
    TSurface* surface = context.Surface;
    // The inner width is 1000 − 48 = 952, so each column is (952 − 16) / 2 = 468.
    const qreal inner = SwotWidth - 2 * Margin;
    constexpr qreal gap = 16;
    const qreal column = (inner - gap) / 2;
    // The title may wrap up to its line limit; its height plus a gap of 12 starts the content.
    qreal y = Margin + DrawTitle(surface, {Margin, Margin}, project.Title, inner) + 12;
    const QFont captionFont = PictureFont(13, false, true);
    const std::array<std::array<std::int32_t, 2>, 2> rows = {
        {{stStrength, stWeakness}, {stOpportunity, stThreat}}};
    const std::array<int, 2> captions = {hdInternalFactors, hdExternalFactors};
    // The same checkpoint with no surface, so the squares can be sized before either is drawn.
    const TContext measuring{nullptr, context.Checkpoint};
    for (std::size_t row = 0; row < 2; ++row) {
        const QString captionText = project.Labels.Value(captions[row]);
        const TLines caption = LayOut(captionText, captionFont, inner, HeadingLines);
        DrawLines(surface, {Margin, y}, caption, captionText, captionFont, Quiet);
        y += LinesHeight(caption.Lines.size(), captionFont) + 4;
        // Both squares of a row take the height of the fuller one.
        qreal height = 120;
        // Measures each square of the row at the origin with no minimum.
        for (std::size_t side = 0; side < 2; ++side)
            height =
                std::max(height, DrawSquare(measuring, project, rows[row][side], {}, column, 0));
        // Drawn only when painting, each with the row's height as its minimum, so both squares
        // line up.
        for (std::size_t side = 0; side < 2 && surface; ++side)
            DrawSquare(context, project, rows[row][side],
                       {Margin + static_cast<qreal>(side) * (column + gap), y}, column, height);
        y += height + 16;
    }
    y += DrawDotLegend(surface, project, {Margin, y});
    // The width is always SwotWidth; the height is wherever y ended, plus the bottom margin.
    return {SwotWidth, y + Margin};
}

// ---- The TOWS matrix ----

constexpr qreal CellSize = 30;
// RowHeaderWidth is the column of internal factor names; MaxColumnHeader caps the height of the
// upward column-name area.
constexpr qreal RowHeaderWidth = 280;
constexpr qreal BandHeight = 26;
constexpr qreal MaxColumnHeader = 360;

// RowNames, RowHeight and ColumnNames are indexed by position in project.Items and sized to all
// items; only the positions of their own side are filled. GroupWidth and CellWidth are indexed by
// the external side, 0 for opportunities and 1 for threats.
struct TTowsLayout {
    std::array<std::vector<std::int32_t>, 2> Internals; // strengths, weaknesses
    std::array<std::vector<std::int32_t>, 2> Externals; // opportunities, threats
    std::array<qreal, 2> GroupWidth{};
    std::array<qreal, 2> CellWidth{};
    std::vector<TLines> RowNames;    // by position
    std::vector<qreal> RowHeight;    // by position
    std::vector<TLines> ColumnNames; // by position
    qreal ColumnHeader = 0;
};

TTowsLayout LayOutTows(const TContext& context, const TProject& project) {
    TTowsLayout layout;
    const QFont nameFont = PictureFont(12);
    const QFontMetricsF nameMetrics(nameFont);
    const QFont bandFont = PictureFont(13, true);
    const QFontMetricsF bandMetrics(bandFont);
    layout.RowNames.resize(project.Items.size());
    layout.RowHeight.resize(project.Items.size());
    layout.ColumnNames.resize(project.Items.size());
    for (std::size_t i = 0; i < 2; ++i) {
        // Side i of each pair is the type at stStrength + i or stOpportunity + i.
        layout.Internals[i] =
            FactorsByImportance(project, static_cast<std::int32_t>(stStrength + i));
        layout.Externals[i] =
            FactorsByImportance(project, static_cast<std::int32_t>(stOpportunity + i));
    }
    for (const auto& group : layout.Internals)
        for (const std::int32_t position : group) {
            context.Checkpoint();
            const auto p = static_cast<std::size_t>(position);
            layout.RowNames[p] = LayOut(project.Items[p]->Name, nameFont,
                                        RowHeaderWidth - 2 * Padding, RowNameLines);
            // A row is at least one cell high; a name of 3 lines gets 3 line spacings plus
            // Padding.
            layout.RowHeight[p] = std::max(
                CellSize, LinesHeight(layout.RowNames[p].Lines.size(), nameFont) + Padding);
        }
    // Headings are measured as they will be shown: on one line of the band.
    const auto headingWidth = [&](const QString& heading) {
        // Allows 1440 pixels, so only a very long heading is cut before it is measured.
        return bandMetrics.horizontalAdvance(
            LayOut(heading, bandFont, 4 * MaxColumnHeader, 1).Lines.front());
    };
    qreal longest = 0;
    for (std::size_t side = 0; side < 2; ++side) {
        const std::int32_t external = static_cast<std::int32_t>(stOpportunity + side);
        // A group is as wide as its headings need, its cells sharing the width.
        qreal headings = headingWidth(project.Labels.Value(TypeHeading(external)));
        for (const std::int32_t internal : {stStrength, stWeakness})
            headings = std::max(headings, headingWidth(project.Labels.Value(
                                              KindHeading(*GetCouplingKind(internal, external)))));
        const auto columns = static_cast<qreal>(layout.Externals[side].size());
        // With 2 opportunities and headings 200 wide, the group is max(60, 216) = 216, giving
        // cells 108 wide. With no columns, the group keeps the headings' width and CellWidth is 0.
        layout.GroupWidth[side] = std::max(columns * CellSize, headings + 2 * Padding);
        layout.CellWidth[side] = columns > 0 ? layout.GroupWidth[side] / columns : 0;
        for (const std::int32_t position : layout.Externals[side]) {
            context.Checkpoint();
            // The widest column name on one line; the layout caps it at MaxColumnHeader.
            longest = std::max(longest,
                               nameMetrics.horizontalAdvance(
                                   LayOut(project.Items[static_cast<std::size_t>(position)]->Name,
                                          nameFont, MaxColumnHeader, 1)
                                       .Lines.front()));
        }
    }
    // Column headers are between 60 and 360 high, whatever the names.
    layout.ColumnHeader = std::clamp(longest + 2 * Padding, 60.0, MaxColumnHeader);
    // Column names run upwards; a longer one takes as many lines as its cell holds.
    const qreal lineWidth = layout.ColumnHeader - 2 * Padding;
    for (std::size_t side = 0; side < 2; ++side) {
        // The number of rotated lines that fit across a cell, at least 1. A cell 108 wide with a
        // line spacing of 15 holds 7 lines.
        const auto fitting = std::max<qsizetype>(
            1, static_cast<qsizetype>(layout.CellWidth[side] / nameMetrics.lineSpacing()));
        for (const std::int32_t position : layout.Externals[side]) {
            context.Checkpoint();
            const auto p = static_cast<std::size_t>(position);
            layout.ColumnNames[p] =
                LayOut(project.Items[p]->Name, nameFont, lineWidth, static_cast<int>(fitting));
        }
    }
    return layout;
}

// A heading on a band of colour, centred, shortened only when the band is narrower.
void DrawBand(TSurface* surface, const QRectF& band, const QString& text, const QColor& fill) {
    // Bands have the fixed BandHeight, so measuring needs nothing from them.
    if (!surface)
        return;
    FillRect(surface, band, fill, Qt::white, 1);
    const QFont font = PictureFont(13, true);
    const QFontMetricsF metrics(font);
    // The text gets the band's width less Padding, and is centred in that span starting Padding /
    // 2 in.
    const TLines line = LayOut(text, font, band.width() - Padding, 1);
    DrawLines(surface,
              {band.left() + Padding / 2, band.top() + (band.height() - metrics.height()) / 2},
              line, text, font, TextOn(fill), band.width() - Padding);
}

qreal DrawTowsLegend(TSurface* surface, QPointF topLeft) {
    const QFont font = PictureFont(12);
    // Each legend row is as tall as a cell, or as the font if that is taller.
    const qreal line = std::max(CellSize, QFontMetricsF(font).height());
    if (surface) {
        std::vector<TCell> scale;
        qreal x = topLeft.x();
        // These ratings show the range of CellFill's tint, from lightest at 1 to full colour at 9.
        for (const std::int64_t rating : {1, 2, 3, 4, 6, 9}) {
            scale.push_back({x, CellSize, TCouplingKind::ckPieceOfLuck, rating, false});
            x += CellSize;
        }
        surface->Cells(topLeft.y(), CellSize, scale);
        surface->Cells(topLeft.y() + line + Padding, CellSize,
                       {{topLeft.x(), CellSize, TCouplingKind::ckPieceOfLuck, 4, true}});
    }
    // Centres the legend text on the row of cells.
    const qreal textTop = topLeft.y() + (CellSize - QFontMetricsF(font).height()) / 2;
    DrawWords(surface, {topLeft.x() + 6 * CellSize + Padding, textTop}, LoadStr(StrRatingLegend),
              font, Quiet);
    DrawWords(surface, {topLeft.x() + CellSize + Padding, textTop + line + Padding},
              LoadStr(StrHeldLegend), font, Quiet);
    return 2 * line + Padding;
}

QSizeF DrawTows(const TContext& context, const TProject& project) {
    TSurface* surface = context.Surface;
    const TTowsLayout layout = LayOutTows(context, project);
    const QFont nameFont = PictureFont(12);
    const QFontMetricsF nameMetrics(nameFont);
    // Six sample cells, a gap and the rating legend's text must fit beside each other.
    const qreal legendWidth =
        6 * CellSize + Padding + nameMetrics.horizontalAdvance(LoadStr(StrRatingLegend));
    const qreal matrixWidth = RowHeaderWidth + layout.GroupWidth[0] + layout.GroupWidth[1];
    // The picture is at least 600 wide before margins, so a small matrix still fits its title and
    // legend.
    const qreal width = std::max({matrixWidth, legendWidth, 600.0}) + 2 * Margin;
    qreal y = Margin + DrawTitle(surface, {Margin, Margin}, project.Title, width - 2 * Margin) + 12;
    const qreal left = Margin + RowHeaderWidth;
    // Threat columns start where the opportunity group ends.
    const std::array<qreal, 2> groupLeft = {left, left + layout.GroupWidth[0]};

    // The external types over their groups, then the names of their factors.
    for (std::size_t side = 0; side < 2; ++side) {
        const std::int32_t type = static_cast<std::int32_t>(stOpportunity + side);
        DrawBand(surface, QRectF(groupLeft[side], y, layout.GroupWidth[side], BandHeight),
                 project.Labels.Value(TypeHeading(type)), TypeColour(type));
    }
    y += BandHeight;
    // Column names are only painted; measuring needs just ColumnHeader, already known.
    for (std::size_t side = 0; side < 2 && surface; ++side) {
        const qreal cell = layout.CellWidth[side];
        for (std::size_t column = 0; column < layout.Externals[side].size(); ++column) {
            const auto p = static_cast<std::size_t>(layout.Externals[side][column]);
            const TLines& lines = layout.ColumnNames[p];
            const qreal x = groupLeft[side] + static_cast<qreal>(column) * cell;
            const qreal textHeight = LinesHeight(lines.Lines.size(), nameFont);
            // Rotated upwards about the foot of the header area. The x value centres the block of
            // lines across the cell. The full name is passed only when elided, for the SVG title.
            TText text{
                nameFont, Ink,
                {},       lines.Elided ? project.Items[p]->Name : QString(),
                true,     QPointF(x + (cell - textHeight) / 2, y + layout.ColumnHeader - Padding)};
            // Baselines are in rotated coordinates: each further line sits one line spacing
            // further across the cell.
            qreal baseline = nameMetrics.ascent();
            for (const QString& line : lines.Lines) {
                text.Lines.emplace_back(QPointF(0, baseline), line);
                baseline += nameMetrics.lineSpacing();
            }
            surface->Text(text);
        }
    }
    y += layout.ColumnHeader;

    // Built once, so each cell can ask whether its coupling has holders.
    const TCoupleIndex holders(project);
    std::vector<TCell> cells;
    // Each internal group opens with a band row: its type heading over the row names, and the kind
    // heading over each external group.
    for (std::size_t group = 0; group < 2; ++group) {
        const std::int32_t internal = static_cast<std::int32_t>(stStrength + group);
        DrawBand(surface, QRectF(Margin, y, RowHeaderWidth, BandHeight),
                 project.Labels.Value(TypeHeading(internal)), TypeColour(internal));
        for (std::size_t side = 0; side < 2; ++side) {
            // The kind of this pair of types decides the colour of the band and of all its cells.
            const TCouplingKind kind =
                *GetCouplingKind(internal, static_cast<std::int32_t>(stOpportunity + side));
            DrawBand(surface, QRectF(groupLeft[side], y, layout.GroupWidth[side], BandHeight),
                     project.Labels.Value(KindHeading(kind)), KindColour(kind));
        }
        y += BandHeight;
        for (const std::int32_t index1 : layout.Internals[group]) {
            const auto p = static_cast<std::size_t>(index1);
            const qreal height = layout.RowHeight[p];
            // While measuring, rows only advance y by their height.
            if (surface) {
                context.Checkpoint();
                // The row header has an 8% tint of its type's colour.
                FillRect(surface, QRectF(Margin, y, RowHeaderWidth, height),
                         Tint(TypeColour(internal), 0.08), Qt::white, 1);
                DrawLines(
                    surface,
                    {Margin + Padding,
                     y + (height - LinesHeight(layout.RowNames[p].Lines.size(), nameFont)) / 2},
                    layout.RowNames[p], project.Items[p]->Name, nameFont, Ink);
                // Reused from row to row, so each row fills the same vector again.
                cells.clear();
                for (std::size_t side = 0; side < 2; ++side) {
                    const TCouplingKind kind =
                        *GetCouplingKind(internal, static_cast<std::int32_t>(stOpportunity + side));
                    const qreal cell = layout.CellWidth[side];
                    for (std::size_t column = 0; column < layout.Externals[side].size(); ++column) {
                        const std::int32_t index2 = layout.Externals[side][column];
                        // A cell is held when its pair has at least one holder.
                        cells.push_back({groupLeft[side] + static_cast<qreal>(column) * cell, cell,
                                         kind, GetCouplingRating(project, index1, index2),
                                         !holders.Holders(index1, index2).empty()});
                    }
                }
                // One call per row, so the SVG surface writes the row as one group.
                surface->Cells(y, height, cells);
            }
            y += height;
        }
    }
    y += 16;
    y += DrawTowsLegend(surface, {Margin, y});
    return {width, y + Margin};
}

// The most couplings of a TOWS matrix in SVG. Viewers build a shape per
// element: librsvg takes 83 s and 3.7 GB for a million couplings, and 25
// times as many would never open. A PNG is held at a smaller scale instead.
constexpr qint64 MostSvgCouplings = 1'000'000;

// The count is of every internal × external pair, found before any drawing. With 2001 items of
// which 1001 are internal, that is 1001 × 1000 = 1,001,000, which is refused.
void CheckSvgCouplings(const TProject& project) {
    qint64 internal = 0;
    for (const auto& item : project.Items)
        internal += IsInternalType(item->SwotType) ? 1 : 0;
    // Uses 64-bit arithmetic, so a large project cannot overflow the product.
    const qint64 couplings = internal * (static_cast<qint64>(project.Items.size()) - internal);
    if (couplings > MostSvgCouplings)
        throw EStorageError(FillTemplate(LoadStr(StrPictureTooLarge), QLocale().toString(couplings),
                                         QLocale().toString(MostSvgCouplings)));
}

// Any kind other than Swot draws the TOWS matrix.
QSizeF Draw(const TContext& context, TPictureKind kind, const TProject& project) {
    return kind == TPictureKind::Swot ? DrawSwot(context, project) : DrawTows(context, project);
}
} // namespace

void SavePicture(TPictureKind kind, const TProject& project, const QString& path) {
    // Passes a checkpoint that does nothing.
    SavePicture(kind, project, path, [] {});
}

void SavePicture(TPictureKind kind, const TProject& project, const QString& path,
                 const std::function<void()>& checkpoint) {
    // Throws for a path without an svg or png suffix, before any work.
    const TPictureFormat format = RequiredPictureFormat(path);
    if (kind == TPictureKind::Tows && format == TPictureFormat::Svg)
        CheckSvgCouplings(project);
    // The first run only measures, and its size is what WritePicture allocates or declares.
    const QSizeF size = Draw({nullptr, checkpoint}, kind, project);
    WritePicture(
        path, format, size, project.Title, {},
        [&](TSurface& surface) {
            // The second run repeats the whole layout against the real surface, so it reaches the
            // same size as the first.
            Draw({&surface, checkpoint}, kind, project);
        },
        checkpoint);
}
