#include "kit/Link/ResumeLater.h"

#include <QCoreApplication>

#include <list>
#include <memory>

namespace kit {

namespace {

struct Queued;
using Queue = std::list<std::shared_ptr<Queued>>;

struct Queued {
    std::function<void()> resume;
    Queue::iterator at;  // its place in the queue while it waits
    bool waiting = true;
};

// What was queued and has not run yet, in queue order.
Queue& queue()
{
    static Queue items;
    return items;
}

bool atExitRegistered = false;

// Takes a copy: erasing its place in the queue lets go of the one held there.
void run(std::shared_ptr<Queued> item)
{
    if (!item->waiting)
        return;
    item->waiting = false;
    queue().erase(item->at);
    const std::function<void()> resume = std::move(item->resume);
    resume();
}

// Runs while the application object is being destroyed, before it lets go of its posted
// events. What runs may queue more; a bound keeps a command that queues itself forever from
// holding up the exit.
void runWhatIsLeft()
{
    atExitRegistered = false;
    for (int round = 0; round < 10000 && !queue().empty(); ++round)
        run(queue().front());
}

}  // namespace

void resumeLater(std::function<void()> resume)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) {
        resume();
        return;
    }
    if (!atExitRegistered) {
        qAddPostRoutine(&runWhatIsLeft);
        atExitRegistered = true;
    }
    auto item = std::make_shared<Queued>();
    item->resume = std::move(resume);
    item->at = queue().insert(queue().end(), item);
    QMetaObject::invokeMethod(
        app, [item] { run(item); }, Qt::QueuedConnection);
}

}  // namespace kit
