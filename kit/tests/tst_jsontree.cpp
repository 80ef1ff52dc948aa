/*
 * Compares the JSON reader json::Tree with QJsonDocument, which serves as the reference. Accepted
 * texts are parsed by both, and each result is flattened by shapeOf into one text, so that a
 * single comparison covers types, numbers, strings and member order. A second table lists texts
 * the reader must decline, whether they are invalid or merely left to Qt. The last test walks one
 * tree by key and index and fixes what a failed lookup or a wrong type gives.
 */
#include "kit/Link/JsonTree.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <cmath>

using namespace kit;

namespace {

// Everything a decoder can read of a value, spelled out: types, numbers to the last bit
// (and the sign of zero), strings by code unit, members in the order they are visited.
QString shapeOf(const json::Value& v)
{
    if (v.isUndefined())
        return QStringLiteral("undefined");
    if (v.isNull())
        return QStringLiteral("null");
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (v.isDouble()) {
        // Seventeen significant digits tell any two finite doubles apart, so a rounding difference
        // in the last bit shows up in the text.
        const double d = v.toDouble();
        return QString::number(d, 'g', 17) + (std::signbit(d) ? QStringLiteral("(neg)") : QString());
    }
    if (v.isString()) {
        QString out = QStringLiteral("\"");
        for (const QChar c : v.toString())
            out += c.unicode() >= 0x20 && c.unicode() < 0x7F
                       ? QString(c)
                       : QStringLiteral("\\u%1").arg(c.unicode(), 4, 16);
        return out + QLatin1Char('"');
    }
    if (v.isArray()) {
        const json::Array a = v.toArray();
        QStringList items;
        for (qsizetype i = 0; i < a.size(); ++i)
            items << shapeOf(a.at(i));
        return QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    // Whatever matched no earlier check is taken for an object, so a new kind of value needs its
    // own branch above.
    QStringList members;
    for (const auto& [key, value] : v.toObject().members())
        members << QLatin1Char('"') + key + QStringLiteral("\":") + shapeOf(value);
    return QLatin1Char('{') + members.join(QLatin1Char(',')) + QLatin1Char('}');
}

// Qt's parsed object is wrapped in a json::Tree so that the same shapeOf describes both sides. A
// text Qt refuses yields "error: ...", which no shape equals, so the comparison fails with Qt's
// reason in the message. Texts passed here need an object at the top, since doc.object() is empty
// for an array.
QString qtShapeOf(const QByteArray& text)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        return QStringLiteral("error: ") + error.errorString();
    return shapeOf(json::Tree(doc.object()).root());
}

}  // namespace

class TestJsonTree : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsAsQtDoes_data();
    void readsAsQtDoes();
    void leavesTheRestToQt_data();
    void leavesTheRestToQt();
    void readsValuesByKeyAndIndex();
};

void TestJsonTree::readsAsQtDoes_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("empty object") << QByteArray("{}");
    QTest::newRow("spaces around everything") << QByteArray(" \t\r\n{ \"a\" : [ 1 , 2 ] , \"b\" : { } }\n ");
    QTest::newRow("literals") << QByteArray(R"({"t":true,"f":false,"n":null})");
    // c is 2^53 + 1, which a double cannot hold, and d does not fit in 64 bits: both must round as
    // Qt rounds them.
    QTest::newRow("integers") << QByteArray(
        R"({"a":0,"b":-5,"c":9007199254740993,"d":123456789012345678901234})");
    // e is the largest finite double, the upper edge of what may be accepted.
    QTest::newRow("fractions and exponents")
        << QByteArray(R"({"a":0.1,"b":-2.5e-3,"c":1E+2,"d":0e7,"e":1.7976931348623157e308})");
    QTest::newRow("escapes") << QByteArray(R"({"a":"q\"b\\s\/b\bf\fn\nr\rt\t"})");
    QTest::newRow("unicode escapes") << QByteArray(R"({"a":"\u00e9\u4e2d\ud83d\ude00 end"})");
    // é, 中 and the emoji again, now as raw sequences of two, three and four bytes. A raw string
    // literal would leave the \x escapes undone.
    QTest::newRow("utf-8 text") << QByteArray("{\"a\":\"caf\xc3\xa9 \xe4\xb8\xad \xf0\x9f\x98\x80\"}");
    QTest::newRow("members in key order") << QByteArray(R"({"zeta":1,"alpha":2,"Mid":3,"a":4})");
    // The later value wins even when its type differs: a ends as {"x":4} and b as 3.
    QTest::newRow("the last of equal keys") << QByteArray(R"({"b":1,"a":2,"b":3,"a":{"x":4}})");
    QTest::newRow("nested arrays") << QByteArray(R"({"a":[[],[[1]],[{"b":[null]}]]})");
}

// Whatever the reader takes, it reads as QJsonDocument does.
void TestJsonTree::readsAsQtDoes()
{
    QFETCH(QByteArray, text);
    const auto tree = json::Tree::read(text);
    // Stops the test here if the text was declined, before the tree is dereferenced.
    QVERIFY(tree);
    QCOMPARE(shapeOf(tree->root()), qtShapeOf(text));
}

void TestJsonTree::leavesTheRestToQt_data()
{
    QTest::addColumn<QByteArray>("text");
    // Texts Qt refuses.
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("garbage after the object") << QByteArray("{}x");
    QTest::newRow("unterminated string") << QByteArray(R"({"a":"b)");
    QTest::newRow("missing value") << QByteArray(R"({"a":})");
    QTest::newRow("trailing comma") << QByteArray(R"({"a":1,})");
    QTest::newRow("leading zero") << QByteArray(R"({"a":01})");
    QTest::newRow("plus sign") << QByteArray(R"({"a":+1})");
    QTest::newRow("number too large") << QByteArray(R"({"a":1e400})");
    QTest::newRow("number too small") << QByteArray(R"({"a":1e-400})");
    QTest::newRow("invalid utf-8") << QByteArray("{\"a\":\"\xff\"}");
    // C0 AF is a two-byte spelling of "/", which UTF-8 forbids because one byte is enough.
    QTest::newRow("overlong utf-8") << QByteArray("{\"a\":\"\xc0\xaf\"}");
    // The first two bytes of a three-byte character. A reader that trusted the lead byte would
    // swallow the closing quote as the third.
    QTest::newRow("cut utf-8") << QByteArray("{\"a\":\"\xe4\xb8\"}");
    QTest::newRow("bad literal") << QByteArray(R"({"a":tru})");
    // Texts Qt reads in ways of its own: it is the one to read them.
    QTest::newRow("an array at the top") << QByteArray("[1]");
    QTest::newRow("negative zero") << QByteArray(R"({"a":-0})");
    QTest::newRow("bare fraction") << QByteArray(R"({"a":.5})");
    QTest::newRow("point without digits") << QByteArray(R"({"a":1.})");
    QTest::newRow("lone surrogate") << QByteArray(R"({"a":"\ud800"})");
    QTest::newRow("unknown escape") << QByteArray(R"({"a":"\x"})");
    QTest::newRow("raw control character") << QByteArray("{\"a\":\"x\ty\"}");
    QTest::newRow("escaped key") << QByteArray(R"({"\u0061":1})");
    QTest::newRow("non-ASCII key") << QByteArray("{\"\xc3\xa9\":1}");
    // Below the smallest normal double, about 2.2e-308, but not yet zero.
    QTest::newRow("subnormal number") << QByteArray(R"({"a":1e-310})");
    // A hundred objects inside one another: valid JSON, but deeper than the reader goes.
    QTest::newRow("very deep") << QByteArray(QByteArray(R"({"a":)").repeated(100) + "1"
                                             + QByteArray("}").repeated(100));
}

void TestJsonTree::leavesTheRestToQt()
{
    QFETCH(QByteArray, text);
    QVERIFY(!json::Tree::read(text));
}

void TestJsonTree::readsValuesByKeyAndIndex()
{
    const auto tree = json::Tree::read(R"({"list":[10,"x",{"k":true}],"name":"n"})");
    QVERIFY(tree);
    const json::Object root = tree->root().toObject();
    QCOMPARE(root.value(QLatin1StringView("name")).toString(), QStringLiteral("n"));
    // One letter short and, below, one letter long: keys must match whole, not by prefix.
    QVERIFY(root.value(QLatin1StringView("nam")).isUndefined());
    QVERIFY(root.value(QLatin1StringView("names")).isUndefined());
    const json::Array list = root.value(QLatin1StringView("list")).toArray();
    QCOMPARE(list.size(), 3);
    QCOMPARE(list.at(0).toDouble(), 10.0);
    QVERIFY(list.at(2).toObject().value(QLatin1StringView("k")).toBool());
    // The index just past the end and a negative one give undefined, so a decoder can probe
    // without checking the size first.
    QVERIFY(list.at(3).isUndefined());
    QVERIFY(list.at(-1).isUndefined());
    // A value of another type reads as nothing, as Qt's do.
    QVERIFY(list.at(1).toObject().value(QLatin1StringView("k")).isUndefined());
    QCOMPARE(list.at(0).toArray().size(), 0);
    QCOMPARE(list.at(0).toString(), QString());
}

QTEST_GUILESS_MAIN(TestJsonTree)
#include "tst_jsontree.moc"
