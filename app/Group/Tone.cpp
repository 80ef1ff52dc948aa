/*
 * Gives text a tone and a button an accent fill by writing a palette worked out from the parent's
 * colours. The request is stored as a dynamic property on the widget, so apply() can rebuild the
 * palette from it at any time. ToneKeeper, an event filter owned by the widget, calls apply()
 * again when the parent or the palette changes.
 */
#include "Group/Tone.h"

#include "Style.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>
#include <QPushButton>
#include <QWidget>

namespace group {

namespace {

const char* const toneProperty = "trevaloTone";
const char* const prominentProperty = "trevaloProminent";

// The widget's own palette already holds the reduced alpha, and starting from it would fade the
// text again at each pass: 0.55, then about 0.30.
QPalette inherited(const QWidget* widget)
{
    return widget->parentWidget() ? widget->parentWidget()->palette() : QApplication::palette();
}

void apply(QWidget* widget)
{
    const QPalette from = inherited(widget);
    QPalette p = widget->palette();
    if (widget->property(prominentProperty).toBool()) {
        p.setColor(QPalette::Button, from.color(QPalette::Highlight));
        p.setColor(QPalette::ButtonText, from.color(QPalette::HighlightedText));
    }
    const QVariant tone = widget->property(toneProperty);
    if (tone.isValid()) {
        const QColor text = from.color(QPalette::WindowText);
        qreal alpha = 1;
        switch (Tone(tone.toInt())) {
        case Tone::primary:
            break;
        case Tone::secondary:
            alpha = 0.55;
            break;
        case Tone::dimmed:
            alpha = 0.5;
            break;
        }
        const QColor shown = style::withAlpha(text, text.alphaF() * alpha);
        p.setColor(QPalette::WindowText, shown);
        p.setColor(QPalette::Text, shown);
    }
    if (p != widget->palette())
        widget->setPalette(p);
}

// Works the tone out again when the inherited colours change.
class ToneKeeper : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const auto type = event->type();
        // setPalette() inside apply() sends PaletteChange to this same widget; the flag stops that
        // event from starting apply() again.
        if ((type == QEvent::ParentChange || type == QEvent::PaletteChange) && !applying_) {
            applying_ = true;
            apply(static_cast<QWidget*>(watched));
            applying_ = false;
        }
        return false;
    }

private:
    bool applying_ = false;
};

void keep(QWidget* widget)
{
    if (!widget->findChild<ToneKeeper*>(QString(), Qt::FindDirectChildrenOnly))
        widget->installEventFilter(new ToneKeeper(widget));
    apply(widget);
}

}  // namespace

void setTone(QWidget* widget, Tone tone)
{
    // An unset property converts to 0, the value of Tone::primary, so isValid() is what lets a
    // first request for primary through.
    const QVariant now = widget->property(toneProperty);
    if (now.isValid() && Tone(now.toInt()) == tone)
        return;
    widget->setProperty(toneProperty, int(tone));
    keep(widget);
}

void makeProminent(QPushButton* button)
{
    button->setProperty(prominentProperty, true);
    button->setDefault(false);
    keep(button);
}

}  // namespace group
