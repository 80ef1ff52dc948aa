/*
 * Tests the aurora band from the inside out: the time and shading maths, the images that the
 * OpenGL renderer makes, and the widget that decides when to draw them. The maths on the CPU is
 * the reference for the shader's pixels. Most image tests call AuroraRenderer::shared() directly,
 * with a fixed time, so their result does not hang on a clock. The widget tests put a curtain into
 * a window of its own and follow it through its frame count, its last frame and whether it is
 * ticking.
 */
#include "Aurora/AuroraCurtain.h"

#include <QApplication>
#include <QDir>
#include <QOpenGLWidget>
#include <QRegularExpression>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

// Lets the parameters travel through QVariant, which QTest::addColumn and QFETCH need in
// gpuMatchesTheMaths(). The macro has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(AuroraParameters)

namespace {

// The argument order here differs from the field order in the braces at the end. Three of the
// fields are bools, so swapping them would compile without a word.
AuroraParameters params(bool dark, bool mirrored, float seed = 0.31f, bool animated = false)
{
    const AuroraColors colors = dark
                                    ? AuroraColors::fromBytes({200, 255, 225}, {40, 255, 130}, {170, 60, 255})
                                    : AuroraColors::fromBytes({235, 25, 150}, {145, 45, 240}, {30, 115, 255});
    return AuroraParameters{colors, animated, seed, mirrored, dark};
}

// Scales the 8-bit alpha to 0..1, so 51 becomes 0.2.
float alphaAt(const QImage& image, int x, int y) { return float(qAlpha(image.pixel(x, y))) / 255.0f; }

// Keeps a picture for looking at, under the build directory. The results of mkpath() and save()
// are not checked, so a picture that cannot be written does not fail a test.
void saveShot(const QImage& image, const QString& name)
{
    const QString dir = QStringLiteral(TREVALO_BINARY_DIR "/screenshots");
    QDir().mkpath(dir);
    image.save(dir + QStringLiteral("/") + name + QStringLiteral(".png"));
}

// Column whose summed alpha is largest.
int brightestColumn(const QImage& image)
{
    int best = 0;
    // Below any real sum, so column 0 is taken even when it is fully transparent. Among equal
    // columns the leftmost wins, and a blank image gives 0.
    float bestSum = -1;
    for (int x = 0; x < image.width(); ++x) {
        float sum = 0;
        for (int y = 0; y < image.height(); ++y)
            sum += alphaAt(image, x, y);
        if (sum > bestSum) {
            bestSum = sum;
            best = x;
        }
    }
    return best;
}

// A window with a curtain inset by 10 on each side. The window owns the curtain as its parent, so
// the raw pointer is not deleted here. Neither is shown at first; showing the window shows the
// curtain with it.
struct Host {
    QWidget window;
    AuroraCurtain* curtain;
    explicit Host(QSize size = QSize(140, 34))
    {
        window.resize(size.width() + 20, size.height() + 20);
        curtain = new AuroraCurtain(&window);
        curtain->setGeometry(10, 10, size.width(), size.height());
    }
};

}  // namespace

class TestAuroraCurtain : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // When initTestCase() fails, Qt Test skips the other tests, so a machine without the needed
    // context gives this one message instead of a row of failures.
    void initTestCase()
    {
        QVERIFY2(AuroraRenderer::shared().ready(),
                 "no OpenGL 3.3 core context, or the shipped shader failed");
    }

    // Time wraps into the hour: 7200.25 is two whole hours and 0.25. 788000000.5 holds 218888
    // hours, which is 787996800 seconds, and leaves 3200.5. Negative time wraps upwards, so -1
    // becomes 3599, and values that are not finite become 0. The wrap has to happen in double:
    // near 788000000 neighbouring floats are 64 apart, so a float would lose the seconds.
    void shaderTime_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<float>("expected");
        QTest::newRow("below an hour") << 3599.5 << 3599.5f;
        QTest::newRow("exactly an hour") << 3600.0 << 0.0f;
        QTest::newRow("two hours and a quarter second") << 7200.25 << 0.25f;
        QTest::newRow("a date in 2026") << 788000000.5 << 3200.5f;
        QTest::newRow("before the reference date") << -1.0 << 3599.0f;
        QTest::newRow("not a number") << std::nan("") << 0.0f;
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 0.0f;
    }
    void shaderTime()
    {
        QFETCH(double, seconds);
        QFETCH(float, expected);
        const float t = AuroraMath::shaderTime(seconds);
        // The upper end is excluded: a full hour has to come back as 0.
        QVERIFY(t >= 0.0f && t < 3600.0f);
        QCOMPARE(t, expected);
    }

    void gpuMatchesTheMaths_data()
    {
        QTest::addColumn<AuroraParameters>("p");
        QTest::addColumn<float>("time");
        QTest::addColumn<float>("scale");
        QTest::newRow("light, hem right, still") << params(false, false) << 40.0f << 2.0f;
        QTest::newRow("light, hem left, still") << params(false, true, 0.67f) << 40.0f << 2.0f;
        QTest::newRow("dark, hem right, still") << params(true, false) << 40.0f << 2.0f;
        QTest::newRow("dark, hem left, later") << params(true, true, 0.67f) << 1234.5f << 1.0f;
        QTest::newRow("light at scale 1, late in the hour") << params(false, false) << 3599.0f << 1.0f;
    }
    void gpuMatchesTheMaths()
    {
        QFETCH(AuroraParameters, p);
        QFETCH(float, time);
        QFETCH(float, scale);
        // The band is 140 x 34 logical pixels, so scale 2 gives an image of 280 x 68.
        const QSize pixels(qRound(140 * scale), qRound(34 * scale));
        const QImage image = AuroraRenderer::shared().render(p, time, scale, pixels);
        QVERIFY(!image.isNull());
        QCOMPARE(image.size(), pixels);
        // Turns the row's name into a file name by making each run of other characters one dash:
        // "light, hem right, still" becomes light-hem-right-still.
        saveShot(image, QStringLiteral("aurora-band-%1")
                            .arg(QString::fromLatin1(QTest::currentDataTag())
                                     .replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")),
                                              QStringLiteral("-"))));
        float worst = 0;
        // Samples every third row and every fifth column. On 280 x 68 that is 23 * 56 = 1288
        // pixels, enough to cover the band without shading each one on the CPU.
        for (int y = 0; y < pixels.height(); y += 3)
            for (int x = 0; x < pixels.width(); x += 5) {
                // The half pixel puts the sample at the pixel's centre, where a fragment shader is
                // evaluated by default.
                const auto expected = AuroraMath::shade(p, time, scale, float(pixels.width()),
                                                        float(pixels.height()), x + 0.5f, y + 0.5f);
                const QRgb got = image.pixel(x, y);  // premultiplied, like the maths
                const float got4[4] = {qRed(got) / 255.0f, qGreen(got) / 255.0f, qBlue(got) / 255.0f,
                                       qAlpha(got) / 255.0f};
                for (int k = 0; k < 4; ++k)
                    worst = std::max(worst, std::fabs(got4[k] - expected[size_t(k)]));
            }
        // 0.05 is about 13 of 255 steps, which allows for rounding and for differences between
        // graphics drivers.
        QVERIFY2(worst < 0.05f, qPrintable(QStringLiteral("largest difference %1").arg(worst)));
    }

    void transparentWhereTheBandFadesOut_data()
    {
        QTest::addColumn<bool>("mirrored");
        QTest::addColumn<bool>("dark");
        QTest::newRow("hem right, light") << false << false;
        QTest::newRow("hem left, light") << true << false;
        QTest::newRow("hem right, dark") << false << true;
        QTest::newRow("hem left, dark") << true << true;
    }
    void transparentWhereTheBandFadesOut()
    {
        QFETCH(bool, mirrored);
        QFETCH(bool, dark);
        // The toolbar band of 140 x 34 at scale 2, so the pixel distances below are twice the
        // logical ones.
        const QSize pixels(280, 68);
        const QImage image = AuroraRenderer::shared().render(params(dark, mirrored), 40.0f, 2.0f, pixels);
        QVERIFY(!image.isNull());
        const int outer = mirrored ? pixels.width() - 1 : 0;  // the end away from the hem
        const int inner = mirrored ? 0 : pixels.width() - 1;  // the end at the hem
        float outerMax = 0, innerMax = 0, edgeRowsMax = 0;
        for (int y = 0; y < pixels.height(); ++y) {
            outerMax = std::max(outerMax, alphaAt(image, outer, y));
            innerMax = std::max(innerMax, alphaAt(image, inner, y));
        }
        // The top and bottom rows are checked over the full width, as the band must not end in a
        // hard line there.
        for (int x = 0; x < pixels.width(); ++x)
            edgeRowsMax =
                std::max({edgeRowsMax, alphaAt(image, x, 0), alphaAt(image, x, pixels.height() - 1)});
        QVERIFY2(outerMax <= 0.02f, qPrintable(QString::number(outerMax)));
        QVERIFY2(innerMax <= 0.05f, qPrintable(QString::number(innerMax)));
        QVERIFY2(edgeRowsMax <= 0.05f, qPrintable(QString::number(edgeRowsMax)));
        // Not blank: the hem glows, 4 logical px (8 px) plus the glow's core from the inner end.
        const int hemX = mirrored ? qRound((4 + 1.7) * 2) : pixels.width() - 1 - qRound((4 + 1.7) * 2);
        QVERIFY2(alphaAt(image, hemX, pixels.height() / 2) > 0.3f,
                 qPrintable(QString::number(alphaAt(image, hemX, 34))));
        // And the brightest column stands near the hem, not at the far end.
        const int brightest = brightestColumn(image);
        // Allows 11 pixels either way, so 257 to 279 for a hem on the right.
        QVERIFY2(std::abs(brightest - hemX) < 12, qPrintable(QString::number(brightest)));
    }

    // NaN has a row of its own because it fails every ordered comparison: a guard that only asks
    // for scale <= 0 would let it through.
    void degenerateTargetsRenderNothing_data()
    {
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<float>("scale");
        QTest::newRow("empty") << QSize(0, 0) << 2.0f;
        QTest::newRow("zero scale") << QSize(100, 30) << 0.0f;
        QTest::newRow("negative scale") << QSize(100, 30) << -1.0f;
        QTest::newRow("nan scale") << QSize(100, 30) << std::numeric_limits<float>::quiet_NaN();
    }
    void degenerateTargetsRenderNothing()
    {
        QFETCH(QSize, pixels);
        QFETCH(float, scale);
        QVERIFY(AuroraRenderer::shared().render(params(false, false), 40.0f, scale, pixels).isNull());
    }

    // The limit applies to each side by itself: 4 is too small even when the other side is long,
    // and 5 x 5 is drawn.
    void smallBandsDrawNothing_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("draws");
        QTest::newRow("4 wide") << QSize(4, 34) << false;
        QTest::newRow("4 high") << QSize(120, 4) << false;
        QTest::newRow("0 wide") << QSize(0, 34) << false;
        QTest::newRow("5 x 5") << QSize(5, 5) << true;
        QTest::newRow("toolbar size") << QSize(140, 34) << true;
    }
    void smallBandsDrawNothing()
    {
        QFETCH(QSize, size);
        QFETCH(bool, draws);
        Host host(size);
        host.curtain->setParameters(params(false, false));
        // grab() paints the widget without showing its window, so the frame is counted by the time
        // it returns.
        const QImage grabbed = host.curtain->grab().toImage();
        Q_UNUSED(grabbed);
        QCOMPARE(host.curtain->framesDrawn() > 0, draws);
        // A band that was not drawn must leave no frame behind, so the image is null exactly when
        // the count is 0.
        QCOMPARE(host.curtain->lastFrame().isNull(), !draws);
    }

    void nothingIsDrawnBeforeParameters()
    {
        Host host;
        // This does ask for a paint, so the count of 0 shows that the curtain waits for its
        // parameters.
        host.curtain->grab();
        QCOMPARE(host.curtain->framesDrawn(), 0);
    }

    void redrawsOnlyWhenParametersDiffer()
    {
        Host host;
        host.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host.window));
        host.curtain->setParameters(params(false, false));
        QTRY_VERIFY_WITH_TIMEOUT(host.curtain->framesDrawn() >= 1, 5000);
        // Paints that follow the first exposure may still be under way. They have to be over
        // before the count is taken, or they would look like redraws.
        QTest::qWait(100);
        const int settled = host.curtain->framesDrawn();
        // The values are equal but the object is new, so the comparison has to go by content.
        host.curtain->setParameters(params(false, false));
        QTest::qWait(150);
        QCOMPARE(host.curtain->framesDrawn(), settled);
        const QImage light = host.curtain->lastFrame();
        // Only the appearance changes: one redraw, with the other colour rule.
        host.curtain->setParameters(params(true, false));
        QTRY_VERIFY_WITH_TIMEOUT(host.curtain->framesDrawn() > settled, 5000);
        QVERIFY(host.curtain->lastFrame() != light);
        QVERIFY(!host.curtain->isTicking());
    }

    void stillFramesAreAlwaysTheSame()
    {
        // Two curtains, so the second picture cannot be a frame kept by the first.
        Host a, b;
        a.curtain->setParameters(params(true, true, 0.67f));
        b.curtain->setParameters(params(true, true, 0.67f));
        const QImage first = a.curtain->grab().toImage();
        // If a still frame took its time from the clock, 120 ms would be enough to make the two
        // differ.
        QTest::qWait(120);
        const QImage second = b.curtain->grab().toImage();
        QCOMPARE(first, second);
        saveShot(first, QStringLiteral("aurora-still-dark-mirrored"));
    }

    void seedsMakeBandsDiffer()
    {
        // Time, scale, size and colours are the same in both calls, which leaves the seed as the
        // only cause of a difference.
        const QImage a =
            AuroraRenderer::shared().render(params(false, false, 0.31f), 40.0f, 2.0f, QSize(280, 68));
        const QImage b =
            AuroraRenderer::shared().render(params(false, false, 0.67f), 40.0f, 2.0f, QSize(280, 68));
        QVERIFY(a != b);
    }

    void ignoresTheMouse()
    {
        Host host;
        QVERIFY(host.curtain->testAttribute(Qt::WA_TransparentForMouseEvents));
    }

    void timerFollowsTheWindow()
    {
        Host host;
        host.curtain->setParameters(params(true, false, 0.31f, true));
        QVERIFY(!host.curtain->isTicking());  // not shown yet
        host.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host.window));
        // Waited for, as showing, hiding and minimising a window may reach the curtain through
        // later events.
        QTRY_VERIFY_WITH_TIMEOUT(host.curtain->isTicking(), 5000);
        const int before = host.curtain->framesDrawn();
        // Ticking alone does not prove that anything is painted, so three more frames have to
        // arrive.
        QTRY_VERIFY_WITH_TIMEOUT(host.curtain->framesDrawn() >= before + 3, 10000);

        host.window.showMinimized();
        QTRY_VERIFY_WITH_TIMEOUT(!host.curtain->isTicking(), 5000);
        host.window.showNormal();
        QTRY_VERIFY_WITH_TIMEOUT(host.curtain->isTicking(), 5000);

        host.window.hide();
        QTRY_VERIFY_WITH_TIMEOUT(!host.curtain->isTicking(), 5000);
        const int hidden = host.curtain->framesDrawn();
        QTest::qWait(200);
        QCOMPARE(host.curtain->framesDrawn(), hidden);  // nothing drawn while hidden
        host.window.show();
        QTRY_VERIFY_WITH_TIMEOUT(host.curtain->isTicking(), 5000);

        host.curtain->hide();
        // Checked at once, without waiting: hiding the curtain itself has to stop the timer within
        // the call.
        QVERIFY(!host.curtain->isTicking());
        host.curtain->show();
        QTRY_VERIFY_WITH_TIMEOUT(host.curtain->isTicking(), 5000);

        // Still parameters stop it at once.
        host.curtain->setParameters(params(true, false, 0.31f, false));
        QVERIFY(!host.curtain->isTicking());
    }

    void timerFollowsAReparenting()
    {
        Host first, second;
        first.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&first.window));
        first.curtain->setParameters(params(false, true, 0.67f, true));
        QTRY_VERIFY_WITH_TIMEOUT(first.curtain->isTicking(), 5000);
        // Moved into a window that is not shown: it stops.
        first.curtain->setParent(&second.window);
        // setParent() hides a widget, so it has to be shown again. The second window is still
        // hidden, so the curtain is not on screen and must not tick. From here on that window owns
        // the curtain.
        first.curtain->show();
        QTRY_VERIFY_WITH_TIMEOUT(!first.curtain->isTicking(), 5000);
        second.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&second.window));
        QTRY_VERIFY_WITH_TIMEOUT(first.curtain->isTicking(), 5000);
        second.window.showMinimized();
        QTRY_VERIFY_WITH_TIMEOUT(!first.curtain->isTicking(), 5000);
    }

    void timerFollowsANewNativeWindow()
    {
        Host host;
        host.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host.window));
        host.curtain->setParameters(params(false, false, 0.31f, true));
        QTRY_VERIFY_WITH_TIMEOUT(host.curtain->isTicking(), 5000);
        // The first OpenGL widget in a shown window makes its native window anew.
        const WId before = host.window.winId();
        // The window owns this widget, so it needs no delete.
        auto* gl = new QOpenGLWidget(&host.window);
        gl->setGeometry(0, 0, 8, 8);
        gl->show();
        QTRY_VERIFY_WITH_TIMEOUT(host.window.winId() != before, 5000);
        QVERIFY(QTest::qWaitForWindowExposed(&host.window));
        // Gives late events from the change of window time to arrive, since one of them could
        // still stop the timer.
        QTest::qWait(100);
        QVERIFY(host.curtain->isTicking());
        const int frames = host.curtain->framesDrawn();
        // A timer that is running could still serve the old native window, so the frames have to
        // go on as well.
        QTRY_VERIFY_WITH_TIMEOUT(host.curtain->framesDrawn() >= frames + 3, 3000);
    }

    void failedShaderIsLoggedOnceAndDrawsNothing()
    {
        // An instance of its own, so the shared renderer that the other tests use stays as it is.
        // The expected warning is registered after this line, so the source must not be compiled
        // until ready() is called.
        AuroraRenderer broken(QByteArrayLiteral("#version 330 core\nvoid main() { this is not glsl; }\n"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                               "^The aurora curtain shader did not compile: \\S.*")));
        // The one announced warning is let through, and any further one fails the test. As
        // ignoreMessage() also fails if its message does not come, the line has to be logged
        // exactly once. The \S in its pattern asks for a reason after the colon.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        QVERIFY(!broken.ready());
        QVERIFY(broken.render(params(false, false), 40.0f, 2.0f, QSize(100, 30)).isNull());
        QVERIFY(!broken.ready());  // no second line
    }
};

QTEST_MAIN(TestAuroraCurtain)
#include "tst_auroracurtain.moc"
