#include "kit/Platform/CrashReporter.h"

#include <QtGlobal>

namespace kit {

CrashReporter::CrashReporter(std::unique_ptr<CrashReportingBackend> backend, bool isRelease)
    : backend_(std::move(backend)), isRelease_(isRelease)
{
}

void CrashReporter::update(std::optional<CrashReportingConsent> consent, bool connected)
{
    if (!backend_)
        return;
    if (consent == CrashReportingConsent::allowed) {
        if (isRelease_ && !running_) {
            backend_->start();
            running_ = true;
        }
        return;
    }
    // Anything but an allowed consent stops it, whatever the link: the store keeps the last
    // consent while the node is away, so an absent one is the node's word, and it arrives
    // before the link counts as connected again.
    Q_UNUSED(connected);
    if (running_) {
        backend_->close();
        running_ = false;
    }
}

}  // namespace kit
