/*
 * Describes a screen as plain values, from its physical frame to the label and availability it is
 * shown with. ArrangedScreen wraps a Screen, and equality goes member by member through both.
 */
#pragma once

#include "Identifiers.h"

#include <QHash>
#include <QRectF>
#include <QString>
#include <optional>
#include <variant>

namespace kit {

struct ScreenID {
    QString text;
    bool operator==(const ScreenID&) const = default;
};

// Hashes just the text, the one member equality compares, so equal IDs always get equal hashes.
inline size_t qHash(const ScreenID& id, size_t seed = 0) { return ::qHash(id.text, seed); }

enum class DeviceAvailability { available, offline, inputUnavailable };

enum class ScreenEdge { right, left, below, above };

// A screen is shown either under its own name or as "Display N".
struct ScreenLabel {
    // A default-constructed label holds the first alternative, an empty name, and so counts as
    // named.
    std::variant<QString, qint64> value;

    static ScreenLabel named(QString name) { return ScreenLabel{std::move(name)}; }
    static ScreenLabel numbered(qint64 number) { return ScreenLabel{number}; }
    bool isNamed() const { return std::holds_alternative<QString>(value); }
    QString name() const { return isNamed() ? std::get<QString>(value) : QString(); }
    // Zero stands in for a named label; ask isNamed() first, since numbered(0) returns the same.
    qint64 number() const { return isNamed() ? 0 : std::get<qint64>(value); }
    bool operator==(const ScreenLabel&) const = default;
};

struct ScreenGeometry {
    double width = 0;
    double height = 0;
    bool hasMenuBar = false;
    bool operator==(const ScreenGeometry&) const = default;
};

// Raw values on the wire: "Manual", "Reported", "Assumed".
enum class ScreenSizeSource { manual, reported, assumed };

struct Screen {
    ScreenID id;
    NodeID deviceID;
    QRectF frame;  // on the arrangement, in millimetres; y grows downward
    std::optional<quint32> pixelWidth;
    std::optional<quint32> pixelHeight;
    std::optional<ScreenGeometry> geometry;
    ScreenSizeSource sizeSource = ScreenSizeSource::assumed;
    // QRectF compares approximately, so frames that differ by tiny rounding errors count as equal.
    bool operator==(const Screen&) const = default;
};

struct ArrangedScreen {
    Screen screen;
    ScreenLabel label = ScreenLabel::numbered(1);
    DeviceAvailability availability = DeviceAvailability::available;
    bool disconnected = false;
    bool operator==(const ArrangedScreen&) const = default;
};

}  // namespace kit
