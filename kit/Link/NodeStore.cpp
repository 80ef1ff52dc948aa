#include "kit/Link/NodeStore.h"

#include "kit/Link/NodeConnection.h"
#include "kit/Link/NodeEndpoint.h"
#include "kit/Link/Protocol.h"
#include "kit/Link/ResumeLater.h"
#include "kit/Platform/ServiceRegistration.h"
#include "kit/Link/WorkerThread.h"

#include <QCoreApplication>
#include <QPointer>
#include <QStringDecoder>
#include <QTimer>
#include <QUrlQuery>
#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <cmath>
#include <coroutine>
#include <deque>
#include <limits>
#include <memory>

namespace kit {

namespace {

// One command in flight. Shared between the store and the awaiting coroutine, so that the
// coroutine can be resumed, and read its outcome, even after the store is gone.
struct PendingCommand {
    quint64 id = 0;
    bool replied = false;   // the node answered
    bool dropped = false;   // the link (or the store) went away first
    bool finished = false;  // the outcome is final
    bool resumed = false;
    std::optional<IPCFailure> failure;
    std::coroutine_handle<> waiter;
};

enum class Outcome { ok, failed, notConnected, dropped };

struct CommandResult {
    Outcome outcome = Outcome::dropped;
    IPCFailure failure;  // failed only
};

// Resumes from the event loop rather than from inside the socket handler, so an awaiting
// caller never runs in the middle of the store's own processing.
void resumeLater(const std::shared_ptr<PendingCommand>& pending)
{
    if (!pending->waiter || pending->resumed)
        return;
    kit::resumeLater([pending] {
        if (pending->resumed || !pending->waiter)
            return;
        pending->resumed = true;
        pending->waiter.resume();
    });
}

struct CommandAwaiter {
    std::shared_ptr<PendingCommand> pending;  // none: not connected

    bool await_ready() const noexcept { return !pending || pending->finished; }
    void await_suspend(std::coroutine_handle<> handle) noexcept { pending->waiter = handle; }
    CommandResult await_resume() const
    {
        if (!pending)
            return {Outcome::notConnected, {}};
        if (!pending->replied)
            return {Outcome::dropped, {}};
        if (pending->failure)
            return {Outcome::failed, *pending->failure};
        return {Outcome::ok, {}};
    }
};

// How unregistering the service went, carried back from its worker thread.
struct UnregisterOutcome {
    std::optional<QString> error;
    bool unexpected = false;
};

template <typename Property, typename Value>
bool stage(Property& property, Value value)
{
    if (property.value() == value)
        return false;
    property.setValueBypassingBindings(std::move(value));
    return true;
}

// A report gives seconds left, so the same deadline arrives moved a little each time by the
// time in transit. A move this small keeps the deadline already known: a repeated report is
// then no change.
constexpr auto deadlineJitter = std::chrono::milliseconds(500);

Instant steadied(const std::optional<Instant>& known, Instant reported)
{
    if (known && reported - *known < deadlineJitter && *known - reported < deadlineJitter)
        return *known;
    return reported;
}

JoinDeadlines steadied(const JoinDeadlines& known, JoinDeadlines reported)
{
    for (auto it = reported.incoming.begin(); it != reported.incoming.end(); ++it) {
        const auto old = known.incoming.constFind(it.key());
        if (old != known.incoming.constEnd())
            *it = steadied(*old, *it);
    }
    if (reported.outgoing)
        reported.outgoing = steadied(known.outgoing, *reported.outgoing);
    return reported;
}

bool isAsciiAlphanumeric(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

constexpr int maxJoinFieldLength = 256;
constexpr quint64 maxJoinRequestID = quint64(1) << 53;

// A percent-encoded text as UTF-8; none when the bytes are not valid UTF-8.
std::optional<QString> percentDecodedUtf8(const QString& encoded)
{
    // A leading byte order mark is kept, so that it is refused like any format character.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder(QByteArray::fromPercentEncoding(encoded.toLatin1()));
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<OpenedJoinRequest> parseJoinURL(const QUrl& url)
{
    if (!url.isValid() || url.scheme().compare(QLatin1String("trevalo"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    if (url.host().compare(QLatin1String("join-request"), Qt::CaseInsensitive) != 0
        || !url.userInfo().isEmpty() || url.port() != -1 || url.hasFragment())
        return std::nullopt;
    if (!url.path().isEmpty() && url.path() != QLatin1String("/"))
        return std::nullopt;
    if (!url.hasQuery())
        return std::nullopt;

    const QUrlQuery query(url);
    static const QStringList keys{QStringLiteral("id"), QStringLiteral("requester"),
                                  QStringLiteral("caption"), QStringLiteral("code")};
    QHash<QString, QString> values;
    for (const auto& [encodedKey, encodedValue] : query.queryItems(QUrl::FullyEncoded)) {
        const std::optional<QString> key = percentDecodedUtf8(encodedKey);
        const std::optional<QString> value = percentDecodedUtf8(encodedValue);
        if (!key || !value)
            return std::nullopt;
        // Unknown or repeated keys make the link ambiguous.
        if (!keys.contains(*key) || values.contains(*key))
            return std::nullopt;
        values.insert(*key, *value);
    }
    for (const QString& key : keys) {
        const QString value = values.value(key);
        if (value.isEmpty() || value.toUcs4().size() > maxJoinFieldLength)
            return std::nullopt;
        // Controls, and format characters such as direction overrides or invisible joiners,
        // would make the text show as something it is not.
        for (const QChar c : value) {
            if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
                return std::nullopt;
        }
    }

    const QString idText = values.value(QStringLiteral("id"));
    for (const QChar c : idText) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const quint64 id = idText.toULongLong(&ok, 10);
    if (!ok || id > maxJoinRequestID)
        return std::nullopt;

    const QString code = values.value(QStringLiteral("code"));
    for (const QChar c : code) {
        if (!isAsciiAlphanumeric(c))
            return std::nullopt;
    }
    return OpenedJoinRequest{id, values.value(QStringLiteral("requester")),
                             values.value(QStringLiteral("caption")), code};
}

// What the views read while the node cannot be reached: unavailable, sharing state and counts
// unknown. Only this computer's own name and kind stay.
StatusOverview unreachableOverview(const StatusOverview& last)
{
    StatusOverview overview;
    overview.chip = StatusChip::of(StatusChip::Kind::unavailable);
    overview.thisMacName = last.thisMacName;
    overview.thisMacKind = last.thisMacKind;
    overview.uncounted = true;
    return overview;
}

QCoro::Task<void> plainCommand(CommandAwaiter awaiter)
{
    const CommandResult result = co_await awaiter;
    switch (result.outcome) {
    case Outcome::ok:
        co_return;
    case Outcome::failed:
        throw NodeCommandError::ipc(result.failure);
    case Outcome::notConnected:
        throw NodeCommandError::notConnected();
    case Outcome::dropped:
        break;
    }
    throw NodeCommandError::unexpected();
}

}  // namespace

struct NodeStore::Impl {
    NodeStore* q;
    ReconnectPolicy policy;
    bool started = false;
    QString socketPath;
    QPointer<NodeConnection> connection;
    QTimer retryTimer;
    int attempt = 0;
    std::deque<std::shared_ptr<PendingCommand>> pending;  // in send order
    std::chrono::milliseconds commandDeadline = NodeStore::defaultCommandDeadline;
    std::optional<bool> startedWithCrashReporting;

    Impl(NodeStore* store, ReconnectPolicy p) : q(store), policy(p) { retryTimer.setSingleShot(true); }

    void connectNow()
    {
        if (connection) {
            connection->abandon();
            connection->deleteLater();
        }
        auto* c = new NodeConnection(socketPath, q);
        connection = c;
        QObject::connect(c, &NodeConnection::established, q, [this, c](const protocol::StatePush& full) {
            if (c != connection)
                return;
            if (!startedWithCrashReporting) {
                const auto consent = full.crashReportingConsent.value_or(std::nullopt);
                startedWithCrashReporting = consent == CrashReportingConsent::allowed;
            }
            apply(full, true, [this] { q->link_.setValue(NodeLink::connected); });
        });
        QObject::connect(c, &NodeConnection::statePushed, q, [this, c](const protocol::StatePush& push) {
            if (c == connection)
                apply(push, push.full, {});
        });
        QObject::connect(c, &NodeConnection::replied, q, [this, c](const protocol::Reply& reply) {
            if (c == connection)
                onReply(reply);
        });
        QObject::connect(c, &NodeConnection::closed, q, [this, c](const QString&) {
            if (c != connection)
                return;
            // Only a connection that delivered its state and ended without a breach counts as a
            // success: a node that breaks the protocol right after the handshake is not hammered.
            if (c->isEstablishedOnce() && !c->brokeProtocol())
                attempt = 0;
            onClosed();
        });
        c->open();
        q->link_.setValue(NodeLink::connecting);
    }

    void onClosed()
    {
        if (connection) {
            connection->deleteLater();
            connection = nullptr;
        }
        // A timer takes an int of milliseconds; a longer wait must not wrap round to a short one.
        const auto longestWait = std::chrono::milliseconds(std::numeric_limits<int>::max());
        retryTimer.start(std::min(policy.delayForAttempt(attempt), longestWait));
        attempt = std::min(attempt + 1, 64);
        dropAll();
        const QPointer<NodeStore> alive(q);
        if (stage(q->overview_, unreachableOverview(q->overview_.value())))
            q->overview_.notify();
        if (!alive)
            return;
        // Last: an observer of the link may do anything, even destroy the store.
        q->link_.setValue(NodeLink::waitingToRetry);
    }

    void dropAll()
    {
        auto failed = std::move(pending);
        pending.clear();
        for (const auto& p : failed) {
            if (!p->replied)
                p->dropped = true;
            p->finished = true;
            resumeLater(p);
        }
    }

    void onReply(const protocol::Reply& reply)
    {
        // A reply after its command's deadline finds nothing: that command has failed already.
        for (const auto& p : pending) {
            if (p->id == reply.id) {
                p->replied = true;
                p->failure = reply.error;
                break;
            }
        }
        completeAnswered();
    }

    // A reply completes its command only once every earlier command has completed.
    void completeAnswered()
    {
        while (!pending.empty() && pending.front()->replied) {
            auto p = pending.front();
            pending.pop_front();
            p->finished = true;
            resumeLater(p);
        }
    }

    // The node did not answer in time: the command fails as if the link had dropped, and the
    // ones after it no longer wait for it.
    void expire(const std::shared_ptr<PendingCommand>& p)
    {
        const auto it = std::find(pending.begin(), pending.end(), p);
        // An answered one waits only for earlier ones, whose deadlines come first.
        if (it == pending.end() || p->replied)
            return;
        pending.erase(it);
        p->dropped = true;
        p->finished = true;
        resumeLater(p);
        completeAnswered();
    }

    CommandAwaiter submit(const protocol::Command& command)
    {
        if (q->link_.value() != NodeLink::connected || !connection || !connection->isEstablished())
            return CommandAwaiter{};
        auto p = std::make_shared<PendingCommand>();
        p->id = connection->send(command);
        if (p->id == 0)
            return CommandAwaiter{};
        pending.push_back(p);
        QTimer::singleShot(commandDeadline, q, [this, weak = std::weak_ptr<PendingCommand>(p)] {
            if (const auto command = weak.lock())
                expire(command);
        });
        return CommandAwaiter{p};
    }

    // Every changed value is stored before any notification goes out, so an observer never
    // sees half of a push.
    void apply(const protocol::StatePush& push, bool full, const std::function<void()>& afterValues)
    {
        NodeSlices slices = full ? NodeSlices{} : q->slices_.value();
        push.slices.applyTo(slices);
        StatusOverview overview =
            push.overview ? *push.overview : (full ? StatusOverview{} : q->overview_.value());
        JoinDeadlines deadlines =
            push.deadlines ? steadied(q->joinDeadlines_.value(), push.deadlines->at(MonotonicClock::now()))
                           : (full ? JoinDeadlines{} : q->joinDeadlines_.value());
        std::optional<UpdateNotice> notice =
            push.updateNotice ? *push.updateNotice : (full ? std::nullopt : q->updateNotice_.value());
        std::optional<CrashReportingConsent> consent =
            push.crashReportingConsent ? *push.crashReportingConsent
                                       : (full ? std::nullopt : q->crashReportingConsent_.value());
        bool locked = push.sessionLocked ? *push.sessionLocked : (full ? false : q->sessionLocked_.value());
        std::optional<InputAccess> access =
            push.inputAccess ? *push.inputAccess : (full ? std::nullopt : q->inputAccess_.value());

        const bool slicesChanged = stage(q->slices_, std::move(slices));
        const bool overviewChanged = stage(q->overview_, std::move(overview));
        const bool deadlinesChanged = stage(q->joinDeadlines_, std::move(deadlines));
        const bool noticeChanged = stage(q->updateNotice_, std::move(notice));
        const bool consentChanged = stage(q->crashReportingConsent_, consent);
        const bool lockedChanged = stage(q->sessionLocked_, locked);
        const bool accessChanged = stage(q->inputAccess_, access);

        // An observer may do anything, even destroy the store: stop as soon as it is gone.
        const QPointer<NodeStore> alive(q);
        NodeStore* store = q;
        const std::function<void()> notifications[] = {
            [&] {
                if (slicesChanged)
                    store->slices_.notify();
            },
            [&] {
                if (overviewChanged)
                    store->overview_.notify();
            },
            [&] {
                if (deadlinesChanged)
                    store->joinDeadlines_.notify();
            },
            [&] {
                if (noticeChanged)
                    store->updateNotice_.notify();
            },
            [&] {
                if (consentChanged)
                    store->crashReportingConsent_.notify();
            },
            [&] {
                if (lockedChanged)
                    store->sessionLocked_.notify();
            },
            [&] {
                if (accessChanged)
                    store->inputAccess_.notify();
            },
        };
        for (const auto& notify : notifications) {
            notify();
            if (!alive)
                return;
        }
        if (afterValues)
            afterValues();
    }
};

NodeStore::NodeStore(ReconnectPolicy policy, QObject* parent)
    : QObject(parent), d(std::make_unique<Impl>(this, policy))
{
    connect(&d->retryTimer, &QTimer::timeout, this, [this] { d->connectNow(); });
}

NodeStore::~NodeStore()
{
    d->retryTimer.stop();
    if (d->connection) {
        d->connection->disconnect(this);
        d->connection->abandon();
        delete d->connection.data();
    }
    // Waiting commands fail with `unexpected`; they resume from the event loop, after the store is gone.
    d->dropAll();
}

void NodeStore::start()
{
    if (d->started)
        return;
    d->started = true;
    d->socketPath = NodeEndpoint::storeSocketPath();
    d->connectNow();
}

void NodeStore::setCommandDeadline(std::chrono::milliseconds deadline) { d->commandDeadline = deadline; }

std::chrono::milliseconds NodeStore::commandDeadline() const { return d->commandDeadline; }

QString NodeStore::socketPath() const { return d->started ? d->socketPath : NodeEndpoint::storeSocketPath(); }

void NodeStore::handleJoinURL(const QUrl& url)
{
    if (auto request = parseJoinURL(url))
        openedJoinRequest_.setValue(std::move(request));
}

QCoro::Task<void> NodeStore::perform(IPCRequest request)
{
    // Awaited as named objects: temporaries inside a co_await expression are not reliable
    // with this compiler (they can be destroyed twice).
    auto task = plainCommand(d->submit(protocol::commandFor(request)));
    co_await task;
}

QCoro::Task<void> NodeStore::requestJoin(IPCRequest request)
{
    if (request.kind != IPCRequest::Kind::joinNode && request.kind != IPCRequest::Kind::joinByAddress)
        throw NodeCommandError::unexpected();
    auto task = perform(std::move(request));
    co_await task;
}

namespace {

QCoro::Task<void> settingsCommand(CommandAwaiter awaiter)
{
    const CommandResult result = co_await awaiter;
    switch (result.outcome) {
    case Outcome::ok:
        co_return;
    case Outcome::failed:
        if (result.failure.code == kit::codes::invalidListenAddress)
            throw SettingsCommandError(SettingsCommandError::Kind::invalidListenAddress);
        throw NodeCommandError::ipc(result.failure);
    case Outcome::notConnected:
        throw SettingsCommandError(SettingsCommandError::Kind::notConnected);
    case Outcome::dropped:
        break;
    }
    throw NodeCommandError::unexpected();
}

}  // namespace

QCoro::Task<void> NodeStore::setZarpSettings(ZarpSettingsChange change)
{
    if (change.zarpSpeed && !std::isfinite(*change.zarpSpeed)) {
        // JSON has no such number; sent, it would read as "unchanged" and succeed silently.
        throw NodeCommandError::ipc(
            IPCFailure{kit::codes::badRequest, QStringLiteral("zarpSpeed is not a finite number")});
    }
    QJsonObject args;
    if (change.zarpSpeed)
        args.insert(QStringLiteral("zarpSpeed"), *change.zarpSpeed);
    if (change.systemTransitions)
        args.insert(QStringLiteral("systemTransitions"), *change.systemTransitions);
    if (change.cornerDrift)
        args.insert(QStringLiteral("cornerDrift"), *change.cornerDrift);
    if (change.cornerTilt)
        args.insert(QStringLiteral("cornerTilt"), *change.cornerTilt);
    if (change.physicalGlimmetSize)
        args.insert(QStringLiteral("physicalGlimmetSize"), *change.physicalGlimmetSize);
    auto task = settingsCommand(d->submit(protocol::Command{protocol::commands::setZarpSettings, args}));
    co_await task;
}

QCoro::Task<void> NodeStore::setClipboardSharing(ClipboardSharingChange change)
{
    QJsonObject args;
    if (change.relay)
        args.insert(QStringLiteral("relay"), *change.relay);
    if (change.relayConcealed)
        args.insert(QStringLiteral("relayConcealed"), *change.relayConcealed);
    auto task = settingsCommand(d->submit(protocol::Command{protocol::commands::setClipboardSharing, args}));
    co_await task;
}

QCoro::Task<void> NodeStore::setListenAddress(QString address)
{
    const QJsonObject args{{QStringLiteral("address"), address}};
    auto task = settingsCommand(d->submit(protocol::Command{protocol::commands::setListenAddress, args}));
    co_await task;
}

QCoro::Task<void> NodeStore::setCrashReportingConsent(CrashReportingConsent consent)
{
    const QJsonObject args{{QStringLiteral("consent"), json::encode(consent)}};
    auto task =
        settingsCommand(d->submit(protocol::Command{protocol::commands::setCrashReportingConsent, args}));
    co_await task;
}

std::optional<bool> NodeStore::startedWithCrashReporting() const { return d->startedWithCrashReporting; }

QCoro::Task<void> NodeStore::removeNode(ServiceRegistration& registration)
{
    CommandAwaiter removal = d->submit(protocol::Command{protocol::commands::removeNode, {}});
    const CommandResult result = co_await removal;
    switch (result.outcome) {
    case Outcome::ok:
        break;
    case Outcome::failed:
        throw NodeRemovalError::ipc(result.failure);
    case Outcome::notConnected:
        throw NodeRemovalError::notConnected();
    case Outcome::dropped:
        throw NodeRemovalError::unexpected();
    }
    // Unregistering blocks (it waits for the system's service manager), so it runs on a worker.
    auto unregistering = runOnWorkerThread([registration = &registration] {
        UnregisterOutcome outcome;
        try {
            registration->unregisterService();
        } catch (const RegistrationError& e) {
            outcome.error = e.detail;
        } catch (...) {
            outcome.unexpected = true;
        }
        return outcome;
    });
    const UnregisterOutcome outcome = co_await unregistering;
    if (outcome.error)
        throw NodeRemovalError::unregister(*outcome.error);
    if (outcome.unexpected)
        throw NodeRemovalError::unexpected();
}

QCoro::Task<void> NodeStore::sendCommand(QString name, QJsonObject args)
{
    auto task = plainCommand(d->submit(protocol::Command{std::move(name), std::move(args)}));
    co_await task;
}

QCoro::Task<void> NodeStore::lockSession()
{
    auto task = plainCommand(d->submit(protocol::Command{protocol::commands::lockSession, {}}));
    co_await task;
}

QCoro::Task<void> NodeStore::unlockSession()
{
    auto task = plainCommand(d->submit(protocol::Command{protocol::commands::unlockSession, {}}));
    co_await task;
}

}  // namespace kit
