// The Arrangement page against the simulated node serving the demo scenario: edits reach the
// node and come back, refusals show the capsule, and the node sees the crossing preview.

#include "AppTestRig.h"
#include "Arrangement/ArrangementCanvasState.h"
#include "Arrangement/ArrangementCanvasView.h"
#include "Arrangement/ArrangementTab.h"
#include "Arrangement/FailureCapsule.h"
#include "L10n.h"
#include "ScenarioBuilder.h"
#include "kit/Arrangement/ArrangementEditor.h"
#include "kit/Arrangement/CrossingPreviewPublisher.h"
#include "kit/Link/NodeEndpoint.h"
#include "kit/Link/ReconnectPolicy.h"

#include <QApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace kit;
using namespace apptest;
using namespace std::chrono_literals;

namespace {

// sendEvent delivers at once, so the widget's handler has finished when this returns. The buttons
// argument is the state after the event: a press includes the left button, a release passes none,
// and the button that caused the event goes in the last argument, which moves leave out.
void mouse(QWidget* w, QEvent::Type type, QPointF p, Qt::MouseButtons buttons,
           Qt::MouseButton button = Qt::NoButton)
{
    QMouseEvent e(type, p, w->mapToGlobal(p), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Moves in five equal steps, so a drag of 120 passes 24, 48, 72, 96 and 120. The last move already
// lands on the target, and the release then adds no further distance. Dividing by 5.0 keeps the
// fraction from being cut to an integer.
void dragFromTo(QWidget* w, QPointF from, QPointF to)
{
    mouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i <= 5; ++i)
        mouse(w, QEvent::MouseMove, from + (to - from) * (i / 5.0), Qt::LeftButton);
    mouse(w, QEvent::MouseButtonRelease, to, Qt::NoButton, Qt::LeftButton);
}

// The node's own arrangement as the store holds it.
const ArrangedScreen* nodeScreen(const NodeStore& store, const QString& id)
{
    // The returned pointer points into this static copy, so it stays valid just until the next
    // call, which overwrites it. Callers copy the frame out of it before calling again. A store
    // without an arrangement gives an empty copy and so a null pointer.
    static ArrangementState held;
    held = store.slices().arrangement.value_or(ArrangementState{});
    for (const ArrangedScreen& s : held.screens)
        if (s.screen.id.text == id)
            return &s;
    return nullptr;
}

// The tab is declared after the rig because it is built from the rig's environment: members are
// destroyed in reverse order, so the page goes before the things it uses.
struct Served {
    AppRig rig;
    std::unique_ptr<ArrangementTab> tab;

    // The order is fixed: the node serves, the editor receives a layout, and then the page is
    // built and shown, so the page starts with an arrangement to draw. The first step that fails
    // ends it with false, and the callers then print the simulator's errors.
    bool serve(const QByteArray& scenario)
    {
        if (!rig.serve(scenario))
            return false;
        if (!QTest::qWaitFor([this] { return rig.editor->layout().has_value(); }, 10000))
            return false;
        tab = std::make_unique<ArrangementTab>(rig.env);
        tab->resize(900, 640);
        tab->show();
        return QTest::qWaitForWindowExposed(tab.get());
    }
    ArrangementCanvasView* canvas() const { return tab->canvas(); }
    // In the canvas view's own coordinates, which the mouse helpers take. Tests that drag wait
    // until this is no longer null before they compute a point from it.
    QRectF rect(const QString& id) const { return canvas()->screenRect(ScreenID{id}); }
};

}  // namespace

class TestArrangementEndToEnd : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the tests, because the expected capsule texts are built through the same
    // L10n lookups as the page's.
    void initTestCase() { L10n::install(*QCoreApplication::instance()); }

    void dragReachesTheNodeAndComesBack()
    {
        Served s;
        QVERIFY2(s.serve(ScenarioBuilder::demo().json()), s.rig.simErrors().constData());
        QTRY_VERIFY(!s.rect(QStringLiteral("attic-old")).isNull());
        // A copy of the frame, needed because later calls of nodeScreen replace what the pointer
        // refers to.
        const QRectF before = nodeScreen(*s.rig.store, QStringLiteral("attic-old"))->screen.frame;
        const QPointF from = s.rect(QStringLiteral("attic-old")).center();
        // The 120 is in view points while the frames are in canvas units, so the test asks for a
        // move downwards and not for an exact distance.
        dragFromTo(s.canvas(), from, from + QPointF(0, 120));
        // The edit travels to the node and returns through the store, so the change has to be
        // waited for; after that the editor's layout is compared with what the node reported.
        QTRY_VERIFY(nodeScreen(*s.rig.store, QStringLiteral("attic-old"))->screen.frame != before);
        const QRectF after = nodeScreen(*s.rig.store, QStringLiteral("attic-old"))->screen.frame;
        QVERIFY(after.top() > before.top());
        // What the page shows is the node's arrangement.
        QTRY_COMPARE(s.rig.editor->layout()->screen(ScreenID{QStringLiteral("attic-old")})->screen.frame,
                     after);
        QVERIFY(!s.rig.editor->failure());
    }

    void resizeResetAndForget()
    {
        Served s;
        QVERIFY2(s.serve(ScenarioBuilder::demo().json()), s.rig.simErrors().constData());
        QTRY_VERIFY(!s.rect(QStringLiteral("studio-side")).isNull());
        // Resize a reported screen by its bottom-right handle: it becomes manual.
        s.canvas()->selectScreen(ScreenID{QStringLiteral("studio-side")});
        // QRectF's bottomRight is the true corner, left plus width, without the one-pixel offset
        // QRect has, so the press lands exactly on the handle.
        const QPointF corner = s.rect(QStringLiteral("studio-side")).bottomRight();
        dragFromTo(s.canvas(), corner, corner + QPointF(20, 20));
        // The size source is waited for first; once it reads manual, the store holds the node's
        // answer and the grown frame can be read at once.
        QTRY_COMPARE(nodeScreen(*s.rig.store, QStringLiteral("studio-side"))->screen.sizeSource,
                     ScreenSizeSource::manual);
        const QRectF grown = nodeScreen(*s.rig.store, QStringLiteral("studio-side"))->screen.frame;
        QVERIFY(grown.width() > 527);
        // The pointer moved 20 by 20, which is not the shape of a 527 × 296 screen. The equal
        // ratio shows that resizing by the corner keeps the proportions, about 1.78 to 1.
        QCOMPARE(grown.width() / grown.height(), 527.0 / 296);

        // Reset Size is offered now and brings the reported size back.
        QTRY_VERIFY(shownInWindow(namedChild<QPushButton>(s.tab.get(), "resetSize")));
        QTest::mouseClick(namedChild<QPushButton>(s.tab.get(), "resetSize"), Qt::LeftButton);
        QTRY_COMPARE(nodeScreen(*s.rig.store, QStringLiteral("studio-side"))->screen.sizeSource,
                     ScreenSizeSource::reported);
        QTRY_VERIFY(!shownInWindow(namedChild<QPushButton>(s.tab.get(), "resetSize")));

        // Forget the disconnected screen, after confirming.
        s.canvas()->selectScreen(ScreenID{QStringLiteral("attic-old")});
        QTRY_VERIFY(shownInWindow(namedChild<QPushButton>(s.tab.get(), "forgetScreen")));
        QTest::mouseClick(namedChild<QPushButton>(s.tab.get(), "forgetScreen"), Qt::LeftButton);
        // Checked without waiting: the confirmation exists as soon as the click returns, and the
        // click does not block on it, so the test can go on to press its button.
        QVERIFY(s.tab->forgetConfirmation());
        QTest::mouseClick(
            s.tab->forgetConfirmation()->findChild<QPushButton*>(QStringLiteral("confirmButton")),
            Qt::LeftButton);
        // The removal is followed in the order it spreads: first out of the node's arrangement,
        // then out of the editor's layout, and then the button goes because its screen no longer
        // exists.
        QTRY_VERIFY(!nodeScreen(*s.rig.store, QStringLiteral("attic-old")));
        QTRY_VERIFY(!s.rig.editor->layout()->screen(ScreenID{QStringLiteral("attic-old")}));
        QTRY_VERIFY(!shownInWindow(namedChild<QPushButton>(s.tab.get(), "forgetScreen")));
    }

    void refusalShowsTheCapsuleAndReverts()
    {
        Served s;
        // The scenario makes the node refuse arrangeScreens with the overlap code, so the drag is
        // carried out on the page and turned down by the node. The expected capsule text below is
        // the localized sentence for that same code.
        const QByteArray scenario =
            ScenarioBuilder::demo()
                .fail(QStringLiteral("arrangeScreens"), IPCFailure{codes::overlappingScreens, QString()})
                .json();
        QVERIFY2(s.serve(scenario), s.rig.simErrors().constData());
        QTRY_VERIFY(!s.rect(QStringLiteral("attic-old")).isNull());
        // Read from the editor and not from the store, because the test is about what the page
        // goes back to.
        const QRectF before =
            s.rig.editor->layout()->screen(ScreenID{QStringLiteral("attic-old")})->screen.frame;
        const QPointF from = s.rect(QStringLiteral("attic-old")).center();
        dragFromTo(s.canvas(), from, from + QPointF(0, 120));
        auto* capsule = namedChild<FailureCapsule>(s.tab.get(), "failureCapsule");
        QTRY_VERIFY(capsule->isVisible());
        QCOMPARE(capsule->text(),
                 L10n::format(u"arrangement.failure", {L10n::text(u"error.ipc.overlapping_screens")}));
        QCOMPARE(s.rig.editor->layout()->screen(ScreenID{QStringLiteral("attic-old")})->screen.frame, before);
    }

    // Press and move without a release keep the drag open while the node is killed. Waiting for
    // the link to change runs the event loop, so the store has noticed the loss before the release
    // tries to commit the move. Releasing at the last moved point makes the release commit the
    // position already shown.
    void losingTheNodeMidDragFailsAsNotConnected()
    {
        Served s;
        QVERIFY2(s.serve(ScenarioBuilder::demo().json()), s.rig.simErrors().constData());
        QTRY_VERIFY(!s.rect(QStringLiteral("attic-old")).isNull());
        const QPointF from = s.rect(QStringLiteral("attic-old")).center();
        mouse(s.canvas(), QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        mouse(s.canvas(), QEvent::MouseMove, from + QPointF(0, 60), Qt::LeftButton);
        s.rig.sim->kill();
        QTRY_VERIFY(s.rig.store->link() != NodeLink::connected);
        mouse(s.canvas(), QEvent::MouseButtonRelease, from + QPointF(0, 60), Qt::NoButton, Qt::LeftButton);
        auto* capsule = namedChild<FailureCapsule>(s.tab.get(), "failureCapsule");
        QTRY_VERIFY(capsule->isVisible());
        // The expected text is built from a notConnected error through the same formatter, so the
        // test tells this kind of failure from a timeout, which reads as unexpected.
        QCOMPARE(
            capsule->text(),
            L10n::format(u"arrangement.failure",
                         {L10n::commandFailure(std::make_exception_ptr(NodeCommandError::notConnected()))}));
        // The last arrangement stays on the canvas.
        QVERIFY(s.rig.editor->layout()->screen(ScreenID{QStringLiteral("attic-old")}));
    }

    void aMoveNotAnsweredInTimeFails_data()
    {
        // The behaviours are measured against the 300 ms deadline set in the test. A delay of
        // 600000 ms is ten minutes, far beyond any wait here; 900 ms is three times the deadline,
        // so the failure comes first and the node's answer later. With times at 1 the behaviour is
        // spent on the first move.
        QTest::addColumn<QJsonObject>("behaviour");
        QTest::addColumn<bool>("nextGoesThrough");
        // The node answers one client in order: behind a move it never answers, the next one is
        // not answered either and fails at its own deadline.
        QTest::newRow("never answers")
            << QJsonObject{{QStringLiteral("delayMs"), 600000}, {QStringLiteral("times"), 1}} << false;
        QTest::newRow("answers late")
            << QJsonObject{{QStringLiteral("delayMs"), 900}, {QStringLiteral("times"), 1}} << true;
        QTest::newRow("drops the link")
            << QJsonObject{{QStringLiteral("drop"), true}, {QStringLiteral("times"), 1}} << true;
    }

    // The move fails with the capsule's text and the screen goes back to where the node has it;
    // a move made after it reaches the node once the link is back, or fails at its own deadline.
    void aMoveNotAnsweredInTimeFails()
    {
        QFETCH(QJsonObject, behaviour);
        QFETCH(bool, nextGoesThrough);
        Served s;
        QVERIFY2(s.serve(ScenarioBuilder::demo().request(QStringLiteral("arrangeScreens"), behaviour).json()),
                 s.rig.simErrors().constData());
        // Set after serving, so that connecting and loading the arrangement are not held to this
        // short deadline.
        s.rig.store->setCommandDeadline(300ms);
        const ScreenID attic{QStringLiteral("attic-old")};
        QTRY_VERIFY(!s.rect(attic.text).isNull());
        const QRectF before = nodeScreen(*s.rig.store, attic.text)->screen.frame;
        // Counts each change of the failure, its clearing as well as its setting; the last part of
        // the test relies on this.
        QSignalSpy failures(s.rig.editor.get(), &ArrangementEditor::failureChanged);
        // The same text is expected in all rows: a missed deadline and a dropped link both surface
        // as the unexpected error.
        const QString unexpected =
            L10n::format(u"arrangement.failure",
                         {L10n::commandFailure(std::make_exception_ptr(NodeCommandError::unexpected()))});
        auto* capsule = namedChild<FailureCapsule>(s.tab.get(), "failureCapsule");

        QPointF from = s.rect(attic.text).center();
        dragFromTo(s.canvas(), from, from + QPointF(0, 120));
        QTRY_VERIFY_WITH_TIMEOUT(capsule->isVisible(), 5000);
        QCOMPARE(capsule->text(), unexpected);
        // The failed move must already be undone on the page when the capsule shows. In the late
        // row this is still the old frame, because the node acts after 900 ms and the deadline
        // passes at 300 ms.
        QCOMPARE(s.rig.editor->layout()->screen(attic)->screen.frame, before);
        if (QTest::currentDataTag() == QByteArrayLiteral("answers late")) {
            // The node carries it out late; the canvas follows the node.
            QTRY_VERIFY_WITH_TIMEOUT(nodeScreen(*s.rig.store, attic.text)->screen.frame != before, 5000);
            QTRY_COMPARE(s.rig.editor->layout()->screen(attic)->screen.frame,
                         nodeScreen(*s.rig.store, attic.text)->screen.frame);
        }
        // Matters for the row that drops the link, where the store needs time to reconnect. A link
        // that is still up passes at once.
        QTRY_COMPARE_WITH_TIMEOUT(s.rig.store->link(), NodeLink::connected, 15000);

        // The starting point is read again because in the late row the node has moved the screen
        // in the meantime; the first frame would no longer be a valid baseline. The drag's start
        // point below is read again for the same reason.
        const QRectF second = nodeScreen(*s.rig.store, attic.text)->screen.frame;
        // The second move changes the failure twice, once to clear it and once to set it anew.
        // With one change so far, the test would wait for three, and so it cannot take the first
        // move's failure for the second's.
        const int failed = int(failures.size());
        from = s.rect(attic.text).center();
        dragFromTo(s.canvas(), from, from + QPointF(0, 120));
        if (nextGoesThrough) {
            QTRY_VERIFY_WITH_TIMEOUT(nodeScreen(*s.rig.store, attic.text)->screen.frame.top() > second.top(),
                                     5000);
            QVERIFY(!s.rig.editor->failure());
        } else {
            // Cleared as it was sent, then failed on its own.
            QTRY_VERIFY_WITH_TIMEOUT(failures.size() >= failed + 2 && s.rig.editor->failure(), 5000);
            QCOMPARE(capsule->text(), unexpected);
            QTRY_COMPARE(s.rig.editor->layout()->screen(attic)->screen.frame, second);
        }
    }

    void theNodeSeesThePreviewAndItsWithdrawal()
    {
        Served s;
        QVERIFY2(s.serve(ScenarioBuilder::demo().json()), s.rig.simErrors().constData());
        // Selecting a screen is all it takes to publish the preview; the test then reads it back
        // from the store, so it has been through the node.
        s.canvas()->selectScreen(ScreenID{QStringLiteral("studio-main")});
        QTRY_VERIFY(s.rig.store->slices().crossingPreview.has_value());
        // Copied out of the slice so both comparisons look at the same preview even if the store
        // is updated in between.
        const CrossingPreviewRequest shown = *s.rig.store->slices().crossingPreview;
        QCOMPARE(shown.screen.text, QStringLiteral("studio-main"));
        QCOMPARE(shown, *s.rig.editor->layout()->crossingPreview(ScreenID{QStringLiteral("studio-main")}));
        // Renewed: it outlives the node's lapse while the page shows it.
        QTest::qWait(2000);
        QVERIFY(s.rig.store->slices().crossingPreview.has_value());
        // Another tab: the page goes, the preview is withdrawn.
        s.tab.reset();
        QTRY_VERIFY(!s.rig.store->slices().crossingPreview.has_value());
    }

    void aKilledAppsPreviewLapses()
    {
        // The bare rig is used without a page, so the preview seen here can come from no one but
        // the second app.
        AppRig observer;
        QVERIFY2(observer.serve(ScenarioBuilder::demo().json()), observer.simErrors().constData());
        // A second app on the same node shows a preview and then stops without withdrawing it.
        {
            // Points the second store at the observer's simulated node while this block lasts. The
            // publisher, the store and this setting are destroyed in that order at the closing
            // brace, and the environment is then as it was.
            ScopedEnvironment socket(NodeEndpoint::environmentVariable.toUtf8(),
                                     observer.sim->socketPath().toUtf8());
            NodeStore store(ReconnectPolicy{});
            CrossingPreviewPublisher publisher(store, 50ms, 500ms);
            store.start();
            QTRY_COMPARE(store.link(), NodeLink::connected);
            publisher.show(CrossingPreviewRequest{ScreenID{QStringLiteral("kitchen-builtin")}, {}});
            QTRY_VERIFY(observer.store->slices().crossingPreview.has_value());
        }
        // Checked without waiting, right after the second store has gone: the preview must still
        // be there, since nothing withdrew it. The wait that follows then proves that the node
        // itself drops it.
        QVERIFY(observer.store->slices().crossingPreview.has_value());
        QTRY_VERIFY_WITH_TIMEOUT(!observer.store->slices().crossingPreview.has_value(), 3000);
    }
};

// The page needs real widgets and windows, so this main creates a full QApplication.
QTEST_MAIN(TestArrangementEndToEnd)
#include "tst_arrangemente2e.moc"
