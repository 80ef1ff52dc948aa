#pragma once

#include "PlaceholderPage.h"

struct AppEnvironment;

// The onboarding flow, shown while the onboarding model asks for it; built anew each time.
class OnboardingView : public PlaceholderPage {
    Q_OBJECT

public:
    OnboardingView(const AppEnvironment& env, QWidget* parent = nullptr);
};
