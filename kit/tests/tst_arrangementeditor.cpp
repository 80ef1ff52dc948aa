/*
 * Tests ArrangementEditor through whole gestures: begin, moves or resizes, then end or cancel. Rig
 * joins the editor to a fake link, which holds commands until a test answers them, and to a clock
 * that a test advances by hand. A gesture changes the shown layout at once and end() sends it. The
 * shown edit then lasts until the node refuses it, or publishes it, or lets the settle time of
 * 1000 ms pass after its answer.
 */
#include "ArrangementFixtures.h"
#include "FakeArrangementLink.h"
#include "ManualClock.h"
#include "TaskProbe.h"
#include "kit/Arrangement/ArrangementEditor.h"
#include "kit/Arrangement/ArrangementEdits.h"
#include "kit/Link/JsonCodec.h"
#include "kit/Link/Protocol.h"

#include <QJsonArray>
#include <QTest>

using namespace kit;
using namespace std::chrono_literals;

namespace {

const ScreenID a{QStringLiteral("a")};
const ScreenID b{QStringLiteral("b")};
const ScreenID c{QStringLiteral("c")};

// Screens a and b stand side by side, filling x 0 to 1100 and y 0 to 300; c lies 700 mm below
// them, far outside the snapping reach. c has to stay last, since noLayoutWithoutArrangement()
// takes it out with removeLast().
ArrangementState twoMembers()
{
    ArrangementBuilder builder;
    builder.member(QStringLiteral("desk"), QStringLiteral("Desk"))
        .member(QStringLiteral("wall"), QStringLiteral("Wall"))
        .screen(QStringLiteral("a"), QStringLiteral("desk"), QRectF(0, 0, 600, 300))
        .screen(QStringLiteral("b"), QStringLiteral("desk"), QRectF(600, 0, 500, 300))
        .screen(QStringLiteral("c"), QStringLiteral("wall"), QRectF(0, 1000, 400, 200));
    return builder.state;
}

ArrangementState withFrame(ArrangementState state, const ScreenID& id, QRectF frame)
{
    for (ArrangedScreen& s : state.screens)
        if (s.screen.id == id)
            s.screen.frame = frame;
    return state;
}

// The editor owns the link, so `link` is valid as long as `editor` is. `clock` is declared before
// `editor` and is thus destroyed after it. The connected lambda holds `this`, so a Rig must stay
// where it was built.
struct Rig {
    ManualClock clock;
    FakeArrangementLink* link = nullptr;
    std::unique_ptr<ArrangementEditor> editor;
    QList<QRectF> framesOfC;  // every frame of c the layout showed, in order

    explicit Rig(std::optional<ArrangementState> state = twoMembers())
    {
        auto l = std::make_unique<FakeArrangementLink>();
        link = l.get();
        // Set before the editor exists, so the first layout comes before the signal is connected
        // and is not among framesOfC.
        link->setArrangement(std::move(state));
        editor = std::make_unique<ArrangementEditor>(std::move(l), 1000ms, clock);
        QObject::connect(editor.get(), &ArrangementEditor::layoutChanged, editor.get(), [this] {
            if (editor->layout() && editor->layout()->screen(c))
                framesOfC.append(editor->layout()->screen(c)->screen.frame);
        });
    }

    ~Rig()
    {
        // Commits still waiting end before the editor goes, as the store's do.
        link->answerAll(IPCFailure{codes::unexpected, {}});
    }

    // The layout and the screen must exist: both are dereferenced unchecked.
    QRectF frame(const ScreenID& id) const { return editor->layout()->screen(id)->screen.frame; }

    // Drags c by (dx, dy) millimetres at a zoom where snapping reaches 8 mm, and releases.
    std::shared_ptr<TaskProbe> drag(const ScreenID& id, double dx, double dy)
    {
        editor->begin(DragSubject::screen(id));
        editor->move(Point{dx, dy}, std::nullopt, 1);
        // Returns while the command still waits, so a test can look at the state in flight and
        // then answer through `link`.
        return probe(editor->end());
    }
};

// Reads either form of command: arrangeScreens carries a list under "screens", setScreenSize a
// single "frame", for which `index` has no effect.
QRectF sentFrame(const FakeArrangementLink::Sent& sent, qsizetype index = 0)
{
    const QJsonArray screens = sent.args.value(QStringLiteral("screens")).toArray();
    const QJsonValue frame = screens.isEmpty() ? sent.args.value(QStringLiteral("frame"))
                                               : screens.at(index).toObject().value(QStringLiteral("frame"));
    return json::decodeFrame(frame, QStringLiteral("frame"));
}

}  // namespace

class TestArrangementEditor : public QObject {
    Q_OBJECT

private slots:
    void liveMoveAndCommit()
    {
        Rig rig;
        rig.editor->begin(DragSubject::screen(c));
        QCOMPARE(rig.editor->drag()->subject, DragSubject::screen(c));
        rig.editor->move(Point{100, -50}, std::nullopt, 1);
        QCOMPARE(rig.frame(c), QRectF(100, 950, 400, 200));
        auto done = probe(rig.editor->end());
        // The gesture is over as soon as end() is called, while the task finishes with the node's
        // answer.
        QVERIFY(!rig.editor->drag());
        QCOMPARE(rig.link->sent.size(), 1);
        QCOMPARE(rig.link->sent[0]->command, protocol::commands::arrangeScreens);
        QCOMPARE(sentFrame(*rig.link->sent[0]), QRectF(100, 950, 400, 200));
        QVERIFY(!done->done);
        rig.link->answer(0);
        QVERIFY(done->done);
        QVERIFY(!done->error);
    }

    void movingADeviceMovesAllItsScreens()
    {
        Rig rig;
        rig.editor->begin(DragSubject::device(NodeID{QStringLiteral("desk")}));
        rig.editor->move(Point{0, 40}, std::nullopt, 1);
        QCOMPARE(rig.frame(a), QRectF(0, 40, 600, 300));
        QCOMPARE(rig.frame(b), QRectF(600, 40, 500, 300));
        probe(rig.editor->end());
        QCOMPARE(rig.link->sent[0]->args.value(QStringLiteral("screens")).toArray().size(), 2);
    }

    // At zoom 1 an edge within 8 mm pulls. In the first row c's top comes to 1000 - 695 = 305, 5
    // mm below a's bottom, and goes to 300.
    void snapping_data()
    {
        QTest::addColumn<double>("dx");
        QTest::addColumn<double>("dy");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QRectF>("expected");
        // c is 400 × 200 at (0, 1000); a spans y 0–300, b ends at x 1100.
        QTest::newRow("close below a: snaps under it") << 0.0 << -695.0 << 1.0 << QRectF(0, 300, 400, 200);
        // c's right edge lands at 704 + 400 = 1104, 4 mm past b's, so x becomes 700. c then lies
        // over b: a drag in progress may overlap, and the commit resolves it.
        QTest::newRow("right edge near b's, level with it: lines up")
            << 704.0 << -900.0 << 1.0 << QRectF(700, 100, 400, 200);
        QTest::newRow("too far at this zoom") << 0.0 << -690.0 << 1.0 << QRectF(0, 310, 400, 200);
        // The same 10 mm gap as in the row before is now within reach, which grows as the zoom
        // falls.
        QTest::newRow("zoomed out, snapping reaches further")
            << 0.0 << -690.0 << 0.5 << QRectF(0, 300, 400, 200);
        QTest::newRow("not finite: stays") << qInf() << 0.0 << 1.0 << QRectF(0, 1000, 400, 200);
    }

    void snapping()
    {
        QFETCH(double, dx);
        QFETCH(double, dy);
        QFETCH(double, zoom);
        QFETCH(QRectF, expected);
        Rig rig;
        rig.editor->begin(DragSubject::screen(c));
        rig.editor->move(Point{dx, dy}, std::nullopt, zoom);
        QCOMPARE(rig.frame(c), expected);
    }

    // With dy -694 c's top comes to 306: 6 mm from a's bottom, 2 mm from side's at 304. The nearer
    // edge counts if side is also close to c in x. In the first row side ends at x -600, 600 mm
    // left of c, so a wins with 300.
    void snapsOnlyToEdgesLevelWithTheScreen_data()
    {
        QTest::addColumn<QRectF>("side");
        QTest::addColumn<double>("dy");
        QTest::addColumn<QRectF>("expected");
        // c (400 × 200 at (0, 1000)) dropped 6 mm under a (bottom 300); `side` belongs to
        // another member and ends 2 mm nearer in y.
        QTest::newRow("far to the left: the one above wins")
            << QRectF(-1100, 0, 500, 304) << -694.0 << QRectF(0, 300, 400, 200);
        // side ends at x -5, a gap of 5 mm to c's left edge, so it still counts and 304 wins.
        QTest::newRow("within reach sideways: still pulls")
            << QRectF(-505, 0, 500, 304) << -694.0 << QRectF(0, 304, 400, 200);
        QTest::newRow("overlapping sideways: pulls")
            << QRectF(300, 0, 100, 304) << -694.0 << QRectF(0, 304, 400, 200);
        // c's top comes to 320, 20 mm from a and 16 mm from side: both are out of reach.
        QTest::newRow("far to the left, nothing above in reach: free")
            << QRectF(-1100, 0, 500, 304) << -680.0 << QRectF(0, 320, 400, 200);
    }

    void snapsOnlyToEdgesLevelWithTheScreen()
    {
        QFETCH(QRectF, side);
        QFETCH(double, dy);
        QFETCH(QRectF, expected);
        ArrangementState state = twoMembers();
        ArrangementBuilder extra;
        extra.member(QStringLiteral("porch"), QStringLiteral("Porch"))
            .screen(QStringLiteral("d"), QStringLiteral("porch"), side);
        state.members += extra.state.members;
        state.screens += extra.state.screens;
        Rig rig(state);
        rig.editor->begin(DragSubject::screen(c));
        rig.editor->move(Point{0, dy}, std::nullopt, 1);
        QCOMPARE(rig.frame(c), expected);
    }

    // c's right edge starts at 400 and e's left edge is at 405. Offsets count from where the
    // gesture began, not from the last move, so a second move to (2, 0) puts c 2 mm from its
    // start.
    void returningToTheStart_data()
    {
        QTest::addColumn<double>("back");
        QTest::addColumn<bool>("sends");
        QTest::addColumn<QRectF>("expected");
        // A neighbour level with c starts 5 mm to its right: the start lies within its reach.
        QTest::newRow("back at the start: nothing moves") << 0.0 << false << QRectF(0, 1000, 400, 200);
        // The start is 2 mm away and the neighbour 3 mm, so c returns to x 0, and an unchanged
        // frame is not sent.
        QTest::newRow("2 mm off the start: back at the start") << 2.0 << false << QRectF(0, 1000, 400, 200);
        QTest::newRow("4 mm off: the neighbour is nearer") << 4.0 << true << QRectF(5, 1000, 400, 200);
        QTest::newRow("20 mm off: free") << 20.0 << true << QRectF(20, 1000, 400, 200);
        // The start does not pull until the screen has been away from it; otherwise a small nudge
        // would be held at 0.
        QTest::newRow("never away, a 2 mm nudge: the neighbour pulls")
            << 2.0 << true << QRectF(5, 1000, 400, 200);
    }

    void returningToTheStart()
    {
        QFETCH(double, back);
        QFETCH(bool, sends);
        QFETCH(QRectF, expected);
        ArrangementBuilder builder;
        builder.member(QStringLiteral("wall"), QStringLiteral("Wall"))
            .member(QStringLiteral("porch"), QStringLiteral("Porch"))
            .screen(QStringLiteral("c"), QStringLiteral("wall"), QRectF(0, 1000, 400, 200))
            .screen(QStringLiteral("e"), QStringLiteral("porch"), QRectF(405, 1000, 300, 200));
        Rig rig(builder.state);
        rig.editor->begin(DragSubject::screen(c));
        // The row's tag decides whether the screen first goes away, so renaming that row changes
        // the test.
        if (!QByteArray(QTest::currentDataTag()).startsWith("never away"))
            rig.editor->move(Point{-300, 150}, std::nullopt, 1);
        rig.editor->move(Point{back, 0}, std::nullopt, 1);
        QCOMPARE(rig.frame(c), expected);
        probe(rig.editor->end());
        QCOMPARE(rig.link->sent.size(), sends ? 1 : 0);
    }

    void visibleAreaKeepsTheCentreOnScreen()
    {
        Rig rig;
        rig.editor->begin(DragSubject::screen(c));
        // c's centre would come to 200 - 10000 = -9800; it is held at the area's left edge, -500,
        // which leaves half of c outside.
        rig.editor->move(Point{-10000, 0}, QRectF(-500, 0, 2000, 2000), 1);
        QCOMPARE(rig.frame(c).center().x(), -500.0);
    }

    // The first row drops c at (50, 100), over a. The way out is 200 mm down, 300 mm up or 450 mm
    // left, so c goes down to a's bottom at 300.
    void noOverlapAfterCommit_data()
    {
        QTest::addColumn<double>("dx");
        QTest::addColumn<double>("dy");
        QTest::addColumn<QRectF>("committed");
        QTest::newRow("dropped mostly over a: steps down") << 50.0 << -900.0 << QRectF(50, 300, 400, 200);
        // c lands at (1050, 50) and covers the last 50 mm of b, which ends at 1100, so the
        // shortest way out is 50 mm to the right.
        QTest::newRow("dropped into a's right end: steps aside")
            << 1050.0 << -950.0 << QRectF(1100, 50, 400, 200);
        QTest::newRow("free spot: as dropped") << 2000.0 << 0.0 << QRectF(2000, 1000, 400, 200);
    }

    void noOverlapAfterCommit()
    {
        QFETCH(double, dx);
        QFETCH(double, dy);
        QFETCH(QRectF, committed);
        Rig rig;
        // Far from any edge, so that snapping is out of the way.
        rig.editor->begin(DragSubject::screen(c));
        // The reach shrinks as the zoom grows, so at 1e9 the result comes from the overlap rule
        // alone.
        rig.editor->move(Point{dx, dy}, std::nullopt, 1e9);
        probe(rig.editor->end());
        QCOMPARE(rig.link->sent.size(), 1);
        const QRectF sent = sentFrame(*rig.link->sent[0]);
        QCOMPARE(sent, committed);
        // Touching must not count as overlap: in the first row c's top equals a's bottom.
        for (const ScreenID& other : {a, b})
            QVERIFY(!edits::overlaps(sent, rig.frame(other)));
        QCOMPARE(rig.frame(c), committed);
    }

    // The corner opposite the dragged one stays put. In the first row the pointer asks for a width
    // of 600, or for a height of 100, which means a width of 200; the larger wins and gives 600 ×
    // 300.
    void resize_data()
    {
        QTest::addColumn<int>("corner");
        QTest::addColumn<QPointF>("pointer");
        QTest::addColumn<QRectF>("expected");
        // c: 400 × 200 at (0, 1000), aspect 2.
        QTest::newRow("bottom right grows, aspect kept")
            << int(ResizeCorner::bottomRight) << QPointF(600, 1100) << QRectF(0, 1000, 600, 300);
        QTest::newRow("the further axis wins")
            << int(ResizeCorner::bottomRight) << QPointF(410, 1400) << QRectF(0, 1000, 800, 400);
        QTest::newRow("top left keeps bottom right")
            << int(ResizeCorner::topLeft) << QPointF(-200, 900) << QRectF(-200, 900, 600, 300);
        // The pointer asks for 1 × 1; the width stops at 100 and the height follows as 50.
        QTest::newRow("not below the smallest width")
            << int(ResizeCorner::bottomRight) << QPointF(1, 1001) << QRectF(0, 1000, 100, 50);
        QTest::newRow("not beyond the largest width")
            << int(ResizeCorner::bottomRight) << QPointF(9000, 1000) << QRectF(0, 1000, 3000, 1500);
        // The bottom left corner stays at (0, 1200). Following the pointer would take the top to
        // 0, over a; a's bottom at 300 leaves a height of 900 and so a width of 1800.
        QTest::newRow("grows up to a neighbour, no further")
            << int(ResizeCorner::topRight) << QPointF(2000, 0) << QRectF(0, 300, 1800, 900);
        QTest::newRow("not finite: unchanged")
            << int(ResizeCorner::bottomRight) << QPointF(qQNaN(), 0) << QRectF(0, 1000, 400, 200);
    }

    void resize()
    {
        QFETCH(int, corner);
        QFETCH(QPointF, pointer);
        QFETCH(QRectF, expected);
        Rig rig;
        rig.editor->beginResize(c, ResizeCorner(corner));
        QCOMPARE(rig.editor->resizingScreen(), c);
        // resize() takes the pointer's position in the layout, unlike move(), which takes an
        // offset.
        rig.editor->resize(Point{pointer.x(), pointer.y()}, 1e9);
        const QRectF f = rig.frame(c);
        QVERIFY2(
            std::abs(f.x() - expected.x()) < 0.02 && std::abs(f.y() - expected.y()) < 0.02
                && std::abs(f.width() - expected.width()) < 0.02
                && std::abs(f.height() - expected.height()) < 0.02,
            qPrintable(QStringLiteral("%1,%2 %3x%4").arg(f.x()).arg(f.y()).arg(f.width()).arg(f.height())));
        // Held more strictly than the 0.02 mm above: QCOMPARE on doubles accepts little more than
        // rounding error.
        QCOMPARE(f.width() / f.height(), 2.0);
    }

    // A resize has its own command for a single screen. It carries the whole frame, since a resize
    // from the top or left also moves the origin.
    void resizeCommitsSetScreenSize()
    {
        Rig rig;
        rig.editor->beginResize(c, ResizeCorner::bottomRight);
        rig.editor->resize(Point{600, 1100}, 1);
        probe(rig.editor->end());
        QVERIFY(!rig.editor->resizingScreen());
        QCOMPARE(rig.link->sent[0]->command, protocol::commands::setScreenSize);
        QCOMPARE(rig.link->sent[0]->args.value(QStringLiteral("screen")).toString(), QStringLiteral("c"));
        QCOMPARE(sentFrame(*rig.link->sent[0]), QRectF(0, 1000, 600, 300));
    }

    // Covers both kinds of gesture: after either, the layout is the node's again and a later end()
    // finds nothing to send.
    void cancelRestores()
    {
        Rig rig;
        rig.editor->begin(DragSubject::screen(c));
        rig.editor->move(Point{300, 0}, std::nullopt, 1);
        rig.editor->cancel();
        QCOMPARE(rig.frame(c), QRectF(0, 1000, 400, 200));
        QVERIFY(!rig.editor->drag());
        rig.editor->beginResize(c, ResizeCorner::topLeft);
        rig.editor->resize(Point{-300, 0}, 1);
        rig.editor->cancel();
        QCOMPARE(rig.frame(c), QRectF(0, 1000, 400, 200));
        QVERIFY(!rig.editor->resizingScreen());
        // Nothing to commit after a cancel.
        auto done = probe(rig.editor->end());
        QVERIFY(done->done);
        QVERIFY(rig.link->sent.isEmpty());
    }

    // A new gesture drops the unfinished one as cancel() would, so c's uncommitted move does not
    // stay in the layout.
    void beginReplacesAGestureInProgress()
    {
        Rig rig;
        rig.editor->begin(DragSubject::screen(c));
        rig.editor->move(Point{300, 0}, std::nullopt, 1);
        rig.editor->beginResize(a, ResizeCorner::bottomRight);
        QCOMPARE(rig.frame(c), QRectF(0, 1000, 400, 200));
        QVERIFY(!rig.editor->drag());
        QCOMPARE(rig.editor->resizingScreen(), a);
    }

    // With nothing sent there is no answer to wait for, so end() has to complete at once.
    void unchangedGestureSendsNothing()
    {
        Rig rig;
        auto done = rig.drag(c, 0, 0);
        QVERIFY(done->done);
        QVERIFY(rig.link->sent.isEmpty());
        rig.editor->begin(DragSubject::screen(ScreenID{QStringLiteral("unknown")}));
        QVERIFY(!rig.editor->drag());
    }

    // The signal must report c's new frame once, for the move itself. The node's matching state,
    // its answer and the end of the settle time change nothing that is shown, so framesOfC keeps
    // one entry.
    void echoWithinSettleDoesNotFlicker()
    {
        Rig rig;
        rig.drag(c, 2000, 0);
        rig.clock.advance(300ms);
        // The node publishes the edit, then answers.
        rig.link->setArrangement(withFrame(twoMembers(), c, QRectF(2000, 1000, 400, 200)));
        rig.link->answer(0);
        rig.clock.advance(2000ms);
        QCOMPARE(rig.framesOfC, (QList<QRectF>{QRectF(2000, 1000, 400, 200)}));
    }

    // The settle time starts with the answer, not with the command. This node answers but does not
    // publish the edit, so c still shows at 2000 after 999 ms and is back at the node's 0 after
    // 1000 ms.
    void silentNodeIsFollowedAfterTheSettleTimeout()
    {
        Rig rig;
        rig.drag(c, 2000, 0);
        // In flight: the edit stays however long the node takes.
        rig.clock.advance(5000ms);
        QCOMPARE(rig.frame(c), QRectF(2000, 1000, 400, 200));
        rig.link->answer(0);
        rig.clock.advance(999ms);
        QCOMPARE(rig.frame(c), QRectF(2000, 1000, 400, 200));
        rig.clock.advance(1ms);
        QCOMPARE(rig.frame(c), QRectF(0, 1000, 400, 200));
    }

    // A refusal ends the task normally and is reported through failure(), not as an exception.
    // `sent` keeps answered commands, so the drag of round i is answered at index i.
    void failureRevertsAndIsReportedEachTime()
    {
        Rig rig;
        QList<std::optional<NodeCommandError>> failures;
        connect(rig.editor.get(), &ArrangementEditor::failureChanged, this,
                [&] { failures.append(rig.editor->failure()); });
        const IPCFailure refused{codes::overlappingScreens, QStringLiteral("no")};
        for (int i = 0; i < 2; ++i) {
            auto done = rig.drag(c, 2000, 0);
            rig.link->answer(i, refused);
            QVERIFY(done->done);
            QVERIFY(!done->error);
            QCOMPARE(rig.frame(c), QRectF(0, 1000, 400, 200));
            QCOMPARE(rig.editor->failedAction(), ArrangementEditor::FailedAction::arrange);
        }
        // The same failure twice is two changes each way: cleared when the command started.
        QCOMPARE(failures.size(), 3);
        QCOMPARE(failures[0], NodeCommandError::ipc(refused));
        QVERIFY(!failures[1]);
        QCOMPARE(failures[2], NodeCommandError::ipc(refused));
    }

    void refusedResizeNamesTheResize()
    {
        Rig rig;
        rig.editor->beginResize(c, ResizeCorner::bottomRight);
        rig.editor->resize(Point{600, 1300}, 1);
        probe(rig.editor->end());
        QCOMPARE(rig.link->sent.last()->command, protocol::commands::setScreenSize);
        rig.link->answer(0, IPCFailure{codes::busy, {}});
        QCOMPARE(rig.frame(c), QRectF(0, 1000, 400, 200));
        QCOMPARE(rig.editor->failedAction(), ArrangementEditor::FailedAction::resize);
    }

    // Without a connection the task is done when drag() returns, and the edit is already taken
    // back.
    void disconnectedCommitFailsAsNotConnected()
    {
        Rig rig;
        rig.link->disconnected = true;
        auto done = rig.drag(c, 2000, 0);
        QVERIFY(done->done);
        QCOMPARE(rig.editor->failure(), NodeCommandError::notConnected());
        QCOMPARE(rig.frame(c), QRectF(0, 1000, 400, 200));
    }

    // The first settle time is over 500 + 600 = 1100 ms after its answer. If its end cleared
    // whatever edit is shown, c would jump back while the second command is in flight.
    void laterCommitOutlivesAnEarlierSettle()
    {
        Rig rig;
        rig.drag(c, 2000, 0);
        rig.link->answer(0);
        rig.clock.advance(500ms);
        rig.drag(c, 3000, 0);  // from where it shows: 2000 → 5000
        QCOMPARE(rig.link->sent.size(), 2);
        QCOMPARE(sentFrame(*rig.link->sent[1]), QRectF(5000, 1000, 400, 200));
        // The first commit's settle time passes; the second, still in flight, keeps showing.
        rig.clock.advance(600ms);
        QCOMPARE(rig.frame(c), QRectF(5000, 1000, 400, 200));
        // The earlier failing after the later one went out does not undo the later one either.
        Rig other;
        other.drag(c, 2000, 0);
        other.drag(c, 1000, 0);
        // c shows at 2000 + 1000 = 3000 by now. The later command is answered first, so the
        // refusal must be matched to its own edit, which has already been replaced.
        other.link->answer(1);
        other.link->answer(0, IPCFailure{codes::busy, {}});
        QCOMPARE(other.frame(c), QRectF(3000, 1000, 400, 200));
    }

    // The commands go out as 0 (reset), 1 (forget) and 2 (reset again), which are the indexes
    // passed to answer().
    void resetAndForget()
    {
        Rig rig;
        rig.link->answerAtOnce = true;
        auto reset = probe(rig.editor->resetSize(c));
        QVERIFY(reset->done);
        QCOMPARE(rig.link->sent.last()->command, protocol::commands::resetScreenSize);
        QCOMPARE(rig.link->sent.last()->args.value(QStringLiteral("screen")).toString(), QStringLiteral("c"));
        rig.link->answerAtOnce = false;
        auto forget = probe(rig.editor->forget(a));
        QCOMPARE(rig.link->sent.last()->command, protocol::commands::forgetScreen);
        rig.link->answer(1, IPCFailure{codes::screenConnected, {}});
        QVERIFY(forget->done);
        QVERIFY(!forget->error);
        QCOMPARE(rig.editor->failedAction(), ArrangementEditor::FailedAction::forget);
        auto again = probe(rig.editor->resetSize(c));
        // Starting a command clears the failure of the one before, though no answer has come yet.
        QVERIFY(!rig.editor->failure());
        rig.link->answer(2, IPCFailure{codes::sizeNotManual, {}});
        QCOMPARE(rig.editor->failedAction(), ArrangementEditor::FailedAction::resetSize);
    }

    // Before the first arrangement begin() does nothing, and the editor works once one arrives. A
    // drag must not outlive its screen either, as nothing would be left to move.
    void noLayoutWithoutArrangement()
    {
        Rig rig(std::nullopt);
        QVERIFY(!rig.editor->layout());
        rig.editor->begin(DragSubject::screen(c));
        QVERIFY(!rig.editor->drag());
        rig.link->setArrangement(twoMembers());
        QVERIFY(rig.editor->layout());
        // The dragged screen going away ends the drag.
        rig.editor->begin(DragSubject::screen(c));
        ArrangementState without = twoMembers();
        without.screens.removeLast();
        rig.link->setArrangement(without);
        QVERIFY(!rig.editor->drag());
    }
};

// The settle time runs on the manual clock and answers come from the tests, so no test here waits
// for real time.
QTEST_GUILESS_MAIN(TestArrangementEditor)
#include "tst_arrangementeditor.moc"
