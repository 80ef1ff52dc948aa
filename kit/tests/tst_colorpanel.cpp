/*
 * Tests the colour panel's logic without an application object: the rule that tells a user's pick
 * from the echo of a shown colour, and the geometry that puts the dialog beside a window. Both are
 * table driven: a _data function fills the rows and the slot named without that suffix runs once
 * per row. A sync row is a script played in order against one ColorPanelSync, so each answer
 * depends on the steps before it. A placement row is a single call whose rectangle is checked for
 * position, size and containment.
 */
#include "kit/Glimmets/ColorPanelPlacement.h"
#include "kit/Glimmets/ColorPanelSync.h"

#include <QTest>

using namespace kit;

namespace {

// One call on the sync: show a colour, or ask pick / needsShowing and expect an answer.
struct SyncStep {
    enum class Call { show, pick, needsShowing } call;
    char color;  // 'a', 'b' or 'c'
    // Compared with the answer of pick and needsShowing; the result of a show step is not checked,
    // so it keeps the default.
    bool expected = false;
};

RGB8 colorNamed(char name)
{
    switch (name) {
    case 'a':
        return {255, 128, 0};
    case 'b':
        return {10, 0, 255};
    // 'c' has no case of its own: it is black, as is any letter other than 'a' and 'b'.
    default:
        return {0, 0, 0};
    }
}

SyncStep show(char c) { return {SyncStep::Call::show, c}; }
SyncStep pick(char c, bool forwarded) { return {SyncStep::Call::pick, c, forwarded}; }
SyncStep needs(char c, bool shown) { return {SyncStep::Call::needsShowing, c, shown}; }

}  // namespace

// Has to stand at global scope, hence after the unnamed namespace has closed.
Q_DECLARE_METATYPE(QList<SyncStep>)
Q_DECLARE_METATYPE(std::optional<QRect>)

class TestColorPanel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void syncEchoRule_data();
    void syncEchoRule();
    void placement_data();
    void placement();
};

void TestColorPanel::syncEchoRule_data()
{
    QTest::addColumn<QList<SyncStep>>("steps");
    QTest::newRow("fresh pick is forwarded") << QList{pick('a', true)};
    QTest::newRow("fresh slot colour is shown") << QList{needs('a', true)};
    QTest::newRow("shown colour reported back is an echo") << QList{show('a'), pick('a', false)};
    QTest::newRow("user change forwarded once, its repeat dropped")
        << QList{show('a'), pick('b', true), pick('b', false)};
    QTest::newRow("user going back to the shown colour is forwarded")
        << QList{show('a'), pick('b', true), pick('a', true)};
    QTest::newRow("slot taking the user's pick is not shown again")
        << QList{show('a'), pick('b', true), needs('b', false)};
    // The pick made 'b' the current colour, so going back to 'a' is a change even though 'a' was
    // the last colour shown.
    QTest::newRow("slot reset elsewhere after a pick is shown")
        << QList{show('a'), pick('b', true), needs('a', true)};
    QTest::newRow("same colour as shown needs nothing") << QList{show('a'), needs('a', false)};
    // Had the first needs('b') stored its colour, the second would answer false and the final
    // pick('a') would be forwarded instead of dropped as an echo.
    QTest::newRow("asking records nothing")
        << QList{show('a'), needs('b', true), needs('b', true), pick('a', false)};
    // Showing 'b' replaces 'a' as the echo to expect, so 'a' coming back now counts as the user's
    // own change.
    QTest::newRow("the latest shown colour counts")
        << QList{show('a'), show('b'), pick('b', false), pick('a', true)};
    QTest::newRow("after showing, the shown colour is no echo target any more")
        << QList{show('a'), needs('c', true), show('c'), pick('c', false), pick('a', true)};
}

void TestColorPanel::syncEchoRule()
{
    QFETCH(QList<SyncStep>, steps);
    // Built anew for each row, so no colour carries over from one script to the next.
    ColorPanelSync sync;
    int index = 0;
    for (const SyncStep& step : steps) {
        const RGB8 color = colorNamed(step.color);
        const QByteArray where = QByteArray("step ") + QByteArray::number(index++);
        switch (step.call) {
        case SyncStep::Call::show:
            sync.show(color);
            break;
        case SyncStep::Call::pick:
            // A failed check returns from the slot, so the row's later steps do not run; the
            // message holds the step's index, counted from zero.
            QVERIFY2(sync.pick(color) == step.expected, where.constData());
            break;
        case SyncStep::Call::needsShowing:
            QVERIFY2(sync.needsShowing(color) == step.expected, where.constData());
            break;
        }
    }
}

void TestColorPanel::placement_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("beside");
    QTest::addColumn<std::optional<QRect>>("avoiding");
    QTest::addColumn<QRect>("within");
    QTest::addColumn<QPoint>("origin");

    const QRect screen(0, 0, 1920, 1200);
    const QSize dialog(300, 400);
    const std::optional<QRect> none;
    // x is 100 + 400 + 8 = 508: an 8 pixel gap after the window, with the tops level.
    QTest::newRow("room on the right")
        << dialog << QRect(100, 100, 400, 300) << none << screen << QPoint(508, 100);
    // On the right the dialog would end at 1400 + 400 + 8 + 300 = 2108, past 1920, so x is 1400 -
    // 8 - 300 = 1092.
    QTest::newRow("only room on the left")
        << dialog << QRect(1400, 100, 400, 300) << none << screen << QPoint(1092, 100);
    // The avoided band covers y 200 to 399 and would cut the dialog at y 300, so it moves down to
    // 400 + 8 = 408.
    QTest::newRow("avoided rect beside the top: just below it")
        << dialog << QRect(100, 300, 400, 300) << std::optional(QRect(0, 200, 1920, 200)) << screen
        << QPoint(508, 408);
    // Below the band the dialog would start at 1108 and end at 1508, past 1200; above it, y is 600
    // - 8 - 400 = 192.
    QTest::newRow("no room below the avoided rect: just above it")
        << dialog << QRect(100, 500, 400, 300) << std::optional(QRect(0, 600, 1920, 500)) << screen
        << QPoint(508, 192);
    // The avoided rect spans the full height, so moving up or down cannot clear it; on the left, x
    // is 700 - 8 - 300 = 392.
    QTest::newRow("avoided rect fills the right: the left side")
        << dialog << QRect(700, 100, 400, 800) << std::optional(QRect(1100, 0, 820, 1200)) << screen
        << QPoint(392, 100);
    QTest::newRow("avoided rect apart from the dialog changes nothing")
        << dialog << QRect(100, 100, 400, 300) << std::optional(QRect(1500, 900, 100, 100)) << screen
        << QPoint(508, 100);
    QTest::newRow("nowhere clear: right, level with the window")
        << dialog << QRect(100, 100, 400, 300) << std::optional(screen) << screen << QPoint(508, 100);
    // The right side would end at 1108 and the left would start at -108, so the right-hand
    // position is pushed back to 1000 - 300 = 700.
    QTest::newRow("no side fits: pushed in from the right")
        << dialog << QRect(200, 100, 600, 300) << none << QRect(0, 0, 1000, 800) << QPoint(700, 100);
    // Level with the window the dialog would end at 1400; it is lifted to 1200 - 400 = 800.
    QTest::newRow("window low on the screen: lifted inside")
        << dialog << QRect(100, 1000, 400, 150) << none << screen << QPoint(508, 800);
    QTest::newRow("screen too small: its top-left corner")
        << QSize(1000, 700) << QRect(100, 100, 300, 200) << none << QRect(0, 0, 800, 600) << QPoint(0, 0);
    // The available area starts at (1920, 30), so limits must be taken from its own edges and not
    // from zero.
    QTest::newRow("second screen with a panel on top")
        << dialog << QRect(2000, 50, 300, 200) << none << QRect(1920, 30, 1280, 994) << QPoint(2308, 50);
    QTest::newRow("window above the available area: moved down into it")
        << dialog << QRect(2000, 0, 300, 200) << none << QRect(1920, 30, 1280, 994) << QPoint(2308, 30);
}

void TestColorPanel::placement()
{
    QFETCH(QSize, size);
    QFETCH(QRect, beside);
    QFETCH(std::optional<QRect>, avoiding);
    QFETCH(QRect, within);
    QFETCH(QPoint, origin);
    const QRect frame = ColorPanelPlacement::frame(size, beside, avoiding, within);
    QCOMPARE(frame.topLeft(), origin);
    QCOMPARE(frame.size(), size);
    // A dialog larger than the area cannot be contained in it, so only its origin and size are
    // checked then.
    if (size.width() <= within.width() && size.height() <= within.height())
        QVERIFY(within.contains(frame));
}

QTEST_APPLESS_MAIN(TestColorPanel)
#include "tst_colorpanel.moc"
