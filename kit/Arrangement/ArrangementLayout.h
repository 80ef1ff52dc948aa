#pragma once

#include "kit/Arrangement/ArrangementValues.h"

#include <QSet>
#include <functional>
#include <memory>
#include <vector>

namespace kit {

// Where every screen lies, for finding the runs along its edges. Shared, immutable.
class Topology {
public:
    struct Entry {
        ScreenID screen;
        NodeID device;
        QRectF frame;
        bool disconnected = false;
        bool operator==(const Entry&) const = default;
    };

    Topology() = default;
    explicit Topology(QList<Entry> entries);
    const QList<Entry>& entries() const;
    const Entry* entry(const ScreenID& id) const;
    // Visits the screens with an edge facing `edge` whose line lies within `tolerance` of
    // `across`: for a right edge the left edges near it, and so on.
    void facing(ScreenEdge edge, double across, double tolerance,
                const std::function<void(const Entry&)>& visit) const;
    bool operator==(const Topology& o) const;

private:
    struct Data;
    std::shared_ptr<const Data> d_;
};

// The arrangement as the canvas shows it: members with their screens, in the node's order.
// Immutable and shared, so copies are cheap.
class ArrangementLayout {
public:
    ArrangementLayout();
    explicit ArrangementLayout(ArrangementState state);

    const QList<ArrangedScreen>& screens() const;
    const QList<ArrangedDevice>& devices() const;
    // The union of every screen's frame; the null rectangle without screens.
    QRectF bounds() const;
    // The union of one device's screens; null for an unknown device or one without screens.
    QRectF bounds(const NodeID& device) const;
    // Lookups; null when the id is not in the layout.
    const ArrangedScreen* screen(const ScreenID& id) const;
    const ArrangedDevice* device(const NodeID& id) const;

    // What dragging the screen moves: the screen, or its whole device when the device is
    // offline (its screens move together); none for an unknown screen.
    std::optional<DragSubject> dragSubject(const ScreenID& screen) const;
    // The screens a drag of `subject` moves, in layout order.
    QList<ScreenID> screensMovedBy(const DragSubject& subject) const;

    const Topology& topology() const;
    // Devices whose screens take no part in crossings: offline or without input access.
    const QSet<NodeID>& excludedDevices() const;
    // The runs along one screen's edges, as CrossingPreview::runs() finds them with this
    // layout's topology and exclusions; worked out once per layout and screen, when first
    // asked for. None for an unknown screen.
    const QList<CrossingRun>& runs(const ScreenID& screen) const;
    // The runs of one screen; none for an unknown screen.
    std::optional<CrossingPreviewRequest> crossingPreview(const ScreenID& screen) const;
    // The screens the pointer reaches from `screen`, by edge order then along each edge; one
    // entry per screen and edge.
    QList<CrossingTarget> crossingTargets(const ScreenID& screen) const;

    const ArrangementState& state() const;
    // The same layout with some screens' frames replaced (unknown ids are ignored).
    ArrangementLayout withFrames(const QHash<ScreenID, QRectF>& frames) const;

    bool operator==(const ArrangementLayout& o) const;

private:
    struct Data;
    std::shared_ptr<const Data> d_;
};

// The drawing and hit order: the node's order, with the devices and screens pressed last
// brought to the front.
struct ArrangementOrder {
    QStringList raisedDevices;  // most recently raised last
    QStringList raisedScreens;

    void raise(const NodeID& device, const std::optional<ScreenID>& screen);
    // First drawn first.
    QList<NodeID> deviceIDs(const ArrangementLayout& layout) const;
    // Grouped by device in deviceIDs() order; within a device, raised screens last.
    QList<ScreenID> screenIDs(const ArrangementLayout& layout) const;
    // Screens always win over frames (they are drawn over every frame); among each, the one
    // drawn last wins. A rectangle function returns none for items that cannot be hit.
    std::optional<ArrangementHit>
    hit(QPointF point, const ArrangementLayout& layout,
        const std::function<std::optional<QRectF>(const ScreenID&)>& screenRect,
        const std::function<std::optional<QRectF>(const NodeID&)>& frameRect) const;
    bool operator==(const ArrangementOrder&) const = default;
};

// The canvas's selection and drawing order, changed only through press and click.
struct CanvasSelection {
    std::optional<ArrangementSelection> selection;
    ArrangementOrder order;

    // A press on a screen selects it and raises it with its device; on a device frame selects
    // and raises the device; elsewhere (or on an id the layout lacks) changes nothing.
    CanvasPress press(const std::optional<ArrangementHit>& hit, const ArrangementLayout& layout);
    // A click on the background clears the selection; on a screen or device selects it.
    void click(const CanvasPress& press, Point canvasPoint, const ArrangementLayout& layout);
    bool operator==(const CanvasSelection&) const = default;
};

namespace CrossingPreview {

// Edges are joined where another screen's edge lies within this distance (mm).
inline constexpr double joinTolerance = 0.5;

// The runs along every edge of `screen`: right, left, below, above, each from its lower
// coordinate up; gaps between neighbours are walls. A screen that takes no part in crossings
// (disconnected, or of an excluded device) has walls all round; an unknown one has no runs.
QList<CrossingRun> runs(const ScreenID& screen, const Topology& topology, const QSet<NodeID>& excluding);

}  // namespace CrossingPreview

}  // namespace kit
