// Text from other computers as it is shown: never markup, isolated in its own direction, with
// no control of its own drawn or obeyed.

#include "NodeTextCases.h"
#include "ui/NodeText.h"

#include <QLabel>
#include <QTest>

using namespace apptest;

namespace {

// Where an image holds anything but its background (the top-left pixel's colour).
QRect inkBounds(const QImage& image)
{
    QRect bounds;
    const QRgb background = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

int differingPixels(const QImage& a, const QImage& b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (qGray(a.pixel(x, y)) / 16 != qGray(b.pixel(x, y)) / 16)
                ++count;
    return count;
}

}  // namespace

class NodeTextTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsAsSent_data();
    void readsAsSent();
    void emptyStaysEmpty();
    void overridesAndIsolatesDrawNothing_data();
    void overridesAndIsolatesDrawNothing();
    void plainToolTipLeavesOrdinaryTextAlone();
};

void NodeTextTest::readsAsSent_data()
{
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("visible");
    for (const HostileName& name : hostileNames())
        QTest::newRow(name.tag) << name.sent << name.visible;
    QTest::newRow("emoji") << QStringLiteral("Den \U0001F3E0") << QStringLiteral("Den \U0001F3E0");
    QTest::newRow("line separators") << QStringLiteral("a\u2028b\u2029c")
                                     << QStringLiteral("a\uFFFDb\uFFFDc");
}

void NodeTextTest::readsAsSent()
{
    QFETCH(QString, sent);
    QFETCH(QString, visible);
    const QString shown = ui::nodeText(sent);

    QLabel label;
    ui::setPlainText(&label, shown);
    QCOMPARE(label.textFormat(), Qt::PlainText);
    const QString asLabel = misreading(label.text(), false, visible);
    QVERIFY2(asLabel.isEmpty(), qPrintable(asLabel));

    const QString tip = ui::plainToolTip(shown);
    const QString asTip = misreading(renderedToolTip(tip), false, visible);
    QVERIFY2(asTip.isEmpty(), qPrintable(asTip));
}

void NodeTextTest::emptyStaysEmpty()
{
    QCOMPARE(ui::nodeText(QString()), QString());
    QCOMPARE(ui::plainToolTip(QString()), QString());
}

void NodeTextTest::overridesAndIsolatesDrawNothing_data()
{
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("drawnAs");
    QTest::newRow("override") << QStringLiteral("\u202Eevil") << QStringLiteral("evil");
    QTest::newRow("embedding") << QStringLiteral("\u202Blive\u202C") << QStringLiteral("live");
    QTest::newRow("plain") << QStringLiteral("Attic Tower") << QStringLiteral("Attic Tower");
    QTest::newRow("markup") << QStringLiteral("<b>Attic</b>") << QStringLiteral("<b>Attic</b>");
}

// The pixels the reader sees are those of the name written plainly: the override reorders
// nothing, and the isolate around it draws no box.
void NodeTextTest::overridesAndIsolatesDrawNothing()
{
    QFETCH(QString, sent);
    QFETCH(QString, drawnAs);
    QLabel shown;
    ui::setPlainText(&shown, ui::nodeText(sent));
    QLabel expected;
    expected.setTextFormat(Qt::PlainText);
    expected.setText(drawnAs);
    const QSize size(240, 30);
    shown.resize(size);
    expected.resize(size);
    const QImage a = shown.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage b = expected.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // The same ink at the same places along the line: no box, no reordering. A font that holds
    // the isolate controls may set the line a pixel lower.
    const QRect ink = inkBounds(a);
    const QRect expectedInk = inkBounds(b);
    QCOMPARE(ink.size(), expectedInk.size());
    QCOMPARE(ink.left(), expectedInk.left());
    QVERIFY(std::abs(ink.top() - expectedInk.top()) <= 1);
    QVERIFY2(differingPixels(a.copy(ink), b.copy(expectedInk)) <= ink.width() * ink.height() / 50,
             "the names draw differently");
}

void NodeTextTest::plainToolTipLeavesOrdinaryTextAlone()
{
    QCOMPARE(ui::plainToolTip(QStringLiteral("Studio Desk")), QStringLiteral("Studio Desk"));
    QCOMPARE(renderedToolTip(ui::plainToolTip(QStringLiteral("a <i>b</i> & c"))),
             QStringLiteral("a <i>b</i> & c"));
}

QTEST_MAIN(NodeTextTest)
#include "tst_nodetext.moc"
