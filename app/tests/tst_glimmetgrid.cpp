// The glimmet grid and its cards as real widgets: columns, sections, keys, focus arrival,
// hover, the star flash, card geometry, accessibility and the context menu.
#include "AppTestRig.h"
#include "Glimmet/GlimmetCard.h"
#include "Glimmet/GlimmetGrid.h"
#include "Glimmet/GlimmetSubjects.h"
#include "Glimmet/PickerFocus.h"
#include "Glimmet/Preview/LivePreview.h"
#include "Glimmet/Preview/PreviewThumbnails.h"
#include "Glimmet/Preview/SceneLayout.h"
#include "Glimmet/StarButton.h"
#include "Glimmet/StillPictures.h"
#include "GlimmetCatalogues.h"
#include "L10n.h"
#include "NodeTextCases.h"
#include "PreviewFixtures.h"
#include "kit/Glimmets/GlimmetPickerModel.h"
#include "kit/Preview/PreviewPrograms.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

using namespace apptest;
using namespace kit;
using namespace kit::testing;
using namespace std::chrono_literals;

namespace {

// Puts a real grid in a shown window and checks what it reports after keys, pointer events,
// resizes and catalogue changes. Tests that need the whole grid build a GridFixture, which writes
// a catalogue into the store, lets the model turn it into a picker and hands that to the grid.
// Input goes in as Qt events, and results are read from the grid's cursor, hovered, starred and
// flashing ids or from its cards. Focus, scrolling, card building and command failures may need
// event loop turns, so those checks poll, while hover and catalogue changes are compared at once.
// Commands fail on the idle store, and that failure is the proof that one was sent.
QList<CatalogueGlimmet> glimmets(int count)
{
    // The ids run unpadded from g0 in list order, so g0 is the first card of its section and
    // "Glimmet 2" finds a single glimmet as long as there are at most twenty.
    QList<CatalogueGlimmet> list;
    for (int i = 0; i < count; ++i)
        list.append(testGlimmet(QStringLiteral("g%1").arg(i), QStringLiteral("Glimmet %1").arg(i)));
    return list;
}

// A grid on an idle store whose catalogue the test sets.
struct GridFixture {
    // Declaration order matters here: members are destroyed from the bottom up, so the window goes
    // before the thumbnails, the programs, the model and the rig that its children were built on.
    AppRig rig;
    std::unique_ptr<GlimmetPickerModel> model;
    std::unique_ptr<PreviewPrograms> programs;
    PreviewThumbnails thumbnails;
    QWidget window;
    // This and the next two are children of the window, which owns them; the pointers are only for
    // reach. The grid is the exception, as the destructor deletes it early.
    PickerFocus* focus = nullptr;
    GlimmetGrid* grid = nullptr;
    QWidget* elsewhere = nullptr;

    // The default width is 620 for the cards plus 40 that the grid keeps free beside them, which
    // gives four columns. If the vertical scroll bar shows, its room comes off the 620 as well.
    explicit GridFixture(const GlimmetCatalogueState& catalogue, int width = 620 + 40, int height = 500)
    {
        // The store must hold its link and catalogue before the model is built, so that the first
        // picker handed to the grid already has the cards. Passing false is required at this
        // point: model and grid are still null, and showing the catalogue would go through both.
        rig.store->bindableLink().setValue(NodeLink::connected);
        setCatalogue(catalogue, false);
        model = std::make_unique<GlimmetPickerModel>(*rig.store, 250ms);
        programs = std::make_unique<PreviewPrograms>(*rig.store);
        focus = new PickerFocus(&window);
        elsewhere = new QWidget(&window);
        elsewhere->setFocusPolicy(Qt::StrongFocus);
        elsewhere->setGeometry(0, 0, 10, 10);
        // As on the page, a GL view is there from the start (the first one changes the window's surface).
        (new LivePreview(LivePreview::Role::stage, &window))->setGeometry(20, 0, 40, 18);
        grid = new GlimmetGrid(*model, *programs, thumbnails, *focus, &window);
        grid->setGeometry(0, 20, width, height);
        grid->setPicker(model->picker());
        window.resize(width, height + 20);
        window.show();
        // No window manager under the test display: make the window the active one by hand.
        QApplication::setActiveWindow(&window);
        // Starting with the focus on another widget makes a later setFocus() on the grid a real
        // arrival, which is what places the cursor.
        elsewhere->setFocus();
    }
    ~GridFixture()
    {
        // Program loads finish on the event loop's next turn; let them, so none is left suspended.
        QTest::qWait(20);
        // The grid was given references to the model and the programs, so it has to go before they
        // are reset. Deleting it here also takes it out of the window's children, so the window
        // does not delete it a second time.
        delete grid;
        programs.reset();
        model.reset();
    }
    void setCatalogue(const GlimmetCatalogueState& catalogue, bool show = true)
    {
        // Only the catalogue is replaced; the other slices are copied and written back as they
        // were. Settling the model before reading its picker brings the change to the grid within
        // this call, which is why tests can compare flashing() and starred() right afterwards
        // without waiting.
        NodeSlices slices = rig.store->slices();
        slices.catalogue = catalogue;
        rig.store->bindableSlices().setValue(slices);
        if (show) {
            model->settle();
            grid->setPicker(model->picker());
        }
    }
    // A copy, so a test can edit it freely and pass it back through setCatalogue(). The
    // constructor has filled the slice, so the dereference holds.
    GlimmetCatalogueState catalogue() const { return *rig.store->slices().catalogue; }
    void focusGrid()
    {
        // Waits for PickerFocus to name the grid and not just for Qt's focus to move: arriving
        // also puts the cursor on a card, and the tests go on to read that cursor.
        grid->setFocus();
        QTRY_VERIFY(focus->value() == PickerFocus::Target::grid);
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(grid, key, modifiers);
    }
};

// Counts the events of one type that reach a widget while it lives.
class EventCounter : public QObject {
public:
    // The counter is not the target's child and does not own the count, so the count must outlive
    // it. Qt drops the filter when the counter is destroyed, which ends the counting.
    EventCounter(QObject* target, QEvent::Type type, int* count) : type_(type), count_(count)
    {
        target->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == type_)
            ++*count_;
        // Returning false lets the event go on to the widget, so counting does not change the
        // behaviour being measured.
        return false;
    }

private:
    QEvent::Type type_;
    int* count_;
};

// The pointer enters the card, sent as the window system would, so other tests' pointers cannot
// interfere.
void hover(GlimmetCard* card)
{
    QEnterEvent enter(QPointF(card->rect().center()), QPointF(card->rect().center()),
                      QPointF(card->mapToGlobal(card->rect().center())));
    // sendEvent() delivers before it returns, so the hovered id and the live preview can be
    // checked on the next line.
    QApplication::sendEvent(card, &enter);
}

// No test glimmet has the id "none", so the word stands clearly for an empty cursor in data rows
// and failure messages.
QString cursorOf(const GridFixture& f) { return f.grid->cursor().value_or(QStringLiteral("none")); }

}  // namespace

// QtTest runs the private slots in turn and calls a test once for each row of the slot with the
// same name plus _data. Tests that use the fixture build it inside the test function, so no
// cursor, star or scroll position carries over from one row to the next.
class TestGlimmetGrid : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // This has to run before any data slot, since sectionTexts_data() and cardAccessibility_data()
    // look up their expected texts there. QtTest calls initTestCase() first.
    void initTestCase() { L10n::install(*QCoreApplication::instance()); }
    void columnsByWidth_data();
    void columnsByWidth();
    void measuredWidthDecidesColumns();
    void scrollBarSettles_data();
    void scrollBarSettles();
    void sectionTexts_data();
    void sectionTexts();
    void keys_data();
    void keys();
    void keyWithoutListedCursorOnlyPlacesIt_data();
    void keyWithoutListedCursorOnlyPlacesIt();
    void focusArrival_data();
    void focusArrival();
    void hoverPlaysOneCardWhileTheRingStays();
    void leavingTheGridStopsTheLiveCard();
    void liveAndStillCardsLookAlike();
    void starFlash();
    void starWaitsForItsOwnGlimmet();
    void cardsOnlyNearTheViewport();
    void seeds_data();
    void seeds();
    void cardGeometryAt290();
    void cardAccessibility_data();
    void cardAccessibility();
    void cardMenuAndActions();
};

// The rows sit on both sides of the thresholds. A count of n first fits at 148 * n - 12: 3 columns
// at 432, 4 at 580 and 6 at 876, so 579 still gives 3. Below 432 the count stays at two, even for
// a negative width such as a grid not laid out yet might give.
void TestGlimmetGrid::columnsByWidth_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<int>("columns");
    QTest::newRow("negative") << -5.0 << 2;
    QTest::newRow("431") << 431.0 << 2;
    QTest::newRow("432") << 432.0 << 3;
    QTest::newRow("579") << 579.0 << 3;
    QTest::newRow("580") << 580.0 << 4;
    QTest::newRow("620, the first guess") << 620.0 << 4;
    QTest::newRow("876") << 876.0 << 6;
}

void TestGlimmetGrid::columnsByWidth()
{
    QFETCH(double, width);
    QFETCH(int, columns);
    QCOMPARE(GlimmetGrid::columnsFor(width), columns);
}

void TestGlimmetGrid::measuredWidthDecidesColumns()
{
    GridFixture f(readyCatalogue(glimmets(8)), 432 + 40);
    QCOMPARE(f.grid->measuredWidth(), double(f.grid->viewport()->width() - 40));
    // Read and not assumed: 472 is exactly the width for three columns, so any room taken by a
    // frame or scroll bar would leave two. Either way the eight glimmets hold both the last card
    // of the first row and the first card of the second.
    const int cols = f.grid->columns();
    // Cards of one row share a top; the next row starts lower.
    const QRect first = f.grid->cardGeometry(QStringLiteral("g0"));
    QCOMPARE(f.grid->cardGeometry(QStringLiteral("g%1").arg(cols - 1)).top(), first.top());
    QVERIFY(f.grid->cardGeometry(QStringLiteral("g%1").arg(cols)).top() > first.bottom());
    // The difference between grid and viewport is what frame and bar take now. Adding it leaves
    // the viewport 620 and the cards 580, the narrowest width with four columns. Should the bar
    // vanish on the way, the extra room is still far from the 728 that five need.
    f.grid->resize(580 + 40 + (f.grid->width() - f.grid->viewport()->width()), f.grid->height());
    QTRY_COMPARE(f.grid->columns(), 4);
}

void TestGlimmetGrid::scrollBarSettles_data()
{
    QTest::addColumn<int>("width");
    // Around each column threshold: the bar's room can take a column away or leave the count.
    const int room = QScrollBar(Qt::Vertical).sizeHint().width();
    for (const int columns : {3, 4, 5, 6}) {
        const int threshold = 148 * columns - 12 + 40;  // the widest grid that first holds them
        // Suppose the bar takes 16. For four columns the threshold is 620: at 635 the cards have
        // 595 without the bar but 579 with it, so showing the bar costs a column. At 636 they keep
        // 580 and the count stays. The offsets room - 1 and room are these two cases.
        for (const int offset : {-1, 0, room / 2, room - 1, room, room + 1})
            QTest::addRow("%d columns %+d", columns, offset) << threshold + offset;
    }
}

// The bar's room makes cards narrower and so the content shorter: a grid whose height lies
// between the content's heights at the two widths must settle, not switch its bar on and off.
void TestGlimmetGrid::scrollBarSettles()
{
    QFETCH(int, width);
    // As in the demo's random-favourite mode with an empty pool: a wrapping text, then cards.
    GlimmetCatalogueState c = readyCatalogue(glimmets(25));
    c.mode = GlimmetChoiceMode::randomFavourite;
    GridFixture f(c, width, 4000);
    const int room = f.grid->verticalScrollBar()->sizeHint().width();
    // At a height of 4000 the content is meant to fit without a bar, so this is its height at the
    // full width. Narrowing the grid by the bar's room then gives the height it would have beside
    // a bar, again without one showing.
    const int wide = f.grid->widget()->height();
    f.grid->resize(width - room, 4000);
    const int narrow = f.grid->widget()->height();
    QVERIFY2(wide != narrow, "the widths must give different heights");
    // Either width can give the taller content: narrower cards are shorter, but a lost column adds
    // rows and the text may wrap onto more lines.
    const int low = std::min(wide, narrow);
    const int high = std::max(wide, narrow);
    // Between the two heights the content fits at one width and not at the other. If it were 900
    // high without the bar and 880 with it, a height of 890 would call for a bar, which makes the
    // content fit, which would drop the bar again. The outer values check that nothing changes
    // just beyond that range.
    for (const int height : {low - 1, low, (low + high) / 2, high - 1, high, high + 1}) {
        f.grid->resize(width, height);
        QTest::qWait(10);
        int resizes = 0;
        // Counting starts only after the wait above, so the resize asked for by the test is not
        // counted. From then on the viewport should keep its size, and a bar that switches on and
        // off would show up as resize events. The counter is declared after the number it writes
        // to, so it is destroyed first.
        const auto counter = std::make_unique<EventCounter>(f.grid->viewport(), QEvent::Resize, &resizes);
        QTest::qWait(40);
        QVERIFY2(resizes == 0,
                 qPrintable(QStringLiteral("height %1: the viewport kept changing").arg(height)));
        // Everything can be reached: with no bar it all fits, with one it scrolls to the end.
        QScrollBar* bar = f.grid->verticalScrollBar();
        const int content = f.grid->widget()->height();
        const int view = f.grid->viewport()->height();
        if (bar->isVisible())
            QCOMPARE(bar->maximum(), content - view);
        else
            QVERIFY2(content <= view, qPrintable(QStringLiteral("height %1: content cut off").arg(height)));
        QVERIFY(f.grid->widget()->width() <= f.grid->viewport()->width());
        // The page still answers at once.
        bool answered = false;
        // A zero timer fires only when the event loop gets round to it, so a layout that kept
        // posting work to itself would hold it back beyond the 100 ms.
        QTimer::singleShot(0, f.grid, [&answered] { answered = true; });
        QTRY_VERIFY_WITH_TIMEOUT(answered, 100);
    }
}

void TestGlimmetGrid::sectionTexts_data()
{
    QTest::addColumn<GlimmetChoiceMode>("mode");
    QTest::addColumn<QStringList>("favourites");
    QTest::addColumn<QString>("search");
    QTest::addColumn<bool>("favouritesShown");
    QTest::addColumn<QString>("noFavourites");  // empty: not shown
    QTest::addColumn<bool>("othersShown");
    // As with the text for no favourites, an empty string means that the subtitle must not be
    // visible.
    QTest::addColumn<QString>("othersSubtitle");
    QTest::addColumn<bool>("noMatch");
    const QStringList none;
    const QStringList one{QStringLiteral("g1")};
    QTest::newRow("same, no favourites")
        << GlimmetChoiceMode::same << none << QString() << true << L10n::text(u"glimmet.section.noFavourites")
        << true << QString() << false;
    QTest::newRow("random favourite, no favourites")
        << GlimmetChoiceMode::randomFavourite << none << QString() << true
        << L10n::text(u"glimmet.section.noFavourites.pool") << true
        << L10n::text(u"glimmet.section.others.randomFavourite") << false;
    QTest::newRow("random all, no favourites") << GlimmetChoiceMode::randomAll << none << QString() << true
                                               << L10n::text(u"glimmet.section.noFavourites") << true
                                               << L10n::text(u"glimmet.section.others.randomAll") << false;
    QTest::newRow("favourites listed")
        << GlimmetChoiceMode::same << one << QString() << true << QString() << true << QString() << false;
    // The only favourite, g1, does not match, so its whole section goes. The text for no
    // favourites must stay away too, because a favourite does exist and is merely filtered out.
    QTest::newRow("search hits others only") << GlimmetChoiceMode::same << one << QStringLiteral("Glimmet 2")
                                             << false << QString() << true << QString() << false;
    QTest::newRow("search hits nothing") << GlimmetChoiceMode::randomAll << one << QStringLiteral("zzz")
                                         << false << QString() << false << QString() << true;
}

void TestGlimmetGrid::sectionTexts()
{
    QFETCH(GlimmetChoiceMode, mode);
    QFETCH(QStringList, favourites);
    QFETCH(QString, search);
    QFETCH(bool, favouritesShown);
    QFETCH(QString, noFavourites);
    QFETCH(bool, othersShown);
    QFETCH(QString, othersSubtitle);
    QFETCH(bool, noMatch);
    GlimmetCatalogueState c = readyCatalogue(glimmets(4), favourites);
    c.mode = mode;
    GridFixture f(c);
    f.grid->setSearch(search);
    QCOMPARE(shownInWindow(f.grid->favouritesHeader()), favouritesShown);
    QCOMPARE(shownInWindow(f.grid->noFavouritesText()), !noFavourites.isEmpty());
    if (!noFavourites.isEmpty())
        QCOMPARE(f.grid->noFavouritesText()->text(), noFavourites);
    QCOMPARE(shownInWindow(f.grid->othersHeader()), othersShown);
    auto* subtitle = f.grid->othersHeader()->findChild<QLabel*>(QStringLiteral("sectionSubtitle"));
    // A hidden label can still hold a text, so a hidden subtitle is compared as an empty string.
    // Visibility is asked relative to the header, which leaves the header's own ancestors out of
    // it.
    if (othersShown)
        QCOMPARE(subtitle->isVisibleTo(f.grid->othersHeader()) ? subtitle->text() : QString(),
                 othersSubtitle);
    QCOMPARE(shownInWindow(f.grid->noMatchText()), noMatch);
    if (noMatch)
        QCOMPARE(f.grid->noMatchText()->text(), L10n::format(u"glimmet.search.none", {search}));
}

void TestGlimmetGrid::keys_data()
{
    QTest::addColumn<QString>("start");  // the cursor before the keys
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("cursor");
    QTest::addColumn<bool>("chose");
    QTest::addColumn<bool>("starred");
    // 4 columns; favourites f0 f1 f2, others o0 ... o4.
    QTest::newRow("down from the second favourite")
        << "f1" << QList<int>{Qt::Key_Down} << 0 << "o2" << false << false;
    // Up and Down step by the column count through one running list and ignore the gap at the end
    // of the favourites. The list is f0 f1 f2 o0 o1 o2 o3 o4, numbered 0 to 7: o2 is 5, and 5 - 4
    // = 1 is f1. For the same reason Down from f1 lands on o2 and not on the card drawn straight
    // below.
    QTest::newRow("up from the third other") << "o2" << QList<int>{Qt::Key_Up} << 0 << "f1" << false << false;
    QTest::newRow("right runs on into the others")
        << "f2" << QList<int>{Qt::Key_Right} << 0 << "o0" << false << false;
    QTest::newRow("right on the last stays")
        << "o4" << QList<int>{Qt::Key_Right} << 0 << "o4" << false << false;
    QTest::newRow("left on the first stays")
        << "f0" << QList<int>{Qt::Key_Left} << 0 << "f0" << false << false;
    QTest::newRow("up on the first row goes to the first")
        << "f2" << QList<int>{Qt::Key_Up} << 0 << "f0" << false << false;
    // o1 is number 4 and 4 + 4 = 8 is past the end, so the cursor stops at 7, o4. The row before
    // is the mirror case: f2 is 2, and 2 - 4 falls below zero, so it stops at f0.
    QTest::newRow("down on the last row goes to the last")
        << "o1" << QList<int>{Qt::Key_Down} << 0 << "o4" << false << false;
    QTest::newRow("option-right moves")
        << "f0" << QList<int>{Qt::Key_Right} << int(Qt::AltModifier) << "f1" << false << false;
    QTest::newRow("shift-return chooses")
        << "o3" << QList<int>{Qt::Key_Return} << int(Qt::ShiftModifier) << "o3" << true << false;
    QTest::newRow("space chooses") << "f1" << QList<int>{Qt::Key_Space} << 0 << "f1" << true << false;
    QTest::newRow("f stars") << "o0" << QList<int>{Qt::Key_F} << 0 << "o0" << false << true;
    QTest::newRow("shift-f passes") << "o0" << QList<int>{Qt::Key_F} << int(Qt::ShiftModifier) << "o0"
                                    << false << false;
    QTest::newRow("ctrl-f passes") << "o0" << QList<int>{Qt::Key_F} << int(Qt::ControlModifier) << "o0"
                                   << false << false;
    // Right goes from 0 to 1, Down to 5 and Left to 4, which is o1. The selection is left alone
    // all the way, so no command may go out.
    QTest::newRow("moving never chooses")
        << "f0" << QList<int>{Qt::Key_Right, Qt::Key_Down, Qt::Key_Left} << 0 << "o1" << false << false;
}

void TestGlimmetGrid::keys()
{
    QFETCH(QString, start);
    QFETCH(QList<int>, keys);
    QFETCH(int, modifiers);
    QFETCH(QString, cursor);
    QFETCH(bool, chose);
    QFETCH(bool, starred);
    QList<CatalogueGlimmet> list;
    for (int i = 0; i < 3; ++i)
        list.append(testGlimmet(QStringLiteral("f%1").arg(i), QStringLiteral("Fav %1").arg(i)));
    for (int i = 0; i < 5; ++i)
        list.append(testGlimmet(QStringLiteral("o%1").arg(i), QStringLiteral("Other %1").arg(i)));
    GlimmetCatalogueState c =
        readyCatalogue(list, {QStringLiteral("f0"), QStringLiteral("f1"), QStringLiteral("f2")});
    c.chosenID = start;
    GridFixture f(c);
    // The expected cursors in the data hold for four columns only, so a change in the column rule
    // should fail here and not as a puzzling cursor later.
    QCOMPARE(f.grid->columns(), 4);
    f.focusGrid();  // arrival puts the cursor on the selected glimmet, `start`
    QCOMPARE(cursorOf(f), start);
    for (int key : keys)
        f.key(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(cursorOf(f), cursor);
    // The idle store answers every command with a failure: that a command went out shows there.
    QTRY_COMPARE(f.model->failure() != nullptr, chose || starred);
    // Nothing changes the catalogue in this test, so a starred glimmet is still waiting for its
    // answer when this is read.
    QCOMPARE(f.grid->starred().has_value(), starred);
    // The ring must be on the cursor's card after any key, including those that the grid lets
    // pass.
    QCOMPARE(f.grid->card(cursor)->inputs().keyboard, true);
}

void TestGlimmetGrid::keyWithoutListedCursorOnlyPlacesIt_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("return") << int(Qt::Key_Return);
    QTest::newRow("space") << int(Qt::Key_Space);
    QTest::newRow("f") << int(Qt::Key_F);
}

void TestGlimmetGrid::keyWithoutListedCursorOnlyPlacesIt()
{
    QFETCH(int, key);
    GlimmetCatalogueState c = readyCatalogue(manyGlimmets(40));
    c.chosenID = QStringLiteral("g030");
    GridFixture f(c, 660, 300);
    f.focusGrid();
    QCOMPARE(cursorOf(f), QStringLiteral("g030"));
    // The search hides the cursor's glimmet: the key shows where it acts before acting.
    f.grid->setSearch(QStringLiteral("Glimmet 01"));
    QVERIFY(!f.grid->card(QStringLiteral("g030")));
    // Scrolling to the end first means the key may have to bring the card back into view, and not
    // only mark it.
    f.grid->verticalScrollBar()->setValue(f.grid->verticalScrollBar()->maximum());
    f.key(Qt::Key(key));
    QCOMPARE(cursorOf(f), QStringLiteral("g010"));
    QVERIFY(f.grid->card(QStringLiteral("g010"))->inputs().keyboard);
    // cardGeometry() is in the content's coordinates, where the scroll bar's value is the top edge
    // of what can be seen. The card counts as shown only if it lies wholly between that edge and
    // the viewport's bottom.
    const auto cardShown = [&] {
        const QRect card = f.grid->cardGeometry(QStringLiteral("g010"));
        const int top = f.grid->verticalScrollBar()->value();
        return card.top() >= top && card.bottom() <= top + f.grid->viewport()->height();
    };
    QTRY_VERIFY(cardShown());
    // A command sent by mistake would fail only after some event loop turns, so this gives it time
    // to show before the check that there is none.
    QTest::qWait(50);
    QVERIFY(!f.model->failure());
    QVERIFY(!f.grid->starred());
    // Now that the ring shows, the same key acts.
    f.key(Qt::Key(key));
    QTRY_VERIFY(f.model->failure() != nullptr);
}

void TestGlimmetGrid::focusArrival_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("cursor");
    QTest::newRow("the selected one") << "g2"
                                      << ""
                                      << "g2";
    QTest::newRow("the first while the selected one is hidden") << "g2"
                                                                << "Glimmet 3"
                                                                << "g3";
    QTest::newRow("the first while nothing is selected") << "gone"
                                                         << ""
                                                         << "g0";
    QTest::newRow("none while nothing is listed") << "g2"
                                                  << "zzz"
                                                  << "none";
}

void TestGlimmetGrid::focusArrival()
{
    QFETCH(QString, chosen);
    QFETCH(QString, search);
    QFETCH(QString, cursor);
    GlimmetCatalogueState c = readyCatalogue(glimmets(5));
    c.chosenID = chosen;
    GridFixture f(c);
    QVERIFY(!f.grid->cursor());  // showing the grid places nothing
    f.grid->setSearch(search);
    f.grid->setFocus();
    QTRY_COMPARE(cursorOf(f), cursor);
    // A cursor that is listed stays where it is on the next arrival.
    if (cursor != QLatin1String("none")) {
        // Moving off the selected glimmet tells the two rules apart: g2 becomes g3, and the next
        // arrival must keep g3 instead of going back to the selection. With the search for
        // "Glimmet 3" one card is listed, so Right stays on it.
        f.key(Qt::Key_Right);
        const QString moved = cursorOf(f);
        f.elsewhere->setFocus();
        // The grid's loss of focus must be reported before it gets the focus back; otherwise the
        // wait below could be met by the old value.
        QTRY_VERIFY(f.focus->value() != PickerFocus::Target::grid);
        f.grid->setFocus();
        QTRY_VERIFY(f.focus->value() == PickerFocus::Target::grid);
        QCOMPARE(cursorOf(f), moved);
    }
}

void TestGlimmetGrid::hoverPlaysOneCardWhileTheRingStays()
{
    GridFixture f(readyCatalogue(glimmets(4)));
    f.focusGrid();
    QCOMPARE(cursorOf(f), QStringLiteral("g0"));
    GlimmetCard* b = f.grid->card(QStringLiteral("g0"));
    QVERIFY(b->inputs().animated);  // the cursor's card plays while nothing is hovered
    GlimmetCard* a = f.grid->card(QStringLiteral("g2"));
    hover(a);
    QCOMPARE(f.grid->hovered(), std::optional<QString>(QStringLiteral("g2")));
    QVERIFY(a->inputs().animated);
    QVERIFY(a->livePreview());
    // The hovered card takes the live preview from the cursor's card, but the ring does not follow
    // the pointer. Playing and ring are two separate inputs of a card.
    QVERIFY(!b->inputs().animated);
    QVERIFY(!b->livePreview());
    QVERIFY(b->inputs().keyboard);
    QVERIFY(!a->inputs().keyboard);
    // Counts across all built cards, since a card outside the pair looked at above could be
    // playing as well.
    int animated = 0;
    for (GlimmetCard* card : f.grid->builtCards())
        animated += card->inputs().animated ? 1 : 0;
    QCOMPARE(animated, 1);
    // Leaving hands the live preview back to the cursor's card.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(a, &leave);
    QVERIFY(!f.grid->hovered());
    QVERIFY(f.grid->card(QStringLiteral("g0"))->inputs().animated);
}

void TestGlimmetGrid::leavingTheGridStopsTheLiveCard()
{
    GridFixture f(readyCatalogue(glimmets(4)));
    // The grid has not had the focus, so there is no cursor to fall back on: once the hover ends,
    // no card is left to play.
    GlimmetCard* a = f.grid->card(QStringLiteral("g1"));
    hover(a);
    QVERIFY(a->livePreview());
    // The pointer leaves the grid and the card never hears of it, as when it leaves the window fast.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(f.grid->viewport(), &leave);
    QVERIFY(!f.grid->hovered());
    QVERIFY(!a->livePreview());
    // A quick move across cards: the next one plays, the last one stops.
    GlimmetCard* b = f.grid->card(QStringLiteral("g2"));
    hover(a);
    hover(b);
    // The leave event of the first card arrives after the second was entered. It may only end a
    // hover that is still its own, or the second card would stop playing under the pointer.
    QApplication::sendEvent(a, &leave);
    QVERIFY(b->livePreview());
    QVERIFY(!a->livePreview());
}

// The card as the screen shows it: the live preview is a GL view composed with the window.
void TestGlimmetGrid::liveAndStillCardsLookAlike()
{
    GridFixture f(readyCatalogue(glimmets(4)));
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    GlimmetCard* live = f.grid->card(QStringLiteral("g1"));
    GlimmetCard* still = f.grid->card(QStringLiteral("g2"));
    hover(live);
    QVERIFY(live->livePreview());
    live->livePreview()->setClock([] { return 1.0; });  // the same frame every time
    // Until a frame has been drawn, the screenshot could catch an empty view in place of the
    // picture.
    QTRY_VERIFY(live->livePreview()->framesDrawn() > 0);
    // Grabs from the screen, where the GL view and the widgets are already composed; the pause
    // lets the last changes get there.
    const auto shot = [&] {
        QTest::qWait(50);
        return f.window.screen()->grabWindow(f.window.winId()).toImage();
    };
    // Goes from the picture to the card's drawn area, then to the card widget and the window. The
    // result is used directly as a pixel of the screenshot, so it relies on one pixel per point.
    const auto pictureAt = [&](GlimmetCard* card, QPointF inPicture) {
        const QRect c = card->cardRect();
        const QRectF picture = GlimmetCard::pictureArea(c.width()).translated(c.topLeft());
        return card->mapTo(&f.window, (picture.topLeft() + inPicture).toPoint());
    };
    // The sum of the three channel differences, from 0 for equal colours to 765 for black against
    // white. The limit of 24 below therefore allows 8 a channel on average.
    const auto distance = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    };
    // Outside the picture's rounded corner both show what lies behind the card.
    const QImage before = shot();
    previewtest::saveShot(before, QStringLiteral("glimmet-live-card-beside-still-cards"));
    for (const QPointF corner : {QPointF(0, 0), QPointF(1, 0), QPointF(0, 1)}) {
        const QColor liveCorner = before.pixelColor(pictureAt(live, corner));
        const QColor stillCorner = before.pixelColor(pictureAt(still, corner));
        QVERIFY2(distance(liveCorner, stillCorner) < 24,
                 qPrintable(QStringLiteral("live %1, still %2").arg(liveCorner.name(), stillCorner.name())));
    }
    // The flash lies over the picture, the live one as the still one.
    for (GlimmetCard* card : {live, still}) {
        // The grid flashes a single id at a time, so the input is set on the cards directly to
        // have both flash in one picture. Starting from the card's present inputs keeps the live
        // one playing.
        GlimmetCard::Inputs in = card->inputs();
        in.flashing = true;
        card->set(in);
    }
    QTRY_COMPARE(live->flashOpacity(), 1.0);
    QTRY_COMPARE(still->flashOpacity(), 1.0);
    const QImage flashed = shot();
    for (GlimmetCard* card : {live, still}) {
        // Twelve points in from both edges is inside the picture and well past the corner pixels
        // compared above.
        const QPoint inside = pictureAt(card, QPointF(12, 12));
        QVERIFY2(distance(before.pixelColor(inside), flashed.pixelColor(inside)) > 20,
                 card == live ? "the live card shows no flash" : "the still card shows no flash");
    }
    previewtest::saveShot(flashed, QStringLiteral("glimmet-live-and-still-cards-flashing"));
}

void TestGlimmetGrid::starFlash()
{
    GridFixture f(readyCatalogue(manyGlimmets(60)), 660, 300);
    f.focusGrid();
    // Star a card far down the others; it moves to the favourites when the node says so.
    f.grid->verticalScrollBar()->setValue(f.grid->verticalScrollBar()->maximum());
    // Cards exist only near the viewport, so after the jump to the end this one has to be built
    // first.
    QTRY_VERIFY(f.grid->card(QStringLiteral("g055")));
    f.grid->card(QStringLiteral("g055"))->star();
    QCOMPARE(f.grid->starred(), std::optional<QString>(QStringLiteral("g055")));
    GlimmetCatalogueState c = f.catalogue();
    c.favourites << QStringLiteral("g055");
    // Started just before the change that sets off the first flash, so the waits below can be
    // reckoned from its start.
    QElapsedTimer clock;
    clock.start();
    f.setCatalogue(c);
    QCOMPARE(f.grid->flashing(), std::optional<QString>(QStringLiteral("g055")));
    QVERIFY(!f.grid->starred());
    // Scrolled so that the card, now a favourite, stands in the middle.
    const QRect moved = f.grid->cardGeometry(QStringLiteral("g055"));
    const int view = f.grid->viewport()->height();
    // Half the view above the card's middle, kept within the scroll range. A card whose middle is
    // at 100 in a view 300 high gives 100 - 150 = -50, which becomes 0, as the content cannot
    // scroll above its top.
    const int centred = std::clamp(moved.center().y() - view / 2, 0, f.grid->verticalScrollBar()->maximum());
    QTRY_COMPARE(f.grid->verticalScrollBar()->value(), centred);
    QTRY_VERIFY(f.grid->card(QStringLiteral("g055"))->flashOpacity() > 0.9);

    // A second star within the flash moves the flash to it; the first clearing leaves it alone.
    QTest::qWait(400);
    f.grid->card(QStringLiteral("g055"))->star();  // unstar
    c.favourites.removeAll(QStringLiteral("g055"));
    f.setCatalogue(c);
    QCOMPARE(f.grid->flashing(), std::optional<QString>(QStringLiteral("g055")));
    QTRY_VERIFY(f.grid->card(QStringLiteral("spiral")));
    f.grid->card(QStringLiteral("spiral"))->star();
    c.favourites << QStringLiteral("spiral");
    QElapsedTimer second;
    second.start();
    f.setCatalogue(c);
    QCOMPARE(f.grid->flashing(), std::optional<QString>(QStringLiteral("spiral")));
    // Waits until 1000 ms after the first flash began, 100 beyond the 900 it is taken to last.
    // With 450 ms gone that is another 550. The second flash started at least 400 ms later, so it
    // should still be on, unless the end of an earlier one cleared it. The lower bound of zero
    // covers a slow run.
    QTest::qWait(std::max<qint64>(0, 900 - clock.elapsed() + 100));
    QCOMPARE(f.grid->flashing(), std::optional<QString>(QStringLiteral("spiral")));
    QTRY_VERIFY_WITH_TIMEOUT(!f.grid->flashing(), 2000);
    // The second flash gets its full length, counted from its own start, with 20 ms of slack for
    // the timer.
    QVERIFY(second.elapsed() >= 880);
}

void TestGlimmetGrid::starWaitsForItsOwnGlimmet()
{
    GridFixture f(readyCatalogue(glimmets(6)));
    f.focusGrid();
    f.grid->card(QStringLiteral("g3"))->star();
    // Another glimmet's favourite changes (a star from the name row, a failed request): no flash.
    GlimmetCatalogueState c = f.catalogue();
    // The favourites build up in this one catalogue: first g1 alone, then g1 and g3. The second
    // change therefore differs from the first only by the glimmet whose star is awaited.
    c.favourites << QStringLiteral("g1");
    f.setCatalogue(c);
    QVERIFY(!f.grid->flashing());
    QCOMPARE(f.grid->starred(), std::optional<QString>(QStringLiteral("g3")));
    // Its own change answers it.
    c.favourites << QStringLiteral("g3");
    f.setCatalogue(c);
    QCOMPARE(f.grid->flashing(), std::optional<QString>(QStringLiteral("g3")));
    QVERIFY(!f.grid->starred());
}

void TestGlimmetGrid::cardsOnlyNearTheViewport()
{
    GridFixture f(readyCatalogue(manyGlimmets(300)), 660, 400);
    const int built = int(f.grid->builtCards().size());
    QVERIFY(built > 0);
    // At four columns 300 glimmets fill about 75 rows, so staying below 80 cards shows that only a
    // part is built.
    QVERIFY2(built < 80, qPrintable(QString::number(built)));
    QVERIFY(f.grid->card(QStringLiteral("spiral")));
    QVERIFY(!f.grid->card(QStringLiteral("g299")));
    f.grid->verticalScrollBar()->setValue(f.grid->verticalScrollBar()->maximum());
    QTRY_VERIFY(f.grid->card(QStringLiteral("g299")));
    // Cards that scroll far away are dropped and card() answers null for them. Look a card up
    // again after scrolling instead of keeping its pointer.
    QVERIFY(!f.grid->card(QStringLiteral("spiral")));
    QVERIFY(f.grid->builtCards().size() < 80);
}

void TestGlimmetGrid::seeds_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<double>("seed");
    // QCOMPARE allows doubles a relative difference of only about one in 10^12, so the seed has to
    // come out at these four decimals and not merely near them.
    QTest::newRow("empty") << QString() << 0.6261;
    QTest::newRow("abc") << QStringLiteral("abc") << 0.0331;
}

void TestGlimmetGrid::seeds()
{
    QFETCH(QString, id);
    QFETCH(double, seed);
    QCOMPARE(GlimmetSubjects::seed(id), seed);
    const double s = GlimmetSubjects::seed(QStringLiteral("spiral"));
    // The seed is a fraction from 0 up to but not including 1, and the same id gives the same one
    // each time.
    QVERIFY(s >= 0 && s < 1);
    QCOMPARE(GlimmetSubjects::seed(QStringLiteral("spiral")), s);
}

void TestGlimmetGrid::cardGeometryAt290()
{
    // The picture is 10 narrower than the card, 280 of 290, and its height follows from the width:
    // 280 / 2.1 = 133.333.
    const QRectF area = GlimmetCard::pictureArea(290);
    QCOMPARE(area.width(), 280.0);
    QVERIFY(qAbs(area.height() - 133.333) < 0.01);
    const SceneLayout layout = SceneLayout::of(area.size());
    // The gap is 0.012 of the picture's width but at least 4: here 0.012 * 280 = 3.36, so 4
    // applies. The two screens share the rest, (280 - 4) / 2 = 138, and at the zoom of 0.8889 each
    // is 138 / 0.8889 = 155.25 units wide.
    QCOMPARE(layout.gap, 4.0);
    QCOMPARE(layout.screenWidth, 138.0);
    QVERIFY(qAbs(layout.zoom - 0.8889) < 0.0001);
    QVERIFY(qAbs(layout.screenWidthUnits() - 155.25) < 0.001);
    // Wider than 333.33 points the gap grows with the width.
    QCOMPARE(SceneLayout::of(GlimmetCard::pictureArea(410).size()).gap, 0.012 * 400);
    // The still pointer lies inside the picture, at the default window without a program.
    const QPointF tip = GlimmetCard::stillPointerTip(area.size(), kit::PreviewWindow::defaults());
    QVERIFY(QRectF(QPointF(0, 0), area.size()).contains(tip));
}

void TestGlimmetGrid::cardAccessibility_data()
{
    QTest::addColumn<bool>("favourite");
    // Three cases: no value leaves the pool out of the text, while true and false each add their
    // own words.
    QTest::addColumn<std::optional<bool>>("inPool");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QString>("text");
    const QString fav = L10n::text(u"glimmet.card.favourite");
    const QString in = L10n::text(u"glimmet.badge.inPool");
    const QString out = L10n::text(u"glimmet.badge.notInPool");
    const QString sel = L10n::text(u"glimmet.card.selected");
    const QString ripple = isolated(QStringLiteral("Ripple"));
    QTest::newRow("plain") << false << std::optional<bool>() << false << ripple;
    QTest::newRow("all four, in order") << true << std::optional<bool>(true) << true
                                        << QStringList{ripple, fav, in, sel}.join(QStringLiteral(", "));
    QTest::newRow("out of the pool") << false << std::optional<bool>(false) << false
                                     << QStringList{ripple, out}.join(QStringLiteral(", "));
    QTest::newRow("selected favourite outside random favourite")
        << true << std::optional<bool>() << true << QStringList{ripple, fav, sel}.join(QStringLiteral(", "));
}

void TestGlimmetGrid::cardAccessibility()
{
    QFETCH(bool, favourite);
    QFETCH(std::optional<bool>, inPool);
    QFETCH(bool, selected);
    QFETCH(QString, text);
    PreviewThumbnails thumbnails;
    StillPictures stills;
    // A card works without grid, model or window. It is given references to the thumbnails and
    // stills, so both are declared before it and outlive it.
    GlimmetCard card(thumbnails, stills);
    GlimmetCard::Inputs in;
    in.glimmet = PickerGlimmet{QStringLiteral("ripple"), QStringLiteral("Ripple"), favourite, {}};
    in.inPool = inPool;
    in.selected = selected;
    card.set(in);
    QCOMPARE(card.accessibilityText(), text);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&card);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::Button);
    QCOMPARE(iface->text(QAccessible::Name), text);
    QCOMPARE(iface->state().selected, selected);
    // The star button is not offered as a child of the card; it is reached through the card's
    // second action instead.
    QCOMPARE(iface->childCount(), 0);
    QVERIFY(iface->actionInterface());
    const QString star = L10n::text(favourite ? u"glimmet.star.remove" : u"glimmet.star.add");
    // The star action goes by its translated text, and doAction() takes that same text, so it
    // changes with the favourite state and the language.
    QCOMPARE(iface->actionInterface()->actionNames(),
             (QStringList{QAccessibleActionInterface::pressAction(), star}));
    QCOMPARE(card.starButton()->accessibleName(),
             favourite ? L10n::format(u"glimmet.star.remove.named", {isolated(QStringLiteral("Ripple"))})
                       : L10n::format(u"glimmet.star.add.named", {isolated(QStringLiteral("Ripple"))}));
    QCOMPARE(QAccessible::queryAccessibleInterface(card.starButton())->state().selected, favourite);
}

void TestGlimmetGrid::cardMenuAndActions()
{
    GlimmetCatalogueState c = readyCatalogue(glimmets(3), {QStringLiteral("g1")});
    GridFixture f(c);
    GlimmetCard* selected = f.grid->card(QStringLiteral("g0"));
    GlimmetCard* favourite = f.grid->card(QStringLiteral("g1"));
    // The caller owns the menu that makeMenu() returns. It is built for the card's state at that
    // moment, so each card checked here gets a new one.
    std::unique_ptr<QMenu> menu(selected->makeMenu());
    QCOMPARE(menu->actions().size(), 2);
    QCOMPARE(menu->actions().at(0)->text(), L10n::text(u"glimmet.star.add"));
    QCOMPARE(menu->actions().at(1)->text(), L10n::text(u"glimmet.card.use"));
    // g0 is the glimmet in use, so using it again is switched off, while the star above it stays
    // available.
    QVERIFY(!menu->actions().at(1)->isEnabled());
    menu.reset(favourite->makeMenu());
    QCOMPARE(menu->actions().at(0)->text(), L10n::text(u"glimmet.star.remove"));
    QVERIFY(menu->actions().at(1)->isEnabled());
    menu->actions().at(1)->trigger();
    QCOMPARE(cursorOf(f), QStringLiteral("g1"));  // choosing puts the cursor there

    // The accessibility actions do what the menu does.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(f.grid->card(QStringLiteral("g2")));
    iface->actionInterface()->doAction(L10n::text(u"glimmet.star.add"));
    QCOMPARE(f.grid->starred(), std::optional<QString>(QStringLiteral("g2")));
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(cursorOf(f), QStringLiteral("g2"));
    // A click on the star stars only; a click elsewhere on the card chooses.
    GlimmetCard* card = f.grid->card(QStringLiteral("g0"));
    QTest::mouseClick(card->starButton(), Qt::LeftButton, {}, card->starButton()->rect().center());
    // The star on g2 is still unanswered at this point, and the newer one takes its place: the
    // grid waits for one glimmet at a time.
    QCOMPARE(f.grid->starred(), std::optional<QString>(QStringLiteral("g0")));
    QCOMPARE(cursorOf(f), QStringLiteral("g2"));
    // Halfway across and 8 above the bottom edge, which keeps the click on the card itself and off
    // the star.
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, card->height() - 8));
    QCOMPARE(cursorOf(f), QStringLiteral("g0"));
}

// Supplies main() with the application object that widgets need. The moc output is included below
// because the test class with its Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TestGlimmetGrid)
#include "tst_glimmetgrid.moc"
