// Picking palette colours in the whole window against the simulated node: the colour dialog
// from a slot's well, where it goes, what reaches the node and when, and how it lets go.
#include "AppTestRig.h"
#include "Glimmet/Customise/CustomisePopover.h"
#include "Glimmet/Customise/PaletteEditor.h"
#include "Glimmet/Customise/PaletteList.h"
#include "Glimmet/Customise/PaletteRow.h"
#include "Glimmet/Customise/SlotColorButton.h"
#include "Glimmet/Customise/SlotColorPanel.h"
#include "Glimmet/Customise/CustomiseWindow.h"
#include "Glimmet/GlimmetNameRow.h"
#include "Glimmet/GlimmetPickerView.h"
#include "Glimmet/GlimmetTab.h"
#include "GlimmetCatalogues.h"
#include "L10n.h"
#include "Shell/MainView.h"
#include "ScenarioBuilder.h"
#include "kit/Glimmets/GlimmetPickerModel.h"
#include "kit/Link/CommandNames.h"
#include "kit/Link/NodeStore.h"
#include "kit/Link/JsonCodec.h"

#include <QAccessible>
#include <QApplication>
#include <QColorDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

using namespace kit;
using namespace kit::testing;
using namespace apptest;

namespace {

const QString sunset = QStringLiteral("Sunset");

// The main window on the Glimmet page, served by the simulated node.
struct Window {
    AppRig rig;
    std::unique_ptr<MainView> view;
    CustomisePopover* popover = nullptr;

    bool start()
    {
        // The demo's computer, set up, with the customised glimmet.
        if (!rig.serve(
                ScenarioBuilder::demo()
                    .slice(QStringLiteral("catalogue"), json::encode(readyCatalogue({customisedGlimmet()})))
                    .json()))
            return false;
        view = std::make_unique<MainView>(rig.env);
        view->resize(1000, 720);
        view->move(40, 40);
        view->show();
        view->setTab(MainTab::glimmet);
        QApplication::setActiveWindow(view.get());
        return QTest::qWaitForWindowExposed(view.get()) && QTest::qWaitFor([this] {
                   return tab() && tab()->model() && tab()->model()->picker().selected();
               });
    }
    GlimmetTab* tab() const { return qobject_cast<GlimmetTab*>(view->currentPage()); }
    GlimmetPickerView* picker() const { return tab()->pickerView(); }

    CustomisePopover* openPopover()
    {
        QTest::mouseClick(picker()->nameRow()->customiseButton(), Qt::LeftButton);
        CustomiseWindow* window = picker()->customiseWindow();
        if (!window || !QTest::qWaitForWindowExposed(window))
            return nullptr;
        return qobject_cast<CustomisePopover*>(window->content());
    }
    PaletteEditor* openEditor(CustomisePopover* popover, const QString& palette)
    {
        QTest::mouseClick(popover->paletteList()->row(palette)->editButton(), Qt::LeftButton);
        PaletteEditor* editor = popover->paletteList()->editor();
        // Laid out as a person would see it, each well where a click lands on it.
        const auto laidOut = [editor] {
            for (const SlotColorButton* well : editor->wells())
                if (!well->isVisible() || well->width() == 0 || well->height() == 0)
                    return false;
            return !editor->wells().isEmpty();
        };
        if (!editor || !QTest::qWaitFor(laidOut))
            return nullptr;
        return editor;
    }

    // The page with the popover open on this palette's editor.
    PaletteEditor* startEditing(const QString& palette)
    {
        if (!start())
            return nullptr;
        popover = openPopover();
        return popover ? openEditor(popover, palette) : nullptr;
    }

    // The palette's colours as the node now holds them.
    SlotColors nodeColors(const QString& palette) const
    {
        const NodeSlices slices = rig.store->slices();
        for (const PaletteState& p : *slices.catalogue->glimmets.first().settings.palettes)
            if (p.name == palette)
                return p.colors;
        return {};
    }
    QList<QJsonObject> colourCommands() const
    {
        return rig.sim->argsOf(protocol::commands::setGlimmetPaletteColors);
    }
};

RGB8 bytesOf(const QColor& c) { return RGB8{quint8(c.red()), quint8(c.green()), quint8(c.blue())}; }

// What the user does in the dialog: its colour changes with its signals on.
void pickInDialog(QColorDialog* dialog, const QColor& color) { dialog->setCurrentColor(color); }

}  // namespace

class TestCustomiseColours : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { L10n::install(*QCoreApplication::instance()); }
    void cleanup() { SlotColorPanel::shared().close(); }
    void wellOpensTheDialogBesideThePopover();
    void pickReachesTheNodeOnceMerged();
    void dialogLetsGo();
    void renameWhileOpenSendsNothingUnderTheOldName();
    void pickJustBeforeLeavingThePageIsSent();
};

void TestCustomiseColours::wellOpensTheDialogBesideThePopover()
{
    Window w;
    PaletteEditor* editor = w.startEditing(sunset);
    QVERIFY(editor);
    QCOMPARE(editor->wells().size(), 3);
    SlotColorButton* core = editor->wells().at(0);
    QTest::mouseClick(core, Qt::LeftButton);

    SlotColorPanel& panel = SlotColorPanel::shared();
    QColorDialog* dialog = panel.dialog();
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QCOMPARE(bytesOf(dialog->currentColor()), (RGB8{255, 140, 66}));
    QVERIFY(!dialog->testOption(QColorDialog::ShowAlphaChannel));
    QVERIFY(dialog->testOption(QColorDialog::NoButtons));
    QVERIFY(!dialog->isModal());
    QVERIFY(core->isOpen());
    QVERIFY(QAccessible::queryAccessibleInterface(core)->state().selected);
    QVERIFY(!editor->wells().at(1)->isOpen());

    // Beside the popover's window, clear of the stage, on the screen.
    const QRect placed = dialog->frameGeometry();
    const QRect popoverWindow = w.picker()->customiseWindow()->frameGeometry();
    const auto stage = panel.stageScreenRect();
    QVERIFY(stage);
    QVERIFY2(!placed.intersects(*stage), "the dialog covers the stage");
    QVERIFY(placed.left() >= popoverWindow.right() || placed.right() <= popoverWindow.left());
    QVERIFY(dialog->screen()->availableGeometry().contains(placed));

    // Another well rebinds: its colour shows, and nothing is picked for it.
    SlotColorButton* edge = editor->wells().at(1);
    QTest::mouseClick(edge, Qt::LeftButton);
    QVERIFY(edge->isOpen() && !core->isOpen());
    QCOMPARE(panel.target()->slot, QStringLiteral("edge"));
    QCOMPARE(bytesOf(dialog->currentColor()), (RGB8{128, 0, 128}));
    QVERIFY(dialog->isVisible());
    QTest::qWait(2 * GlimmetTab::colorSendDelay.count());
    QVERIFY(w.colourCommands().isEmpty());
}

void TestCustomiseColours::pickReachesTheNodeOnceMerged()
{
    Window w;
    PaletteEditor* editor = w.startEditing(sunset);
    QVERIFY(editor);
    QTest::mouseClick(editor->wells().at(2), Qt::LeftButton);
    QColorDialog* dialog = SlotColorPanel::shared().dialog();
    QVERIFY(dialog && dialog->isVisible());

    // A drag in the dialog: the well and its text follow at once, the node hears once.
    pickInDialog(dialog, QColor(10, 20, 30));
    pickInDialog(dialog, QColor(40, 50, 60));
    QCOMPARE(editor->wells().at(2)->color(), (RGB8{40, 50, 60}));
    QCOMPARE(editor->hexTexts().at(2)->text(), QStringLiteral("#28323C"));
    QVERIFY(w.colourCommands().isEmpty());
    QTRY_COMPARE(w.nodeColors(sunset).value(QStringLiteral("halo")), (RGB8{40, 50, 60}));
    QCOMPARE(w.colourCommands().size(), 1);
    QCOMPARE(w.colourCommands().first(),
             (QJsonObject{{"id", "spiral"},
                          {"palette", sunset},
                          {"colors", QJsonObject{{"halo", QJsonArray{40, 50, 60}}}}}));
    // The node's colour comes back without being picked again, and the dialog keeps it.
    QTest::qWait(2 * GlimmetTab::colorSendDelay.count());
    QCOMPARE(w.colourCommands().size(), 1);
    QCOMPARE(bytesOf(dialog->currentColor()), (RGB8{40, 50, 60}));
}

void TestCustomiseColours::dialogLetsGo()
{
    Window w;
    PaletteEditor* editor = w.startEditing(sunset);
    QVERIFY(editor);
    SlotColorPanel& panel = SlotColorPanel::shared();

    // Its own closing unbinds: the ring goes, and a later change reaches no palette.
    QTest::mouseClick(editor->wells().at(0), Qt::LeftButton);
    QColorDialog* dialog = panel.dialog();
    QVERIFY(dialog->isVisible());
    dialog->close();
    QVERIFY(!panel.target());
    QVERIFY(!editor->wells().at(0)->isOpen());
    pickInDialog(dialog, QColor(1, 2, 3));
    // Clicking the well again opens it again.
    QTest::mouseClick(editor->wells().at(0), Qt::LeftButton);
    QVERIFY(dialog->isVisible() && editor->wells().at(0)->isOpen());

    // Closing the popover hides it.
    QTest::keyClick(w.picker()->customiseWindow(), Qt::Key_Escape);
    QTRY_VERIFY(!w.picker()->customiseWindow());
    QVERIFY(!panel.target());
    QVERIFY(!dialog->isVisible());
    QTest::qWait(2 * GlimmetTab::colorSendDelay.count());
    QVERIFY(w.colourCommands().isEmpty());
}

void TestCustomiseColours::renameWhileOpenSendsNothingUnderTheOldName()
{
    Window w;
    PaletteEditor* editor = w.startEditing(sunset);
    QVERIFY(editor);
    QTest::mouseClick(editor->wells().at(1), Qt::LeftButton);
    SlotColorPanel& panel = SlotColorPanel::shared();
    QColorDialog* dialog = panel.dialog();
    QVERIFY(dialog->isVisible());

    editor->nameField()->setText(QStringLiteral("Dusk"));
    QTest::keyClick(editor->nameField(), Qt::Key_Return);
    QTRY_VERIFY(w.popover->paletteList()->row(QStringLiteral("Dusk")));
    QVERIFY(!panel.target());
    QVERIFY(!dialog->isVisible());
    pickInDialog(dialog, QColor(9, 9, 9));
    QTest::qWait(2 * GlimmetTab::colorSendDelay.count());
    QVERIFY(w.colourCommands().isEmpty());
    QCOMPARE(w.nodeColors(QStringLiteral("Dusk")).value(QStringLiteral("edge")), (RGB8{128, 0, 128}));
}

void TestCustomiseColours::pickJustBeforeLeavingThePageIsSent()
{
    Window w;
    PaletteEditor* editor = w.startEditing(sunset);
    QVERIFY(editor);
    QTest::mouseClick(editor->wells().at(0), Qt::LeftButton);
    pickInDialog(SlotColorPanel::shared().dialog(), QColor(200, 100, 50));
    // Straight to another page: the Glimmet page and its model go before the delay is over.
    QPointer<GlimmetTab> glimmetPage = w.tab();
    w.view->setTab(MainTab::settings);
    QTRY_VERIFY(!glimmetPage);
    QVERIFY(!SlotColorPanel::shared().dialog()->isVisible());
    QTRY_COMPARE(w.nodeColors(sunset).value(QStringLiteral("core")), (RGB8{200, 100, 50}));
    QCOMPARE(w.colourCommands().size(), 1);
}

QTEST_MAIN(TestCustomiseColours)
#include "tst_customisecolours.moc"
