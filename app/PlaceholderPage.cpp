/*
 * Gives a page under construction a body: one centred title label in a softened text colour.
 */
#include "PlaceholderPage.h"

#include <QLabel>
#include <QVBoxLayout>

PlaceholderPage::PlaceholderPage(const QString& objectName, const QString& title, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(objectName);
    auto* layout = new QVBoxLayout(this);
    title_ = new QLabel(title, this);
    title_->setObjectName(QStringLiteral("pageTitle"));
    title_->setAlignment(Qt::AlignCenter);
    QPalette p = title_->palette();
    QColor c = p.color(QPalette::WindowText);
    // Only the alpha changes, so the title keeps the palette's own text hue.
    c.setAlphaF(0.55f);
    p.setColor(QPalette::WindowText, c);
    title_->setPalette(p);
    layout->addWidget(title_, 0, Qt::AlignCenter);
}
