#pragma once

#include <QString>
#include <chrono>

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
// A polkit that has not answered within `answerTime` (long enough for a person to read the
// dialog and type a password) counts as not available, so a hung agent cannot hang the caller.
class PolkitApproval : public AdministratorApproval {
public:
    static constexpr std::chrono::milliseconds defaultAnswerTime = std::chrono::minutes(5);
    explicit PolkitApproval(QString prompt, std::chrono::milliseconds answerTime = defaultAnswerTime);
    static inline const QString actionID = QStringLiteral("org.trevalo.node.administer");

    QString prompt() const { return prompt_; }
    ApprovalOutcome requestApproval() override;

private:
    QString prompt_;
    std::chrono::milliseconds answerTime_;
};

}  // namespace kit
