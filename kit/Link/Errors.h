/*
 * Defines the failure values and exceptions that pass between the kit and its callers. An error
 * carries a kind plus the data that goes with some of the kinds, and equality compares all of it,
 * so a field the kind does not use must keep its default for two like errors to be equal.
 * Factories pair a kind with its data where there is more than one shape. The what() texts here
 * are fixed and carry no detail; readable text comes from IPCFailure::message().
 */
#pragma once

#include "kit/Link/FailureCodes.h"

#include <QString>
#include <exception>
#include <functional>

namespace kit {

// A failure the node reported: a machine code and a detail text.
struct IPCFailure {
    // The text as sent, such as "not_ready". message() picks its string-table key by it.
    QString code;
    // Empty when there is nothing to add; message() then skips the detail format.
    QString detail;

    // Codes the app or the kit give meaning to; the node may send others.
    static inline const QString invalidAddressCode = codes::invalidAddress;
    static inline const QString notConnectedCode = codes::notConnected;
    static inline const QString unexpectedCode = codes::unexpected;
    static inline const QString approvalDeniedCode = codes::approvalDenied;
    static inline const QString approvalUnavailableCode = codes::approvalUnavailable;

    // The finished message; `localize` turns each string-table key the message needs into text.
    QString message(const std::function<QString(const QString&)>& localize) const;
    // Every key message() may ask for (the app's string table must hold them all).
    static QStringList localizationKeys();
    // Compares the detail too, so two failures with one code and different details are unequal.
    bool operator==(const IPCFailure&) const = default;
};

// Base of every error the kit throws.
class KitError : public std::exception {
public:
    const char* what() const noexcept override { return "kit error"; }
};

// A command for the node that did not succeed. The factories fill `failure` for the kind ipc and
// leave it empty for the other two.
class NodeCommandError : public KitError {
public:
    enum class Kind { notConnected, ipc, unexpected };
    Kind kind = Kind::unexpected;
    IPCFailure failure;  // ipc only

    static NodeCommandError notConnected() { return NodeCommandError(Kind::notConnected); }
    static NodeCommandError ipc(IPCFailure f)
    {
        NodeCommandError e(Kind::ipc);
        e.failure = std::move(f);
        return e;
    }
    static NodeCommandError unexpected() { return NodeCommandError(Kind::unexpected); }
    bool operator==(const NodeCommandError& o) const { return kind == o.kind && failure == o.failure; }
    const char* what() const noexcept override { return "node command failed"; }

private:
    // Private, so code outside the class names an error through the three factories and cannot
    // make an ipc one without handing over its failure.
    explicit NodeCommandError(Kind k) : kind(k) {}
};

// Has no data beside the kind, so two errors of one kind are equal.
class SettingsCommandError : public KitError {
public:
    enum class Kind { notConnected, invalidListenAddress };
    Kind kind;
    explicit SettingsCommandError(Kind k) : kind(k) {}
    bool operator==(const SettingsCommandError& o) const { return kind == o.kind; }
    const char* what() const noexcept override { return "settings command failed"; }
};

// A kind uses at most one of the two data fields: ipc fills `failure` and unregister fills
// `detail`. The factories leave the rest empty, which lets the comparison cover all fields
// whatever the kind.
class NodeRemovalError : public KitError {
public:
    enum class Kind { ipc, unregister, notConnected, unexpected };
    Kind kind = Kind::unexpected;
    IPCFailure failure;  // ipc only
    QString detail;      // unregister only

    static NodeRemovalError ipc(IPCFailure f)
    {
        NodeRemovalError e(Kind::ipc);
        e.failure = std::move(f);
        return e;
    }
    static NodeRemovalError unregister(QString d)
    {
        NodeRemovalError e(Kind::unregister);
        e.detail = std::move(d);
        return e;
    }
    static NodeRemovalError notConnected() { return NodeRemovalError(Kind::notConnected); }
    static NodeRemovalError unexpected() { return NodeRemovalError(Kind::unexpected); }
    bool operator==(const NodeRemovalError& o) const
    {
        return kind == o.kind && failure == o.failure && detail == o.detail;
    }
    const char* what() const noexcept override { return "node removal failed"; }

private:
    explicit NodeRemovalError(Kind k) : kind(k) {}
};

// `occupied` must stay the first case: the app picks its text by it.
class MoveToApplicationsError : public KitError {
public:
    enum class Kind { occupied, failed };
    Kind kind;
    QString detail;
    MoveToApplicationsError(Kind k, QString d) : kind(k), detail(std::move(d)) {}
    bool operator==(const MoveToApplicationsError& o) const { return kind == o.kind && detail == o.detail; }
    const char* what() const noexcept override { return "move to Applications failed"; }
};

// A plain value, not an exception. A factory sets the kind and the one field that goes with it:
// `moveError` for move, `detail` for install and crashData.
struct OnboardingFailure {
    enum class Kind { move, install, crashData };
    Kind kind = Kind::install;
    // MoveToApplicationsError has no default constructor, so the field needs a starting value.
    // Failures from install() and crashData() all keep this same one, so it does not disturb the
    // comparison.
    MoveToApplicationsError moveError{MoveToApplicationsError::Kind::failed, {}};  // move only
    QString detail;                                                                // install, crashData

    static OnboardingFailure move(MoveToApplicationsError e)
    {
        OnboardingFailure f;
        f.kind = Kind::move;
        f.moveError = std::move(e);
        return f;
    }
    static OnboardingFailure install(QString d)
    {
        OnboardingFailure f;
        f.kind = Kind::install;
        f.detail = std::move(d);
        return f;
    }
    static OnboardingFailure crashData(QString d)
    {
        OnboardingFailure f;
        f.kind = Kind::crashData;
        f.detail = std::move(d);
        return f;
    }
    bool operator==(const OnboardingFailure& o) const
    {
        return kind == o.kind && moveError == o.moveError && detail == o.detail;
    }
};

}  // namespace kit
