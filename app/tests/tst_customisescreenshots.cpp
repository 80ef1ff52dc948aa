// Pictures of the customise popover for a person to look at, laid over the Glimmet page where it
// opens: the Palettes tab with random rotation on and off, the Style tab, a shipped palette's editor and a custom palette's
// editor, and the colour dialog placed beside the popover, light and dark.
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
#include "L10n.h"
#include "ScenarioBuilder.h"
#include "Screenshots.h"
#include "kit/Glimmets/GlimmetPickerModel.h"
#include "ui/Switch.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTest>

using namespace apptest;

// Each data row runs grab() with its own rig, page and popover, so a click made for one state
// doesn't carry into the next. The checks only catch a blank or unsaved picture; whether it looks
// right is left to the person viewing it.
class CustomiseScreenshots : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void grab_data();
    void grab();
};

void CustomiseScreenshots::initTestCase()
{
    L10n::install(*QCoreApplication::instance());
    // Saving an image doesn't create missing folders, so the folder must exist before the first
    // grab. mkpath also succeeds when it is already there.
    QVERIFY(QDir(QStringLiteral(TREVALO_BINARY_DIR)).mkpath(QStringLiteral("screenshots")));
}

void CustomiseScreenshots::grab_data()
{
    QTest::addColumn<QString>("state");
    // Two looks times six states give twelve rows, tagged like "style-dark"; the tag also becomes
    // part of the picture's file name.
    for (const bool dark : {false, true}) {
        const QString look = dark ? QStringLiteral("dark") : QStringLiteral("light");
        for (const char* state :
             {"palettes", "one-palette", "style", "builtin-editor", "custom-editor", "colour-dialog"})
            QTest::newRow(qPrintable(QStringLiteral("%1-%2").arg(QLatin1String(state), look)))
                << QString::fromLatin1(state);
    }
}

void CustomiseScreenshots::grab()
{
    QFETCH(QString, state);
    // The look has no column of its own and is read off the end of the row's tag, so it must stay
    // the last part of the row name.
    const bool dark = QString::fromLatin1(QTest::currentDataTag()).endsWith(QLatin1String("dark"));
    showAppearance(dark);
    AppRig rig;
    QVERIFY2(
        rig.serve(kit::testing::ScenarioBuilder::shipped(QStringLiteral("glimmets-customised.json")).json()),
        rig.simErrors().constData());
    GlimmetTab tab(rig.env);
    tab.resize(760, 620);
    tab.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tab));
    QTRY_VERIFY(tab.model() && tab.model()->picker().selected());
    GlimmetPickerView* view = tab.pickerView();
    QTest::mouseClick(view->nameRow()->customiseButton(), Qt::LeftButton);
    CustomiseWindow* window = view->customiseWindow();
    QVERIFY(window && QTest::qWaitForWindowExposed(window));
    auto* popover = qobject_cast<CustomisePopover*>(window->content());
    QVERIFY(popover);

    // The click toggles the switch, so this relies on the scenario starting with random rotation
    // on. If it started off, the click would turn it on and the wait below would time out. The
    // "palettes" state matches no branch and keeps the popover as it opened.
    if (state == QLatin1String("one-palette")) {
        QTest::mouseClick(popover->paletteList()->randomSwitch(), Qt::LeftButton);
        QTRY_VERIFY(!popover->paletteList()->randomSwitch()->value());
    } else if (state == QLatin1String("style")) {
        popover->setTab(CustomisePopover::Tab::style);
    } else if (state.endsWith(QLatin1String("editor")) || state == QLatin1String("colour-dialog")) {
        // "custom-editor" and "colour-dialog" both open Sunset's editor; only "builtin-editor"
        // opens Ember's.
        const QString name =
            state.startsWith(QLatin1String("builtin")) ? QStringLiteral("Ember") : QStringLiteral("Sunset");
        QTRY_VERIFY(popover->paletteList()->row(name));
        QTest::mouseClick(popover->paletteList()->row(name)->editButton(), Qt::LeftButton);
        QTRY_VERIFY(popover->paletteList()->editor());
    }
    QTest::qWait(700);  // layouts, thumbnails and the stage's first frames

    if (state == QLatin1String("colour-dialog")) {
        // The whole scene as the screen shows it: page, popover and the dialog beside them.
        QTest::mouseClick(popover->paletteList()->editor()->wells().first(), Qt::LeftButton);
        QColorDialog* dialog = SlotColorPanel::shared().dialog();
        QVERIFY(dialog && QTest::qWaitForWindowExposed(dialog));
        QTest::qWait(300);
        // The three rectangles are in global coordinates. With the page at x = 100 and a dialog
        // frame ending 1200 from the left, the scene is 1100 wide.
        const QRect scene = QRect(tab.mapToGlobal(QPoint(0, 0)), tab.size())
                                .united(window->frameGeometry())
                                .united(dialog->frameGeometry());
        const QImage shot =
            tab.screen()->grabWindow(0, scene.x(), scene.y(), scene.width(), scene.height()).toImage();
        // Closed before the checks, because a failing QVERIFY returns at once and would leave the
        // shared dialog open for the next row.
        SlotColorPanel::shared().close();
        QVERIFY(distinctColours(shot) > 20);
        QVERIFY(shot.save(QStringLiteral(TREVALO_BINARY_DIR "/screenshots/customise-%1.png")
                              .arg(QString::fromLatin1(QTest::currentDataTag()))));
        return;
    }

    QImage image = tab.grab().toImage();
    // The popover is a window of its own, so the page's grab doesn't contain it. Its colours are
    // counted before the two are merged, or the page would hide an empty popover.
    const QImage over = window->grab().toImage();
    QVERIFY(distinctColours(over) > 20);
    QPainter p(&image);
    const QPoint at = window->pos() - tab.mapToGlobal(QPoint(0, 0));
    // Keeps the popover inside the page's picture: on a 760 wide page, one 300 wide that opened at
    // 600 is drawn at 460. The inner max keeps the upper bound from going below 0, which
    // std::clamp doesn't allow.
    p.drawImage(QPoint(std::clamp(at.x(), 0, std::max(0, image.width() - over.width())),
                       std::clamp(at.y(), 0, std::max(0, image.height() - over.height()))),
                over);
    // The painter is still in scope at the save, so it is ended by hand to finish with the image
    // first.
    p.end();
    QVERIFY(image.save(QStringLiteral(TREVALO_BINARY_DIR "/screenshots/customise-%1.png")
                           .arg(QString::fromLatin1(QTest::currentDataTag()))));
}

QTEST_MAIN(CustomiseScreenshots)
#include "tst_customisescreenshots.moc"
