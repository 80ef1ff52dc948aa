/*
 * Gives the label class an accessible object with the Heading role, through a factory that the
 * first constructed heading registers with Qt.
 */
#include "Feedback/FeedbackHeading.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

class HeadingAccessible : public QAccessibleWidget {
public:
    explicit HeadingAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::Heading) {}

    QString text(QAccessible::Text t) const override
    {
        const QString own = QAccessibleWidget::text(t);
        // The base class does not read a label's text, so it stands in; an explicitly set
        // accessible name still wins.
        if (t == QAccessible::Name && own.isEmpty())
            return static_cast<QLabel*>(widget())->text();
        return own;
    }
};

QAccessibleInterface* headingFactory(const QString& className, QObject* object)
{
    // Returning null for other class names leaves those objects to Qt's other factories.
    if (className == QLatin1String("FeedbackHeading") && object && object->isWidgetType())
        return new HeadingAccessible(static_cast<QLabel*>(object));
    return nullptr;
}

}  // namespace

FeedbackHeading::FeedbackHeading(const QString& text, const QFont& font, QWidget* parent)
    : QLabel(text, parent)
{
    static const bool installed = [] {
        QAccessible::installFactory(headingFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setTextFormat(Qt::PlainText);
    setFont(font);
}
