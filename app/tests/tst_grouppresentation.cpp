// What the Group page makes of the kit's values: countdowns, codes, order, retries, states.

#include "Group/GroupPresentation.h"
#include "L10n.h"

#include <QCoreApplication>
#include <QTest>

using namespace kit;

namespace {

// The name, caption and code have fixed defaults, so rows differ only in id and requester. An
// opened request has to repeat "cap" and "ABCDEF" to match one built here.
JoinRequestStatus request(quint64 id, const char* requester, const char* code = "ABCDEF")
{
    return JoinRequestStatus{id, QString::fromLatin1(requester), QStringLiteral("Name"),
                             QStringLiteral("cap"), QString::fromLatin1(code)};
}

// Flattens a list into "id:requester" pairs joined by commas, so one string comparison checks both
// content and order. The requester is included because two requests may share an id, as 2:x and
// 2:b do below. An empty list gives an empty string.
QString idsOf(const QList<JoinRequestStatus>& requests)
{
    QStringList ids;
    for (const JoinRequestStatus& r : requests)
        ids << QStringLiteral("%1:%2").arg(r.id).arg(r.requesterID);
    return ids.join(QLatin1Char(','));
}

using Requests = std::optional<QList<JoinRequestStatus>>;
using Opened = std::optional<OpenedJoinRequest>;

}  // namespace

// The macro specialises a Qt template, so it must stand at global scope, outside the unnamed
// namespace. The order rows store both optional types in their data columns.
Q_DECLARE_METATYPE(Requests)
Q_DECLARE_METATYPE(Opened)

class TestGroupPresentation : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before any data function, which matters because the rows below take their expected
    // texts from L10n while they are being built.
    void initTestCase() { L10n::install(*QCoreApplication::instance()); }

    // The seconds are wrapped in qint64() because a cell's type must be exactly that of its
    // column; a plain 125 would be an int and be rejected.
    void deadline_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expired");

        // Builds the expected text from minutes and seconds already split by hand, so the rows
        // check the arithmetic: 125 s is 2 * 60 + 5, giving left(2, 5).
        const auto left = [](qint64 m, qint64 s) { return L10n::format(u"group.request.timeLeft", {m, s}); };
        QTest::newRow("125 s: 2 and 5") << qint64(125) << left(2, 5) << false;
        QTest::newRow("59 s: 0 and 59") << qint64(59) << left(0, 59) << false;
        QTest::newRow("one second") << qint64(1) << left(0, 1) << false;
        // Minutes are not carried into hours: 3600 s reads as 60 minutes and 0 seconds.
        QTest::newRow("an hour") << qint64(3600) << left(60, 0) << false;
        QTest::newRow("0 s: expired") << qint64(0) << L10n::text(u"group.request.expired") << true;
        // A late clock never shows a negative countdown or keeps the buttons working.
        QTest::newRow("past the deadline") << qint64(-3) << L10n::text(u"group.request.expired") << true;
        // The lowest qint64 has no positive counterpart, so code that negated the value before
        // testing it would overflow here.
        QTest::newRow("far past") << std::numeric_limits<qint64>::min()
                                  << L10n::text(u"group.request.expired") << true;
    }

    // Text and flag are checked from the same number, so they must switch together: 1 s still
    // counts down, 0 s is expired.
    void deadline()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QFETCH(bool, expired);
        QCOMPARE(group::deadlineText(seconds), text);
        QCOMPARE(group::isExpired(seconds), expired);
    }

    // The rows above build their expectation through L10n and would follow a change in its wording
    // or argument order. The literal strings here pin down what the user reads.
    void deadlineReadsMinutesAndSeconds()
    {
        QCOMPARE(group::deadlineText(125), QStringLiteral("2 min 5 s left"));
        QCOMPARE(group::deadlineText(59), QStringLiteral("0 min 59 s left"));
    }

    // Only a code of exactly six characters is split, three and three. Five, seven or none come
    // back unchanged.
    void code_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("shown");

        QTest::newRow("six letters") << "K7Q2MX"
                                     << "K7Q 2MX";
        QTest::newRow("five") << "K7Q2M"
                              << "K7Q2M";
        QTest::newRow("seven") << "K7Q2MXA"
                               << "K7Q2MXA";
        QTest::newRow("empty") << ""
                               << "";
        // Characters, not code units: an emoji is one character of two units.
        QTest::newRow("six emoji") << QStringLiteral("😀😁😂🤣😃😄")
                                   << QStringLiteral("😀😁😂 🤣😃😄");
        QTest::newRow("emoji in the middle") << QStringLiteral("AB😀CDE") << QStringLiteral("AB😀 CDE");
        // Counting code units would find six here and put the space after the third, in the middle
        // of the second emoji.
        QTest::newRow("three emoji are six units") << QStringLiteral("😀😁😂") << QStringLiteral("😀😁😂");
        // E and the combining accent U+0301 form one character, so these seven code units count as
        // six characters and the accent stays with its letter after the space.
        QTest::newRow("accented letter of two code points")
            << QStringLiteral("ABCE\u0301FG") << QStringLiteral("ABC E\u0301FG");
        // Half a surrogate pair counts as one character: with B and C it makes the first three,
        // and it is neither dropped nor replaced.
        QTest::newRow("a lone surrogate is left as it is")
            << QString(QChar(0xD83D)) + QStringLiteral("BCDEF")
            << QString(QChar(0xD83D)) + QStringLiteral("BC DEF");
    }

    void code()
    {
        QFETCH(QString, code);
        QFETCH(QString, shown);
        QCOMPARE(group::shownCode(code), shown);
        // Never a broken surrogate pair around the space.
        const qsizetype space = shown.indexOf(QLatin1Char(' '));
        // indexOf gives -1 for the codes shown without a space; the test keeps at(space - 1)
        // within the string.
        if (space > 0)
            QVERIFY(!shown.at(space - 1).isHighSurrogate());
    }

    // An opened request moves to the front only if id, requester, caption and code all agree; the
    // other requests keep their order.
    void order_data()
    {
        QTest::addColumn<Requests>("requests");
        QTest::addColumn<Opened>("opened");
        QTest::addColumn<QString>("order");

        const QList<JoinRequestStatus> three{request(1, "a"), request(2, "b"), request(3, "c")};
        // Agrees with the second of the three requests in every field. The variants below change
        // one field each, to show that this field alone breaks the match.
        const OpenedJoinRequest openedTwo{2, QStringLiteral("b"), QStringLiteral("cap"),
                                          QStringLiteral("ABCDEF")};
        QTest::newRow("none opened") << Requests(three) << Opened() << "1:a,2:b,3:c";
        QTest::newRow("opened comes first") << Requests(three) << Opened(openedTwo) << "2:b,1:a,3:c";
        // An absent list gives an empty result even with a request opened; the opened one is not
        // added from its own data.
        QTest::newRow("absent list") << Requests() << Opened(openedTwo) << "";
        OpenedJoinRequest otherCode = openedTwo;
        otherCode.code = QStringLiteral("ZZZZZZ");
        QTest::newRow("another code matches nothing")
            << Requests(three) << Opened(otherCode) << "1:a,2:b,3:c";
        OpenedJoinRequest otherCaption = openedTwo;
        otherCaption.caption = QStringLiteral("other");
        QTest::newRow("another caption matches nothing")
            << Requests(three) << Opened(otherCaption) << "1:a,2:b,3:c";
        // With 2:b opened, 2:x has the same id but another requester. It is left out altogether,
        // not just placed later: four requests go in and three come out.
        QTest::newRow("only the matching one of an id, first") << Requests(
            QList<JoinRequestStatus>{request(1, "a"), request(2, "x"), request(2, "b"), request(3, "c")})
                                                               << Opened(openedTwo) << "2:b,1:a,3:c";
    }

    void order()
    {
        QFETCH(Requests, requests);
        QFETCH(Opened, opened);
        QFETCH(QString, order);
        QCOMPARE(idsOf(group::requestsInOrder(requests, opened)), order);
    }

    // A target that equals the id of a computer in the discovered list is retried as a node join.
    // Anything else is retried as an address, character for character.
    void retryOfANodeReportedFailure_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("nearby");
        QTest::addColumn<IPCRequest>("retry");

        QTest::newRow("a nearby computer's id")
            << "node-office" << true << IPCRequest::joinNode(NodeID{QStringLiteral("node-office")});
        QTest::newRow("an address") << "studio.local:24817" << true
                                    << IPCRequest::joinByAddress(QStringLiteral("studio.local:24817"));
        // The same target as in the first row, but without a discovered list, so the id can only
        // be tried as an address.
        QTest::newRow("an id no longer nearby")
            << "node-office" << false << IPCRequest::joinByAddress(QStringLiteral("node-office"));
        QTest::newRow("an address with blanks stays as it was")
            << " a.local " << true << IPCRequest::joinByAddress(QStringLiteral(" a.local "));
    }

    void retryOfANodeReportedFailure()
    {
        QFETCH(QString, target);
        QFETCH(bool, nearby);
        QFETCH(IPCRequest, retry);
        JoinStatus failed;
        failed.kind = JoinStatus::Kind::failed;
        failed.target = target;
        failed.failure = IPCFailure{QStringLiteral("expired"), {}};
        // Stays without a value when nearby is false, which is an absent list and not an empty
        // one. When filled, node-office comes second, so the search has to go past the first
        // entry.
        std::optional<QList<DiscoveredNode>> discovered;
        if (nearby)
            discovered = QList<DiscoveredNode>{
                {NodeID{QStringLiteral("node-den")}, QStringLiteral("Den"), 0, true},
                {NodeID{QStringLiteral("node-office")}, QStringLiteral("Office"), 3, false}};
        QCOMPARE(group::retryJoinOf(failed, discovered), retry);
    }

    // A known id is shown by the computer's name. An address, or an id with no list to look it up
    // in, is shown as it stands.
    void targetName()
    {
        const QList<DiscoveredNode> nearby{
            {NodeID{QStringLiteral("node-office")}, QStringLiteral("Office Tower"), 3, false}};
        QCOMPARE(group::targetName(QStringLiteral("node-office"), nearby), QStringLiteral("Office Tower"));
        QCOMPARE(group::targetName(QStringLiteral("studio.local"), nearby), QStringLiteral("studio.local"));
        QCOMPARE(group::targetName(QStringLiteral("node-office"), std::nullopt),
                 QStringLiteral("node-office"));
    }

    // The four rows cover each combination of the two flags. Being offline outranks the input
    // flag, which counts only for a member that is online.
    void memberStates_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("input");
        // Held as int, so the enum needs no registration as a Qt meta type.
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("text");

        QTest::newRow("online") << true << true << int(group::MemberState::online)
                                << L10n::text(u"group.members.online");
        QTest::newRow("no input") << true << false << int(group::MemberState::inputUnavailable)
                                  << L10n::text(u"group.members.inputUnavailable");
        QTest::newRow("offline") << false << true << int(group::MemberState::offline)
                                 << L10n::text(u"group.members.offline");
        QTest::newRow("offline whatever the input says")
            << false << false << int(group::MemberState::offline) << L10n::text(u"group.members.offline");
    }

    void memberStates()
    {
        QFETCH(bool, online);
        QFETCH(bool, input);
        QFETCH(int, state);
        QFETCH(QString, text);
        MemberStatus m;
        m.online = online;
        m.inputAvailable = input;
        QCOMPARE(int(group::memberStateOf(m)), state);
        QCOMPARE(group::memberStateText(group::memberStateOf(m)), text);
    }

    // The first node has a count of 4 but is flagged as alone, and the flag wins. The count is
    // shown only without it.
    void nearbySubtitle()
    {
        QCOMPARE(group::nearbySubtitle(DiscoveredNode{{}, QString(), 4, true}),
                 L10n::text(u"group.nearby.alone"));
        QCOMPARE(group::nearbySubtitle(DiscoveredNode{{}, QString(), 3, false}),
                 QStringLiteral("Group of 3"));
    }
};

// Creates a QCoreApplication only, which is enough for functions that return values and text, so
// no display is needed.
QTEST_GUILESS_MAIN(TestGroupPresentation)
#include "tst_grouppresentation.moc"
