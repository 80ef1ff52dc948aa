// The JSON writer against QJsonDocument: the same bytes for every kind of value, escapes and
// numbers included.

#include "kit/Link/JsonWriter.h"

#include <QJsonDocument>
#include <QTest>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

class TestJsonWriter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void writesAsQtDoes_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::newRow("null") << QJsonValue();
        QTest::newRow("true") << QJsonValue(true);
        QTest::newRow("false") << QJsonValue(false);
        QTest::newRow("integer") << QJsonValue(qint64(-9007199254740992));
        QTest::newRow("int") << QJsonValue(24817);
        QTest::newRow("integral double") << QJsonValue(3.0);
        QTest::newRow("large double") << QJsonValue(1e16);
        QTest::newRow("small double") << QJsonValue(0.000012);
        // The sum is 0.30000000000000004, which needs all 17 digits to read back as the same
        // double.
        QTest::newRow("fraction") << QJsonValue(0.1 + 0.2);
        // JSON has no spelling for infinity or NaN; Qt writes null for both, and the writer must
        // too.
        QTest::newRow("infinity") << QJsonValue(std::numeric_limits<double>::infinity());
        QTest::newRow("not a number") << QJsonValue(std::nan(""));
        QTest::newRow("empty text") << QJsonValue(QString());
        QTest::newRow("escapes") << QJsonValue(u"quote \" backslash \\ slash / \b\f\n\r\t \x01 \x1f \x7f"_s);
        QTest::newRow("non-latin") << QJsonValue(u"Küche · 台所 · \U0001F600"_s);
        // Neither half has its partner next to it, so there is no valid UTF-8 for them, and the
        // writer must substitute what Qt does.
        QTest::newRow("lone surrogates") << QJsonValue(QString(QChar(0xd800)) + u'a' + QChar(0xdc00));
        // Covers empty containers inside others, keys given out of order and keys beyond ASCII.
        QTest::newRow("nested") << QJsonValue(
            QJsonObject{{"zeta"_L1, QJsonArray{1, 2.5, u"x"_s, QJsonObject{}, QJsonArray{}}},
                        {"alpha"_L1, QJsonObject{{"é"_L1, QJsonValue()}}},
                        {u"ключ"_s, true}});
    }

    void writesAsQtDoes()
    {
        QFETCH(QJsonValue, value);
        // Qt writes only documents: the value inside an array, and the array's brackets cut off.
        const QByteArray qt = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        QByteArray written;
        kit::json::appendValue(written, value);
        // For 24817 Qt gives the seven bytes "[24817]", and the five from index 1 on are the
        // value.
        QCOMPARE(written, qt.mid(1, qt.size() - 2));
        // An object can be a document by itself, so appendObject is compared with Qt's output
        // directly, without the array around it.
        if (value.isObject()) {
            QByteArray object;
            kit::json::appendObject(object, value.toObject());
            QCOMPARE(object, QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
        }
    }
};

QTEST_GUILESS_MAIN(TestJsonWriter)
#include "tst_jsonwriter.moc"
