#pragma once

#include "Arrangement/ArrangementCanvasRenderer.h"
#include "Arrangement/CanvasChange.h"
#include "Arrangement/CanvasTileCache.h"

#include <QPointer>
#include <QProperty>
#include <QTimer>
#include <QWidget>
#include <variant>

namespace kit {
class ArrangementEditor;
}
class ArrangementCanvasState;
class QWindow;

// The hand-drawn canvas of the Arrangement tab: shows the arrangement through a fresh
// ArrangementCanvasRenderer per paint and per event, and turns the left button, Escape, the
// wheel and pinches into editor calls and canvas-state changes. Redraws when any of the five
// values its drawing reads changes. Each screen is an accessible child.
class ArrangementCanvasView : public QWidget {
    Q_OBJECT

public:
    // Travel under this many points is a click, not a drag.
    static constexpr double dragThreshold = 3;

    ArrangementCanvasView(kit::ArrangementEditor& editor, ArrangementCanvasState& state,
                          QWidget* parent = nullptr);
    ~ArrangementCanvasView() override;

    // A snapshot of the canvas now; none without a layout.
    std::optional<ArrangementCanvasRenderer> renderer() const;
    kit::ArrangementEditor& editor() const { return editor_; }
    ArrangementCanvasState& state() const { return state_; }
    // Whether a move or a resize is being dragged.
    bool dragging() const;
    // The accessible children: one per screen of the layout, in its order.
    QList<kit::ScreenID> accessibleScreens() const;
    // Selects a screen as a click on it would (the accessible press action).
    void selectScreen(const kit::ScreenID& screen);
    // The whole name of the screen or computer frame under a view point, as its tooltip shows
    // it; empty elsewhere.
    QString toolTipAt(QPointF at) const;
    // A screen's rectangle in the view; null when it is not in the layout.
    QRectF screenRect(const kit::ScreenID& screen) const;
    // While the zoom changes the canvas shows its parts' pictures stretched, and paints them
    // sharp again once it has stayed put for `settleTime`; parts painted directly get their
    // pictures once the canvas has been idle as long. Settled: nothing of either is pending.
    bool settled() const { return !settle_.isActive() && !prepare_.isActive(); }
    static constexpr std::chrono::milliseconds settleTime{150};

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Pan {
        QPointF start;
        kit::Viewport viewport;
        bool moved = false;
    };
    struct Press {
        kit::DragSubject subject;
        kit::CanvasPress press;
        QPointF start;
        double scale = 1;
        bool dragging = false;
    };
    struct Resize {
        kit::ScreenID screen;
        kit::ResizeCorner corner;
        bool dragging = false;
    };
    using Interaction = std::variant<std::monostate, Pan, Press, Resize>;

    CanvasSnapshot snapshot() const;
    // Asks for a repaint of what changed since the last one asked for.
    void scheduleRepaint();
    void watchWindow();
    void updateWindowVisible(bool closing = false);
    void click(const kit::CanvasPress& press, QPointF at);
    // Ends a drag in progress without committing it (a new press, focus or window lost).
    void cancelDrag();
    void updateCursor(QPointF at);
    void commit();
    void prepareTiles();

    kit::ArrangementEditor& editor_;
    ArrangementCanvasState& state_;
    Interaction interaction_;
    QPointer<QWidget> watchedWindow_;
    QPointer<QWindow> watchedHandle_;
    // Re-evaluates the drawing's reads; its notifier asks for a repaint.
    QProperty<quint64> redraw_;
    QPropertyNotifier redrawNotifier_;
    quint64 reads_ = 0;
    std::optional<CanvasSnapshot> scheduled_;
    CanvasTileCache tiles_;
    QTimer settle_;
    QTimer prepare_;  // makes the pictures of parts the last paint drew directly, once idle
    struct Parts {
        ArrangementCanvasRenderer::PartsPicture picture;
        CanvasSnapshot shows;
    };
    std::optional<Parts> parts_;  // made once idle, for the next zoom
    // The zoom of the last paint that was not stretched; none before the first.
    std::optional<double> sharpScale_;
    CanvasPalette::Resolved paintedColors_;
};
