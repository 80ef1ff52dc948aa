#include "Feedback/FeedbackTab.h"

#include "L10n.h"

FeedbackTab::FeedbackTab(kit::FeedbackForm& form, QWidget* parent)
    : PlaceholderPage(QStringLiteral("feedbackTab"), L10n::text(u"tabs.feedback"), parent), form_(form)
{
}
