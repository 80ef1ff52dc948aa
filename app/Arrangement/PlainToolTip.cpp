#include "Arrangement/PlainToolTip.h"

#include <QToolTip>

void showPlainToolTip(const QPoint& globalPos, const QString& text, QWidget* widget)
{
    if (text.isEmpty()) {
        QToolTip::hideText();
        return;
    }
    // Escaped inside a paragraph: shown as rich text, it reads character for character.
    QToolTip::showText(globalPos,
                       QStringLiteral("<p style='white-space:pre'>%1</p>").arg(text.toHtmlEscaped()), widget);
}
