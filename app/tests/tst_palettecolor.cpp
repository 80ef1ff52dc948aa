/*
 * Checks three conversions from tables of rows: bytes to a QColor, floating-point components to an
 * RGB8, and bytes to hex text. Each _data function fills columns that its test fetches by name and
 * compares with the result. Rows with at least three bytes also go through the RGB8 overload,
 * which must agree with the span one. Short, empty and overlong byte lists are ordinary input
 * here, not errors.
 */
#include "Glimmet/Customise/PaletteColor.h"

#include <QTest>
#include <limits>

using Bytes = QList<quint8>;
// Lets RGB8 travel in a QVariant, which a test column of that type needs.
Q_DECLARE_METATYPE(kit::RGB8)

namespace {

// The span only points into the list, so the list must outlive it and stay unchanged. The size is
// cast because braces refuse the narrowing from Qt's signed size.
std::span<const quint8> spanOf(const Bytes& bytes) { return {bytes.constData(), std::size_t(bytes.size())}; }

}  // namespace

class TestPaletteColor : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void colorOfBytes_data();
    void colorOfBytes();
    void bytesOfComponents_data();
    void bytesOfComponents();
    void hex_data();
    void hex();
};

void TestPaletteColor::colorOfBytes_data()
{
    QTest::addColumn<Bytes>("bytes");
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");
    QTest::newRow("three bytes") << Bytes{0, 128, 255} << 0 << 128 << 255;
    QTest::newRow("one byte: pure red") << Bytes{255} << 255 << 0 << 0;
    // A missing component counts as zero, so 12, 34 gives blue 0.
    QTest::newRow("two bytes") << Bytes{12, 34} << 12 << 34 << 0;
    QTest::newRow("no bytes: black") << Bytes{} << 0 << 0 << 0;
    QTest::newRow("bytes after the third ignored") << Bytes{1, 2, 3, 4, 5} << 1 << 2 << 3;
}

void TestPaletteColor::colorOfBytes()
{
    QFETCH(Bytes, bytes);
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);
    const QColor color = paletteColor(spanOf(bytes));
    QVERIFY(color.isValid());
    QCOMPARE(color.spec(), QColor::Rgb);
    QCOMPARE(color.alphaF(), 1.0f);
    // Component i is byte i / 255 exactly.
    QCOMPARE(color.redF(), float(red) / 255);
    QCOMPARE(color.greenF(), float(green) / 255);
    QCOMPARE(color.blueF(), float(blue) / 255);
    // An RGB8 needs three bytes, and indexing a shorter list would run past its end.
    if (bytes.size() >= 3)
        QCOMPARE(paletteColor(kit::RGB8{bytes[0], bytes[1], bytes[2]}), color);
}

void TestPaletteColor::bytesOfComponents_data()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::addColumn<double>("red");
    QTest::addColumn<double>("green");
    QTest::addColumn<double>("blue");
    QTest::addColumn<kit::RGB8>("bytes");
    // Scaled by 255 these are 127.5, 63.75 and 306: the half goes up to 128, the next rounds to
    // 64, and the last is held at 255.
    QTest::newRow("halves away from zero, above one counts as one")
        << 0.5 << 0.25 << 1.2 << kit::RGB8{128, 64, 255};
    QTest::newRow("below zero") << -0.1 << 0.0 << -inf << kit::RGB8{0, 0, 0};
    // NaN becomes 0 in its own component and leaves the others alone.
    QTest::newRow("not a number") << nan << 1.0 << nan << kit::RGB8{0, 255, 0};
    QTest::newRow("infinite") << inf << 0.0 << 0.0 << kit::RGB8{255, 0, 0};
    // The first comes to just under 0.5 and rounds down to 0, while 1.5 and 254.5 lie on the half
    // and go up to 2 and 255.
    QTest::newRow("just under a half step")
        << 0.5 / 255 - 1e-9 << 1.5 / 255 << 254.5 / 255 << kit::RGB8{0, 2, 255};
    QTest::newRow("every byte back from its own component")
        << 10 / 255.0 << 128 / 255.0 << 254 / 255.0 << kit::RGB8{10, 128, 254};
}

void TestPaletteColor::bytesOfComponents()
{
    QFETCH(double, red);
    QFETCH(double, green);
    QFETCH(double, blue);
    QFETCH(kit::RGB8, bytes);
    QCOMPARE(paletteBytes(red, green, blue), bytes);
}

void TestPaletteColor::hex_data()
{
    QTest::addColumn<Bytes>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("orange") << Bytes{255, 128, 0} << QStringLiteral("#FF8000");
    QTest::newRow("leading zeros") << Bytes{10, 0, 255} << QStringLiteral("#0A00FF");
    QTest::newRow("only the first three") << Bytes{1, 2, 3, 4} << QStringLiteral("#010203");
    // Two digits per byte with no padding to three: 171 is AB and 205 is CD.
    QTest::newRow("fewer bytes, shorter text") << Bytes{171, 205} << QStringLiteral("#ABCD");
    QTest::newRow("no bytes") << Bytes{} << QStringLiteral("#");
}

void TestPaletteColor::hex()
{
    QFETCH(Bytes, bytes);
    QFETCH(QString, text);
    QCOMPARE(paletteHex(spanOf(bytes)), text);
    if (bytes.size() >= 3)
        QCOMPARE(paletteHex(kit::RGB8{bytes[0], bytes[1], bytes[2]}), text);
}

// Colours and strings need no application object, so none is created.
QTEST_APPLESS_MAIN(TestPaletteColor)
#include "tst_palettecolor.moc"
