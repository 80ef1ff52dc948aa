/*
 * Checks that reading state pushes through a json::SliceMemo gives the same result, value or
 * error, as reading them without one. The helpers at the top build JSON items, wrap them in slices
 * and serialize them to a push line; statePush and errorOf then parse that line with a memo or
 * with nullptr. Each data row gets its own memo, which has to live across several parses, since
 * what one push left in it is what the next one may reuse. Data pointers shared between texts show
 * that the reuse really happens.
 */
#include "kit/Link/ListMemo.h"
#include "kit/Link/Protocol.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace kit;

namespace {

// An empty name becomes "Computer i", so member(5) and member(5, "Computer 5") are the same item.
// Equal arguments also give equal JSON text, because QJsonObject keeps its keys sorted; that is
// what makes an item unchanged from one push to the next.
QJsonObject member(int i, const QString& name = {}, bool online = true)
{
    return QJsonObject{{"id", QStringLiteral("node-%1").arg(i)},
                       {"name", name.isEmpty() ? QStringLiteral("Computer %1").arg(i) : name},
                       {"detail", QStringLiteral("10.0.0.%1:24817").arg(i)},
                       {"online", online},
                       {"inputAvailable", true},
                       {"isThisMac", i == 0},
                       {"model", "Laptop"}};
}

QJsonArray members(int count)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(member(i));
    return list;
}

QJsonObject request(int id, const QString& name = QStringLiteral("Porch"))
{
    return QJsonObject{{"id", id},
                       {"requesterID", "node-porch"},
                       {"requesterName", name},
                       {"caption", "porch.local"},
                       {"code", "K7Q2MX"}};
}

// The outer object is marked as not full, so a push names just the slices it carries; a slice that
// is not passed in is absent from the line rather than empty.
QByteArray push(const QJsonObject& slices)
{
    return QJsonDocument(QJsonObject{{"type", "state"}, {"full", false}, {"slices", slices}})
        .toJson(QJsonDocument::Compact);
}

QByteArray memberPush(const QJsonArray& list) { return push({{"members", list}}); }

// The style value 1.5 belongs to the slider "s" and lies inside its range of 0 to 2. The two have
// to match: a value for a slider the glimmet lacks is one of the error rows below.
QJsonObject glimmet(const QString& id, const QString& name)
{
    return QJsonObject{
        {"id", id},
        {"name", name},
        {"builtin", true},
        {"sliders", QJsonArray{QJsonObject{
                        {"id", "s"}, {"label", "Size"}, {"min", 0}, {"max", 2}, {"defaultValue", 1}}}},
        {"settings", QJsonObject{{"styleValues", QJsonObject{{"s", 1.5}}}}}};
}

QByteArray cataloguePush(const QJsonArray& glimmets)
{
    return push({{"catalogue", QJsonObject{{"status", "ready"},
                                           {"chosenID", "a"},
                                           {"mode", "same"},
                                           {"glimmets", glimmets},
                                           {"favourites", QJsonArray{"a"}}}}});
}

// A null memo means plain reading. A line that parses to another kind of message makes std::get
// throw, and a DecodeError passes through, so use this just for lines expected to be good.
protocol::StatePush statePush(const QByteArray& line, json::SliceMemo* memo)
{
    return std::get<protocol::StatePush>(protocol::parse(line, memo));
}

// The error a line gives, or an empty text when it parses.
QString errorOf(const QByteArray& line, json::SliceMemo* memo)
{
    try {
        protocol::parse(line, memo);
    } catch (const json::DecodeError& e) {
        return e.field + QStringLiteral(": ") + e.problem;
    }
    return {};
}

// Throws when the push has no members slice. The list is returned by value, yet its strings still
// point at the same data, as copying a QString shares it; the isSharedWith checks depend on this.
QList<MemberStatus> membersOf(const protocol::StatePush& p) { return p.slices.values.members.value(); }

}  // namespace

class TestSliceMemo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Whatever the pushes before, a push reads the same with the memo as without it.
    void readsAsWithoutMemo_data()
    {
        // A row is a sequence of pushes, read in order through one memo, so the later lines meet
        // what the earlier ones left.
        QTest::addColumn<QList<QByteArray>>("lines");
        const QJsonArray ten = members(10);
        QJsonArray oneChanged = ten;
        oneChanged[3] = member(3, QStringLiteral("Renamed"));
        QJsonArray manyChanged = ten;
        for (int i = 1; i < 10; ++i)
            manyChanged[i] = member(i, {}, false);
        QJsonArray reversed;
        for (qsizetype i = ten.size() - 1; i >= 0; --i)
            reversed.append(ten.at(i));
        QJsonArray inserted = ten;
        inserted.prepend(member(99));
        QJsonArray removed = ten;
        removed.removeAt(0);
        QJsonArray twice = ten;
        // node-2 now stands at index 2 and again at index 10. For members a repeated id is
        // accepted, unlike for requests, where it is an error.
        twice.append(ten.at(2));
        QJsonArray sameIdOtherValues = ten;
        // The name passed is the one member(5) makes by itself, so online is the sole difference
        // and neither id nor name gives the change away.
        sameIdOtherValues[5] = member(5, QStringLiteral("Computer 5"), false);

        QTest::newRow("unchanged") << QList<QByteArray>{memberPush(ten), memberPush(ten)};
        QTest::newRow("one changed") << QList<QByteArray>{memberPush(ten), memberPush(oneChanged)};
        QTest::newRow("one changed and back")
            << QList<QByteArray>{memberPush(ten), memberPush(oneChanged), memberPush(ten)};
        QTest::newRow("most changed") << QList<QByteArray>{memberPush(ten), memberPush(manyChanged)};
        QTest::newRow("reversed") << QList<QByteArray>{memberPush(ten), memberPush(reversed)};
        QTest::newRow("one inserted first") << QList<QByteArray>{memberPush(ten), memberPush(inserted)};
        QTest::newRow("first removed") << QList<QByteArray>{memberPush(ten), memberPush(removed)};
        QTest::newRow("one listed twice") << QList<QByteArray>{memberPush(ten), memberPush(twice)};
        QTest::newRow("same id, other values")
            << QList<QByteArray>{memberPush(ten), memberPush(sameIdOtherValues)};
        QTest::newRow("emptied") << QList<QByteArray>{memberPush(ten), memberPush({})};
        QTest::newRow("a push without members between") << QList<QByteArray>{
            memberPush(ten), push({{"requests", QJsonArray{request(1)}}}), memberPush(oneChanged)};
        // Escapes and text outside ASCII read through the same items.
        QTest::newRow("escapes") << QList<QByteArray>{
            R"({"type":"state","full":false,"slices":{"members":[{"id":"a","name":"Tab\there","detail":"d\u00e9","online":true,"inputAvailable":true,"isThisMac":false}]}})",
            R"({"type":"state","full":false,"slices":{"members":[{"id":"a","name":"Tab\there","detail":"d\u00e9","online":true,"inputAvailable":true,"isThisMac":false},{"id":"b","name":"Ünïcode","detail":"","online":false,"inputAvailable":false,"isThisMac":false}]}})"};
        // A key written with an escape is read through Qt's reader, whose tree holds no text.
        QTest::newRow("read by Qt, then by the tree") << QList<QByteArray>{
            R"({"type":"state","full":false,"slices":{"members":[{"id":"a","na\u006de":"A","detail":"","online":true,"inputAvailable":true,"isThisMac":false}]}})",
            R"({"type":"state","full":false,"slices":{"members":[{"id":"a","name":"A","detail":"","online":true,"inputAvailable":true,"isThisMac":false}]}})",
            R"({"type":"state","full":false,"slices":{"members":[{"id":"a","na\u006de":"B","detail":"","online":true,"inputAvailable":true,"isThisMac":false}]}})"};
        const QJsonArray catalogue{glimmet("a", "Aurora"), glimmet("b", "Bloom"), glimmet("c", "Comet")};
        QJsonArray renamed = catalogue;
        renamed[1] = glimmet("b", "Blossom");
        QTest::newRow("catalogue, one renamed")
            << QList<QByteArray>{cataloguePush(catalogue), cataloguePush(renamed)};
        QTest::newRow("catalogue, the same again")
            << QList<QByteArray>{cataloguePush(catalogue), cataloguePush(catalogue)};
        QTest::newRow("requests") << QList<QByteArray>{
            push({{"requests", QJsonArray{request(1), request(2)}}}),
            push({{"requests", QJsonArray{request(2), request(1, "Den")}}})};
    }

    void readsAsWithoutMemo()
    {
        QFETCH(QList<QByteArray>, lines);
        json::SliceMemo memo;
        for (const QByteArray& line : std::as_const(lines))
            QCOMPARE(statePush(line, &memo), statePush(line, nullptr));
    }

    // An unchanged member is the value read before, its texts shared rather than read again.
    void unchangedItemsAreTakenFromTheMemo()
    {
        json::SliceMemo memo;
        // Kept alive until the end, so that its text data cannot be freed and the same address
        // handed out again, which would make the sharing checks below meaningless.
        const QList<MemberStatus> before = membersOf(statePush(memberPush(members(4)), &memo));
        QJsonArray changed = members(4);
        changed[1] = member(1, QStringLiteral("Renamed"));
        const QList<MemberStatus> after = membersOf(statePush(memberPush(changed), &memo));
        // isSharedWith compares the data pointers, not the characters, so an equal text that was
        // read again would fail here. Items 0 and 2 lie on both sides of the changed one.
        QVERIFY(after.at(0).name.isSharedWith(before.at(0).name));
        QVERIFY(after.at(2).detail.isSharedWith(before.at(2).detail));
        QCOMPARE(after.at(1).name, QStringLiteral("Renamed"));
        QVERIFY(!after.at(1).name.isSharedWith(before.at(1).name));
        // Moved elsewhere in the list, it is still found.
        QJsonArray moved = changed;
        moved.removeAt(0);
        moved.append(changed.at(0));
        const QList<MemberStatus> reordered = membersOf(statePush(memberPush(moved), &memo));
        QCOMPARE(reordered.last().id.text, QStringLiteral("node-0"));
    }

    // A bad item is reported as without the memo, also when the items around it are known,
    // and the memo reads right afterwards.
    void errorsAsWithoutMemo_data()
    {
        QTest::addColumn<QByteArray>("bad");
        QJsonArray wrongType = members(5);
        QJsonObject m = member(3);
        m.insert("online", "yes");
        wrongType[3] = m;
        QJsonArray missing = members(5);
        m = member(4);
        m.remove("name");
        missing[4] = m;
        QTest::newRow("wrong type") << memberPush(wrongType);
        QTest::newRow("missing field") << memberPush(missing);
        QTest::newRow("not an array") << push({{"members", QJsonObject{}}});
        QTest::newRow("a request id twice") << push({{"requests", QJsonArray{request(1), request(1)}}});
        // A known glimmet listed again comes before a bad one: the repeat is what is reported.
        QJsonObject badGlimmet = glimmet("c", "Comet");
        badGlimmet.insert("builtin", "yes");
        QTest::newRow("a glimmet twice, then a bad one")
            << cataloguePush({glimmet("a", "Aurora"), glimmet("a", "Aurora"), badGlimmet});
        // Glimmet "b" has no sliders at all, yet its settings still carry a value for "s"; the
        // known "a" before it must not hide that.
        QTest::newRow("a known glimmet with a setting for no slider") << cataloguePush(
            {glimmet("a", "Aurora"),
             QJsonObject{{"id", "b"},
                         {"name", "Bloom"},
                         {"builtin", true},
                         {"settings", QJsonObject{{"styleValues", QJsonObject{{"s", 1}}}}}}});
    }

    void errorsAsWithoutMemo()
    {
        QFETCH(QByteArray, bad);
        json::SliceMemo memo;
        // Fills the memo for all three slices the rows use, so a bad line meets known items
        // whichever slice it is about. The catalogue holds "a" and "c", which makes the repeated
        // "a" in the bad row a known one.
        statePush(memberPush(members(5)), &memo);
        statePush(push({{"requests", QJsonArray{request(1)}}}), &memo);
        statePush(cataloguePush({glimmet("a", "Aurora"), glimmet("c", "Comet")}), &memo);
        const QString expected = errorOf(bad, nullptr);
        // Without this a row that parses well would pass, as both sides would be the empty text.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(errorOf(bad, &memo), expected);
        QJsonArray next = members(5);
        next[2] = member(2, QStringLiteral("After"));
        QCOMPARE(statePush(memberPush(next), &memo), statePush(memberPush(next), nullptr));
    }
};

QTEST_GUILESS_MAIN(TestSliceMemo)
#include "tst_slicememo.moc"
