#pragma once

#include <QString>
#include <QUrl>

namespace crash {

// The endpoint address carries the project's public key as its user part. The key is sent in a
// header of its own and never appears in the request URL or in a log line.
struct Endpoint {
    enum class State { none, usable, refused };
    State state = State::none;
    QUrl target;        // where events are posted: the address without its user part
    QString publicKey;  // may be empty
    QString problem;    // why it was refused, safe to log
};

// Only https is used, except plain http to this machine (the tests' local server).
Endpoint parseEndpoint(const QUrl& address);

bool isLoopbackHost(const QString& host);

inline constexpr char kKeyHeader[] = "X-Crash-Key";

}  // namespace crash
