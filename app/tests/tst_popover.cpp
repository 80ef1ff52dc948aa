/*
 * Tests where a popover is placed, what dismisses it and who owns what. Placement is a static
 * calculation on rectangles and runs from a table without any window. The other cases open a
 * popover on a button in a small window and drive it with synthetic keys and clicks. The ownership
 * cases use guarded pointers, which turn null when their object is destroyed.
 */
#include "ui/Popover.h"

using ui::Popover;

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

class TestPopover : public QObject {
    Q_OBJECT

    struct Window {
        QWidget window;
        QPushButton* anchor = nullptr;
        QPushButton* elsewhere = nullptr;
        Window()
        {
            // The layout puts both buttons into the window, which then owns them; the two pointers
            // are valid as long as it lives.
            auto* layout = new QVBoxLayout(&window);
            anchor = new QPushButton(QStringLiteral("anchor"));
            elsewhere = new QPushButton(QStringLiteral("elsewhere"));
            layout->addWidget(anchor);
            layout->addWidget(elsewhere);
            window.resize(300, 200);
            // Showing doesn't wait for exposure. The cases that depend on it wait themselves.
            window.show();
        }
    };

private Q_SLOTS:
    void placement_data()
    {
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QPoint>("expected");
        const QRect screen(0, 0, 1000, 800);
        // The anchor's middle is at 450, less half the width gives 350. Its bottom edge is at 130,
        // and a gap of 4 makes 134.
        QTest::newRow("centred below")
            << QRect(400, 100, 100, 30) << QSize(200, 100) << screen << QPoint(350, 134);
        // Centring would give 870, but 1000 - 200 = 800 is the furthest left edge that still fits.
        QTest::newRow("pushed in from the right edge")
            << QRect(950, 100, 40, 30) << QSize(200, 100) << screen << QPoint(800, 134);
        QTest::newRow("pushed in from the left edge")
            << QRect(0, 100, 40, 30) << QSize(200, 100) << screen << QPoint(0, 134);
        // Below, the popover would end at 774 + 100 = 874, past 800, so it goes above: 740 - 4 -
        // 100 = 636.
        QTest::newRow("no room below: above")
            << QRect(400, 740, 100, 30) << QSize(200, 100) << screen << QPoint(350, 636);
        // Below would end at 884 and above would start at -154. On the right x is 500 + 4; the
        // anchor's rows 350 to 379 have the whole-number middle 364, and 364 - 250 = 114.
        QTest::newRow("no room above or below: beside, on the right")
            << QRect(400, 350, 100, 30) << QSize(200, 500) << screen << QPoint(504, 114);
        // The right side would end at 954 + 200 = 1154, so x is 850 - 4 - 200 = 646.
        QTest::newRow("no room above, below or on the right: on the left")
            << QRect(850, 350, 100, 30) << QSize(200, 500) << screen << QPoint(646, 114);
        QTest::newRow("taller than the screen: beside, top-aligned in the area")
            << QRect(400, 300, 100, 30) << QSize(200, 900) << screen << QPoint(504, 0);
        // No side has room for 700 by 500. The place below the anchor, (100, 384), is then moved
        // up to 800 - 500 = 300.
        QTest::newRow("room nowhere beside either: kept on the screen")
            << QRect(400, 350, 100, 30) << QSize(700, 500) << screen << QPoint(100, 300);
        // Centring gives -150 and the right edge would ask for -200. The left edge wins, so the
        // start of the content stays visible.
        QTest::newRow("wider than the screen: left edge")
            << QRect(400, 100, 100, 30) << QSize(1200, 100) << screen << QPoint(0, 134);
        // The screen begins at x = 1000, so its right limit is 2000 - 300 = 1700. Limits counted
        // from zero would fail here.
        QTest::newRow("second screen to the right")
            << QRect(1950, 10, 40, 20) << QSize(300, 100) << QRect(1000, 0, 1000, 800) << QPoint(1700, 34);
        // An empty screen rectangle means no limits, and the plain place below the anchor is kept.
        QTest::newRow("no screen known")
            << QRect(400, 100, 100, 30) << QSize(200, 100) << QRect() << QPoint(350, 134);
    }
    void placement()
    {
        QFETCH(QRect, anchor);
        QFETCH(QSize, size);
        QFETCH(QRect, screen);
        QFETCH(QPoint, expected);
        QCOMPARE(Popover::placement(anchor, size, screen), expected);
    }

    void showsBelowItsAnchor()
    {
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        // Declared after the window and so destroyed before it. The other way round, the anchor
        // would try to delete an object on the stack.
        Popover popover(w.anchor);
        auto* label = new QLabel(QStringLiteral("content"));
        label->setFixedSize(120, 40);
        popover.setContent(label);
        popover.showBelowAnchor();
        QVERIFY(popover.isVisible());
        QVERIFY(popover.windowFlags().testFlag(Qt::Popup));
        // Taken in global coordinates, because a popup is a top-level window and its geometry is
        // on the screen.
        const QPoint anchorBottom = w.anchor->mapToGlobal(QPoint(0, w.anchor->height()));
        QTRY_VERIFY_WITH_TIMEOUT(popover.geometry().top() >= anchorBottom.y(), 5000);
        QVERIFY(popover.width() >= 120);
        QCOMPARE(label->parentWidget(), &popover);
    }

    void dismissals_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("dismissed");
        QTest::newRow("escape") << "escape" << 1;
        QTest::newRow("click outside") << "click outside" << 1;
        // Only the user's own ways out count as a dismissal; hide() closes the popover without the
        // signal.
        QTest::newRow("hidden by the code") << "hide" << 0;
        QTest::newRow("key other than escape") << "key a" << 0;
        QTest::newRow("click inside") << "click inside" << 0;
    }
    void dismissals()
    {
        QFETCH(QString, how);
        QFETCH(int, dismissed);
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        Popover popover(w.anchor);
        auto* label = new QLabel(QStringLiteral("content"));
        label->setFixedSize(120, 40);
        popover.setContent(label);
        // Listens from before the popover is shown, so a signal sent while it opens would be
        // counted too.
        QSignalSpy spy(&popover, &Popover::dismissed);
        popover.showBelowAnchor();
        QVERIFY(QTest::qWaitForWindowExposed(&popover));
        // While a popup is open it receives the mouse presses made outside it, with positions
        // beyond its own rectangle. The click at (-30, -30) imitates that.
        if (how == u"escape")
            QTest::keyClick(&popover, Qt::Key_Escape);
        else if (how == u"key a")
            QTest::keyClick(&popover, Qt::Key_A);
        else if (how == u"click outside")
            QTest::mouseClick(&popover, Qt::LeftButton, {}, QPoint(-30, -30));
        else if (how == u"click inside")
            QTest::mouseClick(&popover, Qt::LeftButton, {}, QPoint(5, 5));
        else
            popover.hide();
        QCOMPARE(spy.count(), dismissed);
        // Separates three outcomes: dismissed and gone, hidden by the code and gone, or still open
        // after a key or click that doesn't concern it.
        QCOMPARE(popover.isVisible(), dismissed == 0 && how != u"hide");
    }

    void contentIsOwnedAndReplaced()
    {
        Window w;
        auto popover = std::make_unique<Popover>(w.anchor);
        QPointer<QLabel> first = new QLabel(QStringLiteral("one"));
        QPointer<QLabel> second = new QLabel(QStringLiteral("two"));
        popover->setContent(first);
        QCOMPARE(popover->content(), first.data());
        // The old label must be deleted within this call, as the guard is checked at once with no
        // event loop in between.
        popover->setContent(second);
        QVERIFY(first.isNull());  // the replaced content is gone, not leaked
        QCOMPARE(popover->content(), second.data());
        popover.reset();
        QVERIFY(second.isNull());
    }

    void survivesItsAnchor()
    {
        auto w = std::make_unique<Window>();
        // Held by a guarded pointer and not an owning one, because the anchor deletes it.
        QPointer<Popover> popover = new Popover(w->anchor);
        popover->setContent(new QLabel(QStringLiteral("x")));
        popover->showBelowAnchor();
        w.reset();  // the anchor owns the popover
        QVERIFY(popover.isNull());
    }
};

QTEST_MAIN(TestPopover)
#include "tst_popover.moc"
