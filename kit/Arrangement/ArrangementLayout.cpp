/*
 * Turns an arrangement state into an indexed layout that answers lookups, and works out where the
 * pointer can cross from one screen to another. The layout constructor derives device membership,
 * bounds, exclusions and a topology of sorted edges in one go; changing frames builds a new layout
 * instead of altering the old one. Crossing runs are computed on first request by a sweep along
 * each edge of a screen, then kept in a cache that copies of the layout share under a mutex.
 * Drawing order and selection live outside the layout: they store raised ids and combine them with
 * whichever layout is passed in, so stale ids have to be tolerated.
 */
#include "kit/Arrangement/ArrangementLayout.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>

namespace kit {

// --- topology

namespace {

// One kind of edge of every screen, sorted by the edge's line, so that the edges facing one
// edge are found by a binary search rather than a scan of every screen.
struct SortedEdges {
    struct Line {
        double across;
        // Position in the entry list given to build(), so that list must keep its order for as
        // long as these lines are used.
        qsizetype entry;
    };
    std::vector<Line> lines;

    template <typename Across>
    void build(const QList<Topology::Entry>& entries, Across across)
    {
        lines.reserve(size_t(entries.size()));
        for (qsizetype i = 0; i < entries.size(); ++i)
            lines.push_back({across(entries[i].frame), i});
        // The order of equal lines is unspecified, so visitors must not rely on the order in which
        // neighbours on one line arrive.
        std::sort(lines.begin(), lines.end(),
                  [](const Line& a, const Line& b) { return a.across < b.across; });
    }
    // The entries whose edge lies within `tolerance` of `across`.
    template <typename Visit>
    void near(double across, double tolerance, Visit visit) const
    {
        // Both ends of the range are inclusive: for a line at 500 with tolerance 0.5, the search
        // starts at the first edge not below 499.5 and the loop stops after the last one not above
        // 500.5.
        auto it = std::lower_bound(lines.begin(), lines.end(), across - tolerance,
                                   [](const Line& l, double v) { return l.across < v; });
        for (; it != lines.end() && it->across <= across + tolerance; ++it)
            visit(it->entry);
    }
};

}  // namespace

struct Topology::Data {
    QList<Entry> entries;
    QHash<ScreenID, qsizetype> index;
    SortedEdges lefts, rights, tops, bottoms;
};

Topology::Topology(QList<Entry> entries)
{
    auto d = std::make_shared<Data>();
    d->entries = std::move(entries);
    // If a screen id occurs twice, the later entry replaces the earlier one in the index, though
    // both stay in the list and in the sorted edges.
    for (qsizetype i = 0; i < d->entries.size(); ++i)
        d->index.insert(d->entries[i].screen, i);
    d->lefts.build(d->entries, [](const QRectF& f) { return f.left(); });
    d->rights.build(d->entries, [](const QRectF& f) { return f.right(); });
    d->tops.build(d->entries, [](const QRectF& f) { return f.top(); });
    d->bottoms.build(d->entries, [](const QRectF& f) { return f.bottom(); });
    d_ = std::move(d);
}

void Topology::facing(ScreenEdge edge, double across, double tolerance,
                      const std::function<void(const Entry&)>& visit) const
{
    // A default-constructed topology has no data, so it visits nothing; entries() and entry()
    // handle the same case.
    if (!d_)
        return;
    const SortedEdges* sorted = nullptr;
    // Neighbours touch with opposite edges, so a right edge is looked up among the left edges, and
    // a bottom edge among the top ones.
    switch (edge) {
    case ScreenEdge::right:
        sorted = &d_->lefts;
        break;
    case ScreenEdge::left:
        sorted = &d_->rights;
        break;
    case ScreenEdge::below:
        sorted = &d_->tops;
        break;
    case ScreenEdge::above:
        sorted = &d_->bottoms;
        break;
    }
    sorted->near(across, tolerance, [&](qsizetype i) { visit(d_->entries[i]); });
}

const QList<Topology::Entry>& Topology::entries() const
{
    // Static, because the function returns a reference that must outlive the call.
    static const QList<Entry> none;
    return d_ ? d_->entries : none;
}

const Topology::Entry* Topology::entry(const ScreenID& id) const
{
    if (!d_)
        return nullptr;
    const auto it = d_->index.constFind(id);
    // The pointer leads into the shared data and holds only while some copy of this topology keeps
    // that data alive.
    return it == d_->index.cend() ? nullptr : &d_->entries[*it];
}

// Copies share their data, so the pointer test settles the common case cheaply. Otherwise the
// lists are compared in order, and a default topology equals one built from an empty list.
bool Topology::operator==(const Topology& o) const { return d_ == o.d_ || entries() == o.entries(); }

// --- layout

struct ArrangementLayout::Data {
    ArrangementState state;
    QList<ArrangedDevice> devices;
    QHash<ScreenID, qsizetype> screenIndex;
    QHash<NodeID, qsizetype> deviceIndex;
    // Also filled for devices that are not members; bounds(device) filters those out.
    QHash<NodeID, QRectF> deviceBounds;
    QRectF bounds;
    Topology topology;
    QSet<NodeID> excluded;
    // Each screen's runs, worked out the first time they are asked for. A node-based map, so
    // that the references handed out stay valid while other screens' runs are added.
    struct IdHash {
        size_t operator()(const ScreenID& id) const { return qHash(id.text); }
    };
    // Mutable, because the layout holds its data through a pointer to const while runs() still has
    // to fill the cache.
    mutable std::mutex runsLock;
    mutable std::unordered_map<ScreenID, QList<CrossingRun>, IdHash> runs;
};

// Goes through the main constructor so that a default layout has data too; the accessors
// dereference it without a null check.
ArrangementLayout::ArrangementLayout() : ArrangementLayout(ArrangementState{}) {}

ArrangementLayout::ArrangementLayout(ArrangementState state)
{
    auto d = std::make_shared<Data>();
    for (const ArrangementMember& m : state.members) {
        // The first member with a given id wins; later duplicates are dropped.
        if (d->deviceIndex.contains(m.id))
            continue;
        d->deviceIndex.insert(m.id, d->devices.size());
        d->devices.append(ArrangedDevice{m.id, m.name, m.availability, {}, false});
        // Anything other than available excludes the device from crossings, whereas dragSubject()
        // singles out offline alone.
        if (m.availability != DeviceAvailability::available)
            d->excluded.insert(m.id);
    }
    QList<Topology::Entry> entries;
    entries.reserve(state.screens.size());
    // Members must already be indexed here, since each screen looks up its owner. The positions
    // stored stay valid because the list is later moved as a whole, without reordering.
    for (qsizetype i = 0; i < state.screens.size(); ++i) {
        ArrangedScreen& s = state.screens[i];
        const auto device = d->deviceIndex.constFind(s.screen.deviceID);
        if (device != d->deviceIndex.cend()) {
            // A screen's availability is always its member's.
            s.availability = d->devices[*device].availability;
            d->devices[*device].screenIDs.append(s.screen.id);
        }
        d->screenIndex.insert(s.screen.id, i);
        d->bounds = d->bounds.isNull() ? s.screen.frame : d->bounds.united(s.screen.frame);
        // The lookup inserts a null rectangle for a device's first screen, which the next line
        // replaces with that screen's frame.
        QRectF& db = d->deviceBounds[s.screen.deviceID];
        db = db.isNull() ? s.screen.frame : db.united(s.screen.frame);
        entries.append(Topology::Entry{s.screen.id, s.screen.deviceID, s.screen.frame, s.disconnected});
    }
    // Can only be decided once all screens have been handed to their devices.
    for (ArrangedDevice& device : d->devices)
        device.isFramed = device.screenIDs.size() >= 2;
    d->topology = Topology(std::move(entries));
    // Moved last, after the loop above has written the members' availability into the screens, so
    // the stored state carries the corrected values.
    d->state = std::move(state);
    d_ = std::move(d);
}

const QList<ArrangedScreen>& ArrangementLayout::screens() const { return d_->state.screens; }
const QList<ArrangedDevice>& ArrangementLayout::devices() const { return d_->devices; }
QRectF ArrangementLayout::bounds() const { return d_->bounds; }

QRectF ArrangementLayout::bounds(const NodeID& device) const
{
    return d_->deviceIndex.contains(device) ? d_->deviceBounds.value(device) : QRectF();
}

const ArrangedScreen* ArrangementLayout::screen(const ScreenID& id) const
{
    const auto it = d_->screenIndex.constFind(id);
    return it == d_->screenIndex.cend() ? nullptr : &d_->state.screens[*it];
}

const ArrangedDevice* ArrangementLayout::device(const NodeID& id) const
{
    const auto it = d_->deviceIndex.constFind(id);
    return it == d_->deviceIndex.cend() ? nullptr : &d_->devices[*it];
}

std::optional<DragSubject> ArrangementLayout::dragSubject(const ScreenID& id) const
{
    const ArrangedScreen* s = screen(id);
    if (!s)
        return std::nullopt;
    // The owner is null when the screen's device is not a member; such a screen is dragged on its
    // own.
    const ArrangedDevice* owner = device(s->screen.deviceID);
    if (owner && owner->availability == DeviceAvailability::offline)
        return DragSubject::device(owner->id);
    return DragSubject::screen(id);
}

QList<ScreenID> ArrangementLayout::screensMovedBy(const DragSubject& subject) const
{
    QList<ScreenID> moved;
    // A subject without a screen id is taken to carry a device id, which the other branch
    // dereferences unchecked.
    if (const auto id = subject.screenID()) {
        if (screen(*id))
            moved.append(*id);
    } else if (const ArrangedDevice* d = device(*subject.deviceID())) {
        moved = d->screenIDs;
    }
    return moved;
}

const Topology& ArrangementLayout::topology() const { return d_->topology; }
const QSet<NodeID>& ArrangementLayout::excludedDevices() const { return d_->excluded; }

const QList<CrossingRun>& ArrangementLayout::runs(const ScreenID& id) const
{
    static const QList<CrossingRun> none;
    // Unknown ids return before the cache is touched, so they never add entries to it.
    if (!screen(id))
        return none;
    // Held while the runs are computed, so two threads asking for the same screen do the work
    // once. The computation uses only the topology and exclusions and never calls back into the
    // layout, which would deadlock on this non-recursive mutex.
    const std::lock_guard lock(d_->runsLock);
    auto it = d_->runs.find(id);
    if (it == d_->runs.end())
        it = d_->runs.emplace(id, CrossingPreview::runs(id, d_->topology, d_->excluded)).first;
    // Usable after the lock is released, because cached runs are never changed or erased; the
    // reference lasts as long as the layout's shared data.
    return it->second;
}

std::optional<CrossingPreviewRequest> ArrangementLayout::crossingPreview(const ScreenID& id) const
{
    if (!screen(id))
        return std::nullopt;
    return CrossingPreviewRequest{id, runs(id)};
}

QList<CrossingTarget> ArrangementLayout::crossingTargets(const ScreenID& id) const
{
    QList<CrossingTarget> targets;
    for (const CrossingRun& run : runs(id)) {
        // A run without a target is a wall.
        if (!run.target)
            continue;
        const CrossingTarget t{*run.target, run.edge};
        if (!targets.contains(t))
            targets.append(t);
    }
    return targets;
}

const ArrangementState& ArrangementLayout::state() const { return d_->state; }

ArrangementLayout ArrangementLayout::withFrames(const QHash<ScreenID, QRectF>& frames) const
{
    if (frames.isEmpty())
        return *this;
    ArrangementState state = d_->state;
    bool changed = false;
    for (ArrangedScreen& s : state.screens) {
        const auto it = frames.constFind(s.screen.id);
        // QRectF compares approximately, so a frame that differs only by rounding noise does not
        // count as changed.
        if (it != frames.cend() && *it != s.screen.frame) {
            s.screen.frame = *it;
            changed = true;
        }
    }
    // A real change rebuilds everything derived, including an empty run cache. Without one, the
    // returned copy shares this layout's data and the runs already worked out.
    return changed ? ArrangementLayout(std::move(state)) : *this;
}

bool ArrangementLayout::operator==(const ArrangementLayout& o) const
{
    // The state is enough, since everything else in the data is derived from it.
    return d_ == o.d_ || d_->state == o.d_->state;
}

// --- order

namespace {

void moveToEnd(QStringList& list, const QString& id)
{
    // Removing first keeps each id in the list once: raising A in A, B, C gives B, C, A.
    list.removeAll(id);
    list.append(id);
}

}  // namespace

void ArrangementOrder::raise(const NodeID& device, const std::optional<ScreenID>& screen)
{
    moveToEnd(raisedDevices, device.text);
    if (screen)
        moveToEnd(raisedScreens, screen->text);
}

QList<NodeID> ArrangementOrder::deviceIDs(const ArrangementLayout& layout) const
{
    QList<NodeID> ids;
    ids.reserve(layout.devices().size());
    for (const ArrangedDevice& d : layout.devices())
        if (!raisedDevices.contains(d.id.text))
            ids.append(d.id);
    // Raised ids the layout lacks are skipped but stay in the list, so a device that comes back
    // regains its raised place. With devices A, B, C and A raised, the result is B, C, A.
    for (const QString& raised : raisedDevices)
        if (layout.device(NodeID{raised}))
            ids.append(NodeID{raised});
    return ids;
}

QList<ScreenID> ArrangementOrder::screenIDs(const ArrangementLayout& layout) const
{
    QList<ScreenID> ids;
    ids.reserve(layout.screens().size());
    // The raised list is shared by all devices, and each device picks out its own screens, so
    // raising a screen never moves it out of its device's group.
    const auto appendDevice = [&](const QList<ScreenID>& screens) {
        for (const ScreenID& s : screens)
            if (!raisedScreens.contains(s.text))
                ids.append(s);
        for (const QString& raised : raisedScreens)
            if (screens.contains(ScreenID{raised}))
                ids.append(ScreenID{raised});
    };
    // Screens of a member the layout does not list come first, in layout order.
    for (const ArrangedScreen& s : layout.screens())
        if (!layout.device(s.screen.deviceID))
            ids.append(s.screen.id);
    // Dereferencing the lookup is sound because deviceIDs() returns only ids this layout lists.
    for (const NodeID& d : deviceIDs(layout))
        appendDevice(layout.device(d)->screenIDs);
    return ids;
}

std::optional<ArrangementHit>
ArrangementOrder::hit(QPointF point, const ArrangementLayout& layout,
                      const std::function<std::optional<QRectF>(const ScreenID&)>& screenRect,
                      const std::function<std::optional<QRectF>(const NodeID&)>& frameRect) const
{
    const QList<ScreenID> screens = screenIDs(layout);
    // Walks the drawing order backwards, so the item drawn last is tested first. QRectF counts its
    // border as inside, so on a line shared by two screens the front one is hit.
    for (auto it = screens.crbegin(); it != screens.crend(); ++it) {
        const auto rect = screenRect(*it);
        if (rect && rect->contains(point))
            return ArrangementHit::screen(*it);
    }
    const QList<NodeID> devices = deviceIDs(layout);
    for (auto it = devices.crbegin(); it != devices.crend(); ++it) {
        const auto rect = frameRect(*it);
        if (rect && rect->contains(point))
            return ArrangementHit::device(*it);
    }
    return std::nullopt;
}

// --- selection

CanvasPress CanvasSelection::press(const std::optional<ArrangementHit>& hit, const ArrangementLayout& layout)
{
    // The selection is left alone here; it is click() that clears it, so a press on the background
    // that never becomes a click keeps it.
    if (!hit)
        return CanvasPress::background();
    if (const auto id = hit->screenID()) {
        const ArrangedScreen* s = layout.screen(*id);
        // The hit may name a screen this layout no longer has; checking before raising keeps the
        // order and selection untouched.
        if (!s)
            return CanvasPress::background();
        order.raise(s->screen.deviceID, *id);
        selection = ArrangementSelection::screen(*id);
        return CanvasPress::screen(*id);
    }
    const NodeID device = *hit->deviceID();
    if (!layout.device(device))
        return CanvasPress::background();
    order.raise(device, std::nullopt);
    selection = ArrangementSelection::device(device);
    return CanvasPress::device(device);
}

void CanvasSelection::click(const CanvasPress& press, Point, const ArrangementLayout& layout)
{
    // The layout is consulted again because it may differ from the one at the press. If the item
    // is gone, the selection stays as it was, and the drawing order is not touched in any case.
    switch (press.kind) {
    case CanvasPress::Kind::background:
        selection.reset();
        return;
    case CanvasPress::Kind::screen:
        if (layout.screen(ScreenID{press.id}))
            selection = ArrangementSelection::screen(ScreenID{press.id});
        return;
    case CanvasPress::Kind::device:
        if (layout.device(NodeID{press.id}))
            selection = ArrangementSelection::device(NodeID{press.id});
        return;
    }
}

// --- crossing runs

namespace CrossingPreview {

namespace {

struct EdgeLine {
    ScreenEdge edge;
    double across;  // the edge's line
    double from;    // along
    double to;
};

std::array<EdgeLine, 4> edgesOf(const QRectF& f)
{
    // This order fixes the order of the runs, and through them of the crossing targets. Canvas y
    // grows downwards, so the edge below is the frame's bottom.
    return {{{ScreenEdge::right, f.right(), f.top(), f.bottom()},
             {ScreenEdge::left, f.left(), f.top(), f.bottom()},
             {ScreenEdge::below, f.bottom(), f.left(), f.right()},
             {ScreenEdge::above, f.top(), f.left(), f.right()}}};
}

// The facing edge of a neighbour: its left edge faces our right edge, and so on.
EdgeLine facing(const EdgeLine& ours, const QRectF& g)
{
    switch (ours.edge) {
    case ScreenEdge::right:
        return {ScreenEdge::left, g.left(), g.top(), g.bottom()};
    case ScreenEdge::left:
        return {ScreenEdge::right, g.right(), g.top(), g.bottom()};
    case ScreenEdge::below:
        return {ScreenEdge::above, g.top(), g.left(), g.right()};
    case ScreenEdge::above:
        return {ScreenEdge::below, g.bottom(), g.left(), g.right()};
    }
    return ours;
}

// The stretch of one of our edges that a neighbour covers, already cut to the length of our edge.
struct Segment {
    double start;
    double end;
    ScreenID target;
};

}  // namespace

QList<CrossingRun> runs(const ScreenID& screen, const Topology& topology, const QSet<NodeID>& excluding)
{
    const Topology::Entry* self = topology.entry(screen);
    if (!self)
        return {};
    // Not an early return, because a screen that takes no part still needs a wall along each edge;
    // with no segments the sweep below yields exactly that.
    const bool takesPart = !self->disconnected && !excluding.contains(self->device);
    QList<CrossingRun> out;
    for (const EdgeLine& e : edgesOf(self->frame)) {
        QList<Segment> segments;
        if (takesPart) {
            topology.facing(e.edge, e.across, joinTolerance, [&](const Topology::Entry& other) {
                // A screen thinner than the tolerance would otherwise find its own opposite edge
                // and become its own neighbour.
                if (other.screen == screen || other.disconnected || excluding.contains(other.device))
                    return;
                const EdgeLine f = facing(e, other.frame);
                const double a = std::max(e.from, f.from);
                const double b = std::min(e.to, f.to);
                // Screens that only meet at a corner share no stretch and do not join: ours from 0
                // to 300 and theirs from 300 to 600 gives 300 to 300, which is dropped.
                if (b - a > joinTolerance)
                    segments.append({a, b, other.screen});
            });
        }
        // The sweep moves the cursor forward only, so it needs the segments by rising start.
        std::sort(segments.begin(), segments.end(),
                  [](const Segment& x, const Segment& y) { return x.start < y.start; });
        // Everything before the cursor is already covered by runs. On an edge from 0 to 300 with A
        // at 50 to 150 and B at 100 to 250, the sweep gives a wall to 50, A to 150, B from 150 to
        // 250 and a wall to 300. Where neighbours overlap, the one that starts first keeps the
        // shared part.
        double cursor = e.from;
        for (const Segment& s : segments) {
            const double start = std::max(s.start, cursor);
            if (start > cursor)
                out.append(CrossingRun{e.edge, cursor, start, std::nullopt});
            // False for a segment that lies wholly within what earlier ones cover; it gets no run
            // and must not pull the cursor back.
            if (s.end > start) {
                out.append(CrossingRun{e.edge, start, s.end, s.target});
                cursor = s.end;
            }
        }
        // Closes the edge with a wall after the last neighbour, or along its whole length when
        // there is none.
        if (cursor < e.to)
            out.append(CrossingRun{e.edge, cursor, e.to, std::nullopt});
    }
    return out;
}

}  // namespace CrossingPreview

}  // namespace kit
