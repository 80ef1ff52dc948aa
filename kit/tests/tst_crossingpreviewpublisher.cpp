/*
 * Checks how CrossingPreviewPublisher paces the previews it sends over a link: at most one change
 * per 50 ms, and a renewal every 500 ms while a preview is shown. Time comes from a manual clock,
 * so the tests step right up to each limit without waiting. A test calls show with a preview or
 * with nullopt to withdraw it, advances the clock, and reads what reached the fake link through
 * Rig::sent.
 */
#include "FakeArrangementLink.h"
#include "ManualClock.h"
#include "kit/Arrangement/CrossingPreviewPublisher.h"
#include "kit/Link/JsonCodec.h"
#include "kit/Link/Protocol.h"

#include <QTest>

using namespace kit;
using namespace std::chrono_literals;

namespace {

// Only the screen differs between previews; the run is fixed, so the screen's text is enough to
// identify one in sent().
CrossingPreviewRequest preview(const QString& screen)
{
    return CrossingPreviewRequest{ScreenID{screen},
                                  {CrossingRun{ScreenEdge::right, 0, 100, ScreenID{QStringLiteral("x")}}}};
}

struct Rig {
    // Declared before the publisher, which works against this clock, and so destroyed after it.
    ManualClock clock;
    // Borrowed: the publisher owns the link, so this is valid only while the publisher exists.
    FakeArrangementLink* link = nullptr;
    std::unique_ptr<CrossingPreviewPublisher> publisher;

    Rig()
    {
        auto l = std::make_unique<FakeArrangementLink>();
        l->answerAtOnce = true;
        // The pointer has to be taken before the move below empties l.
        link = l.get();
        publisher = std::make_unique<CrossingPreviewPublisher>(std::move(l), 50ms, 500ms, clock);
    }

    // What went out so far: the screen of each preview shown, "-" for each withdrawal.
    QStringList sent() const
    {
        QStringList out;
        for (const auto& s : link->sent) {
            // A withdrawal is told by its command; anything else is decoded as a preview.
            if (s->command == protocol::commands::clearCrossingPreview)
                out << QStringLiteral("-");
            else
                out << json::decode<CrossingPreviewRequest>(s->args.value(QStringLiteral("preview")), {})
                           .screen.text;
        }
        return out;
    }
};

}  // namespace

class TestCrossingPreviewPublisher : public QObject {
    Q_OBJECT

private slots:
    void firstShowGoesOutAtOnce()
    {
        Rig rig;
        rig.publisher->show(preview(QStringLiteral("a")));
        QCOMPARE(rig.sent(), QStringList{QStringLiteral("a")});
        // The same value again is nothing new.
        rig.publisher->show(preview(QStringLiteral("a")));
        QCOMPARE(rig.sent().size(), 1);
    }

    void throttleSendsTheLatestValue()
    {
        Rig rig;
        rig.publisher->show(preview(QStringLiteral("a")));
        rig.clock.advance(10ms);
        rig.publisher->show(preview(QStringLiteral("b")));
        rig.publisher->show(preview(QStringLiteral("c")));
        // Now at 49 ms, one short of the period counted from the send of "a", not from the later
        // calls.
        rig.clock.advance(39ms);
        QCOMPARE(rig.sent(), QStringList{QStringLiteral("a")});
        rig.clock.advance(1ms);
        // "b" was replaced by "c" while waiting and is never sent.
        QCOMPARE(rig.sent(), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
        // A value shown after a quiet period goes out at once.
        rig.clock.advance(100ms);
        rig.publisher->show(preview(QStringLiteral("d")));
        QCOMPARE(rig.sent().last(), QStringLiteral("d"));
    }

    void withdrawalIsThrottledToo()
    {
        Rig rig;
        rig.publisher->show(preview(QStringLiteral("a")));
        rig.publisher->show(std::nullopt);
        QCOMPARE(rig.sent().size(), 1);
        rig.clock.advance(50ms);
        QCOMPARE(rig.sent(), (QStringList{QStringLiteral("a"), QStringLiteral("-")}));
        // Nothing is renewed once withdrawn.
        rig.clock.advance(5000ms);
        // 5000 ms would hold ten renewals if the withdrawn preview were still being renewed.
        QCOMPARE(rig.sent().size(), 2);
        // Within one period only the last wish goes out: here the withdrawal.
        rig.publisher->show(preview(QStringLiteral("b")));
        rig.publisher->show(std::nullopt);
        rig.publisher->show(preview(QStringLiteral("c")));
        rig.publisher->show(std::nullopt);
        rig.clock.advance(50ms);
        // "b" goes out at once after the long quiet; "c" is overtaken within the period, leaving
        // just the last withdrawal.
        QCOMPARE(rig.sent().mid(2), (QStringList{QStringLiteral("b"), QStringLiteral("-")}));
    }

    void shownPreviewIsRenewed()
    {
        Rig rig;
        rig.publisher->show(preview(QStringLiteral("a")));
        rig.clock.advance(499ms);
        QCOMPARE(rig.sent().size(), 1);
        rig.clock.advance(1ms);
        QCOMPARE(rig.sent().size(), 2);
        rig.clock.advance(1000ms);
        // Sent at 0, 500, 1000 and 1500 ms, which makes four.
        QCOMPARE(rig.sent(), QStringList(4, QStringLiteral("a")));
        // A change restarts the period.
        rig.clock.advance(200ms);
        rig.publisher->show(preview(QStringLiteral("b")));
        // "b" went out at 1700 ms, so its renewal is due at 2200. At 2199 there are five sends;
        // the old rhythm would have added one at 2000.
        rig.clock.advance(499ms);
        QCOMPARE(rig.sent().last(), QStringLiteral("b"));
        QCOMPARE(rig.sent().size(), 5);
    }

    void failedSendsAreRenewedAnyway()
    {
        Rig rig;
        rig.link->disconnected = true;
        rig.publisher->show(preview(QStringLiteral("a")));
        rig.clock.advance(500ms);
        // The first attempt and the renewal at 500 ms both count, as the fake link records sends
        // while disconnected too.
        QCOMPARE(rig.sent().size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestCrossingPreviewPublisher)
#include "tst_crossingpreviewpublisher.moc"
