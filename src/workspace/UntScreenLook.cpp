#include "workspace/UntScreenLook.h"

#include "workspace/UntElidedLabel.h"

#include <QAbstractItemView>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <algorithm>
#include <cmath>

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
    return palette.color(QPalette::Base).lightness() < palette.color(QPalette::Text).lightness();
}

double ContrastRatio(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& colour) {
        const auto channel = [](double value) {
            return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
               0.0722 * channel(colour.blueF());
    };
    const double first = luminance(a);
    const double second = luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QColor ReadableLinkColour(const QPalette& palette) {
    const QColor link = palette.color(QPalette::Link);
    const QColor base = palette.color(QPalette::Base);
    const QColor text = palette.color(QPalette::Text);
    // The text itself reads, or no colour of the palette does.
    for (int step = 0; step <= 10; ++step) {
        const double part = step / 10.0;
        const QColor mixed = QColor::fromRgbF(
            static_cast<float>(link.redF() + (text.redF() - link.redF()) * part),
            static_cast<float>(link.greenF() + (text.greenF() - link.greenF()) * part),
            static_cast<float>(link.blueF() + (text.blueF() - link.blueF()) * part));
        if (ContrastRatio(mixed, base) >= 4.5)
            return mixed;
    }
    return text;
}

void KeepSelectionVisible(QAbstractItemView* view) {
    QPalette palette = view->palette();
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    view->setPalette(palette);
}
