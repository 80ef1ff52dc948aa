// Tab visits each page's controls in the order a reader meets them on the screen (top to
// bottom, then along each row), whatever order the page made them in, and Shift+Tab goes back
// the same way. Lock glyphs are no stops; a focused slider shows its focus ring.

#include "AppTestRig.h"
#include "Arrangement/ArrangementTab.h"
#include "ArrangementPageRig.h"
#include "Feedback/FeedbackAttachments.h"
#include "Feedback/FeedbackTab.h"
#include "Glimmet/Customise/CustomisePopover.h"
#include "Glimmet/Customise/PaletteList.h"
#include "Glimmet/Customise/PaletteRow.h"
#include "Glimmet/Customise/CustomiseWindow.h"
#include "Glimmet/GlimmetNameRow.h"
#include "Glimmet/GlimmetPickerView.h"
#include "Glimmet/GlimmetTab.h"
#include "Group/GroupTab.h"
#include "Group/MemberRow.h"
#include "GroupPageRig.h"
#include "L10n.h"
#include "NodeTextCases.h"
#include "Onboarding/OnboardingView.h"
#include "ScenarioBuilder.h"
#include "Settings/SettingsTab.h"
#include "Shell/MainView.h"
#include "SliderHandle.h"
#include "StatusCard/StatusCard.h"
#include "kit/Glimmets/GlimmetPickerModel.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QDir>
#include <QFileInfo>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

using namespace apptest;
using kit::testing::ScenarioBuilder;

Q_DECLARE_METATYPE(kit::OnboardingChecklist)

namespace {

QString stopName(QWidget* widget)
{
    if (!widget)
        return QStringLiteral("(no focus)");
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(widget);
    // A widget that paints its parts names the part that has the focus.
    if (a && a->focusChild())
        a = a->focusChild();
    const QString name = a ? a->text(QAccessible::Name) : QString();
    return name.isEmpty() ? QStringLiteral("(unnamed %1)").arg(widget->objectName()) : name;
}

// Shows `window` and makes it the active one, so that key presses move its focus.
bool activate(QWidget* window)
{
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return false;
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

QWidget* focused() { return QApplication::focusWidget(); }

void press(Qt::Key key) { QTest::keyClick(focused(), key); }

// Focuses `window` and presses Tab once in it. Keys go to the active window, and a window shown
// just before may still take the activation from this one.
void tabInto(QWidget* window)
{
    window->window()->activateWindow();
    if (!QTest::qWaitFor([window] { return QApplication::activeWindow() == window->window(); }))
        qWarning("the window under test did not become active");
    window->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(window, Qt::Key_Tab);
}

// The names of the stops that Tab visits in `window`, once round, from the first it reaches.
QStringList tabRound(QWidget* window)
{
    tabInto(window);
    QWidget* first = focused();
    QStringList names;
    for (int i = 0; i < 80 && focused(); ++i) {
        names << stopName(focused());
        press(Qt::Key_Tab);
        if (focused() == first)
            break;
    }
    return names;
}

// Tab goes round `window` in the order `expected` (wherever in it the round starts), and Shift+Tab
// from the first of `expected` reaches the last.
void checkOrder(QWidget* window, const QStringList& expected)
{
    const QStringList round = tabRound(window);
    const QString shown = QStringLiteral("Tab visits:\n  ") + round.join(QStringLiteral("\n  "));
    qsizetype start = -1;
    for (qsizetype i = 0; i < round.size() && start < 0; ++i)
        if (round.mid(i) + round.first(i) == expected)
            start = i;
    QVERIFY2(start >= 0, qPrintable(shown));
    for (qsizetype i = 0; i < start; ++i)
        press(Qt::Key_Tab);
    QCOMPARE(stopName(focused()), expected.first());
    press(Qt::Key_Backtab);
    QCOMPARE(stopName(focused()), expected.last());
}

bool servesShipped(AppRig& rig, const char* scenario)
{
    return rig.serve(ScenarioBuilder::shipped(QString::fromLatin1(scenario)).json());
}

// The Glimmet page with its catalogue on screen.
struct GlimmetPage {
    explicit GlimmetPage(AppRig& rig) : tab(rig.env)
    {
        tab.resize(760, 620);
        if (!activate(&tab))
            qWarning("the Glimmet page did not become active");
        QTRY_VERIFY(tab.model() && tab.model()->picker().selected());
    }

    // Opens the customise popover and makes its window the active one.
    CustomisePopover* customise()
    {
        QTest::mouseClick(tab.pickerView()->nameRow()->customiseButton(), Qt::LeftButton);
        CustomiseWindow* window = tab.pickerView()->customiseWindow();
        if (!window || !activate(window))
            return nullptr;
        return qobject_cast<CustomisePopover*>(window->content());
    }

    GlimmetTab tab;
};

}  // namespace

class KeyboardOrderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { L10n::install(*QCoreApplication::instance()); }

    void groupPage_data();
    void groupPage();
    void settingsPage();
    void glimmetPage();
    void customisePopover_data();
    void customisePopover();
    void focusedSliderShowsRing();
    void arrangementPage();
    void feedbackPage();
    void onboarding_data();
    void onboarding();
    void statusCard();
    void intoThePageFromTheSidebar();
    void orderFollowsRowsAfterATab();
};

void KeyboardOrderTest::groupPage_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QStringList>("expected");
    const QStringList copies{QStringLiteral("Copy 192.168.1.20"), QStringLiteral("Copy 2001:db8:40::20"),
                             QStringLiteral("Copy fe80::1c2a:3bff:fe4d:5e6f"),
                             QStringLiteral("Copy 192.168.1.21"),
                             QStringLiteral("Copy fe80::8e3b:4aff:fe11:2233")};
    // The requests stand above this computer; its Leave Group is under its name, left of the
    // addresses.
    QTest::newRow("in a group") << QStringLiteral("group-requests.json")
                                << QStringList{QStringLiteral("Reject"), QStringLiteral("Approve"),
                                               QStringLiteral("Reject"), QStringLiteral("Approve"),
                                               QStringLiteral("Leave Group")}
                                       + copies
                                       + QStringList{QStringLiteral("Remove"), QStringLiteral("Remove"),
                                                     QStringLiteral("Remove")};
    // Alone, the address field at the bottom comes after the nearby computers.
    QTest::newRow("alone") << QStringLiteral("alone.json")
                           << copies
                                  + QStringList{QStringLiteral("Join"), QStringLiteral("Join"),
                                                QStringLiteral("Join by address")};
}

void KeyboardOrderTest::groupPage()
{
    QFETCH(QString, scenario);
    QFETCH(QStringList, expected);
    AppRig rig;
    QVERIFY2(rig.serve(ScenarioBuilder::shipped(scenario).json()), rig.simErrors().constData());
    QWidget window;
    window.resize(720, 1100);
    auto* page = new GroupTab(rig.env, &window);
    page->resize(window.size());
    QVERIFY(activate(&window));
    QTRY_VERIFY(!page->findChildren<QAbstractButton*>(QStringLiteral("copyAddressButton")).isEmpty());
    checkOrder(&window, expected);
}

void KeyboardOrderTest::settingsPage()
{
    AppRig rig;
    QVERIFY2(rig.serve(ScenarioBuilder::demo().json()), rig.simErrors().constData());
    QWidget window;
    window.resize(720, 1400);
    auto* page = new SettingsTab(rig.env, &window);
    page->resize(window.size());
    QVERIFY(activate(&window));
    checkOrder(&window, {QStringLiteral("Crossing speed"), QStringLiteral("System transitions"),
                         QStringLiteral("Corner drift"), QStringLiteral("Corner tilt"),
                         QStringLiteral("Physical glimmet size"), QStringLiteral("Share clipboard"),
                         QStringLiteral("Share concealed items"), QStringLiteral("Use Detected"),
                         QStringLiteral("Discovery"), QStringLiteral("Crash reports"),
                         QStringLiteral("Listen address"), QStringLiteral("Uninstall…")});
}

void KeyboardOrderTest::glimmetPage()
{
    AppRig rig;
    QVERIFY2(servesShipped(rig, "glimmets-customised.json"), rig.simErrors().constData());
    GlimmetPage page(rig);
    checkOrder(&page.tab,
               {QStringLiteral("Add %1 to Favourites").arg(isolated(QStringLiteral("Spiral"))),
                QStringLiteral("Customise…"), QStringLiteral("Glimmet"), QStringLiteral("Search glimmets"),
                QStringLiteral("(unnamed glimmetGrid)"), QStringLiteral("Reload")});
}

void KeyboardOrderTest::customisePopover_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QStringList>("expected");
    QStringList rows;
    for (const char* name : {"Ember", "Lagoon", "Moss", "Sunset"})
        rows << QStringLiteral("Use %1 in rotation").arg(isolated(QString::fromLatin1(name)))
             << QStringLiteral("Edit");
    const QStringList top{QStringLiteral("Palettes"), QStringLiteral("Random palette")};
    const QStringList add{QStringLiteral("Add Palette")};
    // Add Palette stands below the rows.
    QTest::newRow("palettes") << QStringLiteral("palettes") << top + rows + add;
    // The editor opens under its palette's row, made after every other part of the list.
    QStringList editing = rows;
    editing.last() = QStringLiteral("Done");
    editing << QStringLiteral("Name") << isolated(QStringLiteral("Core")) << isolated(QStringLiteral("Edge"))
            << QStringLiteral("Done") << QStringLiteral("Delete");
    QTest::newRow("editor") << QStringLiteral("editor") << top + editing + add;
    // Reset Style stands below the sliders.
    QTest::newRow("style") << QStringLiteral("style")
                           << QStringList{QStringLiteral("Palettes"), isolated(QStringLiteral("Size")),
                                          isolated(QStringLiteral("Arms")), isolated(QStringLiteral("Spin")),
                                          QStringLiteral("Reset Style")};
}

void KeyboardOrderTest::customisePopover()
{
    QFETCH(QString, state);
    QFETCH(QStringList, expected);
    AppRig rig;
    QVERIFY2(servesShipped(rig, "glimmets-customised.json"), rig.simErrors().constData());
    GlimmetPage page(rig);
    CustomisePopover* popover = page.customise();
    QVERIFY(popover);
    if (state == QLatin1String("style"))
        popover->setTab(CustomisePopover::Tab::style);
    if (state == QLatin1String("editor")) {
        QTRY_VERIFY(popover->paletteList()->row(QStringLiteral("Sunset")));
        QTest::mouseClick(popover->paletteList()->row(QStringLiteral("Sunset"))->editButton(),
                          Qt::LeftButton);
        QTRY_VERIFY(popover->paletteList()->editor());
    }
    checkOrder(popover->window(), expected);
}

void KeyboardOrderTest::focusedSliderShowsRing()
{
    AppRig rig;
    QVERIFY2(servesShipped(rig, "glimmets-customised.json"), rig.simErrors().constData());
    GlimmetPage page(rig);
    CustomisePopover* popover = page.customise();
    QVERIFY(popover);
    popover->setTab(CustomisePopover::Tab::style);
    auto* slider = namedChild<QSlider>(popover, "styleSlider");
    QVERIFY(slider);
    tabInto(popover->window());
    for (int i = 0; i < 10 && focused() != slider; ++i)
        press(Qt::Key_Tab);
    QCOMPARE(focused(), slider);
    const QImage withFocus = slider->grab().toImage();
    press(Qt::Key_Tab);
    QVERIFY(focused() != slider);
    const QImage without = slider->grab().toImage();
    QCOMPARE(withFocus.size(), without.size());

    // The ring: accent-coloured pixels that the unfocused slider does not have, all round the
    // handle and outside it (the style itself only tints the handle and the groove).
    const QRect handle = sliderHandle(slider);
    const QColor accent = slider->palette().color(QPalette::Highlight);
    auto ringAt = [&](int x, int y) {
        if (withFocus.pixel(x, y) == without.pixel(x, y))
            return false;
        const QColor c = withFocus.pixelColor(x, y);
        const int hueGap = std::abs(c.hslHue() - accent.hslHue());
        return c.hslSaturationF() > 0.3 && std::min(hueGap, 360 - hueGap) < 25;
    };
    auto ringWithin = [&](const QRect& band) {
        const QRect r = band & withFocus.rect();
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (ringAt(x, y))
                    return true;
        return false;
    };
    const int reach = 3;
    QVERIFY2(ringWithin(QRect(handle.left(), handle.top() - reach, handle.width(), reach)), "none above");
    QVERIFY2(ringWithin(QRect(handle.left(), handle.bottom() + 1, handle.width(), reach)), "none below");
    QVERIFY2(ringWithin(QRect(handle.left() - reach, handle.top() + 3, reach, handle.height() - 6)),
             "none left");
    QVERIFY2(ringWithin(QRect(handle.right() + 1, handle.top() + 3, reach, handle.height() - 6)),
             "none right");
    const QString name = QStringLiteral(TREVALO_BINARY_DIR "/screenshots/keyboard-focused-slider.png");
    QVERIFY(QDir().mkpath(QFileInfo(name).path()) && withFocus.save(name));
}

void KeyboardOrderTest::arrangementPage()
{
    ArrangementPageRig rig(pageArrangement());
    ArrangementTab tab(rig.env);
    tab.resize(900, 600);
    QVERIFY(activate(&tab));
    checkOrder(&tab, {QStringLiteral("(unnamed arrangementCanvas)"), QStringLiteral("Zoom Out"),
                      QStringLiteral("Zoom In"), QStringLiteral("Reset View")});
}

void KeyboardOrderTest::feedbackPage()
{
    AppRig rig;
    QTemporaryDir dir;
    QImage shot(64, 48, QImage::Format_RGB32);
    shot.fill(Qt::darkCyan);
    QVERIFY(shot.save(dir.filePath(QStringLiteral("a.png"))));
    QVERIFY(shot.save(dir.filePath(QStringLiteral("b.png"))));
    FeedbackTab tab(*rig.feedback);
    tab.resize(720, 900);
    QVERIFY(activate(&tab));
    rig.feedback->selectTopic(kit::FeedbackTopic::bug);
    rig.feedback->updateText(
        QStringLiteral("The pointer jumps to the top edge when it crosses to the right screen."));
    // The thumbnails come after the page was made, and stand before the tile that adds more.
    tab.attachments()->attach({QUrl::fromLocalFile(dir.filePath(QStringLiteral("a.png"))),
                               QUrl::fromLocalFile(dir.filePath(QStringLiteral("b.png")))});
    QTRY_COMPARE(rig.feedback->screenshots().size(), 2);
    checkOrder(&tab, {QStringLiteral("Bug"), QStringLiteral("Message"), QStringLiteral("Remove a.png"),
                      QStringLiteral("Remove b.png"), QStringLiteral("Add Screenshots…"),
                      QStringLiteral("Reply address"), QStringLiteral("Include diagnostics"),
                      QStringLiteral("Send")});
}

void KeyboardOrderTest::onboarding_data()
{
    QTest::addColumn<kit::OnboardingChecklist>("checklist");
    QTest::addColumn<QStringList>("expected");
    kit::OnboardingChecklist moving;
    moving.needsMove = true;
    // The steps wait for the move and take no focus.
    QTest::newRow("move first") << moving << QStringList{QStringLiteral("Move"), QStringLiteral("Quit")};
    kit::OnboardingChecklist access;
    access.service = kit::ServiceRow::done;
    access.accessibility = kit::AccessibilityRow::missing;
    QTest::newRow("input access") << access
                                  << QStringList{QStringLiteral("Open Help"), QStringLiteral("Quit")};
    kit::OnboardingChecklist choosing = access;
    choosing.accessibility = kit::AccessibilityRow::granted;
    choosing.crashData = kit::CrashDataRow::choosing;
    QTest::newRow("crash reports") << choosing
                                   << QStringList{QStringLiteral("Crash reports"), QStringLiteral("Quit"),
                                                  QStringLiteral("Continue")};
}

void KeyboardOrderTest::onboarding()
{
    QFETCH(kit::OnboardingChecklist, checklist);
    QFETCH(QStringList, expected);
    AppRig rig;
    // The model's first look at the service is over before the test sets the steps.
    QTRY_VERIFY(rig.service->asked.load() >= 1);
    QTest::qWait(50);
    QWidget window;
    window.resize(911, 660);
    auto* view = new OnboardingView(rig.env, &window);
    view->resize(window.size());
    rig.onboarding->bindableChecklist().setValue(checklist);
    QVERIFY(activate(&window));
    checkOrder(&window, expected);
}

void KeyboardOrderTest::statusCard()
{
    AppRig rig;
    QVERIFY2(rig.serve(ScenarioBuilder::demo().json()), rig.simErrors().constData());
    StatusCard card(rig.env);
    card.resize(220, 400);
    QVERIFY(activate(&card));
    QTRY_VERIFY(card.isVisible());
    checkOrder(&card, {QStringLiteral("Pause Sharing"), QStringLiteral("Lock settings")});
}

// In the window, Tab leaves the sidebar for the page's first control as it reads (the request
// cards, made after the rest of the page), and Shift+Tab from there goes back; from the page's
// last control Tab leaves the page.
void KeyboardOrderTest::intoThePageFromTheSidebar()
{
    AppRig rig;
    QVERIFY2(servesShipped(rig, "group-requests.json"), rig.simErrors().constData());
    MainView window(rig.env);
    window.resize(911, 900);
    QVERIFY(activate(&window));
    // The sidebar's last control: the lock button of the status card at its foot.
    auto* sidebarEnd = namedChild<QWidget>(&window, "cardLockButton");
    auto* page = window.findChild<GroupTab*>();
    QVERIFY(sidebarEnd && page);
    QTRY_VERIFY(!page->findChildren<QAbstractButton*>(QStringLiteral("rejectButton")).isEmpty());
    sidebarEnd->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Tab);
    QVERIFY2(page->isAncestorOf(focused()), qPrintable(stopName(focused())));
    QCOMPARE(stopName(focused()), QStringLiteral("Reject"));
    press(Qt::Key_Backtab);
    QCOMPARE(focused(), sidebarEnd);

    // The last member row, whose Remove is the page's last control.
    const QList<QWidget*> rows = page->findChildren<QWidget*>(QStringLiteral("memberRow"));
    QVERIFY(!rows.isEmpty());
    QWidget* last = rows.first();
    for (QWidget* row : rows)
        if (row->mapTo(page, QPoint()).y() > last->mapTo(page, QPoint()).y())
            last = row;
    last->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Tab);
    QVERIFY(focused() && !page->isAncestorOf(focused()));
}

// The order worked out on one Tab follows the rows that a later push adds and reorders.
void KeyboardOrderTest::orderFollowsRowsAfterATab()
{
    const auto focusedMember = [] {
        auto* row = qobject_cast<MemberRow*>(focused());
        return row ? row->member().id.text : QStringLiteral("(not a member row)");
    };
    const auto rowOf = [](GroupTab* page, const QString& id) -> MemberRow* {
        for (MemberRow* row : page->findChildren<MemberRow*>())
            if (row->member().id.text == id)
                return row;
        return nullptr;
    };
    AppRig rig;
    rig.store->bindableLink().setValue(kit::NodeLink::connected);
    kit::NodeSlices slices;
    slices.members = apptest::membersNamedBy({"a", "b", "c"});
    slices.configurator = kit::ConfiguratorStatus{};
    slices.configurator->ready = true;
    rig.store->bindableSlices().setValue(slices);
    QWidget window;
    window.resize(720, 900);
    auto* page = new GroupTab(rig.env, &window);
    page->resize(window.size());
    QVERIFY(activate(&window));
    rowOf(page, "a")->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Tab);
    QCOMPARE(focusedMember(), QStringLiteral("b"));

    slices.members = apptest::membersNamedBy({"c", "d", "a", "b"});
    rig.store->bindableSlices().setValue(slices);
    QTRY_VERIFY(rowOf(page, "d"));
    QCoreApplication::sendPostedEvents();
    rowOf(page, "c")->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Tab);
    QCOMPARE(focusedMember(), QStringLiteral("d"));
    press(Qt::Key_Tab);
    QCOMPARE(focusedMember(), QStringLiteral("a"));
    press(Qt::Key_Backtab);
    press(Qt::Key_Backtab);
    QCOMPARE(focusedMember(), QStringLiteral("c"));
}

QTEST_MAIN(KeyboardOrderTest)
#include "tst_keyboardorder.moc"
