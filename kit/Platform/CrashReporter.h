#pragma once

#include "kit/Link/StoreValues.h"

#include <memory>
#include <optional>

namespace kit {

class CrashReportingBackend {
public:
    virtual ~CrashReportingBackend() = default;
    virtual void start() = 0;
    virtual void close() = 0;
};

// Decides from the user's consent when the crash-report backend runs: only while the
// consent is allowed. `connected` does not change the outcome. Main thread only.
class CrashReporter {
public:
    CrashReporter(std::unique_ptr<CrashReportingBackend> backend, bool isRelease);
    void update(std::optional<CrashReportingConsent> consent, bool connected);
    bool running() const { return running_; }
    CrashReportingBackend& backend() { return *backend_; }

private:
    std::unique_ptr<CrashReportingBackend> backend_;
    bool isRelease_;
    bool running_ = false;
};

}  // namespace kit
