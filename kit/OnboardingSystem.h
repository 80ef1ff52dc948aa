#pragma once

#include "kit/ApplicationsMover.h"
#include "kit/ServiceRegistration.h"

#include <QUrl>
#include <functional>
#include <memory>

namespace kit {

// The hooks through which the onboarding model reaches this computer.
struct OnboardingSystem {
    std::function<QUrl()> bundleURL;
    std::shared_ptr<ServiceRegistration> registration;
    std::shared_ptr<ApplicationsMover> mover;
    std::function<void()> openAccessibilitySettings;  // any thread
    std::function<void(const QUrl&)> relaunch;        // any thread
};

}  // namespace kit
