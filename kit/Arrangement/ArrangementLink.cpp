/*
 * Adapts the node store to the link interface, keeping its own copy of the arrangement and passing
 * commands straight on.
 */
#include "kit/Arrangement/ArrangementLink.h"

#include "kit/Link/NodeStore.h"
#include "kit/Link/SliceWatch.h"

namespace kit {

namespace {

class StoreLink : public ArrangementLink {
public:
    explicit StoreLink(NodeStore& store) : store_(store), last_(store.slices().arrangement)
    {
        watchSlice(store_, this, &NodeSlices::arrangement, [this] {
            // Replaced before the signal, so a slot that calls arrangement() already gets the new
            // value.
            last_ = store_.slices().arrangement;
            Q_EMIT arrangementChanged();
        });
    }

    std::optional<ArrangementState> arrangement() const override { return last_; }

    QCoro::Task<void> send(QString command, QJsonObject args) override
    {
        // QCoro tasks start eagerly, so the store has the command before this coroutine first
        // suspends.
        auto task = store_.sendCommand(std::move(command), std::move(args));
        co_await task;
    }

private:
    NodeStore& store_;
    std::optional<ArrangementState> last_;
};

}  // namespace

std::unique_ptr<ArrangementLink> storeArrangementLink(NodeStore& store)
{
    return std::make_unique<StoreLink>(store);
}

}  // namespace kit
