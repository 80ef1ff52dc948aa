/*
 * Turns the user's glimmet choices into node commands that run one at a time, and lays values not
 * yet answered over the catalogue snapshot. Commands go through send(), which queues for the turn
 * in the shared Line, waits out a reconnecting link, sends, and records the outcome in failure_.
 * Dragged values sit in drags_ until commitStyle() is answered; picked colours move from picks_ to
 * sending_ when flushed and leave it on the answer. Store signals and the destructor wake
 * suspended commands through the event loop, so after a wait Line::alive must be checked before
 * the model is touched.
 */
#include "kit/Glimmets/GlimmetPickerModel.h"

#include "kit/Link/CommandNames.h"
#include "kit/Link/JsonReading.h"
#include "kit/Link/NodeStore.h"
#include "kit/Link/ResumeLater.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <coroutine>
#include <deque>
#include <vector>

namespace kit {

namespace commands = protocol::commands;

namespace {

// From the event loop, so a command never continues inside a signal of the store or the
// model's destructor.
void resumeLater(std::coroutine_handle<> handle)
{
    kit::resumeLater([handle] { handle.resume(); });
}

}  // namespace

// The model's commands in call order. Shared with the running commands, which may outlive the
// model: once it is gone they end without touching it.
struct GlimmetPickerModel::Line {
    bool alive = true;
    // Stays true while the turn is handed from one command to the next; it falls back to false
    // only when release() finds nobody waiting.
    bool busy = false;
    int reloads = 0;  // reload() calls not finished yet
    std::deque<std::coroutine_handle<>> waiting;
    // Holds both kinds of waiter: send() waiting for the link and reload() waiting for the
    // catalogue.
    std::vector<std::coroutine_handle<>> watchingReload;

    void release()
    {
        if (waiting.empty()) {
            busy = false;
            return;
        }
        // The turn passes straight to the next command; nobody can slip in between.
        const auto next = waiting.front();
        waiting.pop_front();
        resumeLater(next);
    }

    void wakeReloads()
    {
        // Each registration is resumed once. A waiter whose condition still does not hold
        // registers again through a new StoreChange.
        auto handles = std::move(watchingReload);
        watchingReload.clear();
        for (const auto h : handles)
            resumeLater(h);
    }
};

namespace {

// Waits for the command line's turn; true while the model still lives.
template <typename L>
struct Turn {
    std::shared_ptr<L> line;
    bool await_ready() const noexcept
    {
        if (!line->alive)
            return true;
        if (!line->busy) {
            line->busy = true;
            return true;
        }
        // The queued command does not set busy when it resumes, because release() leaves it set on
        // its behalf.
        return false;
    }
    void await_suspend(std::coroutine_handle<> handle) { line->waiting.push_back(handle); }
    // Read when the command resumes, not when it queued, so one woken by the destructor gets
    // false.
    bool await_resume() const noexcept { return line->alive; }
};

// Holds the turn until the end of the command.
template <typename L>
struct Holding {
    // Must not be copied: each copy would release the turn once more.
    std::shared_ptr<L> line;
    bool held;
    ~Holding()
    {
        if (held)
            line->release();
    }
};

// Waits for the next change of the store's slices or link (or the model's end).
template <typename L>
struct StoreChange {
    std::shared_ptr<L> line;
    // Once the model is gone its store connections no longer wake the list, so a wait begun then
    // could stay suspended for good.
    bool await_ready() const noexcept { return !line->alive; }
    void await_suspend(std::coroutine_handle<> handle) { line->watchingReload.push_back(handle); }
    void await_resume() const noexcept {}
};

bool reconnecting(NodeLink link) { return link == NodeLink::connecting || link == NodeLink::waitingToRetry; }

}  // namespace

// Takes the first snapshot from the store. Later store changes only refresh canEdit and wake
// waiting commands; the picker itself changes in settle().
GlimmetPickerModel::GlimmetPickerModel(NodeStore& store, std::chrono::milliseconds colorSendDelay,
                                       QObject* parent)
    : QObject(parent), store_(store), colorSendDelay_(colorSendDelay), line_(std::make_shared<Line>())
{
    pickTimer_.setSingleShot(true);
    pickTimer_.setInterval(colorSendDelay);
    connect(&pickTimer_, &QTimer::timeout, this, [this] { flushPicks({}); });
    picker_.setValueBypassingBindings(GlimmetPicker(store.slices().catalogue));
    const auto storeChanged = [this] {
        updateCanEdit();
        line_->wakeReloads();
    };
    connect(&store, &NodeStore::linkChanged, this, storeChanged);
    connect(&store, &NodeStore::slicesChanged, this, storeChanged);
    updateCanEdit();
}

// The order matters. The flush comes first, while alive is still true and the store can be asked
// for its deadline, so the last colours take the turn or join the queue like any other command.
// Then alive is cleared and everybody waiting is woken; on resuming, plain commands end, and those
// marked evenWhenGone still send if the store exists.
GlimmetPickerModel::~GlimmetPickerModel()
{
    // Colours the user picked are theirs even when the page goes before they were sent.
    flushPicks({}, true);
    line_->alive = false;
    auto waiting = std::move(line_->waiting);
    line_->waiting.clear();
    for (const auto h : waiting)
        resumeLater(h);
    line_->wakeReloads();
}

// Drags and picks still pending are left alone, so they keep covering the new snapshot. settled()
// comes after the new value is in place.
void GlimmetPickerModel::settle()
{
    picker_.setValue(GlimmetPicker(store_.slices().catalogue));
    Q_EMIT settled();
}

// Goes through style() and palettes() rather than the picker's own lists, so a preview already
// shows edits the node has not answered.
GlimmetLook GlimmetPickerModel::look(const PickerGlimmet& glimmet, PreviewPlace place) const
{
    return GlimmetPicker::lookOf(glimmet, style(glimmet), palettes(glimmet),
                                 picker_.value().settings(glimmet.id).random, place);
}

QList<PickerSlider> GlimmetPickerModel::style(const PickerGlimmet& glimmet) const
{
    QList<PickerSlider> sliders = picker_.value().style(glimmet);
    for (PickerSlider& s : sliders) {
        const auto it = drags_.constFind(Key{glimmet.id, s.id});
        if (it != drags_.cend())
            s.value = *it;
    }
    return sliders;
}

QList<PickerPalette> GlimmetPickerModel::palettes(const PickerGlimmet& glimmet) const
{
    QList<PickerPalette> palettes = picker_.value().palettes(glimmet);
    const auto& slotList = glimmet.declaration.colorSlots;
    for (PickerPalette& p : palettes) {
        const Key key{glimmet.id, p.name};
        // The later layer wins, so the newest choice must come last: a slot sent as red and since
        // picked as blue shows blue.
        for (const auto* layer : {&sending_, &picks_}) {
            const auto it = layer->constFind(key);
            if (it == layer->cend())
                continue;
            // Colours belong to slots by position, and the shorter list sets the end. A slot
            // without a pending colour keeps the one it has.
            for (qsizetype i = 0; i < slotList.size() && i < p.colors.size(); ++i)
                p.colors[i] = it->value(slotList.at(i).key, p.colors.at(i));
        }
    }
    return palettes;
}

void GlimmetPickerModel::drag(const QString& glimmet, const QString& slider, double value)
{
    const Key key{glimmet, slider};
    drags_.insert(key, value);
    // Drags are counted because values cannot tell them apart: commit 0.5 after one drag, then
    // drag away and back to 0.5, and the count is 3 against the committed 1.
    ++dragCounts_[key];
    Q_EMIT editsChanged();
}

// The strings are taken by value because the coroutine still needs them after the caller's own may
// be gone.
QCoro::Task<void> GlimmetPickerModel::commitStyle(QString glimmet, QString slider)
{
    const Key key{glimmet, slider};
    const auto it = drags_.constFind(key);
    if (it == drags_.cend())
        co_return;
    const double value = *it;
    const quint64 count = dragCounts_.value(key);
    // A copy of its own, since line_ cannot be read through the model after the wait.
    const std::shared_ptr<Line> line = line_;
    auto task = send(commands::setGlimmetStyle, QJsonObject{{QStringLiteral("id"), glimmet},
                                                            {QStringLiteral("slider"), slider},
                                                            {QStringLiteral("value"), value}});
    // send() does not throw, so a failed command also gets past this point and drops the drag; the
    // slider then shows the picker's value again.
    co_await task;
    // The node's value shows from now on, unless the user has dragged again meanwhile.
    if (!line->alive || dragCounts_.value(key) != count)
        co_return;
    drags_.remove(key);
    dragCounts_.remove(key);
    Q_EMIT editsChanged();
}

// Unlike commitStyle(), drops the drags before sending, so the sliders return to the picker's
// values without waiting for the answer.
QCoro::Task<void> GlimmetPickerModel::resetStyle(QString glimmet)
{
    bool dropped = false;
    for (auto it = drags_.begin(); it != drags_.end();) {
        if (it.key().first == glimmet) {
            dragCounts_.remove(it.key());
            it = drags_.erase(it);
            dropped = true;
        } else {
            ++it;
        }
    }
    if (dropped)
        Q_EMIT editsChanged();
    auto task = send(commands::resetGlimmetStyle, QJsonObject{{QStringLiteral("id"), glimmet}});
    co_await task;
}

QCoro::Task<void> GlimmetPickerModel::edit(QString glimmet, PaletteEdit edit)
{
    // Picks made before the edit go first, under the names they were made for.
    flushPicks(glimmet);
    // The flushed colours are already in the queue, as their tasks run up to their first wait at
    // once. A pick for palette A followed by a rename of A to B therefore reaches the node in that
    // order.
    QJsonObject args = encode(edit);
    args.insert(QStringLiteral("id"), glimmet);
    auto task = send(commands::editGlimmetPalette, args);
    co_await task;
}

void GlimmetPickerModel::pick(const PickerGlimmet& glimmet, const QString& palette, const QString& slot,
                              RGB8 color)
{
    const QList<PickerPalette> known = picker_.value().palettes(glimmet);
    const bool hasPalette =
        std::any_of(known.cbegin(), known.cend(), [&](const PickerPalette& p) { return p.name == palette; });
    const auto& slotList = glimmet.declaration.colorSlots;
    const bool hasSlot =
        std::any_of(slotList.cbegin(), slotList.cend(), [&](const GlimmetSlot& s) { return s.key == slot; });
    if (!hasPalette || !hasSlot)
        return;
    picks_[Key{glimmet.id, palette}].insert(slot, color);
    // Starting a running timer begins its delay anew: with a delay of 200 ms, picks at 0 and 150
    // ms go out together at 350 ms.
    pickTimer_.start();
    Q_EMIT editsChanged();
}

void GlimmetPickerModel::flushPicks(const QString& glimmet, bool evenWhenGone)
{
    for (auto it = picks_.begin(); it != picks_.end();) {
        if (!glimmet.isEmpty() && it.key().first != glimmet) {
            ++it;
            continue;
        }
        // Before it first suspends, the task has copied the key and colours and entered them in
        // sending_. The entry can then be erased without palettes() losing the colours in between.
        auto task = sendColors(it.key(), it.value(), evenWhenGone);
        Q_UNUSED(task);  // runs on by itself
        it = picks_.erase(it);
    }
    // Picks of other glimmets may remain after a flush for one, and still need the timer.
    if (picks_.isEmpty())
        pickTimer_.stop();
}

QCoro::Task<void> GlimmetPickerModel::sendColors(Key palette, SlotColors colors, bool evenWhenGone)
{
    const std::shared_ptr<Line> line = line_;
    // This reference is used only before the first wait; during the wait other sends may change
    // the map.
    SlotColors& shown = sending_[palette];
    for (auto it = colors.cbegin(); it != colors.cend(); ++it)
        shown.insert(it.key(), it.value());
    QJsonObject args{{QStringLiteral("id"), palette.first},
                     {QStringLiteral("palette"), palette.second},
                     {QStringLiteral("colors"), json::reading::encodeColors(colors)}};
    auto task = send(commands::setGlimmetPaletteColors, args, evenWhenGone);
    co_await task;
    if (!line->alive)
        co_return;
    // The node's colours show from now on, except where a later send is still under way.
    const auto it = sending_.find(palette);
    // An earlier answer may have removed the entry already, for example when the same colour was
    // sent twice.
    if (it == sending_.end())
        co_return;
    // Only a slot still showing this send's colour is released: with red and then blue under way,
    // the answer for red leaves blue in place.
    for (auto c = colors.cbegin(); c != colors.cend(); ++c)
        if (it->value(c.key()) == c.value())
            it->remove(c.key());
    if (it->isEmpty())
        sending_.erase(it);
    Q_EMIT editsChanged();
}

void GlimmetPickerModel::updateCanEdit()
{
    canEdit_.setValue(store_.link() == NodeLink::connected && store_.slices().catalogue.has_value());
}

QCoro::Task<void> GlimmetPickerModel::send(QString name, QJsonObject args, bool evenWhenGone)
{
    const std::shared_ptr<Line> line = line_;
    // The store may be destroyed during a wait, so it is checked again after each one before use.
    const QPointer<NodeStore> store = &store_;
    // Taken before queueing, so time spent waiting for the turn counts against the deadline too.
    const auto due = std::chrono::steady_clock::now() + store_.commandDeadline();
    // Awaiters are named objects: temporaries inside co_await are not safe with this compiler.
    Turn<Line> turn{line};
    const bool alive = co_await turn;
    // Set up ahead of the checks below, so that the turn is passed on at every exit.
    Holding<Line> holding{line, true};
    if ((!alive && !evenWhenGone) || !store)
        co_return;
    // While the link is being brought back (say the command before this one was cut off with
    // it), the action waits for it until its own deadline rather than fail at once.
    while (line->alive && store && reconnecting(store->link()) && std::chrono::steady_clock::now() < due) {
        // Rounded up: 0.4 ms cut down to 0 would wake the command before the deadline and send it
        // round the loop again.
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(due - std::chrono::steady_clock::now());
        // Without this timer a link that stays in the same state would never wake the command. The
        // weak pointer keeps a pending timer from prolonging the line's life, and other waiters
        // woken along with this one just test their conditions again.
        QTimer::singleShot(left, QCoreApplication::instance(), [watched = std::weak_ptr<Line>(line)] {
            if (const auto waiting = watched.lock())
                waiting->wakeReloads();
        });
        StoreChange<Line> change{line};
        co_await change;
    }
    if (!store)
        co_return;
    // Stays null on success, so the assignment at the end both records a failure and clears an
    // older one.
    std::exception_ptr error;
    try {
        // Also reached when the deadline passed with the link still down; the outcome is then
        // whatever this call reports.
        auto task = store->sendCommand(std::move(name), std::move(args));
        co_await task;
    } catch (...) {
        error = std::current_exception();
    }
    if (!line->alive)
        co_return;
    failure_.setValue(error);
}

QCoro::Task<void> GlimmetPickerModel::choose(QString id)
{
    auto task = send(commands::chooseGlimmet, QJsonObject{{QStringLiteral("id"), id}});
    co_await task;
}

QCoro::Task<void> GlimmetPickerModel::setFavourite(QString id, bool favourite)
{
    auto task = send(commands::setGlimmetFavourite,
                     QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("favourite"), favourite}});
    co_await task;
}

QCoro::Task<void> GlimmetPickerModel::setMode(GlimmetChoiceMode mode)
{
    auto task = send(commands::setGlimmetMode, QJsonObject{{QStringLiteral("mode"), rawValue(mode)}});
    co_await task;
}

QCoro::Task<void> GlimmetPickerModel::reload()
{
    const std::shared_ptr<Line> line = line_;
    NodeStore* store = &store_;
    // Overlapping reloads share the flag: two calls count 1, 2 and then 1, 0, and only the 0
    // clears it.
    ++line->reloads;
    isReloading_.setValue(true);

    auto task = send(commands::reloadGlimmets, {});
    co_await task;
    const auto loading = [store] {
        const auto& catalogue = store->slices().catalogue;
        return store->link() == NodeLink::connected && catalogue
               && catalogue->status == GlimmetCatalogueStatus::loading;
    };
    // Tested before the first wait, because the catalogue may have finished loading before the
    // answer arrived and no further change need follow.
    while (line->alive && loading()) {
        StoreChange<Line> change{line};
        co_await change;
    }
    if (!line->alive)
        co_return;
    if (--line->reloads == 0)
        isReloading_.setValue(false);
}

}  // namespace kit
