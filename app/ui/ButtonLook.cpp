#include "ui/ButtonLook.h"

#include "Appearance.h"
#include "StatusCard/StatusColors.h"

#include <QApplication>
#include <QHash>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>

#include <cmath>
#include <map>
#include <tuple>

namespace ui {

namespace {

// Normal-size text needs this much contrast against what it is painted on.
constexpr qreal titleContrast = 4.5;

QPalette inherited(const QWidget* widget)
{
    return widget->parentWidget() ? widget->parentWidget()->palette() : QApplication::palette();
}

void setEnabledColors(QPushButton* button, QPalette::ColorRole role, const QColor& active,
                      const QColor& inactive)
{
    QPalette p = button->palette();
    p.setColor(QPalette::Active, role, active);
    p.setColor(QPalette::Inactive, role, inactive);
    if (p != button->palette())
        button->setPalette(p);
}

qreal luminance(const QColor& c)
{
    const auto channel = [](qreal v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

qreal contrast(qreal luminanceA, qreal luminanceB)
{
    const auto [darker, lighter] = std::minmax(luminanceA, luminanceB);
    return (lighter + 0.05) / (darker + 0.05);
}

// The least contrast `text` has on the face the button's style paints from `fill`, at rest and
// under the pointer.
qreal faceContrast(const QPushButton* button, const QColor& fill, const QColor& text)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.rect = QRect(0, 0, 64, 28);
    option.palette.setColor(QPalette::Button, fill);
    QImage face(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
    const qreal textLuminance = luminance(text);
    // A face has few colours, and each luminance costs three powers.
    QHash<QRgb, qreal> contrastOf;
    qreal least = std::numeric_limits<qreal>::max();
    for (const bool hovered : {false, true}) {
        option.state.setFlag(QStyle::State_MouseOver, hovered);
        face.fill(Qt::transparent);
        QPainter painter(&face);
        button->style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter, button);
        painter.end();
        // Inside the frame, where the title goes.
        const QRect inside = option.rect.adjusted(4, 4, -4, -4);
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(face.constScanLine(y));
            for (int x = inside.left(); x <= inside.right(); ++x) {
                auto known = contrastOf.constFind(row[x]);
                if (known == contrastOf.cend())
                    known =
                        contrastOf.insert(row[x], contrast(luminance(face.pixelColor(x, y)), textLuminance));
                least = std::min(least, *known);
            }
        }
    }
    return least;
}

// The style may paint a face lighter than the colour it is given (Fusion lightens, fades and
// shades it): the fill is moved away from the title's colour until the face as painted holds
// the title at normal text contrast. Painting and measuring faces takes tens of milliseconds,
// and every prominent button of a style asks with the same few colours, so the answers are kept.
QColor fillHoldingTitle(const QPushButton* button, QColor fill, const QColor& text)
{
    using Key = std::tuple<QString, bool, QRgb, QRgb>;
    static std::map<Key, QColor> known;
    const Key key{button->style()->name(), button->isEnabled(), fill.rgba(), text.rgba()};
    if (const auto it = known.find(key); it != known.end())
        return it->second;
    const bool lightText = luminance(text) > luminance(fill);
    for (int step = 0; step < 32 && faceContrast(button, fill, text) < titleContrast; ++step)
        fill = lightText ? fill.darker(108) : fill.lighter(108);
    known.emplace(key, fill);
    return fill;
}

}  // namespace

void makeProminent(QPushButton* button)
{
    button->setDefault(false);
    button->setAutoDefault(false);
    Appearance::follow(button, [button] {
        const QPalette from = inherited(button);
        const QColor activeText = from.color(QPalette::Active, QPalette::HighlightedText);
        const QColor inactiveText = from.color(QPalette::Inactive, QPalette::HighlightedText);
        setEnabledColors(
            button, QPalette::Button,
            fillHoldingTitle(button, from.color(QPalette::Active, QPalette::Highlight), activeText),
            fillHoldingTitle(button, from.color(QPalette::Inactive, QPalette::Highlight), inactiveText));
        setEnabledColors(button, QPalette::ButtonText, activeText, inactiveText);
    });
}

void makeDestructive(QPushButton* button)
{
    Appearance::follow(button, [button] {
        const QColor red = StatusColors::error().resolve(Appearance::isDark(button));
        setEnabledColors(button, QPalette::ButtonText, red, red);
    });
}

}  // namespace ui
