#pragma once

#include "kit/Link/Errors.h"

#include <QString>

namespace kit {

enum class ServiceState { notRegistered, registered, running };

class RegistrationError : public KitError {
public:
    explicit RegistrationError(QString d) : detail(std::move(d)) {}
    QString detail;
    const char* what() const noexcept override { return "service registration failed"; }
};

// Registration of the background service with the system. Blocking; any thread.
class ServiceRegistration {
public:
    virtual ~ServiceRegistration() = default;
    virtual void registerService() = 0;    // enable and start; throws RegistrationError
    virtual void unregisterService() = 0;  // disable and stop; throws RegistrationError
    virtual ServiceState status() = 0;     // throws RegistrationError when it cannot be told
    virtual void openLoginItems() = 0;
};

// The background service as a systemd user unit.
class SystemdUserServiceRegistration : public ServiceRegistration {
public:
    SystemdUserServiceRegistration();
    static inline const QString unitName = QStringLiteral("trevalo-node.service");

    void registerService() override;
    void unregisterService() override;
    ServiceState status() override;
    void openLoginItems() override {}  // a user unit needs no per-user approval
};

}  // namespace kit
