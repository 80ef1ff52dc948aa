// What the store does on its own, without a node: join links, the socket it picks, and
// commands refused while it is not connected.
#include "ScopedEnvironment.h"
#include "TaskProbe.h"

#include "kit/Link/NodeEndpoint.h"
#include "kit/Link/NodeStore.h"
#include "kit/Platform/ServiceRegistration.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace kit;
using namespace std::chrono_literals;

namespace {

// Checks what NodeStore and NodeEndpoint can do with no peer at hand: taking join links, choosing
// the socket path and refusing commands while no link is up. The table-driven tests come in pairs:
// a function ending in _data fills the rows, and the function it is named after runs once per row
// and reads the columns with QFETCH. Tests that need a store build their own, and those that
// depend on the path set TREVALO_NODE_SOCKET before creating it. The registration defined first
// merely counts calls, so a refused removal can be shown to have left the service alone.
class UnusedRegistration : public ServiceRegistration {
public:
    // Registering and unregistering share this counter, so 0 means that neither was attempted.
    int calls = 0;
    void registerService() override { ++calls; }
    void unregisterService() override { ++calls; }
    ServiceState status() override { return ServiceState::running; }
    void openLoginItems() override {}
};

// Builds field values around the length limit: 256 characters are accepted, 257 are not.
QString repeated(QChar c, int n) { return QString(n, c); }

}  // namespace

// Table columns travel through QMetaType, which this macro tells about the type. It has to stand
// at global scope, so the type is written with its namespace.
Q_DECLARE_METATYPE(std::optional<kit::OpenedJoinRequest>)

class NodeStoreLocalTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs a link with the request it must open; an empty optional means the link must
    // be ignored.
    void joinLinks_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<std::optional<OpenedJoinRequest>>("opened");

        // Wraps the request in an optional because Qt Test requires a streamed value to have
        // exactly the type its column was declared with.
        const auto opened = [](quint64 id, QString requester, QString caption, QString code) {
            return std::optional(
                OpenedJoinRequest{id, std::move(requester), std::move(caption), std::move(code)});
        };
        // A typed empty optional is needed here: std::nullopt has a type of its own and would not
        // match the column.
        const std::optional<OpenedJoinRequest> none;

        QTest::newRow("plain")
            << "trevalo://join-request?id=42&requester=node-7&caption=Kitchen%20Laptop&code=ABC123"
            << opened(42, "node-7", "Kitchen Laptop", "ABC123");
        // Id 0 is a good id, so zero cannot double as the sign of a missing one.
        QTest::newRow("keys in another order")
            << "trevalo://join-request?code=x9&caption=c&requester=r&id=0" << opened(0, "r", "c", "x9");
        // The query has to be split before it is decoded. The caption a%26b%3Dc then gives a&b=c;
        // decoded first, it would end at a and leave an unknown key b.
        QTest::newRow("percent-encoded text")
            << "trevalo://join-request?id=1&requester=%C3%A9mile&caption=a%26b%3Dc&code=Z"
            << opened(1, QString::fromUtf8("\xc3\xa9mile"), "a&b=c", "Z");
        // This is 2^53, up to which a double holds every whole number exactly. The limit itself is
        // still accepted; one more is refused further down.
        QTest::newRow("largest id")
            << "trevalo://join-request?id=9007199254740992&requester=r&caption=c&code=1"
            << opened(9007199254740992ull, "r", "c", "1");
        // The digits are read as decimal, so 007 is 7.
        QTest::newRow("leading zeros")
            << "trevalo://join-request?id=007&requester=r&caption=c&code=1" << opened(7, "r", "c", "1");
        // QUrl turns scheme and host to lower case, so capitals there make no difference.
        QTest::newRow("scheme and host in capitals")
            << "TREVALO://JOIN-REQUEST?id=5&requester=r&caption=c&code=1" << opened(5, "r", "c", "1");
        // A path of a lone slash counts as no path, while /extra below is refused.
        QTest::newRow("trailing slash")
            << "trevalo://join-request/?id=5&requester=r&caption=c&code=1" << opened(5, "r", "c", "1");
        // The first argument fills both places marked %1, so requester and caption are 256 times r
        // and the code is 256 times A.
        QTest::newRow("fields of 256 characters")
            << QStringLiteral("trevalo://join-request?id=5&requester=%1&caption=%1&code=%2")
                   .arg(repeated('r', 256), repeated('A', 256))
            << opened(5, repeated('r', 256), repeated('r', 256), repeated('A', 256));

        // From here on the links are to be refused, apart from the row with letters of other
        // scripts. Each departs from a good link in one respect, so a failing row names the rule
        // that was lost.
        QTest::newRow("other scheme") << "https://join-request?id=5&requester=r&caption=c&code=1" << none;
        QTest::newRow("other host") << "trevalo://join?id=5&requester=r&caption=c&code=1" << none;
        QTest::newRow("path") << "trevalo://join-request/extra?id=5&requester=r&caption=c&code=1" << none;
        QTest::newRow("port") << "trevalo://join-request:80?id=5&requester=r&caption=c&code=1" << none;
        QTest::newRow("user info") << "trevalo://me@join-request?id=5&requester=r&caption=c&code=1" << none;
        QTest::newRow("fragment") << "trevalo://join-request?id=5&requester=r&caption=c&code=1#x" << none;
        QTest::newRow("no query") << "trevalo://join-request" << none;
        QTest::newRow("missing id") << "trevalo://join-request?requester=r&caption=c&code=1" << none;
        QTest::newRow("missing requester") << "trevalo://join-request?id=5&caption=c&code=1" << none;
        QTest::newRow("missing caption") << "trevalo://join-request?id=5&requester=r&code=1" << none;
        QTest::newRow("missing code") << "trevalo://join-request?id=5&requester=r&caption=c" << none;
        QTest::newRow("empty requester") << "trevalo://join-request?id=5&requester=&caption=c&code=1" << none;
        QTest::newRow("empty code") << "trevalo://join-request?id=5&requester=r&caption=c&code=" << none;
        QTest::newRow("key without value")
            << "trevalo://join-request?id=5&requester&caption=c&code=1" << none;
        // With two ids it would be open which one counts; a single lookup through QUrlQuery
        // returns the first, 5, and hides the other.
        QTest::newRow("repeated key")
            << "trevalo://join-request?id=5&id=6&requester=r&caption=c&code=1" << none;
        QTest::newRow("unknown key") << "trevalo://join-request?id=5&requester=r&caption=c&code=1&then=x"
                                     << none;
        QTest::newRow("negative id") << "trevalo://join-request?id=-5&requester=r&caption=c&code=1" << none;
        // %2B is an encoded plus sign, so the id arrives as +5, which is more than digits.
        QTest::newRow("plus sign") << "trevalo://join-request?id=%2B5&requester=r&caption=c&code=1" << none;
        QTest::newRow("hexadecimal id")
            << "trevalo://join-request?id=0x10&requester=r&caption=c&code=1" << none;
        // QString's number conversions skip surrounding whitespace, so a bare conversion would
        // take this for 5.
        QTest::newRow("id with blank")
            << "trevalo://join-request?id=5%20&requester=r&caption=c&code=1" << none;
        QTest::newRow("fractional id")
            << "trevalo://join-request?id=5.0&requester=r&caption=c&code=1" << none;
        // 2^53 + 1 is the first whole number a double cannot hold: it would round to 2^53 and name
        // another request.
        QTest::newRow("id past 2^53")
            << "trevalo://join-request?id=9007199254740993&requester=r&caption=c&code=1" << none;
        // The number is ten times 2^64, so arithmetic that wraps round would make it 0, which is
        // an accepted id.
        QTest::newRow("id past 64 bits")
            << "trevalo://join-request?id=184467440737095516160&requester=r&caption=c&code=1" << none;
        QTest::newRow("code with dash")
            << "trevalo://join-request?id=5&requester=r&caption=c&code=AB-12" << none;
        QTest::newRow("code with blank")
            << "trevalo://join-request?id=5&requester=r&caption=c&code=AB%2012" << none;
        // The bytes spell é, which Unicode counts as a letter, so the check on codes has to be
        // confined to ASCII.
        QTest::newRow("code with non-ASCII letter")
            << "trevalo://join-request?id=5&requester=r&caption=c&code=%C3%A9" << none;
        QTest::newRow("caption with a line break")
            << "trevalo://join-request?id=5&requester=r&caption=a%0Ab&code=1" << none;
        QTest::newRow("requester with a NUL")
            << "trevalo://join-request?id=5&requester=r%00&caption=c&code=1" << none;
        // Texts that would show as something else than they are.
        QTest::newRow("caption with a right-to-left override")
            << "trevalo://join-request?id=5&requester=r&caption=%E2%80%AEgpj.exe&code=1" << none;
        // %E2%80%8D is U+200D, which has no width, so this requester would look just like ab.
        QTest::newRow("requester with a zero-width joiner")
            << "trevalo://join-request?id=5&requester=a%E2%80%8Db&caption=c&code=1" << none;
        QTest::newRow("caption with a byte order mark")
            << "trevalo://join-request?id=5&requester=r&caption=%EF%BB%BFc&code=1" << none;
        // The bytes FF and FE occur nowhere in valid UTF-8.
        QTest::newRow("caption of invalid UTF-8")
            << "trevalo://join-request?id=5&requester=r&caption=%FF%FEc&code=1" << none;
        // Byte 80 can only continue a sequence, and the r before it starts none.
        QTest::newRow("requester with a lone continuation byte")
            << "trevalo://join-request?id=5&requester=r%80&caption=c&code=1" << none;
        // ED A0 80 would decode to U+D800, half of a surrogate pair, which UTF-8 does not allow.
        QTest::newRow("caption with an encoded surrogate")
            << "trevalo://join-request?id=5&requester=r&caption=%ED%A0%80&code=1" << none;
        // C0 AF spells a slash in two bytes, where UTF-8 demands the single byte 2F.
        QTest::newRow("overlong encoding")
            << "trevalo://join-request?id=5&requester=%C0%AF&caption=c&code=1" << none;
        // Refusing misleading characters must not refuse right-to-left or non-Latin text as such:
        // a Hebrew and a Chinese word come through unchanged.
        QTest::newRow("letters of other scripts stay")
            << "trevalo://"
               "join-request?id=5&requester=%D7%A9%D7%9C%D7%95%D7%9D&caption=%E6%9D%B1%E4%BA%AC&code=1"
            << opened(5, QString::fromUtf8("\u05e9\u05dc\u05d5\u05dd"), QString::fromUtf8("\u6771\u4eac"),
                      "1");
        QTest::newRow("requester of 257 characters")
            << QStringLiteral("trevalo://join-request?id=5&requester=%1&caption=c&code=1")
                   .arg(repeated('r', 257))
            << none;
        QTest::newRow("code of 257 characters")
            << QStringLiteral("trevalo://join-request?id=5&requester=r&caption=c&code=%1")
                   .arg(repeated('A', 257))
            << none;
        // 257 zeros have the value 0, a valid id, so it is the length of the text that must cause
        // the refusal.
        QTest::newRow("id of 257 digits")
            << QStringLiteral("trevalo://join-request?id=%1&requester=r&caption=c&code=1")
                   .arg(repeated('0', 257))
            << none;
        // Without a scheme QUrl still reads this as a relative reference, so a parsed URL alone is
        // not enough.
        QTest::newRow("not a link") << "join-request?id=5&requester=r&caption=c&code=1" << none;
    }

    // Runs a row against a store that already holds request 99. A good link must replace it and
    // signal once; a refused one must change nothing and stay silent. The store is never started,
    // since links need no connection.
    void joinLinks()
    {
        QFETCH(QString, link);
        QFETCH(std::optional<OpenedJoinRequest>, opened);

        NodeStore store(ReconnectPolicy::standard());
        // An earlier request stays when the new link is malformed.
        const OpenedJoinRequest earlier{99, QStringLiteral("earlier"), QStringLiteral("cap"),
                                        QStringLiteral("CODE")};
        store.handleJoinURL(
            QUrl(QStringLiteral("trevalo://join-request?id=99&requester=earlier&caption=cap&code=CODE")));
        QCOMPARE(store.openedJoinRequest(), std::optional(earlier));

        // Created after the first link, so that the change to request 99 is not counted.
        QSignalSpy spy(&store, &NodeStore::openedJoinRequestChanged);
        store.handleJoinURL(QUrl(link));
        QCOMPARE(store.openedJoinRequest(), opened ? opened : std::optional(earlier));
        QCOMPARE(spy.count(), opened ? 1 : 0);
    }

    // The signal stands for a changed value, not for a link opened. The same link gives an equal
    // request and stays silent; a different id alone, 4 after 3, is already a change.
    void sameJoinLinkTwiceNotifiesOnce()
    {
        NodeStore store(ReconnectPolicy::standard());
        QSignalSpy spy(&store, &NodeStore::openedJoinRequestChanged);
        const QUrl link(QStringLiteral("trevalo://join-request?id=3&requester=r&caption=c&code=A1"));
        store.handleJoinURL(link);
        store.handleJoinURL(link);
        QCOMPARE(spy.count(), 1);
        store.handleJoinURL(
            QUrl(QStringLiteral("trevalo://join-request?id=4&requester=r&caption=c&code=A1")));
        QCOMPARE(spy.count(), 2);
        QCOMPARE(store.openedJoinRequest()->id, quint64(4));
    }

    // The variable is an optional because unset and empty are two different environments; both
    // must lead to the machine path.
    void storeSocketPath_data()
    {
        QTest::addColumn<std::optional<QByteArray>>("variable");
        QTest::addColumn<QString>("expected");
        // The system paths do not exist on a build machine, so without the variable the
        // store falls back to the machine path.
        QTest::newRow("variable set")
            << std::optional<QByteArray>("/tmp/some/node.sock") << "/tmp/some/node.sock";
        QTest::newRow("variable unset") << std::optional<QByteArray>() << NodeEndpoint::machineSocketPath;
        QTest::newRow("variable empty") << std::optional<QByteArray>("") << NodeEndpoint::machineSocketPath;
    }

    void storeSocketPath()
    {
        QFETCH(std::optional<QByteArray>, variable);
        QFETCH(QString, expected);
        // An existing system socket could win over the expected fallback in the rows without a
        // usable variable, so the test is left out on such a machine.
        if (QFileInfo::exists(NodeEndpoint::machineSocketPath)
            || QFileInfo::exists(NodeEndpoint::legacyMachineSocketPath))
            QSKIP("a node socket is installed on this machine");
        ScopedEnvironment env("TREVALO_NODE_SOCKET", variable);
        QCOMPARE(NodeEndpoint::storeSocketPath(), expected);
        NodeStore store(ReconnectPolicy::standard());
        QCOMPARE(store.socketPath(), expected);
        // The default machine endpoint takes no notice of the variable: it is the same in the row
        // that sets /tmp/some/node.sock.
        QCOMPARE(NodeEndpoint::defaultMachineEndpoint(), NodeEndpoint::machineSocketPath);
    }

    // The machine path wins when both exist and also when neither does; the legacy path is chosen
    // only when it alone is present.
    void firstExistingSystemPath_data()
    {
        QTest::addColumn<bool>("machineExists");
        QTest::addColumn<bool>("legacyExists");
        QTest::addColumn<QString>("expected");
        QTest::newRow("both exist") << true << true << "machine";
        QTest::newRow("only the machine path") << true << false << "machine";
        QTest::newRow("only the legacy path") << false << true << "legacy";
        QTest::newRow("neither") << false << false << "machine";
    }

    // The candidates are ordinary files in a temporary directory, which shows that existence
    // decides, not whether something listens there.
    void firstExistingSystemPath()
    {
        QFETCH(bool, machineExists);
        QFETCH(bool, legacyExists);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString machine = dir.filePath(QStringLiteral("machine"));
        const QString legacy = dir.filePath(QStringLiteral("legacy"));
        for (const auto& [path, exists] :
             {std::pair{machine, machineExists}, std::pair{legacy, legacyExists}}) {
            // Opening for writing creates the file, and f closes it when the block ends.
            if (exists) {
                QFile f(path);
                QVERIFY(f.open(QIODevice::WriteOnly));
            }
        }
        QCOMPARE(NodeEndpoint::firstExisting(machine, legacy), dir.filePath(expected));
    }

    // A variable changed after start() must not move the store to another socket.
    void pathIsChosenWhenStarting()
    {
        QTemporaryDir dir;
        ScopedEnvironment env("TREVALO_NODE_SOCKET",
                              dir.filePath(QStringLiteral("first.sock")).toLocal8Bit());
        NodeStore store(ReconnectPolicy::standard());
        store.start();
        // Locals are destroyed in reverse order, so this override ends before the first one.
        ScopedEnvironment later("TREVALO_NODE_SOCKET",
                                dir.filePath(QStringLiteral("second.sock")).toLocal8Bit());
        QCOMPARE(store.socketPath(), dir.filePath(QStringLiteral("first.sock")));
    }

    // The numbers are the cases of the switch in the test below, which also picks the expected
    // error type by number, so all three places must change together.
    void notConnectedFailsAtOnce_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<bool>("started");
        for (bool started : {false, true}) {
            const char* when = started ? "connecting" : "idle";
            // qPrintable() points into a temporary that lasts until the end of the statement;
            // newRow() has copied the name by then.
            QTest::newRow(qPrintable(QStringLiteral("perform, %1").arg(when))) << 0 << started;
            QTest::newRow(qPrintable(QStringLiteral("requestJoin, %1").arg(when))) << 1 << started;
            QTest::newRow(qPrintable(QStringLiteral("zarp settings, %1").arg(when))) << 2 << started;
            QTest::newRow(qPrintable(QStringLiteral("clipboard, %1").arg(when))) << 3 << started;
            QTest::newRow(qPrintable(QStringLiteral("listen address, %1").arg(when))) << 4 << started;
            QTest::newRow(qPrintable(QStringLiteral("removal, %1").arg(when))) << 5 << started;
            QTest::newRow(qPrintable(QStringLiteral("lock, %1").arg(when))) << 6 << started;
            QTest::newRow(qPrintable(QStringLiteral("unlock, %1").arg(when))) << 7 << started;
        }
    }

    void notConnectedFailsAtOnce()
    {
        QFETCH(int, operation);
        QFETCH(bool, started);
        QTemporaryDir dir;
        // Nothing creates absent.sock, so a started store cannot reach the connected state.
        ScopedEnvironment env("TREVALO_NODE_SOCKET",
                              dir.filePath(QStringLiteral("absent.sock")).toLocal8Bit());
        NodeStore store(ReconnectPolicy::standard());
        if (started)
            store.start();
        QVERIFY(store.link() != NodeLink::connected);
        UnusedRegistration registration;

        std::shared_ptr<TaskProbe> result;
        // Each change sets one field, so that it is not an empty change that gets refused.
        ZarpSettingsChange zarp;
        zarp.cornerTilt = true;
        ClipboardSharingChange clipboard;
        clipboard.relay = false;
        switch (operation) {
        case 0:
            result = probe(store.perform(IPCRequest::pauseSharing()));
            break;
        case 1:
            result = probe(store.requestJoin(IPCRequest::joinNode(NodeID(QStringLiteral("n")))));
            break;
        case 2:
            result = probe(store.setZarpSettings(zarp));
            break;
        case 3:
            result = probe(store.setClipboardSharing(clipboard));
            break;
        case 4:
            result = probe(store.setListenAddress(QStringLiteral("0.0.0.0:1")));
            break;
        case 5:
            result = probe(store.removeNode(registration));
            break;
        case 6:
            result = probe(store.lockSession());
            break;
        case 7:
            result = probe(store.unlockSession());
            break;
        }
        // Refused without waiting for anything.
        QVERIFY(result->done);
        QVERIFY(result->error);
        // Each family has its own error type: the settings commands 2 to 4, the removal, and the
        // remaining ones, which share NodeCommandError.
        if (operation >= 2 && operation <= 4) {
            const auto e = errorAs<SettingsCommandError>(result->error);
            QVERIFY(e);
            QCOMPARE(e->kind, SettingsCommandError::Kind::notConnected);
        } else if (operation == 5) {
            QCOMPARE(errorAs<NodeRemovalError>(result->error),
                     std::optional(NodeRemovalError::notConnected()));
            // Removal must be refused before the service is touched.
            QCOMPARE(registration.calls, 0);
        } else {
            QCOMPARE(errorAs<NodeCommandError>(result->error),
                     std::optional(NodeCommandError::notConnected()));
        }
    }

    // Creating a store attempts no connection; idle lasts until start().
    void startsIdle()
    {
        NodeStore store(ReconnectPolicy::standard());
        QCOMPARE(store.link(), NodeLink::idle);
        QCOMPARE(store.slices(), NodeSlices{});
        QCOMPARE(store.sessionLocked(), false);
        QVERIFY(!store.openedJoinRequest());
    }
};

// Provides a QCoreApplication, which gives timers and sockets an event loop without needing a
// display.
QTEST_GUILESS_MAIN(NodeStoreLocalTest)
#include "tst_nodestore_local.moc"
