#pragma once

#include <QString>

namespace kit {

struct ApprovalOutcome {
    enum class Kind { approved, denied, unavailable };
    Kind kind = Kind::denied;
    QString detail;  // why it was denied or could not be asked
    bool operator==(const ApprovalOutcome&) const = default;
};

// Asks the user for administrator approval. Blocking; callable from any thread and without
// an event loop (the removal command runs while the main thread waits).
class AdministratorApproval {
public:
    virtual ~AdministratorApproval() = default;
    virtual ApprovalOutcome requestApproval() = 0;
};

// Approval through polkit: `pkcheck` for the project's action, user interaction allowed.
class AuthorizationServicesApproval : public AdministratorApproval {
public:
    explicit AuthorizationServicesApproval(QString prompt);
    static inline const QString actionID = QStringLiteral("org.trevalo.node.administer");

    QString prompt() const { return prompt_; }
    ApprovalOutcome requestApproval() override;

private:
    QString prompt_;
};

}  // namespace kit
