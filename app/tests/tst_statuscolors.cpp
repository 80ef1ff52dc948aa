/*
 * Checks the four adaptive status colours and the palette logic that picks between their light and
 * dark values. Data rows carry pointers to the StatusColors accessors, so one test body serves all
 * four. Some tests read the light and dark values directly, while others put a palette on a widget
 * and check which value resolve returns. The accessors must also keep returning the same object,
 * so that a palette change alters only the choice and not the colour pair.
 */
#include "Appearance.h"
#include "StatusCard/StatusColors.h"

#include <QApplication>
#include <QPalette>
#include <QTest>
#include <QWidget>

using Member = const AdaptiveColor& (*)();
// Lets an accessor pointer be a test data column; the colour itself is fetched when the test body
// calls it.
Q_DECLARE_METATYPE(Member)

namespace {

// Takes fractions because values such as 0.62 fall between byte steps (0.62 * 255 is 158.1). Alpha
// is fixed at fully opaque.
QColor srgb(double r, double g, double b) { return QColor::fromRgbF(float(r), float(g), float(b), 1.0f); }

// Sets just the window and its text, in all colour groups; the other roles keep their defaults.
QPalette paletteWithWindow(const QColor& window, const QColor& text)
{
    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    return p;
}

}  // namespace

class TestStatusColors : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fixedValues_data()
    {
        QTest::addColumn<Member>("member");
        QTest::addColumn<QColor>("light");
        QTest::addColumn<QColor>("dark");  // invalid: our own dark value, only checked to differ
        QTest::newRow("warning") << Member(&StatusColors::warning) << srgb(0.62, 0.36, 0.00)
                                 << srgb(1.00, 0.72, 0.27);
        QTest::newRow("success") << Member(&StatusColors::success) << srgb(0.14, 0.42, 0.24) << QColor();
        QTest::newRow("error") << Member(&StatusColors::error) << srgb(0.67, 0.15, 0.20) << QColor();
        QTest::newRow("info") << Member(&StatusColors::info) << srgb(0.13, 0.34, 0.64) << QColor();
    }
    // Calls resolve with a plain bool, so the stored pair is checked without any widget or
    // palette.
    void fixedValues()
    {
        QFETCH(Member, member);
        QFETCH(QColor, light);
        QFETCH(QColor, dark);
        const AdaptiveColor& c = member();
        QCOMPARE(c.light, light);
        // Both values must be opaque, otherwise the colour seen would depend on what lies behind
        // it.
        QCOMPARE(c.light.alphaF(), 1.0f);
        QCOMPARE(c.dark.alphaF(), 1.0f);
        QCOMPARE(c.resolve(false), light);
        if (dark.isValid())
            QCOMPARE(c.dark, dark);
        // A dark value that is the light one would be unreadable on a dark window.
        QVERIFY(c.dark != c.light);
        // Lightness is the mean of the largest and smallest channel. For warning that is 0.31 in
        // light and about 0.64 in dark, so the dark value passes.
        QVERIFY(c.dark.lightnessF() > c.light.lightnessF());
        QCOMPARE(c.resolve(true), c.dark);
    }

    void resolvesByTheWidgetsPalette_data()
    {
        QTest::addColumn<Member>("member");
        QTest::addColumn<QColor>("window");
        QTest::addColumn<bool>("dark");
        // The grays 140 and 110 hold the switch from light to dark to the range between them. The
        // blue has one stronger channel (60) yet must still count as dark.
        const QColor lightWindow(236, 236, 236), darkWindow(30, 30, 30), midLight(140, 140, 140),
            midDark(110, 110, 110), darkBlue(10, 20, 60);
        // Four colours times five windows give 20 rows; the colour name in the row title shows
        // which one failed.
        for (auto [name, m] : {std::pair{"warning", Member(&StatusColors::warning)},
                               std::pair{"success", Member(&StatusColors::success)},
                               std::pair{"error", Member(&StatusColors::error)},
                               std::pair{"info", Member(&StatusColors::info)}}) {
            QTest::addRow("%s light window", name) << m << lightWindow << false;
            QTest::addRow("%s dark window", name) << m << darkWindow << true;
            QTest::addRow("%s mid-light window", name) << m << midLight << false;
            QTest::addRow("%s mid-dark window", name) << m << midDark << true;
            QTest::addRow("%s dark coloured window", name) << m << darkBlue << true;
        }
    }
    void resolvesByTheWidgetsPalette()
    {
        QFETCH(Member, member);
        QFETCH(QColor, window);
        QFETCH(bool, dark);
        QWidget w;
        w.setPalette(paletteWithWindow(window, dark ? Qt::white : Qt::black));
        // Checked before the colour, so a wrong light or dark decision is reported as such and not
        // as a colour mismatch.
        QCOMPARE(Appearance::isDark(&w), dark);
        QCOMPARE(member().resolve(&w), dark ? member().dark : member().light);
    }

    void followsAPaletteChangeWithoutRebuilding()
    {
        QWidget w;
        // Keeps the address from before any palette is set, for the identity check at the end.
        const AdaptiveColor* before = &StatusColors::error();
        w.setPalette(paletteWithWindow(QColor(250, 250, 250), Qt::black));
        const QColor lightValue = StatusColors::error().resolve(&w);
        w.setPalette(paletteWithWindow(QColor(20, 20, 20), Qt::white));
        const QColor darkValue = StatusColors::error().resolve(&w);
        QCOMPARE(lightValue, StatusColors::error().light);
        QCOMPARE(darkValue, StatusColors::error().dark);
        QCOMPARE(&StatusColors::error(), before);  // the same object: nothing was rebuilt
    }

    void membersAreBuiltOnceAndKeptApart()
    {
        QCOMPARE(&StatusColors::warning(), &StatusColors::warning());
        QCOMPARE(&StatusColors::info(), &StatusColors::info());
        // A set of addresses, not of colours: two accessors returning one object would shrink it
        // below 4.
        const QSet<const AdaptiveColor*> all = {&StatusColors::warning(), &StatusColors::success(),
                                                &StatusColors::error(), &StatusColors::info()};
        QCOMPARE(all.size(), 4);
    }

    void childWidgetsInheritTheAppearance()
    {
        QWidget parent;
        parent.setPalette(paletteWithWindow(QColor(25, 25, 25), Qt::white));
        // The child gets no palette of its own and must take the parent's. Being declared later it
        // is destroyed first, and so leaves the parent before the parent deletes its children.
        QWidget child(&parent);
        QVERIFY(Appearance::isDark(&child));
        QCOMPARE(StatusColors::success().resolve(&child), StatusColors::success().dark);
    }

    void secondaryIsAFadedPrimary()
    {
        QWidget w;
        w.setPalette(paletteWithWindow(QColor(250, 250, 250), QColor(10, 10, 10)));
        QCOMPARE(Appearance::primary(&w), QColor(10, 10, 10));
        // rgb() leaves the alpha out, so this compares the hue alone; the fading is checked next.
        QCOMPARE(Appearance::secondary(&w).rgb(), QColor(10, 10, 10).rgb());
        QVERIFY(Appearance::secondary(&w).alphaF() < 1.0f && Appearance::secondary(&w).alphaF() > 0.3f);
    }
};

// The tests create widgets, which need the application object this macro sets up.
QTEST_MAIN(TestStatusColors)
#include "tst_statuscolors.moc"
