/*
 * Removes this computer's node in four blocking steps: ask for administrator approval, connect to
 * the endpoint, send the remove command, then unregister the service. A step runs only when the
 * one before it succeeded; a failure is reported as a line and ends the run with an exit code.
 * Text from outside passes through printable or whatOf before it reaches the report callback.
 */
#include "kit/Link/RemoveNodeCommand.h"

#include "kit/Link/BlockingNodeClient.h"
#include "kit/Link/Protocol.h"

#include <exception>

namespace kit {

namespace {

// Texts from the node, the system or the link go to a terminal: a control character there
// (an escape sequence, a carriage return) could paint a line that was never reported. Each one
// is written out visibly instead, as \xHH.
QString printable(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // Padding keeps two digits for small codes: a carriage return (13) gives "d", then "D",
        // then \x0D, and an escape (27) gives \x1B.
        if (c.category() == QChar::Other_Control)
            out += QStringLiteral("\\x") + QString::number(c.unicode(), 16).toUpper().rightJustified(2, u'0');
        else
            out += c;
    }
    return out;
}

QString whatOf(const std::exception& e)
{
    const QString text = QString::fromLocal8Bit(e.what());
    return text.isEmpty() ? QStringLiteral("unknown error") : printable(text);
}

}  // namespace

// The order matters: a denial ends the run before the node is contacted, and a refusal or a broken
// link leaves the service registered.
RemoveNodeCommand::ExitCode RemoveNodeCommand::run(const QString& endpoint, ServiceRegistration& registration,
                                                   AdministratorApproval& approval,
                                                   const std::function<void(const QString&)>& report)
{
    // The command never throws, not even when the report sink does.
    const auto say = [&report](const QString& line) {
        if (!report)
            return;
        // Without this catch, a sink that throws on the closing lines would turn a completed
        // removal into the exit code unexpected.
        try {
            report(line);
        } catch (...) {
        }
    };

    try {
        ApprovalOutcome outcome;
        try {
            outcome = approval.requestApproval();
        } catch (const std::exception& e) {
            // The detail is escaped here and again when reported; the second pass changes nothing,
            // because escaped text holds no control characters.
            outcome = {ApprovalOutcome::Kind::unavailable, whatOf(e)};
        } catch (...) {
            outcome = {ApprovalOutcome::Kind::unavailable, QStringLiteral("unknown error")};
        }
        switch (outcome.kind) {
        case ApprovalOutcome::Kind::approved:
            break;
        case ApprovalOutcome::Kind::denied:
            say(QStringLiteral("Removal was not approved: %1").arg(printable(outcome.detail)));
            return notApproved;
        case ApprovalOutcome::Kind::unavailable:
            say(QStringLiteral("Administrator approval is not available: %1").arg(printable(outcome.detail)));
            return notApproved;
        }

        BlockingNodeClient client(endpoint);
        try {
            client.connectToNode(connectTimeout);
        } catch (const BlockingNodeClient::Failure& f) {
            // Both values go into one arg call, which substitutes in a single pass, so a "%2"
            // inside the endpoint stays as it is instead of being replaced by the reason.
            say(QStringLiteral("Cannot reach the Trevalo node at %1: %2")
                    .arg(printable(endpoint), printable(f.reason)));
            return unreachable;
        } catch (const std::exception& e) {
            say(QStringLiteral("Cannot reach the Trevalo node at %1: %2")
                    .arg(printable(endpoint), whatOf(e)));
            return unreachable;
        }

        std::optional<IPCFailure> refusal;
        try {
            // An empty result means the node carried out the command; a refusal is a returned
            // value, while a link failure is thrown.
            refusal = client.send(protocol::Command{protocol::commands::removeNode, {}}, removalTimeout);
        } catch (const BlockingNodeClient::Failure& f) {
            say(QStringLiteral("The removal failed unexpectedly: %1").arg(printable(f.reason)));
            return unexpected;
        }
        if (refusal) {
            say(QStringLiteral("The node refused the removal: %1: %2")
                    .arg(printable(refusal->code), printable(refusal->detail)));
            return refused;
        }
        // The node is already gone at this point, so a failure gets its own exit code, distinct
        // from a removal that did not happen.
        try {
            registration.unregisterService();
        } catch (const RegistrationError& e) {
            say(QStringLiteral("The node was removed, but the service could not be unregistered: %1")
                    .arg(printable(e.detail)));
            return notUnregistered;
        } catch (const std::exception& e) {
            say(QStringLiteral("The node was removed, but the service could not be unregistered: %1")
                    .arg(whatOf(e)));
            return notUnregistered;
        }
        say(QStringLiteral("This computer's node was removed."));
        say(QStringLiteral("The background service was unregistered."));
        return success;
    } catch (const std::exception& e) {
        say(QStringLiteral("The removal failed unexpectedly: %1").arg(whatOf(e)));
    } catch (...) {
        say(QStringLiteral("The removal failed unexpectedly: unknown error"));
    }
    return unexpected;
}

}  // namespace kit
