#include "kit/CrashReporter.h"

namespace kit {

CrashReporter::CrashReporter(std::unique_ptr<CrashReportingBackend> backend, bool isRelease)
    : backend_(std::move(backend)), isRelease_(isRelease) {}

void CrashReporter::update(std::optional<CrashReportingConsent> consent, bool connected) {
    if (!backend_)
        return;
    if (consent == CrashReportingConsent::allowed) {
        if (isRelease_ && !running_) {
            backend_->start();
            running_ = true;
        }
        return;
    }
    // Declined stops at once. An absent consent only counts once the node is connected:
    // before that the node simply has not told us yet.
    const bool stop = consent == CrashReportingConsent::declined || connected;
    if (stop && running_) {
        backend_->close();
        running_ = false;
    }
}

}  // namespace kit
