#include "kit/GlimmetPickerModel.h"

#include "kit/NodeStore.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <coroutine>
#include <deque>
#include <vector>

namespace kit {

namespace {

void resumeLater(std::coroutine_handle<> handle)
{
    // From the event loop, so a command never continues inside a signal of the store or the
    // model's destructor.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
}

}  // namespace

// The model's commands in call order. Shared with the running commands, which may outlive the
// model: once it is gone they end without touching it.
struct GlimmetPickerModel::Line {
    bool alive = true;
    bool busy = false;
    int reloads = 0;  // reload() calls not finished yet
    std::deque<std::coroutine_handle<>> waiting;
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
        return false;
    }
    void await_suspend(std::coroutine_handle<> handle) { line->waiting.push_back(handle); }
    bool await_resume() const noexcept { return line->alive; }
};

// Holds the turn until the end of the command.
template <typename L>
struct Holding {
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
    bool await_ready() const noexcept { return !line->alive; }
    void await_suspend(std::coroutine_handle<> handle) { line->watchingReload.push_back(handle); }
    void await_resume() const noexcept {}
};

}  // namespace

GlimmetPickerModel::GlimmetPickerModel(NodeStore& store, std::chrono::milliseconds colorSendDelay,
                                       QObject* parent)
    : QObject(parent), store_(store), colorSendDelay_(colorSendDelay), line_(std::make_shared<Line>())
{
    picker_.setValueBypassingBindings(GlimmetPicker(store.slices().catalogue));
    const auto storeChanged = [this] {
        updateCanEdit();
        line_->wakeReloads();
    };
    connect(&store, &NodeStore::linkChanged, this, storeChanged);
    connect(&store, &NodeStore::slicesChanged, this, storeChanged);
    updateCanEdit();
}

GlimmetPickerModel::~GlimmetPickerModel()
{
    line_->alive = false;
    auto waiting = std::move(line_->waiting);
    line_->waiting.clear();
    for (const auto h : waiting)
        resumeLater(h);
    line_->wakeReloads();
}

void GlimmetPickerModel::settle()
{
    picker_.setValue(GlimmetPicker(store_.slices().catalogue));
    Q_EMIT settled();
}

GlimmetLook GlimmetPickerModel::look(const PickerGlimmet& glimmet, PreviewPlace place) const
{
    return picker_.value().look(glimmet, place);
}

void GlimmetPickerModel::updateCanEdit()
{
    canEdit_.setValue(store_.link() == NodeLink::connected && store_.slices().catalogue.has_value());
}

QCoro::Task<void> GlimmetPickerModel::send(QString name, QJsonObject args)
{
    const std::shared_ptr<Line> line = line_;
    NodeStore* store = &store_;
    // Awaiters are named objects: temporaries inside co_await are not safe with this compiler.
    Turn<Line> turn{line};
    const bool alive = co_await turn;
    Holding<Line> holding{line, true};
    if (!alive)
        co_return;
    std::exception_ptr error;
    try {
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
    auto task = send(chooseCommand, QJsonObject{{QStringLiteral("id"), id}});
    co_await task;
}

QCoro::Task<void> GlimmetPickerModel::setFavourite(QString id, bool favourite)
{
    auto task = send(favouriteCommand,
                     QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("favourite"), favourite}});
    co_await task;
}

QCoro::Task<void> GlimmetPickerModel::setMode(GlimmetChoiceMode mode)
{
    auto task = send(modeCommand, QJsonObject{{QStringLiteral("mode"), rawValue(mode)}});
    co_await task;
}

QCoro::Task<void> GlimmetPickerModel::reload()
{
    const std::shared_ptr<Line> line = line_;
    NodeStore* store = &store_;
    ++line->reloads;
    isReloading_.setValue(true);

    auto task = send(reloadCommand, {});
    co_await task;
    const auto loading = [store] {
        const auto& catalogue = store->slices().catalogue;
        return store->link() == NodeLink::connected && catalogue
               && catalogue->status == GlimmetCatalogueStatus::loading;
    };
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
