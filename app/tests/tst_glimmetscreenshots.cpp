// Pictures of the Glimmet page for a person to look at: ready, no search match, loading,
// unavailable with skipped glimmets, the notices popover and disconnected, light and dark.
#include "AppTestRig.h"
#include "Glimmet/GlimmetFooter.h"
#include "Glimmet/GlimmetGrid.h"
#include "Glimmet/GlimmetModeRow.h"
#include "Glimmet/GlimmetPickerView.h"
#include "Glimmet/GlimmetTab.h"
#include "L10n.h"
#include "Shell/MainTabs.h"
#include "Shell/MainView.h"
#include "ScenarioBuilder.h"
#include "Screenshots.h"
#include "ui/Popover.h"

#include <QApplication>
#include <QDir>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QTest>

using namespace apptest;
using namespace std::chrono_literals;

namespace {

// The demo (so the window shows its tabs, not the first-run flow) with another scenario's catalogue.
ScenarioBuilder demoWithCatalogueOf(const QString& name)
{
    // Only state.slices.catalogue is taken from the named scenario; the rest of the result is the
    // demo's. A key absent along that path raises no error in Qt's JSON classes: it yields an
    // undefined value, which is then handed to slice().
    const QJsonObject other = ScenarioBuilder::shipped(name).object();
    const QJsonValue catalogue = other.value(QStringLiteral("state"))
                                     .toObject()
                                     .value(QStringLiteral("slices"))
                                     .toObject()
                                     .value(QStringLiteral("catalogue"));
    ScenarioBuilder demo = ScenarioBuilder::demo();
    demo.slice(QStringLiteral("catalogue"), catalogue);
    return demo;
}

}  // namespace

// QTest calls grab_data() once and then grab() for every row, and each run of grab() writes one
// PNG. The checks only make sure that the wanted state was reached and the file was saved; no
// pixel is compared, so judging the look is left to the person who opens the pictures.
class GlimmetScreenshots : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void grab_data();
    void grab();
};

void GlimmetScreenshots::initTestCase()
{
    L10n::install(*QCoreApplication::instance());
    // QImage::save() in grab() does not create folders, so the folder has to exist before the
    // first row runs. mkpath() also succeeds when it is already there.
    QVERIFY(QDir(QStringLiteral(TREVALO_BINARY_DIR)).mkpath(QStringLiteral("screenshots")));
}

void GlimmetScreenshots::grab_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QString>("state");
    for (const bool dark : {false, true}) {
        const QString look = dark ? QStringLiteral("dark") : QStringLiteral("light");
        // The tag, such as "notices-dark", does three jobs: it names the row, grab() reads the
        // appearance from its ending, and it becomes part of the file name. It must therefore stay
        // unique and end with the look. Six rows in two looks give twelve pictures.
        const auto row = [&](const char* name, const char* scenario, const char* state) {
            QTest::newRow(qPrintable(QStringLiteral("%1-%2").arg(QLatin1String(name), look)))
                << QString::fromLatin1(scenario) << QString::fromLatin1(state);
        };
        row("ready", "demo.json", "");
        row("nomatch", "glimmets-ready.json", "search");
        // This is no scenario file but a word that grab() tests for; it builds this state itself
        // from glimmets-ready.json.
        row("loading", "loading", "");
        row("unavailable", "glimmets-unavailable.json", "");
        row("notices", "glimmets-missing.json", "notices");
        row("disconnected", "glimmets-ready.json", "disconnect");
    }
}

void GlimmetScreenshots::grab()
{
    QFETCH(QString, scenario);
    QFETCH(QString, state);
    const bool dark = QString::fromLatin1(QTest::currentDataTag()).endsWith(QLatin1String("dark"));
    // The appearance is set before the rig and the window exist, so every widget is built under
    // it.
    showAppearance(dark);
    AppRig rig;
    QByteArray json;
    if (scenario == QLatin1String("loading")) {
        json = demoWithCatalogueOf(QStringLiteral("glimmets-ready.json"))
                   .editState([](QJsonObject& s) {
                       // QJsonObject::value() returns a copy, so every level that was changed has
                       // to be inserted back into its parent, innermost first. Without either of
                       // the two outer inserts the status would stay as the file has it.
                       QJsonObject slices = s.value(QStringLiteral("slices")).toObject();
                       QJsonObject catalogue = slices.value(QStringLiteral("catalogue")).toObject();
                       catalogue.insert(QStringLiteral("status"), QStringLiteral("loading"));
                       slices.insert(QStringLiteral("catalogue"), catalogue);
                       s.insert(QStringLiteral("slices"), slices);
                   })
                   .json();
    } else {
        json = demoWithCatalogueOf(scenario).json();
    }
    QVERIFY2(rig.serve(json), rig.simErrors().constData());

    MainView window(rig.env);
    window.resize(911, 660);
    window.setTab(MainTab::glimmet);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* tab = qobject_cast<GlimmetTab*>(window.currentPage());
    QVERIFY(tab);
    QTRY_VERIFY(tab->pickerView());
    GlimmetPickerView* view = tab->pickerView();

    if (state == QLatin1String("search")) {
        QTest::keyClicks(view->modeRow()->searchField(), QStringLiteral("quasar"));
        QTRY_VERIFY(view->grid()->noMatchText()->isVisible());
    } else if (state == QLatin1String("disconnect")) {
        // With the simulator gone the page loses its node. The picture has to wait until the
        // content is disabled, or it could still show the connected look.
        rig.sim.reset();
        QTRY_VERIFY(!view->content()->isEnabled());
    }
    QTest::qWait(700);  // thumbnails and the first frames of the stage
    // The window is grabbed before the popover opens; the popover's own picture is painted onto
    // this image afterwards.
    QImage image = window.grab().toImage();
    if (state == QLatin1String("notices")) {
        auto* button = view->footer()->findChild<QAbstractButton*>(QStringLiteral("noticesButton"));
        QVERIFY(button && button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(view->footer()->noticesPopover() && view->footer()->noticesPopover()->isVisible());
        QTest::qWait(100);
        const QImage popover = view->footer()->noticesPopover()->grab().toImage();
        // The popover laid over the window where it stands on screen.
        QPainter p(&image);
        // The popover's position is turned from screen into window coordinates: with the window at
        // 100,100 and the popover at 500,640 it is 400,540. Clamping then keeps it in the picture:
        // a popover 300 high in an image 660 high is drawn at 360 at the lowest, and one taller
        // than the image starts at 0.
        const QPoint at = view->footer()->noticesPopover()->pos() - window.mapToGlobal(QPoint(0, 0));
        p.drawImage(QPoint(std::clamp(at.x(), 0, image.width() - popover.width()),
                           std::clamp(at.y(), 0, std::max(0, image.height() - popover.height()))),
                    popover);
    }
    QVERIFY(image.save(QStringLiteral(TREVALO_BINARY_DIR "/screenshots/glimmet-%1.png")
                           .arg(QString::fromLatin1(QTest::currentDataTag()))));
}

QTEST_MAIN(GlimmetScreenshots)
#include "tst_glimmetscreenshots.moc"
