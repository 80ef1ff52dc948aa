// The rules the Group page takes from the kit: layout, member split, subtitles, address order.

#include "kit/Group/GroupMembers.h"
#include "kit/Group/GroupRules.h"
#include "kit/Group/MemberSubtitle.h"
#include "kit/Group/ThisMacDetails.h"

#include <QTest>

using namespace kit;

namespace {

// The id text doubles as the name, so a table row can describe a member with one short word.
// Fields not set here keep the defaults of MemberStatus.
MemberStatus member(const char* id, bool thisMac = false)
{
    MemberStatus m;
    m.id = NodeID{QString::fromLatin1(id)};
    m.name = QString::fromLatin1(id);
    m.isThisMac = thisMac;
    return m;
}

// Comparing ids in list order catches a member in the wrong place as well as a missing one.
QStringList idsOf(const QList<MemberStatus>& members)
{
    QStringList ids;
    for (const MemberStatus& m : members)
        ids << m.id.text;
    return ids;
}

using Members = std::optional<QList<MemberStatus>>;

}  // namespace

// Test columns carry their values through Qt's meta-type system, so the optional list is declared
// to it. The macro specialises a Qt template and therefore has to stand outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Members)

class TestGroupValues : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void showsJoining_data()
    {
        QTest::addColumn<Members>("members");
        QTest::addColumn<bool>("joining");

        // Members() holds no list at all, while the next row holds a list with nobody in it. The
        // two must stay apart: an unknown list is no reason to show joining, a known empty one is.
        QTest::newRow("absent") << Members() << false;
        QTest::newRow("empty") << Members(QList<MemberStatus>{}) << true;
        QTest::newRow("only this computer") << Members({member("me", true)}) << true;
        QTest::newRow("this computer and another") << Members({member("me", true), member("b")}) << false;
        // One member, as in "only this computer", yet the answer differs: what decides is whether
        // somebody else is there, not the length of the list.
        QTest::newRow("another only") << Members({member("b")}) << false;
    }

    void showsJoining()
    {
        QFETCH(Members, members);
        QFETCH(bool, joining);
        QCOMPARE(GroupRules::showsJoining(members), joining);
    }

    void groupMembers_data()
    {
        QTest::addColumn<QList<MemberStatus>>("members");
        QTest::addColumn<QString>("thisMac");
        QTest::addColumn<QStringList>("others");

        QTest::newRow("empty") << QList<MemberStatus>{} << QString() << QStringList{};
        QTest::newRow("this computer first")
            << QList<MemberStatus>{member("me", true), member("b"), member("c")} << "me"
            << QStringList{"b", "c"};
        // The others come out as c, b. Sorting them by id would give b, c, so this row fails if
        // the split stops keeping the order it was given.
        QTest::newRow("this computer in the middle keeps the order")
            << QList<MemberStatus>{member("c"), member("me", true), member("b")} << "me"
            << QStringList{"c", "b"};
        QTest::newRow("nobody is this computer")
            << QList<MemberStatus>{member("b"), member("c")} << QString() << QStringList{"b", "c"};
        // A second one flagged so is never among the others (its Remove could do nothing).
        QTest::newRow("two flagged") << QList<MemberStatus>{member("b"), member("me", true),
                                                            member("me2", true)}
                                     << "me" << QStringList{"b"};
    }

    void groupMembers()
    {
        QFETCH(QList<MemberStatus>, members);
        QFETCH(QString, thisMac);
        QFETCH(QStringList, others);
        const GroupMembers split(members);
        // Nobody being this computer is written as an empty text, which lets one QString column
        // hold both outcomes.
        QCOMPARE(split.thisMac ? split.thisMac->id.text : QString(), thisMac);
        QCOMPARE(idsOf(split.others), others);
        // The ids alone would not show a changed flag, so the flag is checked on the resulting
        // members too.
        for (const MemberStatus& m : split.others)
            QVERIFY(!m.isThisMac);
    }

    void memberSubtitle_data()
    {
        QTest::addColumn<std::optional<QString>>("model");
        QTest::addColumn<std::optional<QString>>("os");
        QTest::addColumn<std::optional<QString>>("fingerprint");
        QTest::addColumn<QString>("subtitle");

        // A row's values must have exactly the column's type, so the absent value is a typed
        // optional and not std::nullopt.
        const std::optional<QString> none;
        QTest::newRow("both") << std::optional<QString>("Laptop") << std::optional<QString>("Fedora 39")
                              << none << "Laptop · Fedora 39";
        QTest::newRow("model only") << std::optional<QString>("Laptop") << none << none << "Laptop";
        QTest::newRow("system only") << none << std::optional<QString>("Debian 12") << none << "Debian 12";
        QTest::newRow("nothing") << none << none << none << "";
        // An empty text counts as absent: no separator may be left in front of "Debian 12".
        QTest::newRow("empty model") << std::optional<QString>("") << std::optional<QString>("Debian 12")
                                     << none << "Debian 12";
        // The absent system in the middle leaves one separator, not two.
        QTest::newRow("with fingerprint")
            << std::optional<QString>("Tower") << none << std::optional<QString>("AB:CD") << "Tower · AB:CD";
        // Guards against building the subtitle with chained arg() calls. From "%1 · %2" the first
        // call would give "%1 · x · %2", and the second would then replace the model's own %1,
        // ending in "%2 · x · %2".
        QTest::newRow("texts verbatim")
            << std::optional<QString>("%1 · x") << std::optional<QString>("%2") << none << "%1 · x · %2";
    }

    void memberSubtitle()
    {
        QFETCH(std::optional<QString>, model);
        QFETCH(std::optional<QString>, os);
        QFETCH(std::optional<QString>, fingerprint);
        QFETCH(QString, subtitle);
        // The qualification is needed because this method has the same name and hides the free
        // function inside the class.
        QCOMPARE(kit::memberSubtitle(model, os, fingerprint), subtitle);
    }

    // The rows fix one ranking: IPv4 first, link-local of either family last, and everything else
    // in between. Inside a rank the reported order stays.
    void addressOrder_data()
    {
        QTest::addColumn<QStringList>("reported");
        QTest::addColumn<QStringList>("shown");

        QTest::newRow("IPv4, IPv6, link-local")
            << QStringList{"fe80::1c2a:3bff:fe4d:5e6f", "2001:db8::20", "192.168.1.20"}
            << QStringList{"192.168.1.20", "2001:db8::20", "fe80::1c2a:3bff:fe4d:5e6f"};
        QTest::newRow("IPv4 link-local goes last too")
            << QStringList{"169.254.3.4", "10.0.0.2"} << QStringList{"10.0.0.2", "169.254.3.4"};
        // The "%eth0" suffix must not hide that the address is link-local. The loopback ::1 is not
        // link-local and so goes ahead of it.
        QTest::newRow("scoped link-local")
            << QStringList{"fe80::1%eth0", "::1"} << QStringList{"::1", "fe80::1%eth0"};
        QTest::newRow("the node's order within a kind")
            << QStringList{"10.0.0.9", "fd00::2", "10.0.0.1", "fd00::1"}
            << QStringList{"10.0.0.9", "10.0.0.1", "fd00::2", "fd00::1"};
        QTest::newRow("text that is no address before link-local")
            << QStringList{"fe80::2", "studio.local", "10.0.0.1"}
            << QStringList{"10.0.0.1", "studio.local", "fe80::2"};
        QTest::newRow("none") << QStringList{} << QStringList{};
    }

    void addressOrder()
    {
        QFETCH(QStringList, reported);
        QFETCH(QStringList, shown);
        NetworkAccessStatus access;
        access.interfaces = {
            NetworkInterfaceStatus{QStringLiteral("eth0"), QStringLiteral("Ethernet"), reported}};
        const ThisMacDetails details(access);
        // A failed QCOMPARE returns from the test, so first() below is not reached with an empty
        // list.
        QCOMPARE(details.networks.size(), 1);
        QCOMPARE(details.networks.first().addresses, shown);
    }

    // Only the addresses inside a network are ordered; the networks are not. Sorted by id, eth0
    // would lead here instead of wlan0.
    void networksKeepTheirOrder()
    {
        NetworkAccessStatus access;
        access.interfaces = {
            NetworkInterfaceStatus{
                QStringLiteral("wlan0"), QStringLiteral("Wi-Fi"), {QStringLiteral("10.0.0.3")}},
            NetworkInterfaceStatus{QStringLiteral("tun0"), QStringLiteral("VPN"), {}},
            NetworkInterfaceStatus{
                QStringLiteral("eth0"), QStringLiteral("Ethernet"), {QStringLiteral("10.0.0.2")}}};
        const ThisMacDetails details(access);
        QCOMPARE(details.networks.size(), 3);
        // The parentheses around the braced value keep its commas from splitting the macro's
        // arguments.
        QCOMPARE(
            details.networks[0],
            (ThisMacNetwork{QStringLiteral("wlan0"), QStringLiteral("Wi-Fi"), {QStringLiteral("10.0.0.3")}}));
        // An interface without addresses keeps its entry, so the indexes of those after it do not
        // shift.
        QCOMPARE(details.networks[1].addresses, QStringList{});
        QCOMPARE(details.networks[2].name, QStringLiteral("Ethernet"));
        QVERIFY(ThisMacDetails(NetworkAccessStatus{}).networks.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestGroupValues)
#include "tst_groupvalues.moc"
