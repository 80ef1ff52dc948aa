/*
 * Turns pointer, wheel, pinch and key input into editor calls and canvas-state changes, and paints
 * the result. A left press stores what it began in interaction_; moves read it to pan, move or
 * resize, and the release commits the edit or counts as a click. Changed values come back through
 * the redraw_ binding, whose notifier calls scheduleRepaint(), so the input handlers never ask for
 * a repaint themselves. While the scale changes, settle_ keeps paints on stretched pictures; once
 * it runs out a sharp paint follows, and prepare_ then makes pictures for the next zoom.
 */
#include "Arrangement/ArrangementCanvasView.h"

#include "Arrangement/ArrangementCanvasAccessibility.h"
#include "Arrangement/ArrangementCanvasState.h"
#include "Arrangement/ArrangementTexts.h"
#include "Arrangement/ResizeCursor.h"
#include "Tasks.h"
#include "kit/Arrangement/ArrangementEditor.h"
#include "ui/NodeText.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>
#include <QHelpEvent>
#include <QWheelEvent>
#include <QWindow>
#include <cmath>

using namespace kit;

namespace {

double distance(QPointF d) { return std::hypot(d.x(), d.y()); }

}  // namespace

ArrangementCanvasView::ArrangementCanvasView(ArrangementEditor& editor, ArrangementCanvasState& state,
                                             QWidget* parent)
    : QWidget(parent), editor_(editor), state_(state)
{
    setObjectName(QStringLiteral("arrangementCanvas"));
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves with no button held would not arrive and the cursor could not change
    // over a corner.
    setMouseTracking(true);
    // Qt then does not erase the background first, so a paint has to fill its whole region itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_AcceptTouchEvents, false);
    installArrangementCanvasAccessibility();
    settle_.setSingleShot(true);
    settle_.setInterval(settleTime);
    // By the time this repaint runs settle_ is inactive, which is what makes paintEvent() paint
    // sharp.
    connect(&settle_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    prepare_.setSingleShot(true);
    prepare_.setInterval(settleTime);
    connect(&prepare_, &QTimer::timeout, this, &ArrangementCanvasView::prepareTiles);
    // Tracks exactly what the renderer reads; any change repaints once per event-loop pass.
    redraw_.setBinding([this] {
        // Reading a value here is what makes the binding depend on it. The counter gives a new
        // result each time, as an unchanged one would not reach the notifier.
        editor_.bindableLayout().value();
        state_.bindableViewport().value();
        state_.bindablePicking().value();
        editor_.bindableDrag().value();
        editor_.bindableResizingScreen().value();
        return ++reads_;
    });
    // The subscription ends with the notifier object, so it is kept in a member.
    redrawNotifier_ = redraw_.addNotifier([this] {
        scheduleRepaint();
        QAccessibleEvent changed(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    });
}

ArrangementCanvasView::~ArrangementCanvasView()
{
    // Both pointers are QPointers and turn null when the window or its handle is destroyed first.
    if (watchedWindow_)
        watchedWindow_->removeEventFilter(this);
    if (watchedHandle_)
        watchedHandle_->removeEventFilter(this);
}

std::optional<ArrangementCanvasRenderer> ArrangementCanvasView::renderer() const
{
    const auto layout = editor_.layout();
    if (!layout)
        return std::nullopt;
    const auto drag = editor_.drag();
    const CanvasSelection picking = state_.picking();
    return ArrangementCanvasRenderer(*layout, state_.viewport(), picking.selection, picking.order,
                                     drag ? std::optional(drag->subject) : std::nullopt,
                                     editor_.resizingScreen(), QSizeF(size()));
}

// True only after editor_.begin() or beginResize() has been called, so it tells whether the editor
// has something to cancel. A pan does not count, as it changes just the viewport.
bool ArrangementCanvasView::dragging() const
{
    if (const auto* p = std::get_if<Press>(&interaction_))
        return p->dragging;
    if (const auto* r = std::get_if<Resize>(&interaction_))
        return r->dragging;
    return false;
}

QList<ScreenID> ArrangementCanvasView::accessibleScreens() const
{
    QList<ScreenID> ids;
    if (const auto layout = editor_.layout())
        for (const ArrangedScreen& s : layout->screens())
            ids.append(s.screen.id);
    return ids;
}

void ArrangementCanvasView::selectScreen(const ScreenID& screen)
{
    const auto layout = editor_.layout();
    if (!layout || !layout->screen(screen))
        return;
    // Press and click run inside one change, so observers are notified once.
    state_.changePicking([&](CanvasSelection& picking) {
        const CanvasPress press = picking.press(ArrangementHit::screen(screen), *layout);
        picking.click(press, Point{}, *layout);
    });
}

QRectF ArrangementCanvasView::screenRect(const ScreenID& screen) const
{
    const auto layout = editor_.layout();
    const ArrangedScreen* s = layout ? layout->screen(screen) : nullptr;
    return s ? state_.viewport().toView(s->screen.frame) : QRectF();
}

// --- window visibility

void ArrangementCanvasView::watchWindow()
{
    // The platform window may not exist before the first show. The handle is then null, and a
    // later Show event brings it in.
    QWidget* w = window();
    QWindow* handle = w ? w->windowHandle() : nullptr;
    if (w == watchedWindow_ && handle == watchedHandle_)
        return;
    if (watchedWindow_)
        watchedWindow_->removeEventFilter(this);
    if (watchedHandle_)
        watchedHandle_->removeEventFilter(this);
    watchedWindow_ = w;
    watchedHandle_ = handle;
    if (w)
        w->installEventFilter(this);
    // Exposure is the platform window's business.
    if (handle)
        handle->installEventFilter(this);
}

void ArrangementCanvasView::updateWindowVisible(bool closing)
{
    const QWidget* w = window();
    const QWindow* handle = w ? w->windowHandle() : nullptr;
    // A window without a platform handle cannot be asked about exposure, so the widget's own state
    // decides alone.
    const bool visible = !closing && w && w->isVisible() && !(w->windowState() & Qt::WindowMinimized)
                         && (!handle || handle->isExposed());
    state_.setWindowVisible(visible);
    // Otherwise a drag begun before the window went out of sight would stay open in the editor.
    if (!visible)
        cancelDrag();
}

bool ArrangementCanvasView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == watchedHandle_ && event->type() == QEvent::Expose)
        updateWindowVisible();
    if (watched == watchedWindow_) {
        switch (event->type()) {
        case QEvent::Close:
            // At once, before the window is gone.
            updateWindowVisible(true);
            break;
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::WindowStateChange:
            // Showing a window can create its handle, so the watch is renewed before exposure is
            // read.
            watchWindow();
            updateWindowVisible();
            break;
        case QEvent::WindowDeactivate:
            cancelDrag();
            break;
        default:
            break;
        }
    }
    // The base returns false, so the window still gets the events watched here.
    return QWidget::eventFilter(watched, event);
}

void ArrangementCanvasView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ParentChange) {
        watchWindow();
        updateWindowVisible();
    }
    if (event->type() == QEvent::LocaleChange) {
        tiles_.clear();  // labels are written in the locale
        parts_.reset();
        update();
    }
    QWidget::changeEvent(event);
}

void ArrangementCanvasView::showEvent(QShowEvent* event)
{
    watchWindow();
    updateWindowVisible();
    QWidget::showEvent(event);
}

void ArrangementCanvasView::hideEvent(QHideEvent* event)
{
    cancelDrag();
    updateWindowVisible();
    QWidget::hideEvent(event);
}

// --- drawing and size

void ArrangementCanvasView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Without a last snapshot the next scheduleRepaint() covers the whole view. This comes before
    // resize(), whose refit can run the notifier at once.
    scheduled_.reset();
    state_.resize(QSizeF(size()), editor_.layout());
}

CanvasSnapshot ArrangementCanvasView::snapshot() const
{
    return CanvasSnapshot{editor_.layout(), state_.viewport(),        state_.picking(),
                          editor_.drag(),   editor_.resizingScreen(), size()};
}

void ArrangementCanvasView::scheduleRepaint()
{
    // A drag or resize step repaints only round what moved; anything else, the whole view.
    CanvasSnapshot now = snapshot();
    // A new zoom after a sharp paint: stretched pictures until it stops changing.
    if (sharpScale_ && now.viewport.scale != *sharpScale_)
        settle_.start();
    // Regions passed to update() add up until Qt paints, so comparing with the last scheduled
    // snapshot, not the last painted one, loses no step in between.
    const auto region = scheduled_ ? changedRegion(*scheduled_, now) : std::nullopt;
    scheduled_ = std::move(now);
    if (region)
        update(*region);
    else
        update();
}

void ArrangementCanvasView::paintEvent(QPaintEvent* event)
{
    // Comes first because a fit changes the viewport that the renderer and the snapshot below
    // read.
    state_.fitIfNeeded(editor_.layout());
    QPainter painter(this);
    const CanvasPalette::Resolved colors = CanvasPalette::resolve(this);
    // The kept pictures were drawn in the old colours, so a change of palette drops them all.
    if (!(colors == paintedColors_)) {
        tiles_.clear();
        parts_.reset();
        paintedColors_ = colors;
    }
    const auto r = renderer();
    if (!r) {
        // Nothing to arrange yet: the bare grid, as an empty arrangement shows it.
        painter.fillRect(rect(), colors.background);
        ArrangementCanvasRenderer(ArrangementLayout(), state_.viewport(), std::nullopt, ArrangementOrder{},
                                  std::nullopt, std::nullopt, QSizeF(size()))
            .drawDotGrid(painter, colors);
        return;
    }
    // Pictures are kept for the screen's own raster paints; any other device gets every shape.
    const bool raster = painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster;
    // The parts picture dates from an earlier idle moment, so it is checked against the present
    // canvas before it may stand in for it.
    const bool partsShown = parts_ && sameContent(parts_->shows, snapshot());
    const bool stretching = settle_.isActive();
    if (stretching) {
        tiles_.setMode(CanvasTileCache::Mode::stretch, state_.viewport().scale);
    } else {
        tiles_.setMode(CanvasTileCache::Mode::paint, state_.viewport().scale);
        // Only sharp paints record the scale. During a zoom it therefore stays behind, and each
        // further step in scheduleRepaint() starts settle_ again.
        sharpScale_ = state_.viewport().scale;
    }
    r->draw(painter, colors, raster ? &tiles_ : nullptr, QRectF(event->rect()),
            ArrangementCanvasRenderer::Content::all,
            raster && stretching && partsShown ? &parts_->picture : nullptr);
    // Each paint that gets here restarts the timer, so the work waits until painting has paused
    // for settleTime.
    if (raster && !stretching && (tiles_.missed() || !partsShown))
        prepare_.start();
}

void ArrangementCanvasView::prepareTiles()
{
    const auto r = renderer();
    // A zoom may have begun since prepare_ was started; pictures made now would be for a scale
    // about to change.
    if (!r || settle_.isActive())
        return;
    const qreal dpr = devicePixelRatioF();
    {
        // Drawn into a single pixel: only the pictures made on the way count.
        QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
        scratch.setDevicePixelRatio(dpr);
        QPainter painter(&scratch);
        tiles_.setMode(CanvasTileCache::Mode::prepare, state_.viewport().scale);
        // No dirty rectangle is given, so parts outside the last painted region get pictures too.
        // The colours are set by then, as only a paint starts prepare_.
        r->draw(painter, paintedColors_, &tiles_);
    }
    // Then every part at once from those pictures, for the next zoom to stretch in one piece.
    QPixmap pixmap(size() * dpr);
    // The pixmap is sized in device pixels: 800 × 600 points at ratio 2 make 1600 × 1200. Setting
    // the ratio lets the drawing below stay in points.
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    {
        // The block ends this painter before the pixmap is copied into parts_.
        QPainter painter(&pixmap);
        tiles_.setMode(CanvasTileCache::Mode::paint, state_.viewport().scale);
        r->draw(painter, paintedColors_, &tiles_, std::nullopt, ArrangementCanvasRenderer::Content::parts);
    }
    // The viewport tells where the picture belongs when it is stretched later; the snapshot tells
    // whether it still shows the present canvas.
    parts_ = Parts{{pixmap, state_.viewport()}, snapshot()};
}

// --- pointer

void ArrangementCanvasView::cancelDrag()
{
    // dragging() reads interaction_, so the editor is cancelled before that is cleared. A press
    // not yet dragged is just dropped, and a pan keeps the viewport it has reached.
    if (dragging())
        editor_.cancel();
    if (!std::holds_alternative<std::monostate>(interaction_)) {
        interaction_ = std::monostate{};
        unsetCursor();
    }
}

void ArrangementCanvasView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const auto r = renderer();
    if (!r)
        return;
    // A drag still going (its release was lost) ends before anything new starts.
    cancelDrag();
    const QPointF p = event->position();
    // Handles reach 9 points round a corner, over the screen as well, so they are tried before
    // hit(); otherwise such a press would take hold of the screen.
    if (const auto handle = r->corner(p)) {
        interaction_ = Resize{handle->screen, handle->corner, false};
        return;
    }
    const auto hit = r->hit(p);
    // The minimap swallows the press: with no interaction stored, the moves and the release that
    // follow neither drag nor click.
    if (hit && hit->kind == ArrangementCanvasRenderer::Hit::Kind::minimap) {
        interaction_ = std::monostate{};
        return;
    }
    std::optional<ArrangementHit> kitHit;
    if (hit && hit->kind == ArrangementCanvasRenderer::Hit::Kind::screen)
        kitHit = ArrangementHit::screen(hit->screen.screen.id);
    else if (hit)
        kitHit = ArrangementHit::device(hit->device.id);
    const auto layout = *editor_.layout();
    CanvasPress press;
    // The selection reacts to the press at once. Its answer is kept, because the release hands it
    // back to click() when no drag came of it.
    state_.changePicking([&](CanvasSelection& picking) { press = picking.press(kitHit, layout); });
    const double scale = state_.viewport().scale;
    switch (press.kind) {
    case CanvasPress::Kind::screen:
        // A screen without a drag subject stores no interaction, so its release does not click
        // either.
        if (const auto subject = layout.dragSubject(ScreenID{press.id}))
            interaction_ = Press{*subject, press, p, scale, false};
        else
            interaction_ = std::monostate{};
        break;
    case CanvasPress::Kind::device:
        interaction_ = Press{DragSubject::device(NodeID{press.id}), press, p, scale, false};
        break;
    case CanvasPress::Kind::background:
        interaction_ = Pan{p, state_.viewport(), false};
        break;
    }
}

void ArrangementCanvasView::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF p = event->position();
    if (!(event->buttons() & Qt::LeftButton)) {
        updateCursor(p);
        return;
    }
    if (auto* pan = std::get_if<Pan>(&interaction_)) {
        const QPointF d = p - pan->start;
        // Once set, moved stays set, so returning to the start before the release does not turn a
        // pan into a click.
        if (distance(d) >= dragThreshold)
            pan->moved = true;
        // The offset is the one at the press plus the whole travel, not a sum of steps. The view
        // follows from the first move; the threshold only decides about the click.
        Viewport v = pan->viewport;
        v.offset += d;
        state_.setViewport(v);
    } else if (auto* resize = std::get_if<Resize>(&interaction_)) {
        // A resize has no threshold: its first move begins it. Pressing and releasing a handle
        // without moving leaves the editor untouched.
        if (!resize->dragging) {
            editor_.beginResize(resize->screen, resize->corner);
            resize->dragging = true;
        }
        const Viewport v = state_.viewport();
        const QPointF c = v.toCanvas(p);
        editor_.resize(Point{c.x(), c.y()}, v.scale);
        setCursor(resizeCursor(resize->corner));
    } else if (auto* press = std::get_if<Press>(&interaction_)) {
        const QPointF d = p - press->start;
        if (!press->dragging) {
            // Travel of 2 right and 2 down is about 2.8 points and still a click; 3 straight to
            // the right begin the move.
            if (distance(d) < dragThreshold)
                return;
            editor_.begin(press->subject);
            press->dragging = true;
        }
        const Viewport v = state_.viewport();
        // The editor gets the whole travel since the press, in canvas units: 60 view points at
        // scale 1.5 are 40. The scale is the one at the press, so zooming meanwhile does not
        // change what a given travel means.
        editor_.move(Point{d.x() / press->scale, d.y() / press->scale}, v.visibleRect(QSizeF(size())),
                     press->scale);
    }
}

void ArrangementCanvasView::commit() { runTask(this, editor_.end()); }

void ArrangementCanvasView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QPointF p = event->position();
    // Emptied before the commit or click runs, so dragging() is already false for whatever they
    // notify.
    const Interaction ended = std::exchange(interaction_, std::monostate{});
    if (const auto* pan = std::get_if<Pan>(&ended)) {
        if (!pan->moved)
            click(CanvasPress::background(), p);
    } else if (const auto* press = std::get_if<Press>(&ended)) {
        if (press->dragging)
            commit();
        else
            click(press->press, p);
    } else if (const auto* resize = std::get_if<Resize>(&ended)) {
        if (resize->dragging)
            commit();
    }
    updateCursor(p);
}

void ArrangementCanvasView::click(const CanvasPress& press, QPointF at)
{
    // The layout is asked for again, as it may have gone since the press.
    const auto layout = editor_.layout();
    if (!layout)
        return;
    const QPointF c = state_.viewport().toCanvas(at);
    state_.changePicking([&](CanvasSelection& picking) {
        picking.click(press, Point{c.x(), c.y()}, *layout);
    });
}

void ArrangementCanvasView::keyPressEvent(QKeyEvent* event)
{
    // Escape without a drag goes on to the base class, which leaves it for the parent widgets.
    if (event->key() == Qt::Key_Escape && dragging()) {
        editor_.cancel();
        // The button is still down here; with no interaction stored, the remaining moves and the
        // release change nothing in the editor.
        interaction_ = std::monostate{};
        updateCursor(mapFromGlobal(QCursor::pos()));
        return;
    }
    QWidget::keyPressEvent(event);
}

void ArrangementCanvasView::focusOutEvent(QFocusEvent* event)
{
    cancelDrag();
    QWidget::focusOutEvent(event);
}

void ArrangementCanvasView::updateCursor(QPointF at)
{
    const auto r = renderer();
    const auto handle = r ? r->corner(at) : std::nullopt;
    if (handle)
        setCursor(resizeCursor(handle->corner));
    else
        unsetCursor();
}

void ArrangementCanvasView::leaveEvent(QEvent* event)
{
    // A drag pulled out of the view keeps its resize cursor.
    if (!dragging())
        unsetCursor();
    QWidget::leaveEvent(event);
}

// --- zoom

void ArrangementCanvasView::wheelEvent(QWheelEvent* event)
{
    // A wheel notch (120 eighths of a degree) is an imprecise delta of 1, worth 10; touchpads
    // report precise pixel deltas.
    const double d =
        !event->pixelDelta().isNull() ? event->pixelDelta().y() : event->angleDelta().y() / 120.0 * 10;
    // Accepted even when there is no vertical delta, so a scrolling parent does not take the
    // event.
    event->accept();
    if (d == 0)
        return;
    // One notch gives exp(0.1), about 1.105. With the exponential, a notch up and a notch down
    // cancel out unless a zoom limit cuts in.
    state_.zoom(std::exp(d * 0.01), event->position());
}

QString ArrangementCanvasView::toolTipAt(QPointF at) const
{
    const auto r = renderer();
    const auto hit = r ? r->hit(at) : std::nullopt;
    if (!hit)
        return {};
    switch (hit->kind) {
    case ArrangementCanvasRenderer::Hit::Kind::screen: {
        const auto layout = *editor_.layout();
        QString tip = ArrangementTexts::screenTitle(hit->screen, layout.device(hit->screen.screen.deviceID));
        if (const auto badge = ArrangementTexts::badge(hit->screen))
            tip += QStringLiteral(" \u00B7 ") + *badge;
        return tip;
    }
    case ArrangementCanvasRenderer::Hit::Kind::frame:
        return r->frameCaption(hit->device);
    case ArrangementCanvasRenderer::Hit::Kind::minimap:
        break;
    }
    return {};
}

bool ArrangementCanvasView::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        // The whole name of what lies under the pointer, for names the canvas cuts short.
        auto* help = static_cast<QHelpEvent*>(event);
        QToolTip::showText(help->globalPos(), ui::plainToolTip(toolTipAt(help->pos())), this);
        return true;
    }
    if (event->type() == QEvent::NativeGesture) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // The gesture reports a change in scale, so 0.05 zooms by 1.05. A value of -1 or less
            // gives a factor not above 0, which zoom() ignores.
            state_.zoom(1 + gesture->value(), gesture->position());
            return true;
        }
    }
    // The base call passes other events to the paint, mouse and key handlers above, so it must not
    // be left out.
    return QWidget::event(event);
}
