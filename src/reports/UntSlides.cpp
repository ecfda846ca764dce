/*
 * Builds a slide presentation of a project as an OpenDocument presentation package, and converts
 * it through the office suite when a pptx or pdf target is wanted. TSlidesMaker first turns the
 * project into plain TSlide records: a title slide, the factors of each type, the TOWS picture or
 * its strongest couplings, the strategy matrix in four tinted frames, and then one run of slides
 * per guideline. Text is measured with the pictures' font, and TPages breaks whatever does not fit
 * onto continued slides. ContentXml, StylesXml, MetaXml and ManifestXml then write the package
 * parts from those records, and BuildSlides zips them together with the pictures. The checkpoint
 * is called while slides are built, so that a caller can stop the work.
 */
#include "reports/UntSlides.h"

#include "model/UntStrategies.h"
#include "model/UntStrings.h"
#include "reports/UntPictureSurface.h"
#include "reports/UntPictures.h"
#include "reports/UntReportExport.h"
#include "storage/UntArchive.h"
#include "storage/UntErrors.h"
#include "storage/UntIO.h"
#include "storage/UntRtf.h"
#include "storage/UntSafeWrite.h"
#include "storage/UntUtils.h"
#include "storage/UntWorkFolder.h"

#include <QDate>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImageReader>
#include <QLocale>
#include <QRectF>
#include <algorithm>
#include <iterator>
#include <limits>
#include <optional>
#include <pugixml.hpp>
#include <vector>

namespace {

// ---- The slide, in points: PowerPoint's widescreen size ----

constexpr qreal SlideWidth = 960;
// All sizes here are in points, on a 960 by 540 slide.
constexpr qreal SlideHeight = 540;
constexpr qreal Margin = 48;
constexpr qreal TitleTop = 30;
// Room for a title of up to three lines at its smallest size.
constexpr qreal TitleRoom = 100;
// Between the title and the body.
constexpr qreal TitleGap = 14;
// The body ends at 504, leaving 36 points free at the bottom.
constexpr qreal BodyBottom = SlideHeight - 36;
// 960 less two margins of 48 leaves 864 points.
constexpr qreal ContentWidth = SlideWidth - 2 * Margin;
constexpr qreal FramePadding = 6;
// The suite's lines are a little taller and wider than ours: text is laid
// out in less room than the frame gives, so that it never runs over.
constexpr qreal WidthShare = 0.92;
// For example, a frame 100 points tall leaves (100 − 12) × 0.9 = 79.2 points for text.
constexpr qreal HeightShare = 0.9;
// Passed to LayOut as the line limit when a paragraph must not be cut.
constexpr int AllLines = std::numeric_limits<int>::max();
// The notes pages are A4, upright, the notes under the slide.
constexpr qreal NotesWidth = 595.3;
constexpr qreal NotesHeight = 841.9;
// The notes sit at x 60, y 400, 475.3 wide and 381.9 tall, below the slide thumbnail that
// StylesXml places at y 60.
const QRectF NotesRect(60, 400, NotesWidth - 120, NotesHeight - 460);
// A matrix of more factors a side is told by its strongest couplings.
constexpr std::size_t MostPictureFactors = 12;
// At most this many couplings are listed when the TOWS matrix is shown as text.
constexpr std::size_t StrongestShown = 12;

// Written both as the package's mimetype entry and as the media type of the manifest's root entry.
const char* const PresentationType = "application/vnd.oasis.opendocument.presentation";

// ---- What a slide shows ----

enum class TLook { Title, Subtitle, Body, Strong, Small, SmallStrong, Quiet };

// A paragraph style name, its default size, its weight, and whether it is drawn in the Quiet
// colour rather than Ink.
struct TLookInfo {
    const char* Style;
    qreal Points;
    bool Bold;
    bool Quiet;
};

// In the order of the looks.
constexpr TLookInfo Looks[] = {
    {"PTitle", 30, true, false},  {"PSubtitle", 20, false, true}, {"PBody", 18, false, false},
    {"PStrong", 18, true, false}, {"PSmall", 14, false, false},   {"PSmallStrong", 14, true, false},
    {"PQuiet", 18, false, true},
};
// Keeps Looks indexable by the enum: adding a look without its row fails to compile.
static_assert(std::size(Looks) == static_cast<std::size_t>(TLook::Quiet) + 1,
              "a look without its style");

const TLookInfo& Info(TLook look) {
    return Looks[static_cast<std::size_t>(look)];
}

// The font of a look, a pixel standing for a point: the pictures' font,
// which the presentation names too.
QFont LookFont(TLook look, qreal points) {
    // The size is rounded to whole pixels, so layout measures integer sizes. Every size the slides
    // use is already whole.
    return PictureFont(qRound(points), Info(look).Bold);
}

QString FontName() {
    // Only the family is read, so the size passed here does not matter.
    return PictureFont(1).family();
}

struct TParagraph {
    QString Text;
    // Said after the text, quieter: a mark, a rating.
    QString After;
    TLook Look = TLook::Body;
    // The size, when not the look's own.
    qreal Points = 0;
    // The factor the paragraph lists, whose comment goes in the notes.
    const TTOWSItem* Factor = nullptr;

    // A positive Points overrides the look's size: a Body paragraph with Points 14 is measured and
    // written at 14 instead of 18.
    qreal Size() const { return Points > 0 ? Points : Info(Look).Points; }
    // Layout measures the text and its suffix together, so the suffix counts toward the lines.
    QString Whole() const { return Text + After; }
};

struct TFrame {
    QRectF Rect;
    std::vector<TParagraph> Paragraphs;
    // Alpha 0 means the frame has no fill; FrameStyle gives such frames the Frame0 style.
    QColor Fill = Qt::transparent;
    // Written as the frame's draw:name.
    const char* Name = "Text";
};

struct TSlide {
    QString Name;
    std::vector<TFrame> Frames;
    QStringList Notes;
    // A picture of the package, and where it stands.
    QString Picture;
    QRectF PictureRect;
};

// ---- Text laid out in the room of a frame ----

qreal LineHeight(const TParagraph& paragraph) {
    // Line spacing includes leading, and it is used as the height of each laid-out line.
    return QFontMetricsF(LookFont(paragraph.Look, paragraph.Size())).lineSpacing();
}

qreal SpaceAfter(const TParagraph& paragraph) {
    // 35% of the size, the same bottom margin AddContentStyles writes into each paragraph style;
    // 18 points gives 6.3.
    return paragraph.Size() * 0.35;
}

// The frame width loses its padding on both sides and is then scaled by WidthShare: the full 864
// becomes (864 − 12) × 0.92 = 783.84.
TLines Lines(const TParagraph& paragraph, qreal width) {
    return LayOut(paragraph.Whole(), LookFont(paragraph.Look, paragraph.Size()),
                  (width - 2 * FramePadding) * WidthShare, AllLines);
}

// Lines times line spacing, plus the space after.
qreal ParagraphHeight(const TParagraph& paragraph, qreal width) {
    return static_cast<qreal>(Lines(paragraph, width).Lines.size()) * LineHeight(paragraph) +
           SpaceAfter(paragraph);
}

qreal Usable(qreal height) {
    return (height - 2 * FramePadding) * HeightShare;
}

// Paragraphs shared out over frames of one size, each frame's as many as fit;
// a paragraph taller than what is left of a frame is broken between its
// lines, a short one goes whole to the next frame.
class TPages {
public:
    // FRoom is the usable height of one page, fixed for every page this object makes.
    TPages(qreal width, qreal height) : FWidth(width), FRoom(Usable(height)) {}

    // A new page starts when none exists yet. It also starts when the paragraph does not fit, the
    // page already holds something, and either the paragraph has fewer than four lines or less
    // than three lines' room is left. Take 20-point lines with 50 points left: a 3-line paragraph
    // moves over whole, and so does a 10-line one, since 50 < 60. With 100 points left, the
    // 10-line one starts here and is broken.
    void Add(const TParagraph& paragraph) {
        const TLines lines = Lines(paragraph, FWidth);
        const qreal line = LineHeight(paragraph);
        const qreal height = static_cast<qreal>(lines.Lines.size()) * line + SpaceAfter(paragraph);
        if (FPages.empty() || (FUsed + height > FRoom && !FPages.back().empty() &&
                               (lines.Lines.size() < 4 || FRoom - FUsed < 3 * line)))
            NewPage();
        // This also covers a paragraph taller than an empty page when it fits; one that does not
        // fit falls through to breaking.
        if (FUsed + height <= FRoom) {
            FPages.back().push_back(paragraph);
            FUsed += height;
            return;
        }
        // Broken between lines: the lines keep their blanks, so the pieces
        // joined give the text back.
        TParagraph rest = paragraph;
        rest.Text = paragraph.Whole();
        rest.After.clear();
        qsizetype from = 0;
        while (from < lines.Lines.size()) {
            // Lines that fit below what is used, after keeping the space after. With 100 left, 6.3
            // space and 20-point lines, that is 4 lines. At least one line is placed each round,
            // so an undersized page still moves on and the loop ends, though that line may
            // overrun.
            const auto fit = std::max<qsizetype>(
                1, static_cast<qsizetype>((FRoom - FUsed - SpaceAfter(paragraph)) / line));
            const qsizetype count = std::min(fit, lines.Lines.size() - from);
            TParagraph piece = rest;
            piece.Text = lines.Lines.mid(from, count).join(QString());
            FPages.back().push_back(piece);
            // Each piece takes its own space after, as a whole paragraph would.
            FUsed += static_cast<qreal>(count) * line + SpaceAfter(paragraph);
            from += count;
            // Only when lines remain, so the last piece leaves its page open for what follows.
            if (from < lines.Lines.size())
                NewPage();
        }
    }

    // Ends the page here, the next paragraph going on the next one.
    void Break() {
        if (!FPages.empty() && !FPages.back().empty())
            NewPage();
    }

    // A trailing empty page is dropped when others exist, and at least one page is always
    // returned, so a caller with no paragraphs still makes one slide.
    std::vector<std::vector<TParagraph>> Pages() const {
        auto pages = FPages;
        if (pages.size() > 1 && pages.back().empty())
            pages.pop_back();
        if (pages.empty())
            pages.emplace_back();
        return pages;
    }

private:
    void NewPage() {
        FPages.emplace_back();
        FUsed = 0;
    }

    qreal FWidth;
    qreal FRoom;
    qreal FUsed = 0;
    std::vector<std::vector<TParagraph>> FPages;
};

// A slide's title, at the largest size at which it takes at most three
// lines; a title longer still is shortened, and the whole of it goes first
// in the body.
struct TTitle {
    TFrame Frame;
    std::optional<TParagraph> InBody;
};

// Tries 30, 24 and 20 points, keeping the first size at which the title takes at most three lines
// and fits in Usable(TitleRoom), which is 79.2. The measured height leaves out the space after.
TTitle MakeTitle(const QString& text) {
    TTitle title;
    title.Frame.Rect = QRectF(Margin, TitleTop, ContentWidth, TitleRoom);
    title.Frame.Name = "Title";
    for (const qreal points : {30.0, 24.0, 20.0}) {
        const TParagraph paragraph{text, {}, TLook::Title, points};
        const qreal height = ParagraphHeight(paragraph, ContentWidth) - SpaceAfter(paragraph);
        if (Lines(paragraph, ContentWidth).Lines.size() <= 3 && height <= Usable(TitleRoom)) {
            title.Frame.Paragraphs.push_back(paragraph);
            // As tall as the title, and what the suite's lines may take more.
            title.Frame.Rect.setHeight(height / HeightShare + 2 * FramePadding);
            return title;
        }
    }
    // At 20 points no fit was found: only the first two lines are kept in the frame, which keeps
    // its full 100-point height, and the whole text is shown in Strong at the top of the body.
    TParagraph shortened{{}, {}, TLook::Title, 20};
    shortened.Text =
        LayOut(text, LookFont(TLook::Title, 20), (ContentWidth - 2 * FramePadding) * WidthShare, 2)
            .Lines.join(QString());
    title.Frame.Paragraphs.push_back(shortened);
    title.InBody = TParagraph{text, {}, TLook::Strong, 0};
    return title;
}

// Slides of one title, continued, that share out the paragraphs in the body.
void AddTextSlides(std::vector<TSlide>& slides, const QString& name, const QString& titleText,
                   const std::vector<TParagraph>& paragraphs,
                   const std::function<QStringList(const std::vector<TParagraph>&)>& notes = {}) {
    // The continued title is longer and may wrap to more lines than the first one.
    TTitle title = MakeTitle(titleText);
    const TFrame continued = MakeTitle(FillTemplate(LoadStr(StrContinued), titleText)).Frame;
    // One body for all the slides, below the taller title.
    const qreal top = std::max(title.Frame.Rect.bottom(), continued.Rect.bottom()) + TitleGap;
    TPages pages(ContentWidth, BodyBottom - top);
    if (title.InBody)
        pages.Add(*title.InBody);
    for (const TParagraph& paragraph : paragraphs)
        pages.Add(paragraph);
    const auto shared = pages.Pages();
    for (std::size_t p = 0; p < shared.size(); ++p) {
        TSlide slide;
        // Continuation slides are named through StrContinued, just as their titles are.
        slide.Name = p == 0 ? name : FillTemplate(LoadStr(StrContinued), name);
        slide.Frames.push_back(p == 0 ? title.Frame : continued);
        slide.Frames.push_back({QRectF(Margin, top, ContentWidth, BodyBottom - top), shared[p]});
        // The notes callback sees only the paragraphs placed on this slide.
        if (notes)
            slide.Notes = notes(shared[p]);
        slides.push_back(std::move(slide));
    }
}

// ---- The slides of a project ----

// Dates and numbers as the captions' language writes them.
QLocale CaptionLocale() {
    // Any caption language other than French takes the English locale.
    return QLocale(CaptionLanguage() == TLanguage::French ? QLocale::French : QLocale::English);
}

// A comment as plain paragraphs, the empty ones left out.
QStringList CommentParagraphs(const QStringList& comments) {
    // Split at line breaks, with blank and whitespace-only paragraphs removed.
    QStringList paragraphs = CommentText(comments).split(QLatin1Char('\n'));
    paragraphs.removeIf([](const QString& paragraph) { return paragraph.trimmed().isEmpty(); });
    return paragraphs;
}

class TSlidesMaker {
public:
    // A null checkpoint is replaced by a no-op, so Check can always call it.
    TSlidesMaker(const TProject& project, const std::function<void()>& checkpoint)
        : FProject(project), FCheckpoint(checkpoint ? checkpoint : [] {}) {}

    std::vector<TSlide> Make();
    // The pictures the slides name, by their names in the package.
    const std::vector<TArchiveEntry>& Pictures() const { return FPictures; }

private:
    void TitleSlide();
    void FactorSlides(std::int32_t type);
    void TowsSlide();
    void StrategySlides();
    void ConclusionSlides();
    // Unchecked: the callers pass indices taken from Items, or positions already checked with
    // IsValidPosition.
    QString FactorName(std::int32_t position) const {
        return FProject.Items[static_cast<std::size_t>(position)]->Name;
    }
    void Check() const { FCheckpoint(); }

    const TProject& FProject;
    const std::function<void()> FCheckpoint;
    std::vector<TSlide> FSlides;
    std::vector<TArchiveEntry> FPictures;
};

// The slides come in a fixed order: the title, the four factor types, TOWS, the strategy matrix,
// then the guidelines. FSlides is moved out, while Pictures stays filled for BuildSlides to read
// afterwards.
std::vector<TSlide> TSlidesMaker::Make() {
    TitleSlide();
    for (const std::int32_t type : {stStrength, stWeakness, stOpportunity, stThreat})
        FactorSlides(type);
    TowsSlide();
    StrategySlides();
    ConclusionSlides();
    return std::move(FSlides);
}

void TSlidesMaker::TitleSlide() {
    TSlide slide;
    slide.Name = FProject.Title;
    TTitle title = MakeTitle(FProject.Title);
    // The title frame is moved to a quarter of the way down, which is 135 points.
    title.Frame.Rect.moveTop(SlideHeight / 4);
    slide.Frames.push_back(title.Frame);
    const qreal top = title.Frame.Rect.bottom() + 8;
    std::vector<TParagraph> below;
    if (title.InBody)
        below.push_back(*title.InBody);
    // Today's date, in the caption locale's long format.
    below.push_back({CaptionLocale().toString(QDate::currentDate(), QLocale::LongFormat),
                     {},
                     TLook::Subtitle,
                     0});
    const QStringList comment = CommentParagraphs(FProject.Comments);
    if (!comment.isEmpty()) {
        // The first paragraph, smaller when it is long, cut when it is longer
        // than the slide holds even then.
        const qreal room = BodyBottom - top;
        TParagraph first{comment.front(), {}, TLook::Body, 0};
        for (const qreal points : {18.0, 14.0, 12.0}) {
            first.Points = points;
            if (ParagraphHeight(first, ContentWidth) +
                    ParagraphHeight(below.back(), ContentWidth) <=
                Usable(room))
                break;
        }
        // The room that is left, divided by the line height, gives the number of lines kept, at
        // least one. With 200 points left and 20-point lines, LayOut keeps 10 lines.
        const qreal left = Usable(room) - ParagraphHeight(below.back(), ContentWidth) -
                           (title.InBody ? ParagraphHeight(*title.InBody, ContentWidth) : 0);
        const int fit = std::max(1, static_cast<int>(left / LineHeight(first)));
        first.Text = LayOut(first.Text, LookFont(first.Look, first.Size()),
                            (ContentWidth - 2 * FramePadding) * WidthShare, fit)
                         .Lines.join(QString());
        below.push_back(first);
    }
    slide.Frames.push_back({QRectF(Margin, top, ContentWidth, BodyBottom - top), below});
    FSlides.push_back(std::move(slide));
}

// Only items of the given type are listed, in project order. Each is followed by its mark label,
// and the item itself is kept so its comment can go into the notes.
void TSlidesMaker::FactorSlides(std::int32_t type) {
    std::vector<TParagraph> paragraphs;
    for (const auto& item : FProject.Items) {
        if (item->SwotType != type)
            continue;
        Check();
        paragraphs.push_back(
            {item->Name, QStringLiteral(" — ") + FProject.Labels.Value(MarkHeading(item->Mark)),
             TLook::Body, 0, item.get()});
    }
    if (paragraphs.empty())
        paragraphs.push_back({LoadStr(StrNoneListed), {}, TLook::Quiet, 0});
    const QString heading = FProject.Labels.Value(TypeHeading(type));
    // A factor's comment goes with every slide that lists it, or part of it.
    AddTextSlides(FSlides, heading, heading, paragraphs, [](const std::vector<TParagraph>& shown) {
        QStringList notes;
        for (const TParagraph& paragraph : shown) {
            if (!paragraph.Factor)
                continue;
            const QStringList comment = CommentParagraphs(paragraph.Factor->Comments);
            if (!comment.isEmpty())
                notes << Labelled(paragraph.Factor->Name, comment.join(QLatin1Char(' ')));
        }
        return notes;
    });
}

void TSlidesMaker::TowsSlide() {
    std::vector<std::int32_t> internals;
    std::vector<std::int32_t> externals;
    // Items are split by IsInternalType; each list holds positions in Items.
    for (std::size_t i = 0; i < FProject.Items.size(); ++i)
        (IsInternalType(FProject.Items[i]->SwotType) ? internals : externals)
            .push_back(static_cast<std::int32_t>(i));
    const QString title = LoadStr(StrTowsMatrix);
    // The picture is drawn only when both sides have factors and neither has more than 12;
    // otherwise the strongest couplings are listed as text.
    if (!internals.empty() && !externals.empty() && internals.size() <= MostPictureFactors &&
        externals.size() <= MostPictureFactors) {
        TNewFile picture(WorkFolder() + QStringLiteral("slides-tows-XXXXXX.png"),
                         StrReportUnwritable);
        // The file is closed so that SavePicture can write to its path.
        picture.File().close();
        SavePicture(TPictureKind::Tows, FProject, picture.FileName(), FCheckpoint);
        // Its size is read from its header, without decoding it.
        const QSize pixels = QImageReader(picture.FileName()).size();
        QFile file(picture.FileName());
        if (!pixels.isValid() || !file.open(QIODevice::ReadOnly))
            throw EStorageError(FillTemplate(LoadStr(StrReportUnwritable), file.errorString()));
        TSlide slide;
        slide.Name = title;
        slide.Frames.push_back(MakeTitle(title).Frame);
        // A fixed name in the package: there is one TOWS picture at most, and the manifest lists
        // it as image/png.
        slide.Picture = QStringLiteral("Pictures/tows.png");
        const qreal top = slide.Frames.back().Rect.bottom() + TitleGap;
        const QRectF room(Margin, top, ContentWidth, BodyBottom - top);
        // Scaled to fit the body while keeping its proportions, top-aligned and centred across. A
        // 1200 by 800 picture in a room 864 by 400 becomes 600 by 400, and its left edge goes to
        // 48 + 132 = 180.
        const QSizeF size = QSizeF(pixels).scaled(room.size(), Qt::KeepAspectRatio);
        slide.PictureRect = QRectF(room.left() + (room.width() - size.width()) / 2, room.top(),
                                   size.width(), size.height());
        // The PNG's bytes are read into memory as a package entry.
        FPictures.push_back({slide.Picture, file.readAll(), {}});
        FSlides.push_back(std::move(slide));
        return;
    }
    // The strongest couplings, heaviest first, then in the order of the factors.
    struct TRated {
        std::int64_t Rating;
        std::int32_t Internal;
        std::int32_t External;
    };
    // The internal and external positions break ties between equal ratings, so no two distinct
    // couplings ever compare equal.
    const auto stronger = [](const TRated& a, const TRated& b) {
        return a.Rating != b.Rating       ? a.Rating > b.Rating
               : a.Internal != b.Internal ? a.Internal < b.Internal
                                          : a.External < b.External;
    };
    // Only the strongest are kept, however many couplings the matrix holds.
    std::vector<TRated> strongest;
    for (const std::int32_t internal : internals) {
        Check();
        for (const std::int32_t external : externals) {
            const TRated coupling{GetCouplingRating(FProject, internal, external), internal,
                                  external};
            // Once 12 are held, a coupling no stronger than the weakest is skipped. Otherwise it
            // is inserted in sorted place, and the weakest is dropped when that makes 13.
            if (strongest.size() == StrongestShown && !stronger(coupling, strongest.back()))
                continue;
            strongest.insert(std::ranges::upper_bound(strongest, coupling, stronger), coupling);
            if (strongest.size() > StrongestShown)
                strongest.pop_back();
        }
    }
    const std::size_t shown = strongest.size();
    // The count of all pairs goes into the header next to the number shown: 15 internal by 20
    // external factors gives 300, with 12 shown. If either side is empty nothing is rated, and the
    // slide says none are listed.
    const auto all = static_cast<qlonglong>(internals.size() * externals.size());
    std::vector<TParagraph> paragraphs;
    if (shown == 0)
        paragraphs.push_back({LoadStr(StrNoneListed), {}, TLook::Quiet, 0});
    else
        paragraphs.push_back({FillTemplate(LoadStr(StrStrongestCouplings), QString::number(shown),
                                           CaptionLocale().toString(all)),
                              {},
                              TLook::Quiet,
                              0});
    // Each line reads "internal × external", followed by its rating in the quieter suffix.
    for (std::size_t i = 0; i < shown; ++i)
        paragraphs.push_back({FactorName(strongest[i].Internal) + QStringLiteral(" × ") +
                                  FactorName(strongest[i].External),
                              QStringLiteral(" — ") + QString::number(strongest[i].Rating),
                              TLook::Small, 0});
    AddTextSlides(FSlides, title, title, paragraphs);
}

void TSlidesMaker::StrategySlides() {
    const TStrategyMatrix matrix(FProject);
    const QString title = LoadStr(StrStrategyMatrix);
    constexpr qreal Gap = 12;
    // Each quadrant frame is (864 − 12) / 2 = 426 points wide.
    const qreal width = (ContentWidth - Gap) / 2;
    const TFrame first = MakeTitle(title).Frame;
    const TFrame continued = MakeTitle(FillTemplate(LoadStr(StrContinued), title)).Frame;
    const qreal bodyTop = std::max(first.Rect.bottom(), continued.Rect.bottom()) + TitleGap;
    // Two rows of frames share the body's height, with the gap between them.
    const qreal height = (BodyBottom - bodyTop - Gap) / 2;
    // Each strategy shares out its own paragraphs; the matrix takes as many
    // slides as its fullest strategy. Smaller names keep it on one slide
    // when they can; names that go on over slides stay readable.
    const auto shareOut = [&](qreal points) {
        std::vector<std::vector<std::vector<TParagraph>>> shared;
        for (const TCouplingKind kind : AllCouplingKinds) {
            Check();
            TPages pages(width, height);
            pages.Add(
                {LoadStr(StrategyLettersId(kind)) + QStringLiteral("  ") +
                     FProject.Labels.Value(KindHeading(kind)),
                 QStringLiteral("  ") + FillTemplate(LoadStr(StrStrategyTotal),
                                                     QString::number(matrix.QuadrantWeight(kind))),
                 TLook::SmallStrong, 0});
            pages.Add({FProject.Labels.Value(TypeHeading(InternalTypeOf(kind))) +
                           QStringLiteral(" × ") +
                           FProject.Labels.Value(TypeHeading(ExternalTypeOf(kind))),
                       {},
                       TLook::Small,
                       12});
            for (const TStrategyEntry& entry : matrix.Quadrant(kind))
                pages.Add({QString::number(entry.Weight) + QStringLiteral("   ") +
                               FProject.Guidelines[entry.Guideline]->Name,
                           {},
                           TLook::Small,
                           points});
            if (matrix.Quadrant(kind).empty())
                pages.Add({LoadStr(StrNoConclusion), {}, TLook::Small, points});
            shared.push_back(pages.Pages());
        }
        return shared;
    };
    // The number of slides the fullest quadrant needs, never less than one.
    const auto slidesOf = [](const auto& shared) {
        std::size_t most = 1;
        for (const auto& pages : shared)
            most = std::max(most, pages.size());
        return most;
    };
    // If 14 points needs two slides, 12 is tried. If 12 still needs two, 11 is kept only when it
    // fits on one slide; otherwise the layout stays at 12.
    auto quadrants = shareOut(14);
    if (slidesOf(quadrants) > 1) {
        quadrants = shareOut(12);
        if (slidesOf(quadrants) > 1) {
            auto smallest = shareOut(11);
            if (slidesOf(smallest) == 1)
                quadrants = std::move(smallest);
        }
    }
    const std::size_t count = slidesOf(quadrants);
    for (std::size_t p = 0; p < count; ++p) {
        TSlide slide;
        slide.Name = p == 0 ? title : FillTemplate(LoadStr(StrContinued), title);
        slide.Frames.push_back(p == 0 ? first : continued);
        for (std::size_t q = 0; q < quadrants.size(); ++q) {
            const TCouplingKind kind = AllCouplingKinds[q];
            // A kind whose external type is opportunity goes in the left column, others in the
            // right; one whose internal type is strength goes in the top row, others in the
            // bottom.
            const qreal left = Margin + (ExternalTypeOf(kind) == stOpportunity ? 0 : width + Gap);
            const qreal top = bodyTop + (InternalTypeOf(kind) == stStrength ? 0 : height + Gap);
            // A quadrant that needs fewer pages than the matrix gets an empty tinted frame on the
            // later slides. The index q matches shareOut's order because both walk
            // AllCouplingKinds.
            TFrame frame{QRectF(left, top, width, height),
                         p < quadrants[q].size() ? quadrants[q][p] : std::vector<TParagraph>{},
                         Tint(KindColour(kind), 0.35)};
            slide.Frames.push_back(std::move(frame));
        }
        FSlides.push_back(std::move(slide));
    }
}

void TSlidesMaker::ConclusionSlides() {
    std::vector<std::pair<std::int64_t, std::size_t>> order;
    for (std::size_t g = 0; g < FProject.Guidelines.size(); ++g)
        order.emplace_back(GetGuidelineWeight(FProject, *FProject.Guidelines[g]), g);
    // Heaviest guideline first; the stable sort keeps project order among equal weights.
    std::ranges::stable_sort(order, [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [weight, g] : order) {
        Check();
        const TGuideline& guideline = *FProject.Guidelines[g];
        std::vector<TParagraph> paragraphs;
        paragraphs.push_back(
            {FillTemplate(LoadStr(StrSlidesWeight), QString::number(weight)), {}, TLook::Quiet, 0});
        for (const QString& paragraph : CommentParagraphs(guideline.Comments))
            paragraphs.push_back({paragraph, {}, TLook::Body, 0});
        paragraphs.push_back({LoadStr(StrSupportingCouplings), {}, TLook::Strong, 0});
        bool any = false;
        // A couple is skipped when either index is out of range or when GetCouplingKind finds no
        // coupling kind for the two factors' types.
        for (const TTOWSCouple& couple : guideline.Couples) {
            if (!FProject.IsValidPosition(couple.Index1) ||
                !FProject.IsValidPosition(couple.Index2) ||
                !GetCouplingKind(FProject.Items[static_cast<std::size_t>(couple.Index1)]->SwotType,
                                 FProject.Items[static_cast<std::size_t>(couple.Index2)]->SwotType))
                continue;
            any = true;
            paragraphs.push_back(
                {FactorName(couple.Index1) + QStringLiteral(" × ") + FactorName(couple.Index2),
                 QStringLiteral(" — ") +
                     QString::number(GetCouplingRating(FProject, couple.Index1, couple.Index2)),
                 TLook::Body, 0});
        }
        // A guideline with no usable couple says so, instead of leaving the heading empty.
        if (!any)
            paragraphs.push_back({LoadStr(StrNoSupportingCoupling), {}, TLook::Quiet, 0});
        // Each guideline gets its own run of slides, named and titled by its name.
        AddTextSlides(FSlides, guideline.Name, guideline.Name, paragraphs);
    }
}

// ---- The OpenDocument presentation ----

QString Points(qreal value) {
    // Two decimals: 6.3 becomes "6.30pt".
    return QString::number(value, 'f', 2) + QStringLiteral("pt");
}

void SetAttribute(pugi::xml_node node, const char* name, const QString& value) {
    node.append_attribute(name).set_value(value.toUtf8().constData());
}

// Text as OpenDocument keeps it: runs of blanks and tabs as their elements,
// since a reader takes several blanks for one.
void AppendText(pugi::xml_node parent, const QString& text) {
    QString run;
    const auto flush = [&] {
        if (!run.isEmpty())
            parent.append_child(pugi::node_pcdata).set_value(run.toUtf8().constData());
        run.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\t')) {
            flush();
            parent.append_child("text:tab");
        } else if (c == QLatin1Char(' ') && i > 0 && text[i - 1] == QLatin1Char(' ')) {
            qsizetype blanks = 0;
            while (i < text.size() && text[i] == QLatin1Char(' ')) {
                ++blanks;
                ++i;
            }
            // Steps back onto the last blank, since the for loop's increment passes it again.
            --i;
            flush();
            SetAttribute(parent.append_child("text:s"), "text:c", QString::number(blanks));
        } else if (c.category() != QChar::Other_Control) {
            run += c;
        }
    }
    flush();
}

// Every part's root gets the same namespaces and office:version 1.3.
void AddNamespaces(pugi::xml_node root) {
    const std::pair<const char*, const char*> names[] = {
        {"xmlns:office", "urn:oasis:names:tc:opendocument:xmlns:office:1.0"},
        {"xmlns:style", "urn:oasis:names:tc:opendocument:xmlns:style:1.0"},
        {"xmlns:text", "urn:oasis:names:tc:opendocument:xmlns:text:1.0"},
        {"xmlns:draw", "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"},
        {"xmlns:fo", "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"},
        {"xmlns:xlink", "http://www.w3.org/1999/xlink"},
        {"xmlns:svg", "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"},
        {"xmlns:presentation", "urn:oasis:names:tc:opendocument:xmlns:presentation:1.0"},
        {"xmlns:dc", "http://purl.org/dc/elements/1.1/"},
        {"xmlns:meta", "urn:oasis:names:tc:opendocument:xmlns:meta:1.0"},
    };
    for (const auto& [name, value] : names)
        root.append_attribute(name).set_value(value);
    root.append_attribute("office:version").set_value("1.3");
}

pugi::xml_node AddStyle(pugi::xml_node styles, const char* name, const char* family) {
    pugi::xml_node style = styles.append_child("style:style");
    style.append_attribute("style:name").set_value(name);
    style.append_attribute("style:family").set_value(family);
    return style;
}

// One font face is declared, the pictures' font family, with swiss as its generic family.
void AddFontFaces(pugi::xml_node root) {
    pugi::xml_node face =
        root.append_child("office:font-face-decls").append_child("style:font-face");
    SetAttribute(face, "style:name", FontName());
    SetAttribute(face, "svg:font-family", QStringLiteral("'%1'").arg(FontName()));
    face.append_attribute("style:font-family-generic").set_value("swiss");
}

// The fills of the frames, the first none: the frame styles in their order.
QStringList Fills(const std::vector<TSlide>& slides) {
    QStringList fills{QString()};
    for (const TSlide& slide : slides)
        for (const TFrame& frame : slide.Frames)
            if (frame.Fill.alpha() > 0 && !fills.contains(frame.Fill.name()))
                fills << frame.Fill.name();
    return fills;
}

// Matches the style names AddContentStyles writes, because both take their list from Fills of the
// same slides.
QString FrameStyle(const QStringList& fills, const QColor& fill) {
    return QStringLiteral("Frame%1").arg(fill.alpha() == 0 ? 0 : fills.indexOf(fill.name()));
}

// The paragraph and text styles of the looks, and the frames' styles.
void AddContentStyles(pugi::xml_node styles, const std::vector<TSlide>& slides,
                      const QStringList& fills) {
    // One paragraph style per look, with the bottom margin that SpaceAfter assumes in layout, the
    // look's size and weight, and hyphenation off.
    for (const TLookInfo& info : Looks) {
        pugi::xml_node style = AddStyle(styles, info.Style, "paragraph");
        SetAttribute(style.append_child("style:paragraph-properties"), "fo:margin-bottom",
                     Points(info.Points * 0.35));
        pugi::xml_node text = style.append_child("style:text-properties");
        SetAttribute(text, "style:font-name", FontName());
        SetAttribute(text, "fo:font-size", Points(info.Points));
        text.append_attribute("fo:font-weight").set_value(info.Bold ? "bold" : "normal");
        SetAttribute(text, "fo:color", (info.Quiet ? Quiet : Ink).name());
        text.append_attribute("fo:hyphenate").set_value("false");
    }
    // The sizes of paragraphs that do not keep their look's.
    QStringList sizes;
    for (const TSlide& slide : slides)
        for (const TFrame& frame : slide.Frames)
            for (const TParagraph& paragraph : frame.Paragraphs)
                if (paragraph.Points > 0 && !sizes.contains(QString::number(paragraph.Points)))
                    sizes << QString::number(paragraph.Points);
    for (const QString& size : sizes) {
        pugi::xml_node text = AddStyle(styles, ("TSize" + size.toStdString()).c_str(), "text")
                                  .append_child("style:text-properties");
        SetAttribute(text, "fo:font-size", size + QStringLiteral("pt"));
    }
    // Quiet suffixes change only their colour and keep the surrounding size.
    pugi::xml_node quiet = AddStyle(styles, "TQuiet", "text");
    SetAttribute(quiet.append_child("style:text-properties"), "fo:color", Quiet.name());

    // Frames: no border, the text from the top, shrunk by the suite rather
    // than run over should it still not fit.
    for (qsizetype f = 0; f < fills.size(); ++f) {
        pugi::xml_node graphic = AddStyle(styles, ("Frame" + std::to_string(f)).c_str(), "graphic")
                                     .append_child("style:graphic-properties");
        graphic.append_attribute("draw:stroke").set_value("none");
        if (fills[f].isEmpty()) {
            graphic.append_attribute("draw:fill").set_value("none");
        } else {
            graphic.append_attribute("draw:fill").set_value("solid");
            SetAttribute(graphic, "draw:fill-color", fills[f]);
        }
        for (const char* side :
             {"fo:padding-top", "fo:padding-bottom", "fo:padding-left", "fo:padding-right"})
            SetAttribute(graphic, side, Points(FramePadding));
        graphic.append_attribute("draw:auto-grow-height").set_value("false");
        graphic.append_attribute("draw:auto-grow-width").set_value("false");
        graphic.append_attribute("draw:textarea-vertical-align").set_value("top");
        graphic.append_attribute("draw:fit-to-size").set_value("false");
        graphic.append_attribute("style:shrink-to-fit").set_value("true");
        graphic.append_attribute("fo:wrap-option").set_value("wrap");
    }
    // Notes is the presentation style of the notes frames, Picture that of the TOWS image, and
    // Page the style every draw:page names.
    AddStyle(styles, "Notes", "presentation")
        .append_child("style:graphic-properties")
        .append_attribute("draw:fill")
        .set_value("none");
    pugi::xml_node picture =
        AddStyle(styles, "Picture", "graphic").append_child("style:graphic-properties");
    picture.append_attribute("draw:stroke").set_value("none");
    picture.append_attribute("draw:fill").set_value("none");
    pugi::xml_node page =
        AddStyle(styles, "Page", "drawing-page").append_child("style:drawing-page-properties");
    page.append_attribute("presentation:background-visible").set_value("true");
    page.append_attribute("presentation:background-objects-visible").set_value("true");
}

void SetRect(pugi::xml_node node, const QRectF& rect) {
    SetAttribute(node, "svg:x", Points(rect.x()));
    SetAttribute(node, "svg:y", Points(rect.y()));
    SetAttribute(node, "svg:width", Points(rect.width()));
    SetAttribute(node, "svg:height", Points(rect.height()));
}

// A size override wraps the text in a TSize span. The suffix span sits inside that span, so it
// takes the same size and only changes colour.
void AddParagraph(pugi::xml_node box, const TParagraph& paragraph) {
    pugi::xml_node p = box.append_child("text:p");
    p.append_attribute("text:style-name").set_value(Info(paragraph.Look).Style);
    pugi::xml_node into = p;
    if (paragraph.Points > 0) {
        into = p.append_child("text:span");
        SetAttribute(into, "text:style-name",
                     QStringLiteral("TSize") + QString::number(paragraph.Points));
    }
    AppendText(into, paragraph.Text);
    if (!paragraph.After.isEmpty()) {
        pugi::xml_node after = into.append_child("text:span");
        after.append_attribute("text:style-name").set_value("TQuiet");
        AppendText(after, paragraph.After);
    }
}

// Pages are named page1, page2 and so on, and each uses the Default master defined in StylesXml.
// An empty frame still gets one empty paragraph.
QByteArray ContentXml(const std::vector<TSlide>& slides) {
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("office:document-content");
    AddNamespaces(root);
    AddFontFaces(root);
    const QStringList fills = Fills(slides);
    AddContentStyles(root.append_child("office:automatic-styles"), slides, fills);
    pugi::xml_node presentation =
        root.append_child("office:body").append_child("office:presentation");
    int number = 0;
    for (const TSlide& slide : slides) {
        ++number;
        pugi::xml_node page = presentation.append_child("draw:page");
        SetAttribute(page, "draw:name", QStringLiteral("page%1").arg(number));
        page.append_attribute("draw:style-name").set_value("Page");
        page.append_attribute("draw:master-page-name").set_value("Default");
        for (const TFrame& frame : slide.Frames) {
            pugi::xml_node drawn = page.append_child("draw:frame");
            SetAttribute(drawn, "draw:style-name", FrameStyle(fills, frame.Fill));
            drawn.append_attribute("draw:name").set_value(frame.Name);
            SetRect(drawn, frame.Rect);
            pugi::xml_node box = drawn.append_child("draw:text-box");
            for (const TParagraph& paragraph : frame.Paragraphs)
                AddParagraph(box, paragraph);
            if (frame.Paragraphs.empty())
                box.append_child("text:p");
        }
        // The picture's frame comes after the slide's text frames, so it is drawn above them.
        if (!slide.Picture.isEmpty()) {
            pugi::xml_node drawn = page.append_child("draw:frame");
            drawn.append_attribute("draw:style-name").set_value("Picture");
            drawn.append_attribute("draw:name").set_value("Picture");
            SetRect(drawn, slide.PictureRect);
            pugi::xml_node image = drawn.append_child("draw:image");
            SetAttribute(image, "xlink:href", slide.Picture);
            image.append_attribute("xlink:type").set_value("simple");
            image.append_attribute("xlink:show").set_value("embed");
            image.append_attribute("xlink:actuate").set_value("onLoad");
        }
        // Only slides with notes get a notes element; each note is one paragraph.
        if (!slide.Notes.isEmpty()) {
            pugi::xml_node notes = page.append_child("presentation:notes");
            // A frame of the notes class and a presentation style is what
            // the suite takes for the notes, and writes as PowerPoint's.
            pugi::xml_node drawn = notes.append_child("draw:frame");
            drawn.append_attribute("presentation:style-name").set_value("Notes");
            drawn.append_attribute("draw:layer").set_value("layout");
            drawn.append_attribute("presentation:class").set_value("notes");
            drawn.append_attribute("presentation:placeholder").set_value("false");
            SetRect(drawn, NotesRect);
            pugi::xml_node box = drawn.append_child("draw:text-box");
            for (const QString& note : slide.Notes)
                AppendText(box.append_child("text:p"), note);
        }
    }
    // Raw formatting adds no indentation or line breaks between elements.
    return XmlBytes(document, pugi::format_raw);
}

// The slide layout is 960 by 540 with zero margins, and the Default master has a white background.
// The notes pages are A4 portrait, with a thumbnail 475.3 wide and 475.3 × 540 / 960 ≈ 267.3 tall
// at y 60, which ends above the notes frame at 400.
QByteArray StylesXml() {
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("office:document-styles");
    AddNamespaces(root);
    AddFontFaces(root);
    // The suite takes the size of the pages only from styles that have
    // common styles, even none.
    root.append_child("office:styles");
    pugi::xml_node automatic = root.append_child("office:automatic-styles");
    pugi::xml_node layout = automatic.append_child("style:page-layout");
    layout.append_attribute("style:name").set_value("Layout");
    pugi::xml_node properties = layout.append_child("style:page-layout-properties");
    for (const char* side :
         {"fo:margin-top", "fo:margin-bottom", "fo:margin-left", "fo:margin-right"})
        properties.append_attribute(side).set_value("0pt");
    SetAttribute(properties, "fo:page-width", Points(SlideWidth));
    SetAttribute(properties, "fo:page-height", Points(SlideHeight));
    properties.append_attribute("style:print-orientation").set_value("landscape");
    pugi::xml_node background = AddStyle(automatic, "Background", "drawing-page")
                                    .append_child("style:drawing-page-properties");
    background.append_attribute("draw:fill").set_value("solid");
    background.append_attribute("draw:fill-color").set_value("#ffffff");
    pugi::xml_node notesLayout = automatic.append_child("style:page-layout");
    notesLayout.append_attribute("style:name").set_value("NotesLayout");
    pugi::xml_node notesProperties = notesLayout.append_child("style:page-layout-properties");
    SetAttribute(notesProperties, "fo:page-width", Points(NotesWidth));
    SetAttribute(notesProperties, "fo:page-height", Points(NotesHeight));
    notesProperties.append_attribute("style:print-orientation").set_value("portrait");
    pugi::xml_node master =
        root.append_child("office:master-styles").append_child("style:master-page");
    master.append_attribute("style:name").set_value("Default");
    master.append_attribute("style:page-layout-name").set_value("Layout");
    master.append_attribute("draw:style-name").set_value("Background");
    // The notes pages: the slide above, the notes below.
    pugi::xml_node notes = master.append_child("presentation:notes");
    notes.append_attribute("style:page-layout-name").set_value("NotesLayout");
    pugi::xml_node thumbnail = notes.append_child("draw:page-thumbnail");
    thumbnail.append_attribute("presentation:class").set_value("page");
    SetRect(thumbnail, QRectF(NotesRect.left(), 60, NotesRect.width(),
                              NotesRect.width() * SlideHeight / SlideWidth));
    pugi::xml_node placeholder = notes.append_child("draw:frame");
    placeholder.append_attribute("presentation:class").set_value("notes");
    placeholder.append_attribute("presentation:placeholder").set_value("true");
    SetRect(placeholder, NotesRect);
    placeholder.append_child("draw:text-box");
    return XmlBytes(document, pugi::format_raw);
}

QByteArray MetaXml(const QString& title) {
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("office:document-meta");
    AddNamespaces(root);
    pugi::xml_node meta = root.append_child("office:meta");
    // Goes through AppendText, so blank runs and control characters in the title are handled as in
    // the slides.
    AppendText(meta.append_child("dc:title"), title);
    return XmlBytes(document, pugi::format_raw);
}

// Lists the root "/" with the presentation type, then the three XML parts and each picture as
// image/png.
QByteArray ManifestXml(const std::vector<TArchiveEntry>& pictures) {
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("manifest:manifest");
    root.append_attribute("xmlns:manifest")
        .set_value("urn:oasis:names:tc:opendocument:xmlns:manifest:1.0");
    root.append_attribute("manifest:version").set_value("1.3");
    const auto entry = [&root](const QString& path, const char* type) {
        pugi::xml_node file = root.append_child("manifest:file-entry");
        SetAttribute(file, "manifest:full-path", path);
        file.append_attribute("manifest:media-type").set_value(type);
    };
    entry(QStringLiteral("/"), PresentationType);
    // The last child is the "/" entry just added, which carries the version as well.
    root.last_child().append_attribute("manifest:version").set_value("1.3");
    for (const char* part : {"content.xml", "styles.xml", "meta.xml"})
        entry(QString::fromLatin1(part), "text/xml");
    for (const TArchiveEntry& picture : pictures)
        entry(picture.Name, "image/png");
    return XmlBytes(document, pugi::format_raw);
}

} // namespace

// A 1-based position in SlidesExtensions, compared without case: odp gives 1, pptx 2, pdf 3. Any
// other suffix gives 0, since indexOf returns −1.
int SlidesFormatOf(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    return static_cast<int>(SlidesExtensions().indexOf(suffix)) + 1;
}

QStringList SlidesExtensions() {
    return {QStringLiteral("odp"), QStringLiteral("pptx"), QStringLiteral("pdf")};
}

QStringList SlidesFilters() {
    return {QStringLiteral("OpenDocument Presentation (*.odp)"),
            QStringLiteral("PowerPoint Presentation (*.pptx)"),
            QStringLiteral("Portable Document Format (*.pdf)")};
}

// Pictures are read after Make, which fills them. The entries go in order: mimetype first, then
// the XML parts, the pictures and the manifest last.
QByteArray BuildSlides(const TProject& project, const std::function<void()>& checkpoint) {
    TSlidesMaker maker(project, checkpoint);
    const std::vector<TSlide> slides = maker.Make();
    std::vector<TArchiveEntry> entries{
        {QStringLiteral("mimetype"), PresentationType, {}},
        {QStringLiteral("content.xml"), ContentXml(slides), {}},
        {QStringLiteral("styles.xml"), StylesXml(), {}},
        {QStringLiteral("meta.xml"), MetaXml(project.Title), {}},
    };
    const std::vector<TArchiveEntry>& pictures = maker.Pictures();
    entries.insert(entries.end(), pictures.begin(), pictures.end());
    entries.push_back({QStringLiteral("META-INF/manifest.xml"), ManifestXml(pictures), {}});
    return ZipArchive(entries);
}

// The extension is checked before anything is built, so an unknown target fails at once.
// whileWaiting serves as the checkpoint while building, and status and conversionBegun are only
// passed on to the conversion.
void ExportSlides(const TProject& project, const QString& target,
                  const std::function<void(int statusId)>& status,
                  const std::function<void()>& whileWaiting,
                  const std::function<void()>& conversionBegun) {
    const int format = SlidesFormatOf(target);
    if (format == 0)
        throw EStorageError(FillTemplate(LoadStr(StrSlidesExtension),
                                         SlidesExtensions().join(QStringLiteral(", "))));
    const QByteArray package = BuildSlides(project, whileWaiting);
    // An odp target gets the package itself, written atomically.
    if (format == 1) {
        WriteFileAtomically(target, package);
        return;
    }
    // The office suite's conversion filters, in SlidesExtensions order after odp: format 2 (pptx)
    // takes index 0, and format 3 (pdf) index 1.
    static const char* const filters[] = {"Impress MS PowerPoint 2007 XML", "impress_pdf_Export"};
    ConvertPackage(package, QStringLiteral("slides-XXXXXX.odp"), target,
                   QString::fromLatin1(filters[format - 2]), project.Title, status, whileWaiting,
                   conversionBegun);
}
