/*
 * Builds the shared screen look: a title band widget, colour-contrast helpers and a proxy style.
 * ContrastRatio is the measure the other helpers rest on. ReadableLinkColour and IndicatorEdge
 * each step a mix toward a stronger colour until it clears a ratio, and fall back to the text
 * colour when no step does. TReadableStyle calls IndicatorEdge each time it draws a check box,
 * radio button or item-view check, so the ring follows the palette that option carries. The free
 * functions keep no state between calls.
 */
#include "workspace/UntScreenLook.h"

#include "workspace/UntElidedLabel.h"

#include <QAbstractItemView>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleOption>
#include <algorithm>
#include <cmath>

// The margin is an empty label fixed at 20 pixels, so the title starts indented. The title label
// gets stretch factor 1 and takes the rest of the width. Both are children of the band.
QFrame* NewTitleBand(QWidget* parent, TElidedLabel** title) {
    auto* band = new QFrame(parent);
    band->setFrameStyle(QFrame::Panel | QFrame::Raised);
    band->setLineWidth(1);
    band->setAutoFillBackground(true);
    band->setBackgroundRole(QPalette::Highlight);
    auto* layout = new QHBoxLayout(band);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    auto* margin = new QLabel(band);
    margin->setFixedWidth(20);
    auto* label = new TElidedLabel(band);
    label->setObjectName(QStringLiteral("LbTitle"));
    label->setForegroundRole(QPalette::HighlightedText);
    QFont font = label->font();
    font.setBold(true);
    font.setPixelSize(13);
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(margin);
    layout->addWidget(label, 1);
    *title = label;
    return band;
}

bool IsDarkPalette(const QPalette& palette) {
    // Compares lightness instead of reading a theme setting: a palette counts as dark when its
    // base is darker than its text.
    return palette.color(QPalette::Base).lightness() < palette.color(QPalette::Text).lightness();
}

double ContrastRatio(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& colour) {
        const auto channel = [](double value) {
            // Linearises one sRGB channel in the range 0 to 1, as WCAG relative luminance does;
            // the three channels are then weighted and summed.
            return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
               0.0722 * channel(colour.blueF());
    };
    const double first = luminance(a);
    const double second = luminance(b);
    // The larger luminance always goes on top, so the order of a and b does not matter. White
    // against black gives (1 + 0.05) / (0 + 0.05) = 21; equal colours give 1.
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QColor ReadableLinkColour(const QPalette& palette) {
    const QColor link = palette.color(QPalette::Link);
    const QColor base = palette.color(QPalette::Base);
    const QColor text = palette.color(QPalette::Text);
    // The text itself reads, or no colour of the palette does.
    for (int step = 0; step <= 10; ++step) {
        // Eleven mixes run from the link colour at step 0 to the text colour at step 10; step 3 is
        // 30% of the way toward the text. The first mix that reaches 4.5:1 on the base is
        // returned, so the link keeps as much of its own hue as possible.
        const double part = step / 10.0;
        const QColor mixed = QColor::fromRgbF(
            static_cast<float>(link.redF() + (text.redF() - link.redF()) * part),
            static_cast<float>(link.greenF() + (text.greenF() - link.greenF()) * part),
            static_cast<float>(link.blueF() + (text.blueF() - link.blueF()) * part));
        if (ContrastRatio(mixed, base) >= 4.5)
            return mixed;
    }
    // Reached only when even the pure text colour stays under 4.5:1 on the base.
    return text;
}

void KeepSelectionVisible(QAbstractItemView* view) {
    QPalette palette = view->palette();
    // Copies the active selection colours into the inactive group, so an unfocused list draws its
    // selection as it does when focused.
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    view->setPalette(palette);
}

namespace {

// The text colour of the palette mixed into its window colour, no more than
// it takes to stand out from the window and the lists at 3:1, with a margin
// for the pixels that smoothing blends with what is behind.
QColor IndicatorEdge(const QPalette& palette) {
    const QColor text = palette.color(QPalette::WindowText);
    const QColor window = palette.color(QPalette::Window);
    const QColor base = palette.color(QPalette::Base);
    // Tries 40% to 95% text in steps of 5, using integer arithmetic per channel. With black text
    // on a 255 window, 40% gives (0·40 + 255·60) / 100 = 153. The edge must clear 3.5:1 against
    // both window and base.
    for (int share = 40; share < 100; share += 5) {
        const auto mix = [share](int a, int b) {
            return (a * share + b * (100 - share)) / 100;
        };
        const QColor edge(mix(text.red(), window.red()), mix(text.green(), window.green()),
                          mix(text.blue(), window.blue()));
        if (ContrastRatio(edge, window) >= 3.5 && ContrastRatio(edge, base) >= 3.5)
            return edge;
    }
    return text;
}

class TReadableStyle : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        // The base style paints the indicator first, and the ring is drawn on top of it.
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        const bool radio = element == PE_IndicatorRadioButton;
        if (!radio && element != PE_IndicatorCheckBox && element != PE_IndicatorItemViewItemCheck)
            return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setBrush(Qt::NoBrush);
        // Wide enough that smoothing leaves whole pixels of the colour.
        painter->setPen(QPen(IndicatorEdge(option->palette), 1.5));
        // The rectangle is inset by half of the 1.5 pen width, so the stroke's outer edge lies on
        // the option rectangle and nothing spills outside it.
        const QRectF edge = QRectF(option->rect).adjusted(0.75, 0.75, -0.75, -0.75);
        if (radio)
            painter->drawEllipse(edge);
        else
            painter->drawRoundedRect(edge, 1.5, 1.5);
        // Restoring the painter keeps the pen, brush and antialiasing settings from leaking into
        // later drawing.
        painter->restore();
    }
};

} // namespace

QStyle* NewReadableStyle() {
    // The style is created without a parent, so the caller owns it.
    return new TReadableStyle;
}
