/*
 * Checks watchSlice on a NodeStore: a callback runs when its own slice differs from before, and no
 * longer once the context object is gone. The tests edit a local NodeSlices and put the whole of
 * it into the store each time, so slices that did not change are set again too. Counters raised by
 * the callbacks show how often each one ran.
 */
#include "kit/Link/NodeStore.h"
#include "kit/Link/ReconnectPolicy.h"
#include "kit/Link/SliceWatch.h"

#include <QTest>

using namespace kit;

namespace {

MemberStatus member(const QString& id, bool online)
{
    MemberStatus m;
    m.id = NodeID(id);
    m.name = id;
    m.online = online;
    return m;
}

}  // namespace

class SliceWatchTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void firesOnlyWhenItsSliceChanges();
    void stopsWithItsContext();
};

void SliceWatchTest::firesOnlyWhenItsSliceChanges()
{
    NodeStore store(ReconnectPolicy::standard());
    QObject page;
    int membersChanged = 0;
    int settingsChanged = 0;
    watchSlice(store, &page, &NodeSlices::members, [&] { ++membersChanged; });
    watchSlice(store, &page, &NodeSlices::settings, [&] { ++settingsChanged; });

    NodeSlices slices;
    slices.members = QList<MemberStatus>{member(QStringLiteral("a"), true)};
    store.bindableSlices().setValue(slices);
    // Exactly 1: registering the watcher did not run its callback; the first value did.
    QCOMPARE(membersChanged, 1);
    QCOMPARE(settingsChanged, 0);

    // Another slice changes: the members watcher stays quiet.
    slices.settings = NodeSettings{};
    store.bindableSlices().setValue(slices);
    QCOMPARE(membersChanged, 1);
    QCOMPARE(settingsChanged, 1);

    // An equal list is no change; a changed member is.
    slices.members = QList<MemberStatus>{member(QStringLiteral("a"), true)};
    // Makes the stored value differ as a whole, so the quiet watcher below shows that members
    // itself is compared.
    slices.discovered = QList<DiscoveredNode>{};
    store.bindableSlices().setValue(slices);
    QCOMPARE(membersChanged, 1);
    slices.members = QList<MemberStatus>{member(QStringLiteral("a"), false)};
    store.bindableSlices().setValue(slices);
    QCOMPARE(membersChanged, 2);

    // Absent again is a change too.
    slices.members.reset();
    store.bindableSlices().setValue(slices);
    QCOMPARE(membersChanged, 3);
    QCOMPARE(settingsChanged, 1);
}

void SliceWatchTest::stopsWithItsContext()
{
    NodeStore store(ReconnectPolicy::standard());
    auto page = std::make_unique<QObject>();
    int changed = 0;
    watchSlice(store, page.get(), &NodeSlices::members, [&] { ++changed; });
    // The context goes before the first change, so a count of 0 means the watcher ended with it.
    page.reset();
    NodeSlices slices;
    slices.members = QList<MemberStatus>{member(QStringLiteral("a"), true)};
    store.bindableSlices().setValue(slices);
    QCOMPARE(changed, 0);
}

QTEST_GUILESS_MAIN(SliceWatchTest)
#include "tst_slicewatch.moc"
