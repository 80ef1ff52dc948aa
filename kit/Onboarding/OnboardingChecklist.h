#pragma once

namespace kit {

// The background service's step. `done` and `doneLegacySocket` are both finished: the store is
// connected, on the machine socket or on the legacy one.
enum class ServiceRow { notInstalled, needsApproval, starting, done, doneLegacySocket };

// The service's access to the input devices.
enum class AccessibilityRow { pending, paused, granted, missing };

// The crash-reporting choice: locked until every other step is done.
enum class CrashDataRow { locked, choosing, done };

// Where each step of the onboarding flow stands.
struct OnboardingChecklist {
    bool needsMove = false;  // the application must first be moved into ~/Applications
    ServiceRow service = ServiceRow::notInstalled;
    AccessibilityRow accessibility = AccessibilityRow::pending;
    CrashDataRow crashData = CrashDataRow::locked;

    bool serviceDone() const
    {
        return service == ServiceRow::done || service == ServiceRow::doneLegacySocket;
    }
    // Continue may be pressed: no move needed, the service done, input access granted and the
    // crash-data choice open or made.
    bool isReady() const
    {
        return !needsMove && serviceDone() && accessibility == AccessibilityRow::granted
               && crashData != CrashDataRow::locked;
    }
    bool operator==(const OnboardingChecklist&) const = default;
};

}  // namespace kit
