/*
 * Maps values of the arrangement model to the strings the user reads. Fixed words come from L10n,
 * while names go through ui::nodeText(). Functions returning an optional use nullopt for "nothing
 * to say", which lets callers leave a part out. resolution() builds each side through dimension(),
 * which picks one source and rounds fractional ones with roundedPixels().
 */
#include "Arrangement/ArrangementTexts.h"

#include "L10n.h"
#include "ui/NodeText.h"

#include <cmath>

namespace ArrangementTexts {

std::optional<QString> badge(kit::DeviceAvailability availability)
{
    switch (availability) {
    case kit::DeviceAvailability::available:
        return std::nullopt;
    case kit::DeviceAvailability::offline:
        return L10n::text(u"arrangement.badge.offline");
    case kit::DeviceAvailability::inputUnavailable:
        return L10n::text(u"arrangement.badge.inputUnavailable");
    }
    // Reached only by a value outside the enumerators, which gets no badge, just like available.
    return std::nullopt;
}

std::optional<QString> badge(const kit::ArrangedScreen& screen)
{
    // Disconnection hides the availability, so a screen carries one badge at most.
    if (screen.disconnected)
        return L10n::text(u"arrangement.badge.disconnected");
    return badge(screen.availability);
}

QString deviceName(const kit::ArrangedDevice& device) { return ui::nodeText(device.name); }

QString screenLabel(const kit::ScreenLabel& label)
{
    if (label.isNamed())
        return ui::nodeText(label.name());
    return L10n::format(u"arrangement.screen.numbered", {label.number()});
}

QString screenTitle(const kit::ArrangedScreen& screen, const kit::ArrangedDevice* device)
{
    const QString label = screenLabel(screen.label);
    return device ? label + QStringLiteral(" \u00B7 ") + deviceName(*device) : label;
}

std::optional<qint64> roundedPixels(double value)
{
    // NaN and the infinities must stop here, as converting them to an integer is undefined.
    if (!std::isfinite(value))
        return std::nullopt;
    const double r = std::round(value);  // halves away from zero
    // 2^63 is exact as a double; anything at or beyond it would overflow the conversion.
    constexpr double limit = 9223372036854775808.0;
    // The range is half open: -2^63 fits a qint64 but 2^63 does not. Within it 2.5 gives 3 and
    // -2.5 gives -3.
    if (!(r >= -limit && r < limit))
        return std::nullopt;
    return static_cast<qint64>(r);
}

namespace {

// 96 pixels to an inch of 25.4 mm: a frame 508 mm wide is 20 inches and gives 1920 pixels.
constexpr double pixelsPerMillimetre = 96.0 / 25.4;

L10n::Arg dimension(std::optional<quint32> pixels, std::optional<double> geometry, double millimetres)
{
    // The first source present is final. A geometry that cannot be rounded gives the dash and does
    // not fall through to the millimetres.
    std::optional<qint64> value;
    if (pixels)
        value = static_cast<qint64>(*pixels);
    else if (geometry)
        value = roundedPixels(*geometry);
    else
        value = roundedPixels(millimetres * pixelsPerMillimetre);
    if (value)
        return L10n::Arg(*value);
    return L10n::Arg(QStringLiteral("\u2014"));
}

}  // namespace

QString resolution(const kit::Screen& screen)
{
    // Width and height pick their sources separately, so one may be a pixel count while the other
    // comes from the frame.
    const auto& g = screen.geometry;
    const L10n::Arg w = dimension(screen.pixelWidth, g ? std::optional<double>(g->width) : std::nullopt,
                                  screen.frame.width());
    const L10n::Arg h = dimension(screen.pixelHeight, g ? std::optional<double>(g->height) : std::nullopt,
                                  screen.frame.height());
    return L10n::format(u"arrangement.screen.resolution", {w, h});
}

std::optional<QString> excludedReason(const kit::ArrangedScreen& screen)
{
    // Same precedence as badge(), so the badge and the reason agree. With nullopt the inspector
    // goes on to list crossings.
    if (screen.disconnected)
        return L10n::text(u"arrangement.inspector.disconnected");
    switch (screen.availability) {
    case kit::DeviceAvailability::offline:
        return L10n::text(u"arrangement.inspector.offline");
    case kit::DeviceAvailability::inputUnavailable:
        return L10n::text(u"arrangement.inspector.inputUnavailable");
    case kit::DeviceAvailability::available:
        return std::nullopt;
    }
    return std::nullopt;
}

QString edge(kit::ScreenEdge edge)
{
    switch (edge) {
    case kit::ScreenEdge::right:
        return L10n::text(u"arrangement.edge.right");
    case kit::ScreenEdge::left:
        return L10n::text(u"arrangement.edge.left");
    case kit::ScreenEdge::below:
        return L10n::text(u"arrangement.edge.below");
    case kit::ScreenEdge::above:
        return L10n::text(u"arrangement.edge.above");
    }
    // A value outside the enumerators reads as right.
    return L10n::text(u"arrangement.edge.right");
}

}  // namespace ArrangementTexts
