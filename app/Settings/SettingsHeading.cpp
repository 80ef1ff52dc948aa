/*
 * Gives a label the heading role for assistive technology, through an accessible factory installed
 * when the first heading is built.
 */
#include "Settings/SettingsHeading.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

class HeadingAccessible : public QAccessibleWidget {
public:
    explicit HeadingAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::Heading) {}

    QString text(QAccessible::Text t) const override
    {
        // Falls back to the label's text when the base class has no name to give.
        if (t == QAccessible::Name) {
            const QString name = QAccessibleWidget::text(t);
            return name.isEmpty() ? static_cast<QLabel*>(widget())->text() : name;
        }
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* headingFactory(const QString& className, QObject* object)
{
    // Null leaves the object to the other factories.
    if (className == QLatin1String("SettingsHeading") && object && object->isWidgetType())
        return new HeadingAccessible(static_cast<QLabel*>(object));
    return nullptr;
}

}  // namespace

SettingsHeading::SettingsHeading(const QString& text, const QFont& font, QWidget* parent)
    : QLabel(text, parent)
{
    // A static local is initialised once, so later headings do not install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(headingFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setFont(font);
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}
