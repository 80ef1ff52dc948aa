#pragma once

#include "kit/Onboarding/OnboardingSystem.h"

#include <QString>
#include <functional>

class SingleInstance;

namespace Main {

// This computer's onboarding hooks, the help page found where it is installed.
kit::OnboardingSystem onboardingHooks();
// The same, with the help page found by `helpPage` (an empty or missing path opens nothing).
kit::OnboardingSystem onboardingHooks(std::function<QString()> helpPage);

// The copy's single instance: a relaunch lets go of its name first, so the new copy does not
// hand over to this one and leave.
void setRunningInstance(SingleInstance* instance);

}  // namespace Main
