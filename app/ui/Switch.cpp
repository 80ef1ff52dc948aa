/*
 * Paints an on/off switch that asks for a change and waits to be told the result. A mouse click,
 * Space or an accessibility action ends in the button's clicked signal, which emits
 * toggleRequested() with the opposite of value_. The owner answers with setValue(), which repaints
 * and notifies assistive technology. The button's own checked state plays no part: value_ is what
 * painting and accessibility both read.
 */
#include "ui/Switch.h"

#include "Appearance.h"
#include "Style.h"
#include "ui/RegisterAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>

namespace ui {

namespace {

// A check box to assistive technology, whose actions ask for the other value like a click;
// the stock button interface would flip a checkable button directly.
class SwitchAccessible : public QAccessibleWidget {
public:
    explicit SwitchAccessible(Switch* control) : QAccessibleWidget(control, QAccessible::CheckBox) {}

    // The cast holds because the constructor takes nothing but a Switch.
    Switch* control() const { return static_cast<Switch*>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        QString s = QAccessibleWidget::text(t);
        // An accessible name set on the widget wins; the button's text only fills in when there is
        // none.
        if (t == QAccessible::Name && s.isEmpty())
            s = control()->text();
        return s;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // Set by hand because the button is not made checkable, so the base state knows nothing of
        // value_.
        s.checkable = true;
        s.checked = control()->value();
        return s;
    }

    QStringList actionNames() const override
    {
        return QStringList{toggleAction(), pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& name) override
    {
        // Both names do the same thing through click(), so they take the same path as the mouse.
        // On a disabled switch the action is dropped here and not passed to the base class.
        if (name == toggleAction() || name == pressAction()) {
            if (control()->isEnabled())
                control()->click();
            return;
        }
        QAccessibleWidget::doAction(name);
    }
};

}  // namespace

Switch::Switch(QWidget* parent) : QAbstractButton(parent)
{
    registerAccessible<Switch, SwitchAccessible>();

    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // value_ is read at the moment of the click, so two clicks before the owner answers ask for
    // the same value twice.
    connect(this, &QAbstractButton::clicked, this, [this] { Q_EMIT toggleRequested(!value_); });
}

void Switch::setValue(bool on)
{
    // An owner may report the same value again; that causes neither a repaint nor an announcement.
    if (value_ == on)
        return;
    value_ = on;
    update();
    // Marks which state bit changed, not its new value. A listener gets the value from state(), so
    // value_ must be set before the event goes out.
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

QSize Switch::sizeHint() const
{
    // Room for the focus ring on both sides, kept even without focus so that the track doesn't
    // move when focus comes: a ring 3 wide adds 6 to width and height.
    const int ring = int(style::switchControl.focusRingWidth) * 2;
    return style::switchControl.track + QSize(ring, ring);
}

bool Switch::hitButton(const QPoint& pos) const { return rect().contains(pos); }

void Switch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(style::switchControl.disabledOpacity);

    const QSizeF trackSize = style::switchControl.track;
    const QRectF track(QPointF((width() - trackSize.width()) / 2, (height() - trackSize.height()) / 2),
                       trackSize);
    const qreal radius = track.height() / 2;
    const QColor primary = Appearance::primary(this);
    QColor fill = value_ ? palette().color(QPalette::Highlight)
                         : style::withAlpha(primary, style::switchControl.offTrackAlpha);
    if (isDown())
        fill = fill.darker(115);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(track, radius, radius);

    const qreal inset = style::switchControl.knobInset;
    const qreal knob = track.height() - 2 * inset;
    // The knob rests one inset from the end it stands at. For a track 36 by 20 starting at 0 with
    // an inset of 2, the knob is 16 wide and starts at 2 when off and at 36 - 2 - 16 = 18 when on.
    const qreal x = value_ ? track.right() - inset - knob : track.left() + inset;
    const QRectF knobRect(x, track.top() + inset, knob, knob);
    p.setBrush(style::withAlpha(Qt::black, 0.18));
    p.drawEllipse(knobRect.translated(0, 0.5));
    p.setBrush(Qt::white);
    p.drawEllipse(knobRect);

    if (hasFocus()) {
        const qreal w = style::switchControl.focusRingWidth;
        p.setPen(QPen(style::withAlpha(palette().color(QPalette::Highlight), 0.6), w));
        p.setBrush(Qt::NoBrush);
        // Moved out by half the pen, so the ring's inner edge touches the track and its outer edge
        // lies a full ring width away, in the margin sizeHint() adds.
        const QRectF ring = track.adjusted(-w / 2, -w / 2, w / 2, w / 2);
        p.drawRoundedRect(ring, ring.height() / 2, ring.height() / 2);
    }
}

}  // namespace ui
