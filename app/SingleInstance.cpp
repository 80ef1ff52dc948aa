/*
 * Lets a later launch pass its links to the copy already running, over a local socket. The later
 * launch calls handOff, which blocks until it is answered or out of time; the running copy has
 * called listen, and its event loop drives accept and readFrom. Both ends filter through isLink,
 * so a line that is no link is neither sent nor reported. The empty line ends a message and
 * triggers the answer and the activated signal.
 */
#include "SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <unistd.h>

namespace {

const QByteArray acknowledgement = QByteArrayLiteral("ok\n");

}  // namespace

SingleInstance::SingleInstance(QString name, QObject* parent)
    : QObject(parent), name_(std::move(name)), server_(new QLocalServer(this)) {
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::accept);
}

SingleInstance::~SingleInstance() { close(); }

QString SingleInstance::defaultName() {
    const QString overridden = qEnvironmentVariable("TREVALO_INSTANCE_NAME");
    if (!overridden.isEmpty())
        return overridden;
    // The runtime folder is private to the user, so no other account can reach the socket.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    // The user id keeps the names of different users apart when the shared temporary folder has to
    // serve.
    return QDir(folder).filePath(QStringLiteral("trevalo-%1.instance").arg(::getuid()));
}

bool SingleInstance::isLink(const QString& argument) {
    // A line break would split the link into two lines on the wire, and two in a row would end the
    // message early.
    if (argument.contains(QLatin1Char('\n')) || argument.contains(QLatin1Char('\r')))
        return false;
    if (argument.size() > maxLineLength)
        return false;
    const QUrl url(argument);
    return url.isValid() && url.scheme() == QLatin1String("trevalo");
}

QStringList SingleInstance::linksIn(const QStringList& arguments) {
    QStringList links;
    for (qsizetype i = 1; i < arguments.size(); ++i) {  // the program path is no link
        if (isLink(arguments[i]))
            links.append(arguments[i]);
    }
    return links;
}

SingleInstance::HandOff SingleInstance::handOff(const QStringList& links, std::chrono::milliseconds timeout) {
    // One deadline covers connecting, writing and reading: with 5 s given and 2 s spent
    // connecting, 3 s remain for the rest.
    QDeadlineTimer deadline(timeout);
    QLocalSocket socket;
    socket.connectToServer(name_);
    if (!socket.waitForConnected(static_cast<int>(deadline.remainingTime())))
        return HandOff::noInstance;

    QByteArray message;
    for (const QString& link : links) {
        if (isLink(link))
            message += link.toUtf8() + '\n';
    }
    // Two links give "a\nb\n\n"; none give just "\n", which still brings the running copy forward.
    message += '\n';
    socket.write(message);
    // No event loop runs here, so the socket has to be driven by the waiting calls.
    while (socket.bytesToWrite() > 0) {
        if (deadline.hasExpired() || !socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime())))
            return HandOff::unanswered;
    }
    QByteArray answer;
    // The answer may arrive in pieces; it is judged once a full line is there.
    while (!answer.contains('\n')) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            return HandOff::unanswered;
        answer += socket.readAll();
    }
    return answer.startsWith(acknowledgement) ? HandOff::delivered : HandOff::unanswered;
}

bool SingleInstance::listen() {
    if (server_->isListening())
        return true;
    server_->setSocketOptions(QLocalServer::NoOptions);
    if (server_->listen(name_))
        return true;
    if (server_->serverError() != QAbstractSocket::AddressInUseError)
        return false;
    // The name exists: either a copy started meanwhile, or one died without removing it.
    QLocalSocket probe;
    // A connection proves that a live copy owns the name. Failing that within a second, the name
    // counts as left behind and is removed before the second try.
    probe.connectToServer(name_);
    if (probe.waitForConnected(1000)) {
        probe.abort();
        return false;
    }
    QLocalServer::removeServer(name_);
    return server_->listen(name_);
}

void SingleInstance::close() {
    if (server_ != nullptr && server_->isListening())
        server_->close();
}

bool SingleInstance::isListening() const { return server_->isListening(); }

void SingleInstance::accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        // Data may have arrived before readyRead was connected, and no further signal would
        // announce it.
        readFrom(socket);
    }
}

void SingleInstance::readFrom(QLocalSocket* socket) {
    while (socket->canReadLine()) {
        // The limit leaves room for a line of maxLineLength bytes and its newline; a longer one
        // comes back cut, without the newline.
        const QByteArray raw = socket->readLine(maxLineLength + 2);
        if (!raw.endsWith('\n')) {  // longer than any link may be
            socket->abort();
            return;
        }
        const QString line = QString::fromUtf8(raw.chopped(1));
        if (line.isEmpty()) {
            // Removes the connections to this object alone, so the socket's own deleteLater on
            // disconnect still works.
            QObject::disconnect(socket, nullptr, this, nullptr);  // whatever follows the end is ignored
            socket->write(acknowledgement);
            socket->flush();
            socket->disconnectFromServer();
            Q_EMIT activated();
            return;
        }
        if (isLink(line))
            Q_EMIT linkReceived(QUrl(line));
    }
    // A line still without its end may not grow past the limit, which bounds what one connection
    // can make this copy hold.
    if (socket->bytesAvailable() > maxLineLength)
        socket->abort();
}
