// The Arrangement page against the demo scenario, grabbed in the light and dark appearances:
// nothing selected, a screen selected, a member selected, a resize under way, the failure capsule.

#include "Screenshots.h"
#include "AppTestRig.h"
#include "Arrangement/ArrangementCanvasState.h"
#include "Arrangement/ArrangementCanvasView.h"
#include "Arrangement/ArrangementTab.h"
#include "L10n.h"
#include "ScenarioBuilder.h"
#include "TaskProbe.h"
#include "kit/Arrangement/ArrangementEditor.h"

#include <QApplication>
#include <QDir>
#include <QPalette>
#include <QSet>
#include <QTest>

using namespace kit;
using namespace std::chrono_literals;
using namespace apptest;

class TestArrangementScreenshots : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        L10n::install(*QCoreApplication::instance());
        rig_ = std::make_unique<AppRig>(10s);
        const QByteArray scenario =
            ScenarioBuilder::demo()
                .fail(QStringLiteral("arrangeScreens"), IPCFailure{codes::overlappingScreens, {}})
                .json();
        QVERIFY2(rig_->serve(scenario), rig_->simErrors().constData());
        QTRY_VERIFY(rig_->editor->layout());
        out_ = QDir(QStringLiteral(TREVALO_BINARY_DIR "/screenshots"));
        QVERIFY(out_.mkpath(QStringLiteral(".")));
    }

    void cleanupTestCase() { rig_.reset(); }

    void grab_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("dark");
        for (const char* what : {"none", "screen", "member", "resizing", "capsule"}) {
            QTest::addRow("%s-light", what) << QString::fromLatin1(what) << false;
            QTest::addRow("%s-dark", what) << QString::fromLatin1(what) << true;
        }
    }

    void grab()
    {
        QFETCH(QString, what);
        QFETCH(bool, dark);
        QApplication::setPalette(windowPalette(dark));
        ArrangementTab tab(rig_->env);
        tab.resize(760, 560);
        tab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
        ArrangementCanvasView* canvas = tab.canvas();
        const ScreenID attic{QStringLiteral("attic-side")};
        if (what == QLatin1String("screen")) {
            canvas->selectScreen(attic);
        } else if (what == QLatin1String("member")) {
            const auto layout = *rig_->editor->layout();
            tab.canvasState().changePicking([&](CanvasSelection& p) {
                p.press(ArrangementHit::device(NodeID{QStringLiteral("node-garage")}), layout);
            });
        } else if (what == QLatin1String("resizing")) {
            canvas->selectScreen(attic);
            rig_->editor->beginResize(attic, ResizeCorner::bottomRight);
            const QRectF f = rig_->editor->layout()->screen(attic)->screen.frame;
            rig_->editor->resize(Point{f.right() + 40, f.bottom() + 40}, tab.canvasState().viewport().scale);
        } else if (what == QLatin1String("capsule")) {
            canvas->selectScreen(ScreenID{QStringLiteral("kitchen-builtin")});
            rig_->editor->begin(DragSubject::screen(ScreenID{QStringLiteral("kitchen-builtin")}));
            rig_->editor->move(Point{0, -120}, std::nullopt, 1);
            auto done = probe(rig_->editor->end());
            QTRY_VERIFY(done->done);
            QTRY_VERIFY(tab.findChild<QWidget*>(QStringLiteral("failureCapsule"))->isVisible());
        }
        QTest::qWait(50);
        const QImage image = tab.grab().toImage();
        rig_->editor->cancel();
        QVERIFY2(distinctColours(image) > 20, "the page looks blank");
        QVERIFY(image.save(out_.filePath(
            QStringLiteral("arrangement-%1.png").arg(QString::fromLatin1(QTest::currentDataTag())))));
    }

private:
    std::unique_ptr<AppRig> rig_;
    QDir out_;
};

QTEST_MAIN(TestArrangementScreenshots)
#include "tst_arrangementscreenshots.moc"
