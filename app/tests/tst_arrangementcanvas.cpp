// The real canvas driven by pointer, key, wheel and pinch events, on hand-driven models.

#include "Arrangement/ArrangementCanvasState.h"
#include "NodeTextCases.h"
#include "Arrangement/ArrangementCanvasView.h"
#include "Arrangement/ArrangementTab.h"
#include "ArrangementPageRig.h"
#include "kit/Link/Protocol.h"

#include <QAccessible>
#include <QApplication>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QTest>
#include <cmath>

using namespace kit;
using namespace apptest;

namespace {

const ScreenID tv{QStringLiteral("tv")};
const ScreenID side{QStringLiteral("side")};

// `buttons` are those held after the event and `button` the one that changed: a move changes none
// and a release here leaves none held. The event is delivered before this returns, so a test can
// check its effect on the next line.
void mouse(QWidget* w, QEvent::Type type, QPointF p, Qt::MouseButtons buttons,
           Qt::MouseButton button = Qt::NoButton)
{
    QMouseEvent e(type, p, w->mapToGlobal(p), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
void press(QWidget* w, QPointF p) { mouse(w, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton); }
void drag(QWidget* w, QPointF p) { mouse(w, QEvent::MouseMove, p, Qt::LeftButton); }
void release(QWidget* w, QPointF p) { mouse(w, QEvent::MouseButtonRelease, p, Qt::NoButton, Qt::LeftButton); }

// The view is declared last and so destroyed first, while the editor and the state it was given
// still exist.
struct Canvas {
    ArrangementPageRig rig{pageArrangement()};
    ArrangementCanvasState state;
    std::unique_ptr<ArrangementCanvasView> view;

    Canvas()
    {
        view = std::make_unique<ArrangementCanvasView>(*rig.editor, state);
        view->resize(800, 600);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        // Tests read screen positions straight after construction, and those change with the fit,
        // so wait until the scale has left its initial 1.
        QTRY_VERIFY(state.viewport().scale != 1);  // fitted on the first paint
    }
    QRectF rect(const ScreenID& id) const { return view->screenRect(id); }
    // In the layout's millimetres, unlike rect(), which is in view coordinates. Needs a layout
    // that holds the screen.
    QRectF frame(const ScreenID& id) const { return rig.editor->layout()->screen(id)->screen.frame; }
    std::optional<ArrangementSelection> selection() const { return state.picking().selection; }
};

}  // namespace

// Each test builds its own rig, so none depends on another. Input goes to the view as events, and
// its effect is read in three places: the editor for the drag and the layout, the canvas state for
// the viewport and the selection, and the rig's node for the requests sent.
class TestArrangementCanvas : public QObject {
    Q_OBJECT

private slots:
    void travelUnderThreePointsIsAClick_data()
    {
        QTest::addColumn<double>("travel");
        QTest::addColumn<bool>("drags");
        QTest::newRow("2 points: a click") << 2.0 << false;
        QTest::newRow("2.99 points: a click") << 2.99 << false;
        // The threshold itself belongs to the drag: 2.99 is still a click and 3 is not.
        QTest::newRow("3 points: a drag") << 3.0 << true;
    }

    void travelUnderThreePointsIsAClick()
    {
        QFETCH(double, travel);
        QFETCH(bool, drags);
        Canvas c;
        const QPointF start = c.rect(tv).center();
        press(c.view.get(), start);
        // The press selects at once, before it is known whether it becomes a click or a drag.
        QCOMPARE(c.selection(), ArrangementSelection::screen(tv));
        drag(c.view.get(), start + QPointF(travel, 0));
        QCOMPARE(c.rig.editor->drag().has_value(), drags);
        release(c.view.get(), start + QPointF(travel, 0));
        QCOMPARE(c.selection(), ArrangementSelection::screen(tv));
        // A click changes no arrangement and sends nothing; a drag sends a single request, however
        // it got there.
        QCOMPARE(c.rig.node->sent.size(), drags ? 1 : 0);
        if (drags)
            QCOMPARE(c.rig.node->sent[0]->command, protocol::commands::arrangeScreens);
    }

    void dragMovesByTheTravelAtThePressScale()
    {
        Canvas c;
        const QPointF start = c.rect(tv).center();
        const QRectF before = c.frame(tv);
        const double scale = c.state.viewport().scale;
        press(c.view.get(), start);
        // Passes the threshold and starts the drag. The next move is measured from the press and
        // not from here, so the frame moves by 100 / scale, not by 95 / scale.
        drag(c.view.get(), start + QPointF(0, 5));
        drag(c.view.get(), start + QPointF(0, 100));
        // Far from every edge, so nothing snaps: the travel in millimetres.
        QCOMPARE(c.frame(tv).top(), before.top() + 100 / scale);
        release(c.view.get(), start + QPointF(0, 100));
        QVERIFY(!c.rig.editor->drag());
    }

    void panClick()
    {
        Canvas c;
        c.view->selectScreen(tv);
        // Near the bottom left corner of the 800 by 600 view, where no screen of this arrangement
        // stands.
        const QPointF empty(20, 580);
        const Viewport before = c.state.viewport();
        press(c.view.get(), empty);
        drag(c.view.get(), empty + QPointF(2, 0));
        // The view follows at once, even under the threshold...
        QCOMPARE(c.state.viewport().offset, before.offset + QPointF(2, 0));
        release(c.view.get(), empty + QPointF(2, 0));
        // ...and the release is still a click on the background.
        QVERIFY(!c.selection());

        c.view->selectScreen(tv);
        const Viewport beforeSecond = c.state.viewport();
        press(c.view.get(), empty);
        drag(c.view.get(), empty + QPointF(30, 0));
        // The pointer ends where it was pressed, so the distance at release is 0. The 30 points
        // travelled in between must still count, or the release would clear the selection.
        drag(c.view.get(), empty);
        release(c.view.get(), empty);
        // Back at its start, but a pan is no click.
        QCOMPARE(c.selection(), ArrangementSelection::screen(tv));
        // The pan followed the pointer out and back, leaving no offset behind.
        QCOMPARE(c.state.viewport(), beforeSecond);
    }

    void handleDragHasNoThreshold()
    {
        Canvas c;
        c.view->selectScreen(side);
        const QPointF corner = c.rect(side).bottomRight();
        // Two points inside the corner, which still hits the handle. The press alone starts no
        // resize.
        press(c.view.get(), corner + QPointF(-2, -2));
        QVERIFY(!c.rig.editor->resizingScreen());
        // One point of travel, which would be too little to drag a screen, already resizes.
        drag(c.view.get(), corner + QPointF(-1, -2));
        QCOMPARE(c.rig.editor->resizingScreen(), side);
        QCOMPARE(c.view->cursor().shape(), Qt::SizeFDiagCursor);
        release(c.view.get(), corner + QPointF(-1, -2));
        QVERIFY(!c.rig.editor->resizingScreen());

        // A handle press without a drag does nothing, not even select.
        c.view->selectScreen(side);
        press(c.view.get(), c.rect(side).topRight());
        release(c.view.get(), c.rect(side).topRight());
        QCOMPARE(c.selection(), ArrangementSelection::screen(side));
        // The one request comes from the resize above; the press and release on the handle added
        // none.
        QCOMPARE(c.rig.node->sent.size(), 1);
    }

    void cursorsOverHandles_data()
    {
        QTest::addColumn<int>("corner");
        QTest::addColumn<int>("shape");
        // Opposite corners share a cursor, as they are dragged along the same diagonal: top left
        // and bottom right use the one, top right and bottom left the other.
        QTest::newRow("top left") << int(ResizeCorner::topLeft) << int(Qt::SizeFDiagCursor);
        QTest::newRow("top right") << int(ResizeCorner::topRight) << int(Qt::SizeBDiagCursor);
        QTest::newRow("bottom left") << int(ResizeCorner::bottomLeft) << int(Qt::SizeBDiagCursor);
        QTest::newRow("bottom right") << int(ResizeCorner::bottomRight) << int(Qt::SizeFDiagCursor);
    }

    void cursorsOverHandles()
    {
        QFETCH(int, corner);
        QFETCH(int, shape);
        Canvas c;
        c.view->selectScreen(tv);
        // No button is held, so this is plain hovering over the handle of the selected screen.
        mouse(c.view.get(), QEvent::MouseMove, cornerPoint(ResizeCorner(corner), c.rect(tv)), Qt::NoButton);
        QCOMPARE(int(c.view->cursor().shape()), shape);
        // Off the handle but still over the screen, the cursor has to go back to the arrow.
        mouse(c.view.get(), QEvent::MouseMove, c.rect(tv).center(), Qt::NoButton);
        QCOMPARE(c.view->cursor().shape(), Qt::ArrowCursor);
    }

    void escapeOnlyWhileDragging()
    {
        Canvas c;
        const QPointF start = c.rect(tv).center();
        const QRectF before = c.frame(tv);
        press(c.view.get(), start);
        // One point is under the threshold, so there is a press but no drag for Escape to end.
        drag(c.view.get(), start + QPointF(1, 0));
        QTest::keyClick(c.view.get(), Qt::Key_Escape);
        // Not yet dragging: the press goes on and still becomes a drag.
        drag(c.view.get(), start + QPointF(20, 0));
        QVERIFY(c.rig.editor->drag());
        QTest::keyClick(c.view.get(), Qt::Key_Escape);
        QVERIFY(!c.rig.editor->drag());
        // Escape puts the screen back at once, without waiting for the release.
        QCOMPARE(c.frame(tv), before);
        release(c.view.get(), start + QPointF(20, 0));
        // The button was still down when the drag was cancelled, so its release arrives afterwards
        // and must not commit anything.
        QVERIFY(c.rig.node->sent.isEmpty());
    }

    void secondPressMidDragCancelsTheFirst()
    {
        Canvas c;
        const QPointF start = c.rect(tv).center();
        const QRectF before = c.frame(tv);
        press(c.view.get(), start);
        drag(c.view.get(), start + QPointF(0, 60));
        QVERIFY(c.rig.editor->drag());
        // The release never came; a new press ends the lost drag without committing it.
        press(c.view.get(), QPointF(20, 580));
        QVERIFY(!c.rig.editor->drag());
        // The screen is back in its place, so the movement of the lost drag was dropped and not
        // kept as a new position.
        QCOMPARE(c.frame(tv), before);
        release(c.view.get(), QPointF(20, 580));
        QVERIFY(c.rig.node->sent.isEmpty());
    }

    void losingFocusMidDragCancels()
    {
        Canvas c;
        QWidget other;
        other.show();
        const QPointF start = c.rect(tv).center();
        c.view->activateWindow();
        c.view->setFocus();
        press(c.view.get(), start);
        drag(c.view.get(), start + QPointF(0, 60));
        QVERIFY(c.rig.editor->drag());
        // Sent by hand, so that the test does not depend on the window system really moving the
        // focus.
        QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(c.view.get(), &out);
        QVERIFY(!c.rig.editor->drag());
        release(c.view.get(), start + QPointF(0, 60));
        // The release after the cancelled drag sends nothing, as with Escape.
        QVERIFY(c.rig.node->sent.isEmpty());
    }

    void wheelAndPinch_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("factor");
        // The wheel zooms exponentially: a notch of 120 gives exp(0.1), about 1.105, and precise
        // scrolling gives exp(pixels / 100), so -5 is about 0.951. A notch up and one down cancel
        // out exactly.
        QTest::newRow("one notch up") << "notch" << 120.0 << std::exp(0.1);
        QTest::newRow("one notch down") << "notch" << -120.0 << std::exp(-0.1);
        QTest::newRow("precise -5") << "pixels" << -5.0 << std::exp(-0.05);
        // A pinch is linear, 1 + value, so 0.1 gives 1.1 and -0.1 gives 0.9. Unlike two opposite
        // notches, these do not cancel out: together they leave 0.99.
        QTest::newRow("pinch 0.1") << "pinch" << 0.1 << 1.1;
        QTest::newRow("pinch -0.1") << "pinch" << -0.1 << 0.9;
    }

    void wheelAndPinch()
    {
        QFETCH(QString, input);
        QFETCH(double, value);
        QFETCH(double, factor);
        Canvas c;
        const Viewport before = c.state.viewport();
        const QPointF at(300, 200);
        // Remembered in canvas coordinates before the zoom, to be mapped back with the new
        // viewport afterwards.
        const QPointF canvasUnder = before.toCanvas(at);
        if (input == QLatin1String("pinch")) {
            QNativeGestureEvent e(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2, at,
                                  c.view->mapTo(c.view->window(), at), c.view->mapToGlobal(at), value,
                                  QPointF(), 0);
            QApplication::sendEvent(c.view.get(), &e);
        } else {
            // Only one of the two deltas is set and the other is null, so each row tests one way
            // of reading a wheel event.
            const QPoint pixels = input == QLatin1String("pixels") ? QPoint(0, int(value)) : QPoint();
            const QPoint angle = input == QLatin1String("notch") ? QPoint(0, int(value)) : QPoint();
            QWheelEvent e(at, c.view->mapToGlobal(at), pixels, angle, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
            QApplication::sendEvent(c.view.get(), &e);
        }
        const Viewport after = c.state.viewport();
        // Compared as a ratio, because the fitted scale it starts from depends on the layout and
        // the size of the view.
        QVERIFY(std::abs(after.scale / before.scale - factor) < 1e-9);
        // The canvas point under the pointer stays there.
        const QPointF now = after.toView(canvasUnder);
        QVERIFY(std::abs(now.x() - at.x()) < 1e-6 && std::abs(now.y() - at.y()) < 1e-6);
    }

    // While the zoom changes the canvas stands in stretched pictures: of every part at once
    // where the last idle canvas reached, of each part beyond. Once it stops, it paints what a
    // fresh canvas at that zoom paints, and keeps doing so from the pictures it makes.
    void zoomSettlesToAFreshPaint_data()
    {
        QTest::addColumn<QPointF>("pan");
        QTest::addColumn<QList<double>>("factors");
        // The steps multiply: 1.3 * 1.3 / 1.1 is about 1.54, with a change of direction on the
        // way, while 0.8 twice ends at 0.64 and brings in parts that lay outside the view.
        QTest::newRow("in") << QPointF() << QList<double>{1.3, 1.3, 1 / 1.1};
        QTest::newRow("out after a pan") << QPointF(350, 120) << QList<double>{0.8, 0.8};
    }
    void zoomSettlesToAFreshPaint()
    {
        QFETCH(QPointF, pan);
        QFETCH(QList<double>, factors);
        ArrangementPageRig rig(pageArrangement());
        const QSize size(800, 600);
        ArrangementCanvasState zoomedState;
        ArrangementCanvasView zoomed(*rig.editor, zoomedState);
        zoomed.resize(size);
        // grab() paints without showing the window, so this view can be painted exactly when the
        // test wants.
        zoomed.grab();  // the first paint, fitted
        Viewport panned = zoomedState.viewport();
        panned.offset += pan;
        zoomedState.setViewport(panned);
        zoomed.grab();
        // The pan has to settle before the first zoom, so that the zoom starts from an idle canvas
        // at the panned place.
        QTRY_VERIFY(zoomed.settled());
        // Makes a view that has never zoomed, at the given viewport, as the reference. Both
        // objects are on the heap so that the state keeps its address when the pair is returned,
        // and the view, second in the pair, is destroyed before the state it was given.
        const auto freshAt = [&](const Viewport& v) {
            auto state = std::make_unique<ArrangementCanvasState>();
            state->resize(QSizeF(size), rig.editor->layout());
            state->setViewport(v);
            auto view = std::make_unique<ArrangementCanvasView>(*rig.editor, *state);
            view->resize(size);
            return std::pair(std::move(state), std::move(view));
        };
        for (const double factor : factors) {
            zoomedState.zoom(factor, QPointF(300, 250));
            // Checked before the event loop runs again: the canvas is unsettled from the zoom
            // itself, so the grab below is taken while it still stretches.
            QVERIFY(!zoomed.settled());
            const QImage stretched = zoomed.grab().toImage();
            // Every screen stands at its new place, in its own colour.
            const auto [state, fresh] = freshAt(zoomedState.viewport());
            const QImage sharp = fresh->grab().toImage();
            for (const ScreenID& id : zoomed.accessibleScreens()) {
                const QRectF r = zoomed.screenRect(id);
                // A centre outside the view has no pixel in the image to read, and screens under
                // 60 points high are left out as well.
                if (r.height() < 60 || !QRectF(QPointF(), QSizeF(size)).contains(r.center()))
                    continue;
                const QPoint centre = r.center().toPoint();
                // One pixel at the centre is enough to tell place and colour. The whole images are
                // compared once the canvas has settled, not here.
                QCOMPARE(stretched.pixelColor(centre).rgb(), sharp.pixelColor(centre).rgb());
            }
        }
        QTRY_VERIFY(zoomed.settled());

        const auto [state, fresh] = freshAt(zoomedState.viewport());
        // Compares every pixel: no trace of the stretched pictures may remain.
        QCOMPARE(zoomed.grab().toImage(), fresh->grab().toImage());
        // Later paints copy pictures, made while idle or on the second paint: the same again.
        QTRY_VERIFY(zoomed.settled());
        QCOMPARE(zoomed.grab().toImage(), fresh->grab().toImage());
        QCOMPARE(zoomed.grab().toImage(), fresh->grab().toImage());
    }

    void windowVisibility()
    {
        Canvas c;
        QVERIFY(c.state.windowVisible());
        c.view->hide();
        // Hiding counts at once. Minimizing below goes through the window system and may take a
        // while, hence the waits there.
        QVERIFY(!c.state.windowVisible());
        c.view->show();
        QVERIFY(QTest::qWaitForWindowExposed(c.view.get()));
        QTRY_VERIFY(c.state.windowVisible());
        c.view->setWindowState(Qt::WindowMinimized);
        QTRY_VERIFY(!c.state.windowVisible());
        c.view->setWindowState(Qt::WindowNoState);
        c.view->show();
        QTRY_VERIFY(c.state.windowVisible());
        // False at once on close, before the window is gone.
        bool seenWhileClosing = true;
        // The handler runs inside close() and notes whether the view was still visible when the
        // signal came.
        connect(&c.state, &ArrangementCanvasState::windowVisibleChanged, this,
                [&] { seenWhileClosing = c.view->isVisible(); });
        c.view->close();
        QVERIFY(!c.state.windowVisible());
        QVERIFY(seenWhileClosing);
    }

    void noLayoutDrawsOnlyTheBackground()
    {
        // A rig without an arrangement, so the editor has no layout and there is no screen to fit
        // to or to hit.
        ArrangementPageRig rig(std::nullopt);
        ArrangementCanvasState state;
        ArrangementCanvasView view(*rig.editor, state);
        view.resize(300, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        press(&view, QPointF(10, 10));
        release(&view, QPointF(10, 10));
        QVERIFY(!state.picking().selection);
        QWheelEvent e(QPointF(10, 10), view.mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&view, &e);
        // The scale is still its initial 1 without a layout to fit, so one notch up has to bring
        // it above 1: zooming works on an empty canvas too.
        QVERIFY(state.viewport().scale > 1);
        const QImage image = view.grab().toImage();
        // The colour is resolved for this view, so the comparison holds whichever palette the view
        // has.
        QCOMPARE(image.pixelColor(150, 100).rgba(), CanvasPalette::background().resolve(&view).rgba());
    }

    void wholeNamesWhereTheTileCutsThemShort()
    {
        Canvas c;
        // Too long for its tile, and with markup and an entity in it, which the tooltip text has
        // to carry unchanged.
        const QString longName = QStringLiteral("Kitchen Laptop by the Window <i>2</i> &amp; more");
        ArrangementState state = pageArrangement();
        for (ArrangementMember& m : state.members)
            if (m.id.text == QLatin1String("wall"))
                m.name = longName;
        // Stands for a node reporting a renamed computer. The wait lets the new name reach the
        // layout before anything is hovered.
        c.rig.node->setArrangement(state);
        QTRY_COMPARE(c.rig.editor->layout()->device(NodeID{QStringLiteral("wall")})->name, longName);
        // Screen and computer name are isolated separately, with the separator between them, so
        // neither can reorder the other.
        const QString whole = apptest::isolated(QStringLiteral("tv")) + QStringLiteral(" \u00B7 ")
                              + apptest::isolated(longName);
        QCOMPARE(c.view->toolTipAt(c.rect(tv).center()), whole);
        QAccessibleInterface* canvas = QAccessible::queryAccessibleInterface(c.view.get());
        // The screen reader gets the same full text as the tooltip. Child 2 is the screen "tv".
        QCOMPARE(canvas->child(2)->text(QAccessible::Name), whole);
        // A framed computer's caption, and nothing over the background.
        const QRectF main = c.rect(ScreenID{QStringLiteral("main")});
        // 10 to the right of the frame's left edge and 16 above its top, which falls on the
        // caption and not on the screen.
        QCOMPARE(c.view->toolTipAt(main.topLeft() + QPointF(10, -16)),
                 apptest::isolated(QStringLiteral("Desk")));
        QVERIFY(c.view->toolTipAt(QPointF(2, c.view->height() - 2)).isEmpty());
    }

    void screensAreAccessibleChildren()
    {
        Canvas c;
        QAccessibleInterface* canvas = QAccessible::queryAccessibleInterface(c.view.get());
        QVERIFY(canvas);
        // One child for each screen of the arrangement.
        QCOMPARE(canvas->childCount(), 5);
        QAccessibleInterface* child = canvas->child(2);
        QVERIFY(child);
        QCOMPARE(child->text(QAccessible::Name), apptest::isolated(QStringLiteral("tv"))
                                                     + QStringLiteral(" \u00B7 ")
                                                     + apptest::isolated(QStringLiteral("Wall")));
        QVERIFY(child->text(QAccessible::Description)
                    .startsWith(apptest::isolated(QStringLiteral("Wall")) + QStringLiteral(" \u00B7 ")));
        QVERIFY(child->text(QAccessible::Description).contains(QStringLiteral("400 \u00D7 200 mm")));
        QCOMPARE(child->parent(), canvas);
        // Going from the index to the child and back must agree, as assistive tools walk the tree
        // both ways.
        QCOMPARE(canvas->indexOfChild(child), 2);
        QVERIFY(!child->state().selected);
        auto* action = child->actionInterface();
        QVERIFY(action);
        QCOMPARE(action->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
        // Pressing through the accessibility tree selects as a click does, in the same state the
        // pointer uses.
        action->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(c.selection(), ArrangementSelection::screen(tv));
        QVERIFY(child->state().selected);
        // The tree reports whole pixels in global coordinates, so the view's fractional rectangle
        // is rounded outwards before the centres are compared.
        QCOMPARE(child->rect().center(), c.view->mapToGlobal(c.rect(tv).toAlignedRect().center()));
        // A forgotten screen leaves the tree.
        ArrangementState fewer = pageArrangement();
        fewer.screens.removeLast();
        c.rig.node->setArrangement(fewer);
        // Asked through the interface fetched before the change, which has to show the new count
        // without being fetched again.
        QCOMPARE(canvas->childCount(), 4);
    }

    void leavingTheTabDuringASlowCommitIsSafe()
    {
        ArrangementPageRig rig(pageArrangement());
        auto tab = std::make_unique<ArrangementTab>(rig.env);
        tab->resize(800, 600);
        tab->show();
        QVERIFY(QTest::qWaitForWindowExposed(tab.get()));
        ArrangementCanvasView* view = tab->canvas();
        // A null rectangle means the screen has no place yet; pressing before that would miss it.
        QTRY_VERIFY(!view->screenRect(tv).isNull());
        const QPointF start = view->screenRect(tv).center();
        press(view, start);
        drag(view, start + QPointF(0, 80));
        release(view, start + QPointF(0, 80));
        // The release has sent the request, but the node has not answered yet.
        QCOMPARE(rig.node->sent.size(), 1);
        // Destroys the canvas with the tab while the request is open. The editor belongs to the
        // rig and lives on.
        tab.reset();
        // The late answer must reach the editor without touching the destroyed view. A failure is
        // used because it has visible results: it is kept in the editor, and the move has to be
        // undone.
        rig.node->answer(0, IPCFailure{codes::busy, {}});
        QVERIFY(rig.editor->failure());
        // The place from before the drag, so the 80 points of travel are gone.
        QCOMPARE(rig.editor->layout()->screen(tv)->screen.frame, QRectF(100, 300, 400, 200));
    }
};

// Creates the application object and runs the slots. The generated file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestArrangementCanvas)
#include "tst_arrangementcanvas.moc"
