// Hand-offs of join links to the running copy, as a later launch (or anything else that reaches
// the socket) writes them: the copy never crashes, hands on exactly the lines that are links, in
// order, up to the empty line that ends the hand-off, and acknowledges it.
#include "FuzzInput.h"

#include "Launch/SingleInstance.h"

#include <QCoreApplication>
#include <QLocalSocket>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <cstdlib>

namespace {

// The links a copy that reads the whole hand-off hands on, in order.
QList<QUrl> linksOf(const QByteArray& handOff)
{
    QList<QUrl> links;
    for (const QByteArray& raw : handOff.split('\n')) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString line = utf8(raw);
        if (utf8.hasError())
            continue;
        if (line.isEmpty())
            break;
        if (SingleInstance::isLink(line))
            links.append(QUrl(line));
    }
    return links;
}

// Well within the copy's limits on a line and on a hand-off, so it reads the hand-off whole.
bool withinLimits(const QByteArray& handOff)
{
    if (handOff.size() > SingleInstance::maxHandOffBytes / 2)
        return false;
    for (const QByteArray& raw : handOff.split('\n')) {
        if (raw.size() > SingleInstance::maxLineLength / 2)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzApplication();
    static QTemporaryDir folder;
    static SingleInstance instance(folder.filePath(QStringLiteral("instance")));
    static QList<QUrl> received;
    static const bool listening = [] {
        QObject::connect(&instance, &SingleInstance::linkReceived,
                         [](const QUrl& link) { received.append(link); });
        return instance.listen();
    }();
    if (!listening)
        std::abort();

    // Always ended, so every hand-off is answered or cut off at once rather than timing out.
    const QByteArray handOff = fuzzBytes(data, size) + QByteArrayLiteral("\n\n");
    received.clear();
    QLocalSocket launch;
    launch.connectToServer(instance.name());
    if (!launch.waitForConnected(1000))
        std::abort();
    launch.write(handOff);
    launch.flush();
    while (launch.state() != QLocalSocket::UnconnectedState)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // The copy forgets a hand-off when its socket goes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    const QList<QUrl> expected = linksOf(handOff);
    if (received.size() > expected.size() || received != expected.mid(0, received.size()))
        std::abort();
    if (withinLimits(handOff) && (received != expected || launch.readAll() != QByteArrayLiteral("ok\n")))
        std::abort();
    return 0;
}
