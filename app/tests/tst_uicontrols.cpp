/*
 * Tests the app's own switch, panel and measuring label. The switch is driven by mouse, keyboard
 * and accessibility actions and must only ask for a change, leaving its shown value to whoever
 * calls setValue. The panel is checked by pixels: its fill against the window, and partial paints
 * against a full one. The label is compared with a plain QLabel given the same text, font and
 * margins.
 */
#include "AppTestRig.h"
#include "Appearance.h"
#include "ui/MeasuredLabel.h"
#include "ui/Panel.h"
#include "ui/Switch.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Saves a picture for people to look at; nothing is compared with it. QVERIFY in a helper returns
// from the helper only, so a failed save marks the test as failed but the caller carries on.
void savePng(QWidget& w, const QString& name)
{
    const QString dir = QStringLiteral(TREVALO_BINARY_DIR) + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    QVERIFY(w.grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
}

}  // namespace

class UiControlsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void switchAsksAndNeverFlips_data();
    void switchAsksAndNeverFlips();
    void disabledSwitchAsksNothing();
    void switchIsACheckBoxToAssistiveTechnology();
    void switchFollowsOnlyTheValueGiven();
    void panelAndSwitchLook();
    void tallPanelPaintedInPartsLooksWhole();
    void measuredLabelFollowsWhatItShows();
};

// Two starting values times four ways of operating the switch give eight rows.
void UiControlsTest::switchAsksAndNeverFlips_data()
{
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("how");
    for (bool shown : {false, true}) {
        const char* state = shown ? "on" : "off";
        QTest::addRow("%s, mouse", state) << shown << QStringLiteral("mouse");
        QTest::addRow("%s, space", state) << shown << QStringLiteral("space");
        QTest::addRow("%s, accessibility toggle", state) << shown << QStringLiteral("toggle");
        QTest::addRow("%s, accessibility press", state) << shown << QStringLiteral("press");
    }
}

void UiControlsTest::switchAsksAndNeverFlips()
{
    QFETCH(bool, shown);
    QFETCH(QString, how);
    QWidget window;
    auto* control = new ui::Switch(&window);
    control->setAccessibleName(QStringLiteral("Share the clipboard"));
    control->setValue(shown);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Created after setValue, so only requests caused by the simulated input are counted.
    QSignalSpy asked(control, &ui::Switch::toggleRequested);

    if (how == u"mouse") {
        QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
    } else if (how == u"space") {
        // The key press needs the focus on the switch, as it would for someone using the keyboard.
        control->setFocus();
        QTest::keyClick(control, Qt::Key_Space);
    } else {
        // Assistive technology comes in by this route, without any mouse or key event. The action
        // must be announced in actionNames as well as work.
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
        QVERIFY(iface && iface->actionInterface());
        const QString action = how == u"toggle" ? QAccessibleActionInterface::toggleAction()
                                                : QAccessibleActionInterface::pressAction();
        QVERIFY(iface->actionInterface()->actionNames().contains(action));
        iface->actionInterface()->doAction(action);
    }

    // Exactly one request, carrying the opposite of what is shown: a switch showing off asks for
    // true and goes on showing off. Polling allows for an accessibility action that is delivered
    // later.
    QTRY_COMPARE(asked.count(), 1);
    QCOMPARE(asked.first().first().toBool(), !shown);
    // The switch waits for the model: what it shows has not changed.
    QCOMPARE(control->value(), shown);
    // The accessible state must agree with the picture, or a screen reader would announce a change
    // that has not happened.
    QCOMPARE(QAccessible::queryAccessibleInterface(control)->state().checked, shown);
    // Gives a second request, for example one from both press and release, time to arrive before
    // the count is taken again.
    QTest::qWait(20);
    QCOMPARE(asked.count(), 1);
}

// Tries mouse, key and accessibility action in turn on one switch; the count is taken once at the
// end, so it covers all three.
void UiControlsTest::disabledSwitchAsksNothing()
{
    QWidget window;
    auto* control = new ui::Switch(&window);
    control->setEnabled(false);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy asked(control, &ui::Switch::toggleRequested);

    QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
    QTest::keyClick(control, Qt::Key_Space);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
    // Calls the action directly, without looking at actionNames, since a client may do the same.
    iface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QTest::qWait(20);
    QCOMPARE(asked.count(), 0);
    QVERIFY(iface->state().disabled);
}

// Covers both sources of the accessible name: one set explicitly, and the visible text when none
// was set.
void UiControlsTest::switchIsACheckBoxToAssistiveTechnology()
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* named = new ui::Switch(&window);
    named->setAccessibleName(QStringLiteral("Discover nearby computers"));
    layout->addWidget(named);
    auto* byText = new ui::Switch(&window);
    byText->setText(QStringLiteral("Relay"));
    layout->addWidget(byText);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(named);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::CheckBox);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Discover nearby computers"));
    QVERIFY(iface->state().checkable);
    QVERIFY(iface->state().focusable);
    QCOMPARE(QAccessible::queryAccessibleInterface(byText)->text(QAccessible::Name), QStringLiteral("Relay"));
}

// Works on a switch that was never shown, so neither the value nor the accessible state may depend
// on a paint or a window.
void UiControlsTest::switchFollowsOnlyTheValueGiven()
{
    ui::Switch control;
    QSignalSpy asked(&control, &ui::Switch::toggleRequested);
    control.setValue(true);
    QVERIFY(control.value());
    QVERIFY(QAccessible::queryAccessibleInterface(&control)->state().checked);
    control.setValue(false);
    QVERIFY(!control.value());
    QVERIFY(!QAccessible::queryAccessibleInterface(&control)->state().checked);
    // Values the model sets are never requests.
    QCOMPARE(asked.count(), 0);
}

void UiControlsTest::panelAndSwitchLook()
{
    for (bool dark : {false, true}) {
        QWidget window;
        // Dark mode is applied as a palette on this window only, so the application palette stays
        // as it was for the light pass and the other tests.
        window.setPalette(dark ? Appearance::darkPalette() : QApplication::palette());
        window.setAutoFillBackground(true);
        auto* outer = new QVBoxLayout(&window);
        auto* panel = new ui::Panel(&window);
        panel->setObjectName(QStringLiteral("panel"));
        outer->addWidget(panel);
        // Fills the panel with the four combinations of on or off and enabled or disabled, so one
        // picture shows them all.
        for (bool on : {false, true}) {
            for (bool enabled : {true, false}) {
                auto* row = new QWidget(panel);
                auto* rowLayout = new QHBoxLayout(row);
                rowLayout->setContentsMargins(0, 0, 0, 0);
                rowLayout->addWidget(new QLabel(QStringLiteral("%1, %2").arg(
                                                    on ? "On" : "Off", enabled ? "enabled" : "disabled"),
                                                row),
                                     1);
                auto* control = new ui::Switch(row);
                control->setValue(on);
                control->setEnabled(enabled);
                rowLayout->addWidget(control);
                panel->body()->addWidget(row);
            }
        }
        auto* highlighted = new ui::Panel(&window);
        highlighted->setBorderColor(window.palette().color(QPalette::Highlight));
        highlighted->body()->addWidget(new QLabel(QStringLiteral("Highlighted panel"), highlighted));
        outer->addWidget(highlighted);
        window.resize(320, 240);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // The faint fill differs from the window behind it, but only slightly.
        const QImage image = panel->grab().toImage();
        // Samples the middle of the panel near its top edge, away from the corners and just below
        // the border.
        const QColor inside = image.pixelColor(image.width() / 2, 4);
        const QColor behind = window.palette().color(QPalette::Window);
        // Lightness runs from 0 to 255. A difference of 0 would make the panel invisible and 30 or
        // more would make it stand out too much; the absolute value lets the fill be lighter or
        // darker than the window.
        const int difference = std::abs(inside.lightness() - behind.lightness());
        QVERIFY2(difference > 0 && difference < 30, qPrintable(QString::number(difference)));
        savePng(window,
                dark ? QStringLiteral("ui-panel-switch-dark") : QStringLiteral("ui-panel-switch-light"));
    }
}

// A long list's panel paints only around what is repainted; every strip looks as it does in a
// paint of the whole panel, corners and edges included.
void UiControlsTest::tallPanelPaintedInPartsLooksWhole()
{
    QWidget window;
    window.setAutoFillBackground(true);
    auto* panel = new ui::Panel(&window);
    panel->setBorderColor(QColor(200, 40, 40));
    panel->setGeometry(10, 10, 200, 2000);
    window.resize(220, 2020);
    // The reference, painted in one go. Starting from transparent makes any pixel the panel leaves
    // out show up as a difference.
    QImage whole(panel->size(), QImage::Format_ARGB32_Premultiplied);
    whole.fill(Qt::transparent);
    panel->render(&whole);
    // The strips cut through the top corners, start just below the top edge, lie in the plain
    // middle, and cover the bottom corners. The last is a single row: in a panel 2000 pixels high,
    // y 1999 is the bottom line.
    for (const QRect strip : {QRect(0, 0, 200, 7), QRect(0, 3, 200, 30), QRect(0, 900, 200, 40),
                              QRect(0, 1985, 200, 15), QRect(0, 1999, 200, 1)}) {
        QImage part(whole.size(), whole.format());
        part.fill(Qt::transparent);
        // The region is the part of the panel to paint and the offset is where it lands. Using the
        // strip's own corner for both keeps the coordinates equal to those in the whole picture,
        // so the same rectangle can be compared.
        panel->render(&part, strip.topLeft(), QRegion(strip));
        QVERIFY2(part.copy(strip) == whole.copy(strip),
                 qPrintable(QStringLiteral("strip at %1").arg(strip.y())));
    }
}

// Needs only the class declaration above, so the member defined after it is still run.
QTEST_MAIN(UiControlsTest)
// The heights it remembers are those of what it shows now: a new text, font or margin is
// measured again, as a plain label measures it.
void UiControlsTest::measuredLabelFollowsWhatItShows()
{
    const QString shortText = QStringLiteral("Share the clipboard");
    const QString longText =
        QStringLiteral("Text and images copied on one computer can be pasted on the others "
                       "of the group, as long as both are online and sharing runs.");
    // The plain label is the yardstick: each change is made to both, and their heights must stay
    // equal.
    ui::MeasuredLabel measured(shortText);
    QLabel plain(shortText);
    // The cast gives both list elements the same pointer type, which the loop's initializer list
    // requires.
    for (QLabel* label : {static_cast<QLabel*>(&measured), &plain})
        label->setWordWrap(true);
    const auto same = [&](int width) {
        return measured.heightForWidth(width) == plain.heightForWidth(width);
    };
    const int oneLine = measured.heightForWidth(200);
    // Asking at two widths checks that a height found for 200 is not given back for 80. It also
    // leaves both heights available to be remembered wrongly after the next change.
    QVERIFY(same(200) && same(80));

    for (QLabel* label : {static_cast<QLabel*>(&measured), &plain})
        label->setText(longText);
    // Must exceed the earlier height as well as match the plain label, which shows that the text
    // really wraps and that the old answer was dropped.
    QVERIFY(measured.heightForWidth(200) > oneLine);
    QVERIFY(same(200) && same(80));

    QFont bigger = measured.font();
    // Doubling the size makes the height difference too large to be hidden by rounding.
    bigger.setPointSizeF(bigger.pointSizeF() * 2);
    const int before = measured.heightForWidth(200);
    for (QLabel* label : {static_cast<QLabel*>(&measured), &plain})
        label->setFont(bigger);
    QVERIFY(measured.heightForWidth(200) > before);
    QVERIFY(same(200));

    // Top and bottom margins change the height while text, font and width stay the same, so they
    // must make the label measure again too.
    for (QLabel* label : {static_cast<QLabel*>(&measured), &plain})
        label->setContentsMargins(0, 10, 0, 10);
    QVERIFY(same(200));
    // Turning wrapping off changes the layout without a new text, so the wrapped height must not
    // be returned any more.
    for (QLabel* label : {static_cast<QLabel*>(&measured), &plain})
        label->setWordWrap(false);
    QVERIFY(same(200));
}

#include "tst_uicontrols.moc"
