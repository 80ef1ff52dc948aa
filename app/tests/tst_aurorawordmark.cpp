/*
 * Checks the wordmark's colours, motion, geometry and drawing, and the parsers behind the
 * reduce-motion answer. Most checks set up a wordmark through its chip, curtain width, running
 * flag and inherited palette, then read the result back from the parameters of its two bands.
 * Those that depend on motion set an environment variable first, which is shared by the whole
 * process and so has to be put back after each row. Only the motion and drawing checks show a
 * window and wait for it to be exposed, since ticking and drawn frames are observed there.
 */
#include "Appearance.h"
#include "Aurora/AuroraWordmark.h"
#include "L10n.h"
#include "ReduceMotion.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <cmath>

using kit::StatusChip;
using Kind = kit::StatusChip::Kind;
// Lets a chip travel through a QVariant, which is how QtTest stores the cells of a data table.
Q_DECLARE_METATYPE(kit::StatusChip)
using Bytes = std::array<int, 3>;
// The alias is needed here: the comma in std::array<int, 3> would split the macro's single
// argument in two.
Q_DECLARE_METATYPE(Bytes)

namespace {

// The palette is set on the host, not on the wordmark, so the wordmark has to pick it up by
// inheritance. Light means the application's palette as it stands, so the light rows hold only
// while that palette is light.
void setAppearance(QWidget& w, bool dark)
{
    w.setPalette(dark ? Appearance::darkPalette() : QApplication::palette());
}

// For looking at by eye: the results of mkpath and save are ignored, so a picture that cannot be
// written fails no test.
void saveShot(QWidget* w, const QString& name)
{
    const QString dir = QStringLiteral(TREVALO_BINARY_DIR "/screenshots");
    QDir().mkpath(dir);
    w->grab().save(dir + QStringLiteral("/") + name + QStringLiteral(".png"));
}

// Sets the variable for one scope and restores it in the destructor, so a failed check that
// returns early still cleans up. Tests declare it before their window, so it outlives the widgets
// that may consult it.
struct ReduceMotionOverride {
    QByteArray before;
    // Needed beside the old value because qgetenv gives an empty array both for an unset variable
    // and for one set to nothing.
    bool had;
    explicit ReduceMotionOverride(const char* value)
        : before(qgetenv("TREVALO_REDUCE_MOTION")), had(qEnvironmentVariableIsSet("TREVALO_REDUCE_MOTION"))
    {
        qputenv("TREVALO_REDUCE_MOTION", value);
    }
    ~ReduceMotionOverride()
    {
        if (had)
            qputenv("TREVALO_REDUCE_MOTION", before);
        else
            qunsetenv("TREVALO_REDUCE_MOTION");
    }
};

}  // namespace

// QtTest runs each slot as a test and calls it once for each row of the slot with the same name
// plus _data. The names and types in QFETCH must match the columns added there, or the row fails.
class TestAuroraWordmark : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Has to come before every test, as the accessible name is looked up through L10n.
    void initTestCase() { L10n::install(*QCoreApplication::instance()); }

    void palette_data()
    {
        QTest::addColumn<StatusChip>("chip");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<Bytes>("glow");
        QTest::addColumn<Bytes>("base");
        QTest::addColumn<Bytes>("crown");
        struct Group {
            const char* name;
            QList<StatusChip> chips;
            Bytes darkGlow, darkBase, darkCrown, lightGlow, lightBase, lightCrown;
        };
        // Filled by position: three triples for dark, then three for light, each in the order
        // glow, base, crown. Swapping two triples still compiles. The chips of a group must all
        // give the same colours, and each chip makes two rows, so these ten chips give twenty.
        const Group groups[] = {
            {"sharing",
             {StatusChip::sharing(2, 3, false), StatusChip::sharing(0, 0, true)},
             {200, 255, 225},
             {40, 255, 130},
             {170, 60, 255},
             {235, 25, 150},
             {145, 45, 240},
             {30, 115, 255}},
            {"quiet",
             {StatusChip::of(Kind::hidden), StatusChip::of(Kind::waitingForApproval),
              StatusChip::of(Kind::onlyThisMac)},
             {215, 240, 255},
             {50, 200, 255},
             {110, 80, 255},
             {0, 125, 255},
             {0, 185, 215},
             {105, 70, 245}},
            {"held",
             {StatusChip::of(Kind::paused), StatusChip::of(Kind::inputUnavailable),
              StatusChip::of(Kind::controlOnly)},
             {255, 235, 200},
             {255, 150, 40},
             {220, 30, 120},
             {255, 95, 60},
             {245, 55, 140},
             {150, 50, 215}},
            {"failed",
             {StatusChip::of(Kind::unavailable), StatusChip::of(Kind::couldNotStart)},
             {255, 215, 205},
             {255, 60, 50},
             {190, 40, 160},
             {235, 25, 45},
             {215, 20, 110},
             {125, 30, 185}},
        };
        for (const Group& g : groups)
            for (const StatusChip& chip : g.chips) {
                QTest::addRow("%s kind %d dark", g.name, int(chip.kind))
                    << chip << true << g.darkGlow << g.darkBase << g.darkCrown;
                QTest::addRow("%s kind %d light", g.name, int(chip.kind))
                    << chip << false << g.lightGlow << g.lightBase << g.lightCrown;
            }
    }
    void palette()
    {
        QFETCH(StatusChip, chip);
        QFETCH(bool, dark);
        QFETCH(Bytes, glow);
        QFETCH(Bytes, base);
        QFETCH(Bytes, crown);
        QCOMPARE(AuroraWordmark::palette(chip, dark), AuroraColors::fromBytes(glow, base, crown));
        // And the bands of a wordmark in that appearance get exactly it.
        QWidget host;
        setAppearance(host, dark);
        // Declared after its parent so that it is destroyed first and leaves the parent's child
        // list; in the other order the host would delete an object on the stack.
        AuroraWordmark w(&host);
        w.setChip(chip);
        QCOMPARE(w.leftBand()->parameters().colors, AuroraColors::fromBytes(glow, base, crown));
        QCOMPARE(w.rightBand()->parameters().colors, AuroraColors::fromBytes(glow, base, crown));
        QCOMPARE(w.leftBand()->parameters().dark, dark);
    }

    // The table test builds its expected colours with fromBytes, so an error in that scaling could
    // cancel out. Here the division is written out: the green of the held group's dark glow is
    // 235, so glow[1] must be 235 / 255.
    void pausedDarkPaletteValues()
    {
        const AuroraColors c = AuroraWordmark::palette(StatusChip::of(Kind::paused), true);
        QCOMPARE(c.glow[1], 235.0f / 255.0f);
        QCOMPARE(c.base[1], 150.0f / 255.0f);
        QCOMPARE(c.crown[2], 120.0f / 255.0f);
    }

    void animatedRule_data()
    {
        QTest::addColumn<bool>("running");
        QTest::addColumn<QByteArray>("reduceMotion");
        QTest::addColumn<bool>("animated");
        QTest::newRow("running, motion allowed") << true << QByteArray("0") << true;
        QTest::newRow("running, reduce motion") << true << QByteArray("1") << false;
        QTest::newRow("not running, motion allowed") << false << QByteArray("0") << false;
        QTest::newRow("not running, reduce motion") << false << QByteArray("1") << false;
    }
    void animatedRule()
    {
        QFETCH(bool, running);
        QFETCH(QByteArray, reduceMotion);
        QFETCH(bool, animated);
        ReduceMotionOverride env(reduceMotion.constData());
        QWidget window;
        setAppearance(window, false);
        window.resize(400, 60);
        auto* w = new AuroraWordmark(&window);
        w->setCurtainWidth(60);
        // The counts here are 2 and 3, while the palette compared at the end is that of a chip
        // with 0 and 0: the counts must not affect the colours.
        w->setChip(StatusChip::sharing(2, 3, false));
        w->setRunning(running);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(w->isAnimated(), animated);
        QCOMPARE(w->leftBand()->parameters().animated, animated);
        QCOMPARE(w->rightBand()->parameters().animated, animated);
        // Ticking may begin a little after the window is exposed, so it is polled for up to five
        // seconds. The still case is checked once, straight away.
        if (animated)
            QTRY_VERIFY_WITH_TIMEOUT(w->leftBand()->isTicking() && w->rightBand()->isTicking(), 5000);
        else
            QVERIFY(!w->leftBand()->isTicking() && !w->rightBand()->isTicking());
        // Whatever the motion, the sharing palette colours the bands.
        QCOMPARE(w->leftBand()->parameters().colors,
                 AuroraWordmark::palette(StatusChip::sharing(0, 0, false), false));
    }

    // The rows go on, off, on within one process, so an answer remembered from the first call
    // would fail the second row. The last row requires surrounding spaces to be ignored.
    void reduceMotionOverride_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("1") << QByteArray("1") << true;
        QTest::newRow("0") << QByteArray("0") << false;
        QTest::newRow("1 with spaces") << QByteArray(" 1 ") << true;
    }
    void reduceMotionOverride()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, enabled);
        ReduceMotionOverride env(value.constData());
        QCOMPARE(ReduceMotion::enabled(), enabled);
    }

    // The answer is about reducing motion, so it is the reverse of the setting: animations false
    // gives 1, true gives 0. Anything that is neither gives -1, which keeps "no answer" apart from
    // "motion allowed".
    void desktopAnswers_data()
    {
        QTest::addColumn<QByteArray>("gsettings");
        QTest::addColumn<int>("expected");
        QTest::newRow("animations off") << QByteArray("false\n") << 1;
        QTest::newRow("animations on") << QByteArray("true\n") << 0;
        QTest::newRow("no such key") << QByteArray("No such key “enable-animations”\n") << -1;
        QTest::newRow("empty") << QByteArray() << -1;
    }
    void desktopAnswers()
    {
        QFETCH(QByteArray, gsettings);
        QFETCH(int, expected);
        QCOMPARE(ReduceMotion::parseGsettingsAnswer(gsettings.constData()), expected);
    }

    // Same three results as for gsettings. The key must match as a whole, spaces around key and
    // value are dropped, and 0 counts as false. The last row has no [Settings] line and still
    // expects an answer, so the section header is not required.
    void gtkSettingsFile_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("expected");
        QTest::newRow("off") << QByteArray("[Settings]\ngtk-enable-animations=false\n") << 1;
        QTest::newRow("off as 0 with spaces") << QByteArray("[Settings]\n gtk-enable-animations = 0\n") << 1;
        QTest::newRow("on") << QByteArray("[Settings]\ngtk-enable-animations=true\n") << 0;
        QTest::newRow("absent") << QByteArray("[Settings]\ngtk-theme-name=Adwaita\n") << -1;
        QTest::newRow("similar key") << QByteArray("gtk-enable-animations-x=false\n") << -1;
        QTest::newRow("last one counts")
            << QByteArray("gtk-enable-animations=false\ngtk-enable-animations=true\n") << 0;
    }
    void gtkSettingsFile()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, expected);
        QCOMPARE(ReduceMotion::parseGtkSettings(file.constData()), expected);
    }

    void bandsFaceTheName()
    {
        AuroraWordmark w;
        w.setChip(StatusChip::of(Kind::paused));
        const auto& left = w.leftBand()->parameters();
        const auto& right = w.rightBand()->parameters();
        QCOMPARE(left.seed, 0.31f);
        QCOMPARE(right.seed, 0.67f);
        QVERIFY(!left.mirrored);  // hem at its right end, next to the name
        QVERIFY(right.mirrored);  // hem at its left end
        QCOMPARE(left.colors, right.colors);
    }

    // Unusable widths must collapse the bands to 0 and leave the bare 98 by 34 name.
    void geometry_data()
    {
        QTest::addColumn<double>("curtainWidth");
        QTest::addColumn<int>("band");
        QTest::newRow("50") << 50.0 << 50;
        QTest::newRow("120") << 120.0 << 120;
        QTest::newRow("zero") << 0.0 << 0;
        QTest::newRow("negative") << -30.0 << 0;
        // NaN compares false with everything, so a clamp that only tests for "less than zero"
        // would let it through to the conversion to int.
        QTest::newRow("not a number") << std::nan("") << 0;
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 0;
        // Each band is rounded before the sum: 40.5 becomes 41, the total is 98 + 82 = 180, and
        // the right band starts at 41 + 98 = 139.
        QTest::newRow("fraction rounds") << 40.5 << 41;
    }
    void geometry()
    {
        QFETCH(double, curtainWidth);
        QFETCH(int, band);
        AuroraWordmark w;
        w.setCurtainWidth(curtainWidth);
        // No layout or show comes between, so the widget must already have its hinted size once
        // the width is set. The three rectangles below then tile it without gap or overlap.
        QCOMPARE(w.sizeHint(), QSize(98 + 2 * band, 34));
        QCOMPARE(w.size(), QSize(98 + 2 * band, 34));
        QCOMPARE(w.nameFrame(), QRect(band, 0, 98, 34));
        QCOMPARE(w.leftBand()->geometry(), QRect(0, 0, band, 34));
        QCOMPARE(w.rightBand()->geometry(), QRect(band + 98, 0, band, 34));
    }

    void gradientMiddleStop_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<double>("r");
        QTest::addColumn<double>("g");
        QTest::addColumn<double>("b");
        // Light sharing: m = (0.411, 0.273, 0.962), mid = ink + (m - ink) × 0.45.
        QTest::newRow("light sharing") << false << 0.245 << 0.183 << 0.499;
        // The figures fit m lying 35% of the way from base to crown. In red, base 40 / 255 = 0.157
        // and crown 170 / 255 = 0.667 give m = 0.335, and 0.95 + (0.335 - 0.95) × 0.45 = 0.673.
        QTest::newRow("dark sharing") << true << 0.6735 << 0.8521 << 0.8401;
    }
    void gradientMiddleStop()
    {
        QFETCH(bool, dark);
        QFETCH(double, r);
        QFETCH(double, g);
        QFETCH(double, b);
        const QColor mid = AuroraWordmark::gradientMiddle(
            AuroraWordmark::palette(StatusChip::sharing(1, 1, false), dark), dark);
        // The tolerance absorbs the rounding of the expected figures yet stays below one byte
        // step, 1 / 255 or about 0.0039.
        QVERIFY2(std::fabs(mid.redF() - r) < 0.003, qPrintable(QString::number(mid.redF())));
        QVERIFY2(std::fabs(mid.greenF() - g) < 0.003, qPrintable(QString::number(mid.greenF())));
        QVERIFY2(std::fabs(mid.blueF() - b) < 0.003, qPrintable(QString::number(mid.blueF())));
    }

    // The middle stops above are mixed from these inks, so a change here moves those expected
    // values too.
    void inkColours()
    {
        QCOMPARE(AuroraWordmark::ink(true), QColor::fromRgbF(0.95f, 0.95f, 0.97f));
        QCOMPARE(AuroraWordmark::ink(false), QColor::fromRgbF(0.11f, 0.11f, 0.12f));
    }

    void decorativeAndNamed()
    {
        AuroraWordmark w;
        QCOMPARE(w.accessibleName(), L10n::text(u"app.name"));
        QCOMPARE(w.accessibleName(), QStringLiteral("Trevalo"));
        QVERIFY(w.testAttribute(Qt::WA_TransparentForMouseEvents));
        QVERIFY(w.leftBand()->testAttribute(Qt::WA_TransparentForMouseEvents));
        QVERIFY(w.rightBand()->testAttribute(Qt::WA_TransparentForMouseEvents));
    }

    void followsTheAppearance()
    {
        QWidget host;
        setAppearance(host, false);
        AuroraWordmark w(&host);
        w.setChip(StatusChip::of(Kind::unavailable));
        QVERIFY(!w.leftBand()->parameters().dark);
        // The wordmark already exists and no event loop runs before the next check, so the new
        // palette must reach the bands within this call.
        setAppearance(host, true);
        QVERIFY(w.leftBand()->parameters().dark);
        QCOMPARE(w.leftBand()->parameters().colors,
                 AuroraWordmark::palette(StatusChip::of(Kind::unavailable), true));
    }

    void drawsTheNameAndTheBands_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<StatusChip>("chip");
        QTest::newRow("light sharing") << false << StatusChip::sharing(2, 3, false);
        QTest::newRow("dark sharing") << true << StatusChip::sharing(2, 3, false);
        QTest::newRow("dark paused") << true << StatusChip::of(Kind::paused);
        QTest::newRow("light unavailable") << false << StatusChip::of(Kind::unavailable);
    }
    void drawsTheNameAndTheBands()
    {
        QFETCH(bool, dark);
        QFETCH(StatusChip, chip);
        // Reduced motion holds the bands still although the wordmark is running; they must draw at
        // least one frame all the same.
        ReduceMotionOverride env("1");
        QWidget window;
        setAppearance(window, dark);
        window.setAutoFillBackground(true);
        auto* w = new AuroraWordmark(&window);
        w->setCurtainWidth(90);
        w->setChip(chip);
        w->setRunning(true);
        w->move(10, 10);
        // With 90 for each band the wordmark is 278 wide, so the window is 298 by 54, a margin of
        // 10 on every side.
        window.resize(w->width() + 20, 54);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Grabbed from the wordmark, not the window, so pixel positions match nameFrame without
        // the offset of 10.
        const QImage image = w->grab().toImage();
        saveShot(&window, QStringLiteral("wordmark-%1")
                              .arg(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-')));
        // The name: pixels in the middle frame that differ from the window colour.
        const QColor background = window.palette().color(QPalette::Window);
        // The frame spans x 90 to 187, as right() is inclusive. Leaving out 20 columns at each
        // end, next to the bands, scans 110 to 167, which is 58 × 34 = 1972 pixels, of which more
        // than 50 must differ.
        int nameInk = 0;
        const QRect frame = w->nameFrame();
        for (int y = frame.top(); y <= frame.bottom(); ++y)
            for (int x = frame.left() + 20; x <= frame.right() - 20; ++x)
                if (image.pixelColor(x, y).rgb() != background.rgb())
                    ++nameInk;
        QVERIFY2(nameInk > 50, qPrintable(QString::number(nameInk)));
        QVERIFY(w->leftBand()->framesDrawn() > 0);
        QVERIFY(w->rightBand()->framesDrawn() > 0);
    }
};

// Supplies the main function and the QApplication that the widgets and palettes need. The include
// after it is required because a Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestAuroraWordmark)
#include "tst_aurorawordmark.moc"
