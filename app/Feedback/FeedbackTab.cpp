#include "Feedback/FeedbackTab.h"

#include "L10n.h"
#include "kit/FeedbackForm.h"

#include <QLabel>
#include <QVBoxLayout>

FeedbackTab::FeedbackTab(kit::FeedbackForm& form, QWidget* parent) : QWidget(parent), form_(form)
{
    setObjectName(QStringLiteral("feedbackTab"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(L10n::text(u"tabs.feedback"), this);
    title->setObjectName(QStringLiteral("pageTitle"));
    title->setAlignment(Qt::AlignCenter);
    QPalette p = title->palette();
    QColor c = p.color(QPalette::WindowText);
    c.setAlphaF(0.55f);
    p.setColor(QPalette::WindowText, c);
    title->setPalette(p);
    layout->addWidget(title, 0, Qt::AlignCenter);
}
