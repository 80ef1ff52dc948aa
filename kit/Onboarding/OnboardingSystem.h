#pragma once

#include "kit/Platform/ApplicationsMover.h"
#include "kit/Platform/ServiceRegistration.h"

#include <QUrl>
#include <functional>
#include <memory>

namespace kit {

// The hooks through which the onboarding model reaches this computer.
struct OnboardingSystem {
    std::function<QUrl()> bundleURL;
    std::shared_ptr<ServiceRegistration> registration;
    std::shared_ptr<ApplicationsMover> mover;
    // Has the help on input access opened (from the event loop; any thread): false when there
    // is no page to open.
    std::function<bool()> openAccessibilitySettings;
    // Starts the application at the URL as a new instance: true once it started, and this one
    // then quits from its event loop; false leaves this one running. Main thread.
    std::function<bool(const QUrl&)> relaunch;
};

}  // namespace kit
