#include "Feedback/FeedbackTab.h"

#include "AppEnvironment.h"
#include "L10n.h"

FeedbackTab::FeedbackTab(const AppEnvironment& env, QWidget* parent)
    : PlaceholderPage(QStringLiteral("feedbackTab"), L10n::text(u"tabs.feedback"), parent), form_(*env.feedback)
{
    Q_ASSERT(env.feedback);
}
