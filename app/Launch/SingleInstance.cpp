#include "Launch/SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray acknowledgement = QByteArrayLiteral("ok\n");

// What is wrong with `path` as a folder only this user may use; empty when nothing is.
QString privacyProblem(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("%1 is not a directory").arg(path);
    if (st.st_uid != ::getuid())
        return QStringLiteral("%1 belongs to another user").arg(path);
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return QStringLiteral("%1 is open to other users").arg(path);
    return {};
}

}  // namespace

SingleInstance::SingleInstance(QString name, QObject* parent)
    : QObject(parent), name_(std::move(name)), server_(new QLocalServer(this))
{
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::accept);
}

SingleInstance::~SingleInstance() { close(); }

QString SingleInstance::privateFolder(QString* problem)
{
    // Join links, codes included, pass through the socket: another account must not be able to
    // listen there first, so a shared folder such as the temp folder itself is never used.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime) && privacyProblem(runtime).isEmpty())
        return runtime;
    const QString own = QDir::tempPath() + QStringLiteral("/trevalo-%1").arg(::getuid());
    // Fails harmlessly when it exists; whatever is there is then checked.
    ::mkdir(QFile::encodeName(own).constData(), S_IRWXU);
    const QString wrong = privacyProblem(own);
    if (wrong.isEmpty())
        return own;
    if (problem)
        *problem = wrong;
    return {};
}

QString SingleInstance::defaultName(QString* problem)
{
    const QString overridden = qEnvironmentVariable("TREVALO_INSTANCE_NAME");
    if (QDir::isAbsolutePath(overridden))
        return overridden;
    // A bare name would go into the shared temp folder, where another account could take it.
    const QString folder = privateFolder(problem);
    if (folder.isEmpty())
        return {};
    const QString name =
        overridden.isEmpty() ? QStringLiteral("trevalo-%1.instance").arg(::getuid()) : overridden;
    return QDir(folder).filePath(name);
}

bool SingleInstance::isLink(const QString& argument)
{
    if (argument.contains(QLatin1Char('\n')) || argument.contains(QLatin1Char('\r')))
        return false;
    if (argument.size() > maxLineLength)
        return false;
    const QUrl url(argument);
    return url.isValid() && url.scheme() == QLatin1String("trevalo");
}

QStringList SingleInstance::linksIn(const QStringList& arguments)
{
    QStringList links;
    for (qsizetype i = 1; i < arguments.size(); ++i) {  // the program path is no link
        if (isLink(arguments[i]))
            links.append(arguments[i]);
    }
    return links;
}

SingleInstance::HandOff SingleInstance::handOff(const QStringList& links, std::chrono::milliseconds timeout)
{
    QDeadlineTimer deadline(timeout);
    QLocalSocket socket;
    socket.connectToServer(name_);
    if (!socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) {
        // A copy whose queue of connections is full keeps the connection waiting until the time
        // runs out: it is there, busy. Refused or absent, nobody listens.
        return socket.state() == QLocalSocket::ConnectingState ? HandOff::unanswered : HandOff::noInstance;
    }

    QByteArray message;
    for (const QString& link : links) {
        if (isLink(link))
            message += link.toUtf8() + '\n';
    }
    message += '\n';
    socket.write(message);
    while (socket.bytesToWrite() > 0) {
        if (deadline.hasExpired() || !socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime())))
            return HandOff::unanswered;
    }
    QByteArray answer;
    while (!answer.contains('\n')) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            return HandOff::unanswered;
        answer += socket.readAll();
    }
    return answer.startsWith(acknowledgement) ? HandOff::delivered : HandOff::unanswered;
}

SingleInstance::HandOff SingleInstance::handOffPatiently(const QStringList& links,
                                                         std::chrono::milliseconds patience)
{
    QDeadlineTimer deadline(patience);
    for (;;) {
        const auto left = std::chrono::milliseconds(std::max<qint64>(deadline.remainingTime(), 1));
        const HandOff outcome = handOff(links, left);
        if (outcome != HandOff::unanswered || deadline.hasExpired())
            return outcome;
        QThread::msleep(static_cast<unsigned long>(
            std::min<qint64>(handOffRetryPause.count(), deadline.remainingTime())));
    }
}

bool SingleInstance::listen()
{
    if (server_->isListening())
        return true;
    // Without options the listen fails on a name in use (Qt's access options would replace
    // the file of a running copy); the access is narrowed right after, inside a private folder.
    server_->setSocketOptions(QLocalServer::NoOptions);
    server_->setMaxPendingConnections(maxConnections);
    if (!server_->listen(name_)) {
        if (server_->serverError() != QAbstractSocket::AddressInUseError)
            return false;
        // The name exists: either a copy started meanwhile, or one died without removing it.
        QLocalSocket probe;
        probe.connectToServer(name_);
        if (probe.waitForConnected(1000)) {
            probe.abort();
            return false;
        }
        // Only a refused connection shows that nobody listens; a busy copy is still there.
        if (probe.state() == QLocalSocket::ConnectingState)
            return false;
        QLocalServer::removeServer(name_);
        if (!server_->listen(name_))
            return false;
    }
    if (::chmod(QFile::encodeName(server_->fullServerName()).constData(), S_IRUSR | S_IWUSR) != 0) {
        server_->close();
        return false;
    }
    return true;
}

void SingleInstance::close()
{
    if (server_ != nullptr && server_->isListening())
        server_->close();
}

bool SingleInstance::isListening() const { return server_->isListening(); }

void SingleInstance::accept()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        socket->setParent(this);
        if (received_.size() >= maxConnections) {
            // Idle connections held open must not use up this process's descriptors.
            socket->abort();
            socket->deleteLater();
            continue;
        }
        received_.insert(socket, 0);
        connect(socket, &QObject::destroyed, this, [this, socket] { received_.remove(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        // Not finished in time: cut off, whether it sends nothing or dribbles.
        QTimer::singleShot(handOffTime, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        readFrom(socket);
    }
}

void SingleInstance::readFrom(QLocalSocket* socket)
{
    while (socket->canReadLine()) {
        const QByteArray raw = socket->readLine(maxLineLength + 2);
        qsizetype& received = received_[socket];
        received += raw.size();
        if (received > maxHandOffBytes) {
            socket->abort();
            return;
        }
        if (!raw.endsWith('\n')) {  // longer than any link may be
            socket->abort();
            return;
        }
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString line = utf8(raw.chopped(1));
        if (utf8.hasError())
            continue;  // not text: no link
        if (line.isEmpty()) {
            QObject::disconnect(socket, nullptr, this, nullptr);  // whatever follows the end is ignored
            received_.remove(socket);
            socket->write(acknowledgement);
            socket->flush();
            socket->disconnectFromServer();
            Q_EMIT activated();
            return;
        }
        if (isLink(line))
            Q_EMIT linkReceived(QUrl(line));
    }
    if (socket->bytesAvailable() > maxLineLength)
        socket->abort();
}
