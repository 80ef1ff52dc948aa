/*
 * Drives the shared SlotColorPanel, which ties one QColorDialog to whichever colour well is open,
 * through real clicks, dialog changes and palette updates. A test builds a window of wells, clicks
 * one to bind its slot, then compares the panel's target, the dialog's visibility and colour, and
 * the picks that reached each slot's callback. The panel is one shared object that outlives each
 * test's widgets, so cleanup() has to unbind it between tests. Other tests check where the dialog
 * is placed, what accessibility reports, and that the panel can be destroyed and made again.
 */
#include "Glimmet/Customise/PaletteColor.h"
#include "Glimmet/Customise/SlotColorButton.h"
#include "Glimmet/Customise/SlotColorPanel.h"
#include "Screenshots.h"
#include "Style.h"
#include "Shell/TrevaloApp.h"
#include "kit/Glimmets/ColorPanelPlacement.h"
#include "kit/Glimmets/GlimmetPicker.h"

#include <QAccessible>
#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QHBoxLayout>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

using kit::RGB8;
using Target = SlotColorPanel::Target;

// Both list types are columns in closesOnceItsTargetIsGone_data(), and QTest stores column values
// through the meta-type system. The macro specialises a template, so it has to stand outside the
// anonymous namespace.
Q_DECLARE_METATYPE(QList<kit::PickerPalette>)
Q_DECLARE_METATYPE(QList<kit::GlimmetSlot>)

namespace {

// Orange and blue are the colours the wells start with. Green is neither, so a dialog showing it
// can only have got it from an update.
const RGB8 orange{255, 128, 0};
const RGB8 blue{10, 0, 255};
const RGB8 green{20, 200, 40};

// The glimmet id is fixed to comet; a test that needs another one writes its Target out in full.
Target slotOf(const QString& palette, const QString& slot)
{
    return {QStringLiteral("comet"), palette, slot};
}

// Every colour a well forwarded, per slot key.
struct Picks {
    QMap<QString, QList<RGB8>> bySlot;
    // The callback keeps a pointer to this Picks and its own copy of the slot key. The Picks must
    // therefore stay alive as long as a pick can still arrive, which is why tests declare it
    // before the wells.
    std::function<void(RGB8)> to(const QString& slot)
    {
        // operator[] makes the list on the first pick, so a slot that was never picked has no
        // entry and value() gives an empty list for it.
        return [this, slot](RGB8 c) { bySlot[slot] << c; };
    }
    // Sums over all slots, so a total of 0 also rules out a pick delivered under the wrong key.
    int total() const
    {
        int n = 0;
        for (const auto& list : bySlot)
            n += list.size();
        return n;
    }
};

// A window of wells, one per slot of the palette Sunset: core (orange) and tail (blue).
struct Wells {
    // The flags let the placement test turn the same window into a frameless tool window.
    explicit Wells(Picks& picks, Qt::WindowFlags flags = {}) : window(nullptr, flags)
    {
        auto* row = new QHBoxLayout(&window);
        core = new SlotColorButton(slotOf(QStringLiteral("Sunset"), QStringLiteral("core")),
                                   QStringLiteral("Core"), orange, picks.to(QStringLiteral("core")), &window);
        // The ampersand and the %1 are there on purpose: a label run through mnemonic handling or
        // QString::arg() would come out changed, and accessibleWell() compares it literally.
        tail =
            new SlotColorButton(slotOf(QStringLiteral("Sunset"), QStringLiteral("tail")),
                                QStringLiteral("Tail & %1"), blue, picks.to(QStringLiteral("tail")), &window);
        row->addWidget(core);
        row->addWidget(tail);
    }
    // Returns the result instead of verifying here, because a failed QVERIFY leaves only the
    // function it stands in; the caller has to wrap this in its own.
    bool show()
    {
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }
    // Owns both wells as their Qt parent, so the two pointers below dangle once the window is
    // gone.
    QWidget window;
    SlotColorButton* core = nullptr;
    SlotColorButton* tail = nullptr;
};

// Counts the dialog's hide events.
class HideCounter : public QObject {
public:
    int hides = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide)
            ++hides;
        // False lets the event go on to the dialog; true would swallow it and change what is being
        // measured.
        return false;
    }
};

// Asks for the shared object on each call instead of keeping a reference, since destroyShared()
// would leave a kept one dangling.
SlotColorPanel& bridge() { return SlotColorPanel::shared(); }

QDir screenshotDir() { return QDir(QStringLiteral(TREVALO_BINARY_DIR "/screenshots")); }

void click(QWidget* well) { QTest::mouseClick(well, Qt::LeftButton, {}, well->rect().center()); }

// Reads the state afresh on each call, so it can be compared before and after a click.
QAccessible::State stateOf(QWidget* w) { return QAccessible::queryAccessibleInterface(w)->state(); }

// The colour in the middle of the ring's band, at the left edge of the well, as drawn.
QColor ringPixel(QWidget* well)
{
    const QImage image = well->grab().toImage();
    // The grabbed image is in device pixels, the point in logical ones. For a well 24 high the
    // point is (1, 12), which at a ratio of 2 becomes pixel (2, 24).
    return image.pixelColor(QPoint(1, well->height() / 2) * image.devicePixelRatio());
}

// The application with one well as its window, never started.
class WellWindowAssembly : public TrevaloApp::Assembly {
public:
    // This hook and the two empty ones below keep the test to the window alone: no delegate, no
    // store, no crash reporter set up.
    void installDelegate() override {}
    std::unique_ptr<QWidget> makeWindow(const AppEnvironment&) override
    {
        // The well is a child of the window, so handing over the window hands over both. Its picks
        // are dropped, because this test looks at lifetime only.
        auto window = std::make_unique<QWidget>();
        auto* well = new SlotColorButton(
            slotOf(QStringLiteral("Sunset"), QStringLiteral("core")), QStringLiteral("Core"), orange,
            [](RGB8) {}, window.get());
        well->move(10, 10);
        return window;
    }
    void startStore(kit::NodeStore&) override {}
    void updateCrashReporter(kit::CrashReporter&, std::optional<kit::CrashReportingConsent>, bool) override {}
};

}  // namespace

// QTest runs the private slots as tests; a function ending in _data supplies the rows for its
// namesake, and cleanup() runs after each row.
class TestSlotColorPanel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void clickingBindsAndClickingAgainUnbinds();
    void anotherWellRebindsWithoutPick();
    void userChangeReachesOnlyTheBoundSlot();
    void callbackOutlivesItsWell();
    void boundSlotUpdateShowsWithoutForwarding();
    void otherUpdatesLeaveTheDialogAlone();
    void dialogsOwnCloseUnbinds_data();
    void dialogsOwnCloseUnbinds();
    void closeWithNothingBoundLeavesTheDialog();
    void closesOnceItsTargetIsGone_data();
    void closesOnceItsTargetIsGone();
    void placedBesideTheAnchorClearOfTheStage_data();
    void placedBesideTheAnchorClearOfTheStage();
    void accessibleWell();
    void destroyedBridgeIsMadeAgain();
    void applicationObjectDestroysTheBridge();
    void screenshots_data();
    void screenshots();
};

// mkpath(".") makes the directory itself with any missing parents, and also succeeds when it is
// already there.
void TestSlotColorPanel::initTestCase() { QVERIFY(screenshotDir().mkpath(QStringLiteral("."))); }

void TestSlotColorPanel::cleanup()
{
    // Unbinding comes first, so that nothing done to the dialog afterwards can reach the callback
    // of a finished test.
    bridge().close();
    // The stage is a child of a window local to the placement test and must not be consulted after
    // it.
    bridge().stage = nullptr;
    // close() leaves the dialog alone when nothing is bound, and some tests end with it shown but
    // unbound, so it is hidden here directly. The pointer is null until a dialog has been made.
    if (QColorDialog* dialog = bridge().dialog())
        dialog->hide();
}

void TestSlotColorPanel::clickingBindsAndClickingAgainUnbinds()
{
    Picks picks;
    Wells wells(picks);
    QVERIFY(wells.show());
    QSignalSpy targetChanges(&bridge(), &SlotColorPanel::targetChanged);

    click(wells.core);
    QCOMPARE(bridge().target(), std::optional(wells.core->target()));
    QCOMPARE(targetChanges.size(), 1);
    QColorDialog* dialog = bridge().dialog();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->currentColor(), paletteColor(orange));
    // The next four checks fix what live picking relies on: no alpha, since RGB8 has no place for
    // it; no buttons, since changes apply at once; Qt's own dialog; and not modal, so that the
    // wells stay clickable while it is open.
    QVERIFY(!dialog->testOption(QColorDialog::ShowAlphaChannel));
    QVERIFY(dialog->testOption(QColorDialog::NoButtons));
    QVERIFY(dialog->testOption(QColorDialog::DontUseNativeDialog));
    QVERIFY(!dialog->isModal());
    QVERIFY(wells.core->isOpen());
    QVERIFY(!wells.tail->isOpen());
    QVERIFY(stateOf(wells.core).selected);
    QVERIFY(!stateOf(wells.tail).selected);
    QCOMPARE(ringPixel(wells.core), wells.core->palette().color(QPalette::Highlight));
    // Opening sets the dialog to the slot's colour, and that must not come back as a pick.
    QCOMPARE(picks.total(), 0);

    click(wells.core);
    QVERIFY(!bridge().target());
    // The spy adds up: one change for binding, a second for unbinding.
    QCOMPARE(targetChanges.size(), 2);
    QVERIFY(!dialog->isVisible());
    QVERIFY(!wells.core->isOpen());
    QVERIFY(!stateOf(wells.core).selected);
    QVERIFY(ringPixel(wells.core) != wells.core->palette().color(QPalette::Highlight));
    QCOMPARE(picks.total(), 0);

    // The same dialog serves the next open.
    click(wells.core);
    QCOMPARE(bridge().dialog(), dialog);
    QVERIFY(dialog->isVisible());
}

void TestSlotColorPanel::anotherWellRebindsWithoutPick()
{
    Picks picks;
    Wells wells(picks);
    QVERIFY(wells.show());
    click(wells.core);
    QColorDialog* dialog = bridge().dialog();
    HideCounter counter;
    // Installed after the first open, so it counts only hide events caused by switching wells.
    dialog->installEventFilter(&counter);
    QSignalSpy targetChanges(&bridge(), &SlotColorPanel::targetChanged);

    click(wells.tail);
    QCOMPARE(bridge().target(), std::optional(wells.tail->target()));
    // One signal, not two: the target goes from core straight to tail without being empty in
    // between.
    QCOMPARE(targetChanges.size(), 1);
    QCOMPARE(counter.hides, 0);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->currentColor(), paletteColor(blue));
    QVERIFY(!wells.core->isOpen());
    QVERIFY(wells.tail->isOpen());
    QVERIFY(!stateOf(wells.core).selected);
    QVERIFY(stateOf(wells.tail).selected);
    QCOMPARE(picks.total(), 0);

    // Reopening the bound slot is no change of target.
    bridge().open(wells.tail->target(), blue, wells.tail, picks.to(QStringLiteral("tail")));
    QCOMPARE(targetChanges.size(), 1);
    // The counter is local to this function, while the dialog lives on into later tests.
    dialog->removeEventFilter(&counter);
}

void TestSlotColorPanel::userChangeReachesOnlyTheBoundSlot()
{
    Picks picks;
    Wells wells(picks);
    QVERIFY(wells.show());
    click(wells.core);
    QColorDialog* dialog = bridge().dialog();

    // As the user would: the dialog's colour changes and it says so.
    dialog->setCurrentColor(QColor(10, 20, 30));
    QCOMPARE(picks.bySlot.value(QStringLiteral("core")), QList<RGB8>{RGB8(10, 20, 30)});
    QCOMPARE(picks.total(), 1);
    // Setting the colour the dialog already has is no change, so no second pick follows.
    dialog->setCurrentColor(QColor(10, 20, 30));
    QCOMPARE(picks.total(), 1);
    // Fractions round to the nearest byte: 0.5 × 255 = 127.5 gives 128, and 0.25 × 255 = 63.75
    // gives 64.
    dialog->setCurrentColor(QColor::fromRgbF(0.5f, 0.25f, 1.0f));
    QCOMPARE(picks.bySlot.value(QStringLiteral("core")), (QList<RGB8>{RGB8(10, 20, 30), RGB8(128, 64, 255)}));
    // Going back to the colour the slot had is a pick too.
    dialog->setCurrentColor(paletteColor(orange));
    QCOMPARE(picks.bySlot.value(QStringLiteral("core")).size(), 3);
    QCOMPARE(picks.bySlot.value(QStringLiteral("core")).last(), orange);
    QVERIFY(picks.bySlot.value(QStringLiteral("tail")).isEmpty());
}

void TestSlotColorPanel::callbackOutlivesItsWell()
{
    Picks picks;
    // Held by pointer so the wells can be destroyed in mid-test while the Picks they report to
    // stays.
    auto wells = std::make_unique<Wells>(picks);
    QVERIFY(wells->show());
    click(wells->core);
    // The editor redraws: its wells go, the binding stays with the callback given at opening.
    wells.reset();
    QVERIFY(bridge().target());
    bridge().dialog()->setCurrentColor(QColor(1, 2, 3));
    QCOMPARE(picks.bySlot.value(QStringLiteral("core")), QList<RGB8>{RGB8(1, 2, 3)});
}

void TestSlotColorPanel::boundSlotUpdateShowsWithoutForwarding()
{
    Picks picks;
    Wells wells(picks);
    QVERIFY(wells.show());
    click(wells.core);
    QColorDialog* dialog = bridge().dialog();

    // A reset elsewhere: the dialog shows the new colour, nothing goes back.
    wells.core->setColor(green);
    QCOMPARE(dialog->currentColor(), paletteColor(green));
    QCOMPARE(picks.total(), 0);

    // The slot taking the user's own pick leaves the dialog as the user set it.
    dialog->setCurrentColor(QColor(10, 20, 30));
    QCOMPARE(picks.total(), 1);
    // Stands in for the palette handing the pick back to the well; without a check for this echo,
    // the pick could be forwarded again.
    wells.core->setColor(RGB8(10, 20, 30));
    QCOMPARE(dialog->currentColor(), QColor(10, 20, 30));
    QCOMPARE(picks.total(), 1);

    // A colour shown by an update is no echo target once the user moves on.
    bridge().update(wells.core->target(), blue);
    QCOMPARE(dialog->currentColor(), paletteColor(blue));
    dialog->setCurrentColor(QColor(10, 20, 30));
    // The second pick has the same value as the first but still counts, because the dialog showed
    // blue in between.
    QCOMPARE(picks.total(), 2);
}

void TestSlotColorPanel::otherUpdatesLeaveTheDialogAlone()
{
    Picks picks;
    Wells wells(picks);
    QVERIFY(wells.show());

    // Nothing bound: no dialog made, none touched.
    wells.core->setColor(green);
    QVERIFY(!bridge().target());

    click(wells.core);
    QColorDialog* dialog = bridge().dialog();
    // The well opens with the colour it has now, green, not the orange it was made with.
    QCOMPARE(dialog->currentColor(), paletteColor(green));
    // Each of these three updates differs from the bound comet/Sunset/core in one part: the slot
    // here, then the palette, then the glimmet. All three parts have to match for an update to be
    // shown.
    wells.tail->setColor(orange);
    bridge().update(slotOf(QStringLiteral("Dusk"), QStringLiteral("core")), blue);
    bridge().update({QStringLiteral("spiral"), QStringLiteral("Sunset"), QStringLiteral("core")}, blue);
    QCOMPARE(dialog->currentColor(), paletteColor(green));
    QCOMPARE(picks.total(), 0);
}

void TestSlotColorPanel::dialogsOwnCloseUnbinds_data()
{
    // Escape reaches the dialog as a key press, close() as a close event; both have to end in the
    // same unbound state.
    QTest::addColumn<bool>("escape");
    QTest::newRow("window closed") << false;
    QTest::newRow("escape") << true;
}

void TestSlotColorPanel::dialogsOwnCloseUnbinds()
{
    QFETCH(bool, escape);
    Picks picks;
    Wells wells(picks);
    QVERIFY(wells.show());
    click(wells.core);
    QColorDialog* dialog = bridge().dialog();
    // The key press is sent to the dialog, so its window has to be up first.
    QVERIFY(QTest::qWaitForWindowExposed(dialog));

    if (escape)
        QTest::keyClick(dialog, Qt::Key_Escape);
    else
        QVERIFY(dialog->close());
    QVERIFY(!dialog->isVisible());
    QVERIFY(!bridge().target());
    QVERIFY(!wells.core->isOpen());
    QVERIFY(!stateOf(wells.core).selected);

    // Shown by other means, the dialog's changes reach no palette.
    dialog->show();
    dialog->setCurrentColor(QColor(9, 9, 9));
    QCOMPARE(picks.total(), 0);
    dialog->hide();

    // The next click opens it again.
    click(wells.core);
    QVERIFY(wells.core->isOpen());
    QVERIFY(dialog->isVisible());
    // The dialog was left at (9, 9, 9), so reopening has to set it back to the slot's colour. That
    // also makes the same (9, 9, 9) a real change two lines on.
    QCOMPARE(dialog->currentColor(), paletteColor(orange));
    dialog->setCurrentColor(QColor(9, 9, 9));
    QCOMPARE(picks.bySlot.value(QStringLiteral("core")), QList<RGB8>{RGB8(9, 9, 9)});
}

void TestSlotColorPanel::closeWithNothingBoundLeavesTheDialog()
{
    Picks picks;
    Wells wells(picks);
    QVERIFY(wells.show());
    click(wells.core);
    QColorDialog* dialog = bridge().dialog();
    QVERIFY(dialog->close());
    // Gives a visible dialog with no target, the one state in which close() must do nothing.
    dialog->show();
    // Made after the dialog's own close, so that unbinding is not counted.
    QSignalSpy targetChanges(&bridge(), &SlotColorPanel::targetChanged);

    bridge().close();
    QVERIFY(dialog->isVisible());
    QCOMPARE(targetChanges.size(), 0);
}

// Every row is set against the same binding, comet/Sunset/core, and says whether the published
// state still contains it.
void TestSlotColorPanel::closesOnceItsTargetIsGone_data()
{
    const QList<kit::GlimmetSlot> slotList{{QStringLiteral("core"), QStringLiteral("Core")},
                                           {QStringLiteral("tail"), QStringLiteral("Tail")}};
    const auto palette = [](const QString& name) {
        kit::PickerPalette p;
        p.name = name;
        p.colors = {orange, blue};
        return p;
    };
    QTest::addColumn<QString>("glimmet");
    QTest::addColumn<QList<kit::GlimmetSlot>>("slotList");
    QTest::addColumn<QList<kit::PickerPalette>>("palettes");
    QTest::addColumn<bool>("closes");
    QTest::newRow("still there") << "comet" << slotList << QList{palette("Dawn"), palette("Sunset")} << false;
    // A rename looks just like a deletion: the old name is missing, and nothing ties Dusk to it.
    QTest::newRow("renamed") << "comet" << slotList << QList{palette("Dawn"), palette("Dusk")} << true;
    // Names are compared by case, so "sunset" does not keep "Sunset" bound.
    QTest::newRow("renamed by case") << "comet" << slotList << QList{palette("sunset")} << true;
    QTest::newRow("deleted") << "comet" << slotList << QList{palette("Dawn")} << true;
    QTest::newRow("no palettes") << "comet" << slotList << QList<kit::PickerPalette>{} << true;
    // mid(1) drops core and keeps tail; the palette is still there, but the bound slot is not.
    QTest::newRow("slot gone") << "comet" << slotList.mid(1) << QList{palette("Sunset")} << true;
    // A list published for spiral says nothing about comet, so the missing Sunset must not close
    // the dialog.
    QTest::newRow("another glimmet's palettes") << "spiral" << slotList << QList{palette("Dawn")} << false;
}

void TestSlotColorPanel::closesOnceItsTargetIsGone()
{
    QFETCH(QString, glimmet);
    QFETCH(QList<kit::GlimmetSlot>, slotList);
    QFETCH(QList<kit::PickerPalette>, palettes);
    QFETCH(bool, closes);
    Picks picks;
    Wells wells(picks);
    QVERIFY(wells.show());
    click(wells.core);
    QColorDialog* dialog = bridge().dialog();

    // Only the id and the colour slots are filled in; the palettes go in as a separate argument.
    kit::PickerGlimmet published;
    published.id = glimmet;
    published.declaration.colorSlots = slotList;
    bridge().closeIfGone(published, palettes);
    QCOMPARE(!bridge().target(), closes);
    QCOMPARE(dialog->isVisible(), !closes);
    QCOMPARE(wells.core->isOpen(), !closes);

    // A later pick under the old name goes nowhere once closed.
    dialog->show();
    dialog->setCurrentColor(QColor(7, 7, 7));
    // In the rows that stay open the binding still works, so the same change arrives as one pick.
    QCOMPARE(picks.total(), closes ? 0 : 1);
}

void TestSlotColorPanel::placedBesideTheAnchorClearOfTheStage_data()
{
    QTest::addColumn<QPoint>("popoverAt");
    QTest::addColumn<bool>("withStage");
    QTest::addColumn<bool>("onTheRight");
    QTest::addColumn<bool>("levelWithPopover");
    // The popover is 320 wide, so at x = 500 it ends at 820 and the dialog goes to the right of
    // that. At x = 1500 it ends at 1820, which the last row takes to leave too little room on that
    // side.
    QTest::newRow("right, level with the popover") << QPoint(500, 300) << false << true << true;
    QTest::newRow("right, below the stage") << QPoint(500, 300) << true << true << false;
    QTest::newRow("only room on the left") << QPoint(1500, 300) << false << false << true;
}

void TestSlotColorPanel::placedBesideTheAnchorClearOfTheStage()
{
    QFETCH(QPoint, popoverAt);
    QFETCH(bool, withStage);
    QFETCH(bool, onTheRight);
    QFETCH(bool, levelWithPopover);

    // The stage lies in the main window, across the top of where the dialog would go.
    QWidget mainWindow;
    // Puts the stage at x 900 to 1600 and y 250 to 390. The popover's top is at 300, so a dialog
    // level with it would run into the stage and has to move down.
    mainWindow.setGeometry(900, 250, 700, 200);
    auto* stage = new QWidget(&mainWindow);
    stage->setGeometry(0, 0, 700, 140);
    QPalette stagePalette = stage->palette();
    stagePalette.setColor(QPalette::Window, QColor(40, 60, 120));
    stage->setPalette(stagePalette);
    // Fills the stage with its own colour, so it can be told apart in the saved picture.
    stage->setAutoFillBackground(true);
    if (withStage) {
        mainWindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
        bridge().stage = stage;
    }

    Picks picks;
    // Without a frame, frameGeometry() equals the geometry set below, so the anchor's edges are
    // known exactly.
    Wells popover(picks, Qt::Tool | Qt::FramelessWindowHint);
    popover.window.setGeometry(QRect(popoverAt, QSize(320, 360)));
    QVERIFY(popover.show());
    // The window system may move the window a little later, and the dialog is placed from where
    // the popover stands at the click, so the position has to settle first.
    QTRY_COMPARE(popover.window.frameGeometry().topLeft(), popoverAt);
    click(popover.core);
    QColorDialog* dialog = bridge().dialog();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));

    const QRect anchor = popover.window.frameGeometry();
    const QRect screen = popover.window.screen()->availableGeometry();
    const int gap = kit::ColorPanelPlacement::gap;
    if (onTheRight)
        QTRY_COMPARE(dialog->frameGeometry().left(), anchor.right() + 1 + gap);
    else
        QTRY_COMPARE(dialog->frameGeometry().right() + 1 + gap, anchor.left());
    if (levelWithPopover)
        QCOMPARE(dialog->frameGeometry().top(), anchor.top());
    QVERIFY(screen.contains(dialog->frameGeometry()));
    if (withStage) {
        const std::optional<QRect> stageRect = bridge().stageScreenRect();
        QCOMPARE(stageRect, std::optional(QRect(stage->mapToGlobal(QPoint()), stage->size())));
        QVERIFY(!dialog->frameGeometry().intersects(*stageRect));
        // Grabs the whole screen, since popover, dialog and stage are separate windows and the
        // picture is about how they lie to each other.
        const QImage shot = popover.window.screen()->grabWindow(0).toImage();
        QVERIFY(shot.save(QDir(QStringLiteral(TREVALO_BINARY_DIR "/screenshots"))
                              .filePath(QStringLiteral("colorpanel-placed.png"))));
    }
}

void TestSlotColorPanel::accessibleWell()
{
    Picks picks;
    Wells wells(picks);
    QVERIFY(wells.show());
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(wells.tail);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::Button);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Tail & %1"));
    QVERIFY(!iface->state().selected);
    QAccessibleActionInterface* actions = iface->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));

    // The press action has to do what a click does, opening the well the first time and closing it
    // the second.
    actions->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(wells.tail->isOpen());
    QVERIFY(iface->state().selected);
    QVERIFY(iface->state().selectable);
    QCOMPARE(bridge().dialog()->currentColor(), paletteColor(blue));

    actions->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(!wells.tail->isOpen());
    QVERIFY(!iface->state().selected);
    QVERIFY(!bridge().dialog()->isVisible());
}

void TestSlotColorPanel::destroyedBridgeIsMadeAgain()
{
    Picks picks;
    Wells wells(picks);
    QVERIFY(wells.show());
    click(wells.core);
    // A QPointer turns null when its object is deleted, which is how the next check sees that the
    // dialog went with the bridge.
    QPointer<QColorDialog> dialog = bridge().dialog();
    SlotColorPanel::destroyShared();
    QVERIFY(!dialog);

    // The wells live on with a fresh bridge.
    QVERIFY(!wells.core->isOpen());
    click(wells.core);
    QVERIFY(wells.core->isOpen());
    QVERIFY(bridge().dialog()->isVisible());
    // Rebinding to another well shows that both wells follow the new bridge, not just the one
    // clicked first.
    click(wells.tail);
    QVERIFY(wells.tail->isOpen());
    QVERIFY(!wells.core->isOpen());
}

void TestSlotColorPanel::applicationObjectDestroysTheBridge()
{
    QPointer<QColorDialog> dialog;
    {
        // The inner scope ends the application object before the checks below; the QPointer is
        // declared outside it to see the dialog go.
        TrevaloApp app(std::make_unique<WellWindowAssembly>());
        QVERIFY(QTest::qWaitForWindowExposed(app.window()));
        // The well is found by its object name, which ends in the slot key.
        auto* well = app.window()->findChild<SlotColorButton*>(QStringLiteral("slotColorButton:core"));
        QVERIFY(well);
        click(well);
        QVERIFY(well->isOpen());
        dialog = bridge().dialog();
        QVERIFY(dialog && dialog->isVisible());
    }
    QVERIFY(!dialog);
    QVERIFY(!bridge().target());
    // Asking a fresh bridge for its dialog does not make one; opening a slot does.
    QVERIFY(!bridge().dialog());
}

void TestSlotColorPanel::screenshots_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void TestSlotColorPanel::screenshots()
{
    QFETCH(bool, dark);
    // The appearance is set before the wells are made, so they are drawn with its palette from the
    // start.
    apptest::showAppearance(dark);
    Picks picks;
    Wells wells(picks);
    QVERIFY(wells.show());
    QCOMPARE(wells.core->size(), QSize(42, 24));
    // Opens one well, so the picture shows the open and the closed ring side by side.
    click(wells.tail);
    const QColor accent = wells.tail->palette().color(QPalette::Highlight);
    QCOMPARE(ringPixel(wells.tail), accent);
    QVERIFY(ringPixel(wells.core) != accent);

    const QImage image = wells.window.grab().toImage();
    // Guards against saving an empty picture: a blank or barely drawn window would have very few
    // colours.
    QVERIFY(apptest::distinctColours(image, 1) > 4);
    QVERIFY(image.save(
        screenshotDir().filePath(QStringLiteral("slotcolorwell-%1.png").arg(dark ? "dark" : "light"))));
    // The dialog stays made at exit: the program must still end cleanly.
}

// Supplies main() with a QApplication. The moc file has to be included below because the Q_OBJECT
// class is defined in this source file, not in a header.
QTEST_MAIN(TestSlotColorPanel)
#include "tst_slotcolorpanel.moc"
