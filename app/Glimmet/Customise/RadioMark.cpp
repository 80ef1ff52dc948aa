/*
 * Draws a circular mark whose selection lives in selected_, not in the checked state of
 * QAbstractButton. A click therefore only emits clicked, and the mark changes when its owner calls
 * setSelected(), which repaints and announces it. The accessible class reads the same flag and
 * sends its press action through click(), so both kinds of press take one path.
 */
#include "Glimmet/Customise/RadioMark.h"

#include "Appearance.h"
#include "Glimmet/GlimmetStyle.h"
#include "Style.h"
#include "Symbol.h"
#include "ui/RegisterAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>

namespace {

const auto& metrics = style::glimmet::customise;

class RadioMarkAccessible : public QAccessibleWidget {
public:
    explicit RadioMarkAccessible(RadioMark* mark) : QAccessibleWidget(mark, QAccessible::RadioButton) {}

    RadioMark* mark() const { return static_cast<RadioMark*>(widget()); }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // The base state knows nothing of selected_, so both pairs of flags are filled in here.
        s.checkable = true;
        s.checked = mark()->isSelected();
        s.selectable = true;
        s.selected = mark()->isSelected();
        return s;
    }

    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& name) override
    {
        if (name == pressAction()) {
            if (mark()->isEnabled())
                mark()->click();
            // A press ends here even when the mark is disabled; other action names go to the base
            // class.
            return;
        }
        QAccessibleWidget::doAction(name);
    }
};

}  // namespace

RadioMark::RadioMark(QWidget* parent) : QAbstractButton(parent)
{
    ui::registerAccessible<RadioMark, RadioMarkAccessible>();
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void RadioMark::setSelected(bool selected)
{
    if (selected == selected_)
        return;
    selected_ = selected;
    update();
    if (QAccessible::isActive()) {
        // These flags name what changed, not the new values, so both are true also when the mark
        // is cleared.
        QAccessible::State changed;
        changed.checked = true;
        changed.selected = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
}

// This leaves 2 pixels on each side of the mark. The focus ring, inset by 1 with a 1.5 pen, covers
// 0.25 to 1.75 from the edge and so stays clear of it.
QSize RadioMark::sizeHint() const { return {metrics.markSize + 4, metrics.markSize + 4}; }

void RadioMark::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(0.5);
    const QRectF mark(QPointF((width() - metrics.markSize) / 2.0, (height() - metrics.markSize) / 2.0),
                      QSizeF(metrics.markSize, metrics.markSize));
    if (selected_)
        Symbol::paint(p, mark, u"largecircle.fill.circle", palette().color(QPalette::Highlight));
    else
        Symbol::paint(p, mark, u"circle", Appearance::secondary(this));
    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(palette().color(QPalette::Highlight), 1.5));
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}
