/*
 * Exercises the hand-off between two copies of a program over a local socket, both in process and
 * by starting the real executable. Most tests take a new socket name, let one SingleInstance
 * listen on this thread, and run the blocking hand-off on a second thread or in a child process.
 * Polling macros keep this thread's event loop turning meanwhile, since the listening copy can
 * accept and answer only through it. Signal spies then show which links arrived and in what order.
 * Helpers imitate a dead, a full and a mute first copy, so that each is told apart from an absent
 * one.
 */
#include "Launch/SingleInstance.h"

#include "ScopedEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// A socket file whose owner is gone, as a crashed first copy leaves it.
bool leaveStaleSocket(const QString& path)
{
    // Closing a bound Unix socket does not delete its file, so bind followed by close leaves a
    // path that exists but refuses connections.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    // The comparison is >= so that one byte stays free: addr was zeroed above, and the untouched
    // last byte ends the path. A path that exactly fills sun_path is turned down.
    if (static_cast<size_t>(encoded.size()) >= sizeof(addr.sun_path)) {
        ::close(fd);
        return false;
    }
    std::memcpy(addr.sun_path, encoded.constData(), static_cast<size_t>(encoded.size()));
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
    ::close(fd);
    return bound && QFile::exists(path);
}

// A socket at `path` that listens and never accepts, its queue of connections filled: a first
// copy too busy to take another. The descriptors are closed when it goes.
class FullListener {
public:
    // Failures are not thrown or reported. An early return leaves full_ false, so a test has to
    // check isFull() before it relies on the queue being filled.
    explicit FullListener(const QString& path)
    {
        listener_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un addr = addressOf(path);
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) != 0
            || ::listen(listener_, 0) != 0)
            return;
        // The clients are non-blocking because connecting to a Unix socket with a full queue would
        // otherwise wait for an accept that does not come. With SOCK_NONBLOCK it fails at once
        // with EAGAIN. The bound of 16 ends the loop if the queue keeps taking connections, and
        // full_ then stays false.
        for (int i = 0; i < 16; ++i) {
            const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
            if (client < 0)
                return;
            // Stored before connect is tried, so that the destructor also closes the descriptor
            // whose connect failed.
            clients_.push_back(client);
            if (::connect(client, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) != 0) {
                // EAGAIN alone means a full queue. Another error, such as a refused connection,
                // leaves full_ false and the test stops at its isFull() check.
                full_ = errno == EAGAIN;
                return;
            }
        }
    }
    ~FullListener()
    {
        // The clients have to stay open until here, as the queue counts as full through them. The
        // socket file itself remains on disk after the descriptors are closed.
        for (const int fd : clients_)
            ::close(fd);
        if (listener_ >= 0)
            ::close(listener_);
    }
    bool isFull() const { return full_; }

private:
    static sockaddr_un addressOf(const QString& path)
    {
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const QByteArray encoded = QFile::encodeName(path);
        // At most sizeof(sun_path) - 1 bytes are copied into the zeroed structure, so the path
        // stays terminated.
        std::memcpy(addr.sun_path, encoded.constData(),
                    std::min(static_cast<size_t>(encoded.size()), sizeof(addr.sun_path) - 1));
        return addr;
    }

    // Stays negative when the socket could not be made, and the destructor then has nothing to
    // close.
    int listener_ = -1;
    std::vector<int> clients_;
    bool full_ = false;
};

// Runs the blocking hand-off on a thread of its own so this thread's loop can serve the first copy.
class BackgroundHandOff {
public:
    // The timeout bounds how long handOff may block, and so also how long the destructor's join
    // can take. The thread works through `this`, so the object must stay where it was built until
    // the thread ends.
    BackgroundHandOff(QString name, QStringList links, std::chrono::milliseconds timeout = 10s)
        : thread_([this, name = std::move(name), links = std::move(links), timeout] {
              // Built inside the thread so that this object and the sockets it uses belong to the
              // thread that blocks on them, and not to the one running the first copy.
              SingleInstance second(name);
              // The result is stored before the flag. A reader that sees done() return true is
              // therefore sure to read the final result.
              result_ = static_cast<int>(second.handOff(links, timeout));
              done_ = true;
          })
    {
    }
    // While join waits, this thread's event loop stands still and the first copy cannot answer. A
    // test that leaves early on a failed check therefore waits here until the hand-off ends or
    // times out.
    ~BackgroundHandOff() { thread_.join(); }
    bool done() const { return done_; }
    // Meaningful only once done() is true; before that it merely casts the starting value -1.
    SingleInstance::HandOff result() const { return static_cast<SingleInstance::HandOff>(result_.load()); }

private:
    // Members are initialised in the order of declaration, so both atomics must stand above
    // thread_. Otherwise the thread could start and write to them before they are initialised.
    std::atomic<bool> done_{false};
    std::atomic<int> result_{-1};
    std::thread thread_;
};

// lstat looks at the entry itself and does not follow a symbolic link. The mask removes the file
// type and keeps the permission bits: a folder's 040700 becomes 0700. A missing path gives -1,
// which no real mode can equal.
int modeOf(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

// Where the fallback folder goes, and what is made there before the look.
enum class Fallback { absent, openToOthers, symlink, file, otherOwner };

QStringList urlsToStrings(const QList<QUrl>& urls)
{
    QStringList out;
    for (const QUrl& url : urls)
        out.append(url.toString());
    return out;
}

}  // namespace

// Lets the enum travel through the QVariant-based columns of addColumn and QFETCH. The macro
// specialises a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Fallback)

class TestSingleInstance : public QObject {
    Q_OBJECT

private:
    // Holds the sockets of all tests that use freshName() and is deleted with the test object,
    // which also clears socket files that a test left behind.
    QTemporaryDir dir_;
    int counter_ = 0;
    // Gives instance-1, instance-2 and so on. The counter runs on across tests and data rows, so a
    // socket left by one cannot be mistaken for a live copy in the next.
    QString freshName() { return dir_.filePath(QStringLiteral("instance-%1").arg(++counter_)); }

    // The real executable started with `links`, its instance socket at `name`.
    std::unique_ptr<QProcess> launchWithLinks(const QString& name, const QStringList& links)
    {
        // Returns without waiting for the child. The caller must go on running its event loop,
        // because the child may be talking to a socket served by this very thread.
        auto launch = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TREVALO_INSTANCE_NAME"), name);
        // No test creates this path, so the child is pointed at a socket that does not exist.
        env.insert(QStringLiteral("TREVALO_NODE_SOCKET"), dir_.filePath(QStringLiteral("no-node.sock")));
        // The offscreen platform lets the child run on a machine without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        launch->setProcessEnvironment(env);
        launch->start(QStringLiteral(TREVALO_BINARY_DIR "/app/trevalo"), links);
        return launch;
    }

private Q_SLOTS:
    // Socket names are built from this folder. When initTestCase fails, Qt Test runs none of the
    // other test functions.
    void initTestCase() { QVERIFY(dir_.isValid()); }

    void linksIn_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("links");
        const QString join = QStringLiteral("trevalo://join-request?id=1&code=123456");
        QTest::newRow("no arguments") << QStringList{"trevalo"} << QStringList{};
        QTest::newRow("one link") << QStringList{"trevalo", join} << QStringList{join};
        QTest::newRow("order kept, others dropped")
            << QStringList{"trevalo", "trevalo://a", "https://example.org/x", "--verbose", "trevalo://b"}
            << QStringList{"trevalo://a", "trevalo://b"};
        // The first argument is the program's own path and is skipped, even when it has the form
        // of a link.
        QTest::newRow("program path is never a link") << QStringList{"trevalo://x"} << QStringList{};
        QTest::newRow("file path") << QStringList{"trevalo", "/tmp/trevalo"} << QStringList{};
        QTest::newRow("scheme elsewhere")
            << QStringList{"trevalo", "x-trevalo://a", "trevalos://a"} << QStringList{};
        QTest::newRow("scheme case is kept as given")
            << QStringList{"trevalo", "TREVALO://join"} << QStringList{"TREVALO://join"};
        // On the socket a line break ends a link, so the first argument here would arrive as two
        // links. Such an argument is dropped whole, not cut or cleaned; a lone carriage return is
        // enough for that.
        QTest::newRow("line breaks would split the message")
            << QStringList{"trevalo", "trevalo://a\ntrevalo://b", "trevalo://c\r"} << QStringList{};
        // The prefix has 10 characters, so this argument is 9010 long and must be dropped, not
        // shortened.
        QTest::newRow("over-long") << QStringList{"trevalo", "trevalo://" + QString(9000, QLatin1Char('a'))}
                                   << QStringList{};
    }
    void linksIn()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, links);
        QCOMPARE(SingleInstance::linksIn(arguments), links);
    }

    void defaultNameHonoursOverride()
    {
        // An absolute override is returned unchanged. Without one, the name must contain the
        // user's id.
        qputenv("TREVALO_INSTANCE_NAME", "/tmp/some-test-name");
        QCOMPARE(SingleInstance::defaultName(), QStringLiteral("/tmp/some-test-name"));
        qunsetenv("TREVALO_INSTANCE_NAME");
        const QString perUser = SingleInstance::defaultName();
        QVERIFY2(perUser.contains(QString::number(::getuid())), qPrintable(perUser));
    }

    // A bare name would land in the shared temp folder: it goes where the default name goes.
    void relativeOverrideGoesIntoThePrivateFolder()
    {
        QTemporaryDir runtime;
        QVERIFY(runtime.isValid());
        // Mode 0700 is set explicitly because a runtime folder open to others is passed over, and
        // the name would then land in the fallback folder.
        QVERIFY(
            QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        ScopedEnvironment folder("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        ScopedEnvironment name("TREVALO_INSTANCE_NAME", "my-copy");
        QCOMPARE(SingleInstance::defaultName(), QDir(runtime.path()).filePath(QStringLiteral("my-copy")));
        QCOMPARE(SingleInstance::defaultName(), QDir(SingleInstance::privateFolder()).filePath("my-copy"));
    }

    // The socket's folder: the runtime folder when it is the user's own, else a private one of
    // its own under the temp folder, never the shared temp folder itself.
    void privateFolder_data()
    {
        QTest::addColumn<int>("runtimeMode");  // -1: no runtime folder
        QTest::addColumn<Fallback>("fallback");
        QTest::addColumn<QString>("expected");  // "runtime", "fallback" or "none"
        QTest::newRow("runtime folder") << 0700 << Fallback::absent << "runtime";
        QTest::newRow("no runtime folder") << -1 << Fallback::absent << "fallback";
        // Mode 0755 lets others read and enter but not write, and that already disqualifies the
        // folder. The search then moves on to the fallback and does not fail.
        QTest::newRow("runtime folder open to others") << 0755 << Fallback::absent << "fallback";
        // From here on something unsuitable already stands at the fallback path. It must be
        // refused, not repaired or used, and no third place is tried, so the result is no folder
        // at all.
        QTest::newRow("fallback open to others") << -1 << Fallback::openToOthers << "none";
        QTest::newRow("fallback is a link") << -1 << Fallback::symlink << "none";
        QTest::newRow("fallback is a file") << -1 << Fallback::file << "none";
        QTest::newRow("fallback of another user") << -1 << Fallback::otherOwner << "none";
    }
    void privateFolder()
    {
        QFETCH(int, runtimeMode);
        QFETCH(Fallback, fallback);
        QFETCH(QString, expected);

        QTemporaryDir base;
        QVERIFY(base.isValid());
        const QString tmp = base.filePath(QStringLiteral("tmp"));
        const QString runtime = base.filePath(QStringLiteral("run"));
        // Must match the path that privateFolder() builds from TMPDIR and the user id, for example
        // tmp/trevalo-1000. The obstacles below are placed exactly there.
        const QString own = tmp + QStringLiteral("/trevalo-%1").arg(::getuid());
        // The chmod that follows gives the folder the mode of a usual shared temp folder, writable
        // by all with the sticky bit. It is a separate call because the mode given at creation is
        // narrowed by the umask.
        QVERIFY(QDir().mkpath(tmp));
        ::chmod(QFile::encodeName(tmp).constData(), 01777);
        if (runtimeMode >= 0) {
            QVERIFY(QDir().mkpath(runtime));
            ::chmod(QFile::encodeName(runtime).constData(), mode_t(runtimeMode));
        }
        switch (fallback) {
        // Nothing is prepared, so the code under test has to make the folder itself. Its mode is
        // checked further down.
        case Fallback::absent:
            break;
        case Fallback::openToOthers:
            QVERIFY(QDir().mkpath(own));
            ::chmod(QFile::encodeName(own).constData(), 0777);
            break;
        case Fallback::symlink: {
            // The target is the user's own folder with mode 0700, which would pass if it were
            // looked at through the link. A refusal can therefore come only from the entry being a
            // link.
            const QString elsewhere = base.filePath(QStringLiteral("elsewhere"));
            QVERIFY(QDir().mkpath(elsewhere));
            ::chmod(QFile::encodeName(elsewhere).constData(), 0700);
            QVERIFY(QFile::link(elsewhere, own));
            break;
        }
        case Fallback::file: {
            // Opening for writing creates the file, which remains as an empty file when f goes out
            // of scope.
            QFile f(own);
            QVERIFY(f.open(QIODevice::WriteOnly));
            break;
        }
        case Fallback::otherOwner:
            // Only root may give a folder away, so other users skip this row. The mode is 0700,
            // which leaves the owner as the one thing wrong with the folder.
            if (::getuid() != 0)
                QSKIP("making a folder of another user needs root");
            QVERIFY(QDir().mkpath(own));
            ::chmod(QFile::encodeName(own).constData(), 0700);
            QCOMPARE(::chown(QFile::encodeName(own).constData(), 65534, 65534), 0);
            break;
        }

        // Set only after the folders are in place, and before the first call that looks them up.
        ScopedEnvironment tmpdir("TMPDIR", tmp.toLocal8Bit());
        ScopedEnvironment xdg("XDG_RUNTIME_DIR",
                              runtimeMode >= 0 ? std::optional(runtime.toLocal8Bit()) : std::nullopt);
        ScopedEnvironment overridden("TREVALO_INSTANCE_NAME", std::nullopt);
        QString problem;
        const QString folder = SingleInstance::privateFolder(&problem);
        const QString name = SingleInstance::defaultName();
        if (expected == u"runtime") {
            QCOMPARE(folder, runtime);
        } else if (expected == u"fallback") {
            QCOMPARE(folder, own);
            QCOMPARE(modeOf(own), 0700);
        } else {
            // The failure must show in both answers: no folder with a stated reason, and an empty
            // name. A name in the shared temp folder instead would fail here.
            QCOMPARE(folder, QString());
            QVERIFY(!problem.isEmpty());
            QCOMPARE(name, QString());
            return;
        }
        QCOMPARE(QFileInfo(name).absolutePath(), folder);
        // The dot matters. With user id 1000 it rejects a socket lying beside the folder, such as
        // tmp/trevalo-1000.sock, while tmp/trevalo-1000/ with a file inside passes.
        QVERIFY(!name.startsWith(tmp + QStringLiteral("/trevalo-%1.").arg(::getuid())));
    }

    void socketAllowsOnlyTheUser()
    {
        const QString name = freshName();
        // With a umask of 0 the system removes no permissions from new files, so a strict mode can
        // come only from SingleInstance itself. The old mask is put back before the first QVERIFY,
        // as a failed check returns from the function at once.
        const mode_t before = ::umask(0);
        SingleInstance first(name);
        const bool listening = first.listen();
        ::umask(before);
        QVERIFY(listening);
        const int mode = modeOf(name);
        // The mask 077 covers group and others: 0700 leaves 0 and passes, 0755 leaves 055 and
        // fails. The mode is printed in octal.
        QVERIFY2(mode >= 0 && (mode & 077) == 0, qPrintable(QString::number(mode, 8)));
    }

    // Idle connections cannot use up the first copy: a few are served at a time, the rest closed
    // at once, and each is cut off when it has not finished in time.
    void idleConnectionsAreCappedAndCutOff()
    {
        const QString name = freshName();
        SingleInstance first(name);
        QVERIFY(first.listen());
        std::vector<std::unique_ptr<QLocalSocket>> idle;
        for (int i = 0; i < 20; ++i) {
            idle.push_back(std::make_unique<QLocalSocket>());
            idle.back()->connectToServer(name);
        }
        const auto closed = [&] {
            return std::count_if(idle.begin(), idle.end(),
                                 [](const auto& s) { return s->state() == QLocalSocket::UnconnectedState; });
        };
        // The surplus must go quickly, well before the wait for the served ones runs out. The
        // comparison is >= because some of the served connections may already have been cut off
        // too.
        QTRY_VERIFY_WITH_TIMEOUT(closed() >= 20 - SingleInstance::maxConnections, 1500);
        QTRY_COMPARE_WITH_TIMEOUT(closed(), 20, 5000);

        // One that dribbles is cut off too.
        QLocalSocket slow;
        slow.connectToServer(name);
        QTRY_COMPARE_WITH_TIMEOUT(slow.state(), QLocalSocket::ConnectedState, 5000);
        QElapsedTimer sending;
        sending.start();
        // A byte arrives about every 100 ms but never a line break. A time limit that started
        // again with each byte would never run out, so the connection must be limited as a whole.
        // The 6 second bound ends the loop if it is not, and the check after it then fails.
        while (slow.state() == QLocalSocket::ConnectedState && sending.elapsed() < 6000) {
            slow.write("t");
            slow.flush();
            QTest::qWait(100);
        }
        QCOMPARE(slow.state(), QLocalSocket::UnconnectedState);

        // After all this the first copy must have free places again and still serve a proper
        // hand-off.
        BackgroundHandOff probe(name, {QStringLiteral("trevalo://probe")});
        QTRY_VERIFY_WITH_TIMEOUT(probe.done(), 15000);
        QCOMPARE(probe.result(), SingleInstance::HandOff::delivered);
    }

    void nobodyListening()
    {
        // There is no file at this name at all. The call can run on this thread because no first
        // copy needs the event loop.
        SingleInstance lone(freshName());
        QCOMPARE(lone.handOff({QStringLiteral("trevalo://a")}, 2s), SingleInstance::HandOff::noInstance);
    }

    void secondHandsLinksInOrder()
    {
        const QString name = freshName();
        SingleInstance first(name);
        QVERIFY(first.listen());
        // The spies are attached before the hand-off starts, so that no signal is missed.
        QSignalSpy links(&first, &SingleInstance::linkReceived);
        QSignalSpy activated(&first, &SingleInstance::activated);

        BackgroundHandOff second(name, {QStringLiteral("trevalo://join-request?id=1"),
                                        QStringLiteral("trevalo://join-request?id=2")});
        // Polling keeps the event loop running, through which the first copy answers. The 15
        // seconds exceed the hand-off's own 10, so a hand-off that goes wrong ends by itself and
        // shows up as a wrong result.
        QTRY_VERIFY_WITH_TIMEOUT(second.done(), 15000);
        QCOMPARE(second.result(), SingleInstance::HandOff::delivered);
        QCOMPARE(links.size(), 2);
        QCOMPARE(links[0][0].toUrl(), QUrl(QStringLiteral("trevalo://join-request?id=1")));
        QCOMPARE(links[1][0].toUrl(), QUrl(QStringLiteral("trevalo://join-request?id=2")));
        // Two links but one activation: it is raised per hand-off, not per link.
        QCOMPARE(activated.size(), 1);
    }

    void secondWithoutLinksOnlyActivates()
    {
        const QString name = freshName();
        SingleInstance first(name);
        QVERIFY(first.listen());
        QSignalSpy links(&first, &SingleInstance::linkReceived);
        QSignalSpy activated(&first, &SingleInstance::activated);
        BackgroundHandOff second(name, {});
        QTRY_VERIFY_WITH_TIMEOUT(second.done(), 15000);
        QCOMPARE(second.result(), SingleInstance::HandOff::delivered);
        QCOMPARE(activated.size(), 1);
        QCOMPARE(links.size(), 0);
    }

    void liveNameIsNotTaken()
    {
        const QString name = freshName();
        SingleInstance first(name);
        QVERIFY(first.listen());
        // The second listen must fail without harming the socket file. That is why a hand-off
        // follows: it must still reach the first copy under the same name.
        SingleInstance intruder(name);
        QVERIFY(!intruder.listen());
        QVERIFY(first.isListening());
        QSignalSpy links(&first, &SingleInstance::linkReceived);
        BackgroundHandOff second(name, {QStringLiteral("trevalo://still-first")});
        QTRY_VERIFY_WITH_TIMEOUT(second.done(), 15000);
        QCOMPARE(second.result(), SingleInstance::HandOff::delivered);
        QCOMPARE(links.size(), 1);
    }

    void staleNameIsRecovered()
    {
        const QString name = freshName();
        // Unlike a name never used, the file is there but nobody answers behind it. The hand-off
        // must report that as no instance, and listen() must then replace the file, where plain
        // bind would fail on an existing path.
        QVERIFY(leaveStaleSocket(name));
        SingleInstance launch(name);
        QCOMPARE(launch.handOff({QStringLiteral("trevalo://a")}, 2s), SingleInstance::HandOff::noInstance);
        QVERIFY(launch.listen());

        QSignalSpy links(&launch, &SingleInstance::linkReceived);
        BackgroundHandOff later(name, {QStringLiteral("trevalo://after-recovery")});
        QTRY_VERIFY_WITH_TIMEOUT(later.done(), 15000);
        QCOMPARE(later.result(), SingleInstance::HandOff::delivered);
        QCOMPARE(links.size(), 1);
    }

    // A copy too busy to take one more connection is there all the same: a hand-off finds it
    // unanswered, and its name is not taken over as if it had died.
    void busyInstanceIsNeitherAbsentNorTakenOver()
    {
        const QString name = freshName();
        FullListener busy(name);
        QVERIFY(busy.isFull());
        SingleInstance launch(name);
        // Safe to call on this thread, since the full listener is a bare socket that needs no
        // event loop. A full queue must not be read like a refused connection, which would mean
        // that the owner is dead.
        QCOMPARE(launch.handOff({QStringLiteral("trevalo://a")}, 500ms), SingleInstance::HandOff::unanswered);
        QVERIFY(!launch.listen());
        QVERIFY(!launch.isListening());
        QVERIFY(QFileInfo::exists(name));
    }

    void closedInstanceFreesTheName()
    {
        const QString name = freshName();
        SingleInstance first(name);
        QVERIFY(first.listen());
        // After close the name must behave like an unused one: a hand-off finds nobody, and
        // another object can listen there.
        first.close();
        SingleInstance next(name);
        QCOMPARE(next.handOff({}, 2s), SingleInstance::HandOff::noInstance);
        QVERIFY(next.listen());
    }

    void silentInstanceIsUnanswered()
    {
        const QString name = freshName();
        QLocalServer mute;  // accepts and never answers
        QVERIFY(mute.listen(name));
        // The polling below lets the mute server accept, so the connection succeeds and only the
        // answer is missing. The hand-off must give up after its own 500 ms.
        BackgroundHandOff second(name, {QStringLiteral("trevalo://a")}, 500ms);
        QTRY_VERIFY_WITH_TIMEOUT(second.done(), 15000);
        QCOMPARE(second.result(), SingleInstance::HandOff::unanswered);
    }

    // What the first copy makes of what arrives on its socket.
    void incomingMessages_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QStringList>("links");
        QTest::addColumn<bool>("acknowledged");
        // The message format: each link ends with a line break, an empty line ends the message,
        // and only then is "ok" sent back.
        QTest::newRow("links then end") << QByteArray("trevalo://a\ntrevalo://b\n\n")
                                        << QStringList{"trevalo://a", "trevalo://b"} << true;
        QTest::newRow("foreign schemes ignored")
            << QByteArray("https://example.org\nfile:///etc/passwd\ntrevalo://ok\n\n")
            << QStringList{"trevalo://ok"} << true;
        // Complete lines count even if the end never comes, but without the empty line there is no
        // answer, so the sender cannot take the links for delivered.
        QTest::newRow("no end marker: links, no answer")
            << QByteArray("trevalo://a\n") << QStringList{"trevalo://a"} << false;
        QTest::newRow("half a line is not a link") << QByteArray("trevalo://a") << QStringList{} << false;
        QTest::newRow("over-long line drops the client")
            << (QByteArray("trevalo://") + QByteArray(20000, 'a') + "\ntrevalo://b\n\n") << QStringList{}
            << false;
        QTest::newRow("lines after the end are ignored")
            << QByteArray("trevalo://a\n\ntrevalo://b\n") << QStringList{"trevalo://a"} << true;
        // The bytes ff and fe cannot occur in UTF-8. Only that line is skipped; the next link
        // counts and the message is still acknowledged.
        QTest::newRow("line of invalid UTF-8 is no link")
            << QByteArray("trevalo://join-request?caption=\xff\xfe\ntrevalo://b\n\n")
            << QStringList{"trevalo://b"} << true;
        QByteArray flood;
        QStringList taken;
        // Builds about twice the permitted amount and notes in `taken` the lines that fit whole,
        // line break included. Were the bound 60, lines of 28 bytes would reach 28, 56 and 84, so
        // ids 0 and 1 would be taken and 2 would not. As flood keeps growing, no later line can
        // fit again.
        for (int i = 0; flood.size() < 2 * SingleInstance::maxHandOffBytes; ++i) {
            const QByteArray line = "trevalo://join-request?id=" + QByteArray::number(i) + '\n';
            if (flood.size() + line.size() <= SingleInstance::maxHandOffBytes)
                taken.append(QString::fromLatin1(line.chopped(1)));
            flood += line;
        }
        // The extra line break completes the end marker, yet no answer is expected, because the
        // connection is cut off before that point.
        QTest::newRow("hand-off beyond its bound is cut off") << flood + '\n' << taken << false;
    }
    void incomingMessages()
    {
        QFETCH(QByteArray, payload);
        QFETCH(QStringList, links);
        QFETCH(bool, acknowledged);

        const QString name = freshName();
        SingleInstance first(name);
        QVERIFY(first.listen());
        QSignalSpy received(&first, &SingleInstance::linkReceived);

        QLocalSocket client;
        client.connectToServer(name);
        QTRY_COMPARE_WITH_TIMEOUT(client.state(), QLocalSocket::ConnectedState, 10000);
        client.write(payload);
        client.flush();

        QByteArray answer;
        // Connecting after the write loses nothing: the answer is announced from the event loop,
        // which does not run between the two.
        QObject::connect(&client, &QLocalSocket::readyRead, &client, [&] { answer += client.readAll(); });
        if (acknowledged) {
            QTRY_COMPARE_WITH_TIMEOUT(answer, QByteArray("ok\n"), 10000);
        } else {
            // Let the first copy read everything; a well-formed exchange afterwards shows it still serves.
            BackgroundHandOff probe(name, {QStringLiteral("trevalo://probe")});
            QTRY_VERIFY_WITH_TIMEOUT(probe.done(), 15000);
            QCOMPARE(probe.result(), SingleInstance::HandOff::delivered);
            QVERIFY(answer.isEmpty());
            // The spy records links from all connections to the first copy, so the probe's own
            // link is expected after those of the payload.
            QStringList withProbe = links;
            withProbe.append(QStringLiteral("trevalo://probe"));
            links = withProbe;
        }
        QList<QUrl> got;
        for (const QList<QVariant>& call : received)
            got.append(call[0].toUrl());
        QCOMPARE(urlsToStrings(got), links);
    }

    // Without a private folder a launch with links cannot reach a running copy safely: it opens
    // nothing, says why and fails.
    void launchWithoutAPrivateFolderOpensNothing()
    {
        const QString exe = QStringLiteral(TREVALO_BINARY_DIR "/app/trevalo");
        QTemporaryDir base;
        QVERIFY(base.isValid());
        const QString own = base.filePath(QStringLiteral("trevalo-%1").arg(::getuid()));
        // The chmod that follows opens the fallback folder to everybody, which makes it unusable.
        // With the override and the runtime folder removed from the environment below, the child
        // has no other place to turn to.
        QVERIFY(QDir().mkpath(own));
        ::chmod(QFile::encodeName(own).constData(), 0777);

        QProcess launch;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("TREVALO_INSTANCE_NAME"));
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        env.insert(QStringLiteral("TMPDIR"), base.path());
        env.insert(QStringLiteral("TREVALO_NODE_SOCKET"), dir_.filePath(QStringLiteral("no-node.sock")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        launch.setProcessEnvironment(env);
        launch.start(exe, {QStringLiteral("trevalo://join-request?id=7")});
        QVERIFY(launch.waitForStarted(10000));
        // A blocking wait is fine here, as this process serves no socket in this test. A child
        // still running after 20 seconds has stayed open as an application, so it is killed and
        // waited for before the test fails.
        if (!launch.waitForFinished(20000)) {
            launch.kill();
            launch.waitForFinished();
            QFAIL("the launch opened the application");
        }
        QCOMPARE(launch.exitStatus(), QProcess::NormalExit);
        QCOMPARE(launch.exitCode(), 1);
        const QString said = QString::fromUtf8(launch.readAllStandardError());
        QVERIFY2(said.contains(own), qPrintable(said));
        QVERIFY(QDir(own).isEmpty());
    }

    // A first copy that is serving as many launches as it takes at once: a launch with a link
    // tries again until it gets through.
    void busyInstanceTakesTheLinkOnARetry()
    {
        const QString name = freshName();
        SingleInstance first(name);
        QVERIFY(first.listen());
        QSignalSpy received(&first, &SingleInstance::linkReceived);
        std::vector<std::unique_ptr<QLocalSocket>> idle;
        for (int i = 0; i < SingleInstance::maxConnections; ++i) {
            idle.push_back(std::make_unique<QLocalSocket>());
            idle.back()->connectToServer(name);
        }
        // A client counts as connected once the system has queued it, which can be before the
        // first copy accepts it. That is why a short wait follows.
        QTRY_VERIFY(std::all_of(idle.begin(), idle.end(),
                                [](const auto& s) { return s->state() == QLocalSocket::ConnectedState; }));
        QTest::qWait(100);  // taken in by the first copy

        const QString link = QStringLiteral("trevalo://join-request?id=9");
        // All places are taken, so the launch gets through only after the first copy has cut off
        // idle connections. The polling below drives that as well; a blocking wait for the process
        // would stop it.
        auto launch = launchWithLinks(name, {link});
        QTRY_COMPARE_WITH_TIMEOUT(launch->state(), QProcess::NotRunning, 30000);
        QCOMPARE(launch->exitStatus(), QProcess::NormalExit);
        QCOMPARE(launch->exitCode(), 0);
        // Exactly one: repeated attempts must not deliver the link twice.
        QCOMPARE(received.size(), 1);
        QCOMPARE(received[0][0].toUrl(), QUrl(link));
    }

    // A copy that never takes the links: the launch gives up after a few seconds, says which
    // links were not opened, and opens nothing.
    void launchGivesUpOnASilentInstanceAndSaysSo()
    {
        const QString name = freshName();
        QLocalServer mute;  // accepts and never answers
        QVERIFY(mute.listen(name));
        const QString link = QStringLiteral("trevalo://join-request?id=10");
        QElapsedTimer waited;
        waited.start();
        auto launch = launchWithLinks(name, {link});
        QTRY_COMPARE_WITH_TIMEOUT(launch->state(), QProcess::NotRunning, 30000);
        // Guards against giving up too early, with 500 ms of tolerance. The clock starts before
        // the process does, so its start-up time counts towards the wait.
        QVERIFY(waited.elapsed() >= SingleInstance::handOffPatience.count() - 500);
        QCOMPARE(launch->exitStatus(), QProcess::NormalExit);
        QCOMPARE(launch->exitCode(), 1);
        const QString said = QString::fromUtf8(launch->readAllStandardError());
        QVERIFY2(said.contains(QStringLiteral("nothing was opened")) && said.contains(link),
                 qPrintable(said));
        QVERIFY(QFileInfo::exists(name));  // the running copy's name is left alone
    }

    // A second launch of the real executable hands over and leaves without a window.
    void secondProcessHandsOver()
    {
        const QString exe = QStringLiteral(TREVALO_BINARY_DIR "/app/trevalo");
        // Checked first so that a missing build is reported as such and not as a failed launch.
        if (!QFileInfo::exists(exe))
            QFAIL(qPrintable("missing executable " + exe));
        const QString name = freshName();
        SingleInstance first(name);
        QVERIFY(first.listen());
        QSignalSpy received(&first, &SingleInstance::linkReceived);

        QProcess second;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TREVALO_INSTANCE_NAME"), name);
        env.insert(QStringLiteral("TREVALO_NODE_SOCKET"), dir_.filePath(QStringLiteral("no-node.sock")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        second.setProcessEnvironment(env);
        // The web address between the two links must be dropped by the second copy without
        // disturbing the order of the others.
        second.start(exe,
                     {QStringLiteral("trevalo://join-request?id=7"), QStringLiteral("https://example.org/"),
                      QStringLiteral("trevalo://join-request?id=8")});
        QVERIFY(second.waitForStarted(10000));
        // The state is polled and not waited for with a blocking call, because the child finishes
        // only after the first copy in this process has answered it.
        QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 30000);
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(second.readAllStandardOutput(), QByteArray());

        QCOMPARE(received.size(), 2);
        QCOMPARE(received[0][0].toUrl(), QUrl(QStringLiteral("trevalo://join-request?id=7")));
        QCOMPARE(received[1][0].toUrl(), QUrl(QStringLiteral("trevalo://join-request?id=8")));
    }
};

// Supplies main with an application object, which the event loop behind the sockets and signals
// needs. The moc file is included below because the Q_OBJECT class is defined in this source file
// and not in a header.
QTEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
