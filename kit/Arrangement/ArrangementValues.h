#pragma once

#include "kit/Link/Identifiers.h"

#include <QHash>
#include <QList>
#include <QLocale>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <array>
#include <optional>
#include <variant>

namespace kit {

struct ScreenID {
    QString text;
    bool operator==(const ScreenID&) const = default;
};

inline size_t qHash(const ScreenID& id, size_t seed = 0) { return ::qHash(id.text, seed); }

enum class DeviceAvailability { available, offline, inputUnavailable };

enum class ScreenEdge { right, left, below, above };

// A screen is shown either under its own name or as "Display N".
struct ScreenLabel {
    std::variant<QString, qint64> value;

    static ScreenLabel named(QString name) { return ScreenLabel{std::move(name)}; }
    static ScreenLabel numbered(qint64 number) { return ScreenLabel{number}; }
    bool isNamed() const { return std::holds_alternative<QString>(value); }
    QString name() const { return isNamed() ? std::get<QString>(value) : QString(); }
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
    bool operator==(const Screen&) const = default;

    // The physical diagonal of the frame.
    double diagonalInches() const;
    // "27.0″": one decimal, for the locale.
    static QString diagonalText(double inches, const QLocale& locale);
    // "27.0″ · 597 × 336 mm · <resolution>".
    QString sizeSummary(const QString& resolution, const QLocale& locale) const;
};

struct ArrangedScreen {
    Screen screen;
    ScreenLabel label = ScreenLabel::numbered(1);
    DeviceAvailability availability = DeviceAvailability::available;
    bool disconnected = false;
    bool operator==(const ArrangedScreen&) const = default;
};

struct ArrangedDevice {
    NodeID id;
    QString name;
    DeviceAvailability availability = DeviceAvailability::available;
    QList<ScreenID> screenIDs;  // in the arrangement's order
    // A device with two or more screens is drawn as a captioned frame around them.
    bool isFramed = false;
    bool operator==(const ArrangedDevice&) const = default;
};

// A member as the arrangement slice reports it.
struct ArrangementMember {
    NodeID id;
    QString name;
    DeviceAvailability availability = DeviceAvailability::available;
    bool operator==(const ArrangementMember&) const = default;
};

// The arrangement slice: every member and every screen the node knows. Each screen's
// availability is its member's.
struct ArrangementState {
    QList<ArrangementMember> members;
    QList<ArrangedScreen> screens;
    bool operator==(const ArrangementState&) const = default;
};

// Canvas coordinates are millimetres; view coordinates are points. Exact comparison.
struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

// Maps a canvas point to the view point canvas × scale + offset.
struct Viewport {
    double scale = 1;
    QPointF offset;
    double fitScale = 1;  // the scale of the fitted view, the 100 % of the zoom

    QRectF toView(const QRectF& canvas) const;
    QPointF toView(QPointF canvas) const;
    QPointF toCanvas(QPointF view) const;
    // The canvas rectangle a view of this size shows.
    QRectF visibleRect(QSizeF viewSize) const;
    // Positive, finite scales and a finite offset: the only viewports worth keeping.
    bool isUsable() const;
    // The viewport that centres `bounds` in `viewSize` `margin` points away from the edges; none
    // for a null, empty or non-finite rectangle or view.
    static std::optional<Viewport> fitting(const QRectF& bounds, QSizeF viewSize, double margin);

    bool operator==(const Viewport& o) const
    {
        return scale == o.scale && offset.x() == o.offset.x() && offset.y() == o.offset.y()
               && fitScale == o.fitScale;
    }
};

enum class ResizeCorner { topLeft, topRight, bottomLeft, bottomRight };

inline constexpr std::array<ResizeCorner, 4> allResizeCorners{
    ResizeCorner::topLeft, ResizeCorner::topRight, ResizeCorner::bottomLeft, ResizeCorner::bottomRight};

QPointF cornerPoint(ResizeCorner corner, const QRectF& rect);
ResizeCorner oppositeCorner(ResizeCorner corner);

// A screen or a device of the arrangement: what is selected, hit or dragged.
struct ArrangementItem {
    enum class Kind { screen, device };
    Kind kind = Kind::screen;
    QString id;

    static ArrangementItem screen(const ScreenID& s) { return {Kind::screen, s.text}; }
    static ArrangementItem device(const NodeID& d) { return {Kind::device, d.text}; }
    std::optional<ScreenID> screenID() const
    {
        return kind == Kind::screen ? std::optional(ScreenID{id}) : std::nullopt;
    }
    std::optional<NodeID> deviceID() const
    {
        return kind == Kind::device ? std::optional(NodeID{id}) : std::nullopt;
    }
    bool isScreen(const ScreenID& s) const { return kind == Kind::screen && id == s.text; }
    bool isDevice(const NodeID& d) const { return kind == Kind::device && id == d.text; }
    bool operator==(const ArrangementItem&) const = default;
};

using ArrangementSelection = ArrangementItem;
using ArrangementHit = ArrangementItem;
using DragSubject = ArrangementItem;

// What a press landed on, as the selection logic saw it.
struct CanvasPress {
    enum class Kind { background, screen, device };
    Kind kind = Kind::background;
    QString id;

    static CanvasPress background() { return {}; }
    static CanvasPress screen(const ScreenID& s) { return {Kind::screen, s.text}; }
    static CanvasPress device(const NodeID& d) { return {Kind::device, d.text}; }
    bool operator==(const CanvasPress&) const = default;
};

struct ArrangementDrag {
    DragSubject subject;
    bool operator==(const ArrangementDrag&) const = default;
};

// One stretch of one edge of a screen, in canvas units along the edge; no target: a wall.
struct CrossingRun {
    ScreenEdge edge = ScreenEdge::right;
    double start = 0;
    double end = 0;
    std::optional<ScreenID> target;
    bool operator==(const CrossingRun&) const = default;
};

struct CrossingTarget {
    ScreenID screen;
    ScreenEdge edge = ScreenEdge::right;  // of the screen crossed from
    bool operator==(const CrossingTarget&) const = default;
};

// The crossings of one screen, as the node is asked to preview them.
struct CrossingPreviewRequest {
    ScreenID screen;
    QList<CrossingRun> runs;
    bool operator==(const CrossingPreviewRequest&) const = default;
};

struct ZarpWedge {
    double baseStart = 0;
    double baseEnd = 0;
    double apexAlong = 0;
    double apexDepth = 0;
    bool fadesToEnd = false;
    bool operator==(const ZarpWedge&) const = default;
};

// The painted shape of a crossing run: a band standing out from the edge and tapered ears.
struct ZarpZone {
    double start = 0;
    double end = 0;
    double depth = 0;
    bool wedgesOnly = false;
    QList<ZarpWedge> wedges;

    ZarpZone() = default;
    explicit ZarpZone(const CrossingRun& run);
    bool operator==(const ZarpZone&) const = default;
};

}  // namespace kit
