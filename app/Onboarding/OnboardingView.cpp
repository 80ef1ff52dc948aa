#include "Onboarding/OnboardingView.h"

#include "L10n.h"

OnboardingView::OnboardingView(const AppEnvironment&, QWidget* parent)
    : PlaceholderPage(QStringLiteral("onboardingView"), L10n::text(u"onboarding.title"), parent)
{
}
