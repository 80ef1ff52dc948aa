/*
 * Fits a label to its text while using its own fixed width as the memory of the widest one so far.
 */
#include "Group/CountdownLabel.h"

#include <QEvent>

#include <algorithm>

CountdownLabel::CountdownLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

void CountdownLabel::showText(const QString& text)
{
    if (text == this->text())
        return;
    setText(text);
    fitText();
}

void CountdownLabel::fitText()
{
    const QSize wanted = QLabel::sizeHint();
    // Fixing the size also sets minimumWidth(): after a text 40 wide, one of 36 keeps 40 and one
    // of 44 grows it.
    setFixedSize(std::max(wanted.width(), minimumWidth()), wanted.height());
}

void CountdownLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    // Another font measures the texts anew.
    if (event->type() == QEvent::FontChange) {
        // Without this reset, a smaller font would keep the old font's width.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        fitText();
    }
}
