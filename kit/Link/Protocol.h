#pragma once

// Messages of the link between the app and the node (see PROTOCOL.md): one JSON object per
// line, newline-terminated. Used by the store, the blocking client of the removal command
// and the simulated node.

#include "kit/Link/CommandNames.h"
#include "kit/Link/JoinDeadlines.h"
#include "kit/Link/JsonCodec.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <variant>

namespace kit::protocol {

inline constexpr int version = 1;
inline constexpr qsizetype maxLineBytes = 4 * 1024 * 1024;

// The link broke its rules (oversize line, undecodable message, wrong version...).
class ProtocolError : public std::runtime_error {
public:
    explicit ProtocolError(const QString& what) : std::runtime_error(what.toStdString()) {}
};

struct Hello {
    int protocol = version;
    QString peer;  // "trevalo" or the node's name
    bool operator==(const Hello&) const = default;
};

// A command by name with its arguments, e.g. {"pauseSharing", {}}.
struct Command {
    QString name;
    QJsonObject args;
    bool operator==(const Command&) const = default;
};

struct Request {
    quint64 id = 0;
    Command command;
    bool operator==(const Request&) const = default;
};

struct Reply {
    quint64 id = 0;
    std::optional<IPCFailure> error;  // none: the node handled the command
    bool operator==(const Reply&) const = default;
};

// Replaces the slices named in `present` with their entries in `values` (absent there = absent).
struct SlicesPatch {
    NodeSlices values;
    QSet<QString> present;  // slice names, as in sliceFields
    void applyTo(NodeSlices& slices) const;
    template <typename T>
    bool carries(std::optional<T> NodeSlices::*slice) const
    {
        return present.contains(QLatin1StringView(sliceName(slice)));
    }
    bool operator==(const SlicesPatch&) const = default;
};

// Every slice name a state push may carry, in the order of sliceFields.
QStringList sliceNames();

// Seconds left of each join request when the node sent the message.
struct DeadlinesReport {
    QHash<quint64, double> incomingSecondsLeft;
    std::optional<double> outgoingSecondsLeft;
    JoinDeadlines at(Instant received) const;
    bool operator==(const DeadlinesReport&) const = default;
};

// A state push. In a full push every missing part is absent; otherwise missing means unchanged.
struct StatePush {
    bool full = false;
    SlicesPatch slices;
    std::optional<StatusOverview> overview;
    std::optional<DeadlinesReport> deadlines;
    std::optional<std::optional<UpdateNotice>> updateNotice;  // outer: present in the message
    std::optional<std::optional<CrashReportingConsent>>
        crashReportingConsent;  // outer: present in the message
    std::optional<bool> sessionLocked;
    std::optional<std::optional<InputAccess>> inputAccess;  // outer: present in the message
    bool operator==(const StatePush&) const = default;
};

using Message = std::variant<Hello, Request, Reply, StatePush>;

// One line without its newline -> message; throws json::DecodeError naming the field. With a
// memo, the list items of a state push that it knows are taken from it (the result is the same).
Message parse(const QByteArray& line, json::SliceMemo* memo = nullptr);
// A message -> one line with its newline.
QByteArray serialize(const Message& message);

Command commandFor(const IPCRequest& request);
// Node side: the IPCRequest a command names, or none when it names another command.
// Throws json::DecodeError when the command is an IPCRequest with bad arguments.
std::optional<IPCRequest> ipcRequestOf(const Command& command);

// Splits a byte stream into lines and enforces the line size limit.
class LineReader {
public:
    void append(const QByteArray& bytes);
    // The next complete line without its newline; throws ProtocolError once a line exceeds the limit.
    std::optional<QByteArray> next();

private:
    QByteArray buffer_;
    qsizetype start_ = 0;    // first byte not yet handed out
    qsizetype scanned_ = 0;  // bytes from start_ already known to hold no newline
};

}  // namespace kit::protocol
