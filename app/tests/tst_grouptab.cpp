// The Group page as real widgets against the simulated node: the sections per state, the
// cards and their countdowns, joining, copying, members, and what happens when the node or
// the page goes away mid-request.

#include "AppTestRig.h"
#include "NodeTextCases.h"
#include "Appearance.h"
#include "Group/CodeChip.h"
#include "Group/CopyAddressButton.h"
#include "Group/DeviceIcon.h"
#include "ui/ElidedLabel.h"
#include "Group/GroupCard.h"
#include "Group/GroupPresentation.h"
#include "Group/GroupTab.h"
#include "Group/JoinFailureCard.h"
#include "Group/JoinWaitingCard.h"
#include "Group/MemberRow.h"
#include "Group/NearbyRow.h"
#include "Group/RequestCard.h"
#include "GroupPageRig.h"
#include "L10n.h"
#include "ScenarioBuilder.h"
#include "StatusCard/StatusColors.h"
#include "Style.h"
#include "ui/Divider.h"
#include "ui/StatusLine.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QUrl>

using namespace apptest;
using namespace std::chrono_literals;

namespace {

// Drives a real Group page against a simulated node, a recording node the test pushes from, or
// values set straight into the store, and checks what the widgets then show. The helpers before
// the class find widgets by object name, id or height on the page, build JSON members and
// requests, and edit shipped scenarios. State reaches the page through the event loop, so checks
// that follow a push or a command wait with the QTRY macros. The rig or node is declared before
// the page, so that the page is destroyed first.
template <typename T>
T* child(const QObject* parent, const char* name)
{
    return parent->findChild<T*>(QString::fromLatin1(name));
}

// True when the named widget exists and neither it nor a parent below the window is hidden. A
// missing widget gives false too, so !shown(...) holds both for a hidden section and for one that
// was not built. When several widgets share the name, the first one found decides.
bool shown(const QWidget* page, const char* name)
{
    const auto* w = child<QWidget>(page, name);
    return w && w->isVisibleTo(page->window());
}

// Null when no card has the id, which lets a test wait for a card to come, as in
// QTRY_VERIFY(cardOf(page, 3)), or to go, as in QTRY_VERIFY(!cardOf(page, 2)).
RequestCard* cardOf(const GroupTab* page, quint64 id)
{
    for (RequestCard* card : page->findChildren<RequestCard*>())
        if (card->request().id == id)
            return card;
    return nullptr;
}

// Sorted by y because findChildren follows the object tree, which need not be the order on screen.
// y counts from the parent widget, so the order holds for cards that share one.
QList<RequestCard*> cardsInOrder(const GroupTab* page)
{
    QList<RequestCard*> cards = page->findChildren<RequestCard*>();
    std::sort(cards.begin(), cards.end(), [](RequestCard* a, RequestCard* b) { return a->y() < b->y(); });
    return cards;
}

// The rows from top to bottom. This computer has no row: a served list of it and four others gives
// four rows. The order is right only after the layout has run, so a test that has just changed the
// list flushes the posted events first.
QList<MemberRow*> memberRows(const GroupTab* page)
{
    QList<MemberRow*> rows = page->findChildren<MemberRow*>();
    std::sort(rows.begin(), rows.end(), [](MemberRow* a, MemberRow* b) { return a->y() < b->y(); });
    return rows;
}

// Finds the row by the id its member carries now, so a row that was updated in place is found
// again as the same pointer. Null when no row has the id.
MemberRow* memberRow(const GroupTab* page, const char* id)
{
    for (MemberRow* row : page->findChildren<MemberRow*>())
        if (row->member().id.text == QLatin1String(id))
            return row;
    return nullptr;
}

QByteArray json(const QJsonObject& o) { return QJsonDocument(o).toJson(); }

// The darkest pixel drawn in `area`: the ink of a text on a light page.
QRgb darkest(const QImage& image, const QRect& area)
{
    // Starting from white means that an area without ink gives white.
    QRgb ink = qRgb(255, 255, 255);
    // right() and bottom() of a QRect are the last pixels inside it, hence <= in both loops. The
    // area must lie within the image.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < qGray(ink))
                ink = image.pixel(x, y);
    return ink;
}

// Some pixel of `area` is drawn in `colour` (within rounding).
bool hasColour(const QImage& image, const QRect& area, const QColor& colour)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Two steps either way in each channel: a wanted red of 100 accepts 98 to 102.
            // Transparency is not compared.
            if (qAbs(c.red() - colour.red()) <= 2 && qAbs(c.green() - colour.green()) <= 2
                && qAbs(c.blue() - colour.blue()) <= 2)
                return true;
        }
    return false;
}

// toObject() returns a copy, so the edited slices have to be inserted again; without that the edit
// would be lost. A state without slices hands the edit an empty object.
QJsonObject withSlices(QJsonObject state, const std::function<void(QJsonObject&)>& edit)
{
    QJsonObject slices = state.value(QStringLiteral("slices")).toObject();
    edit(slices);
    state.insert(QStringLiteral("slices"), slices);
    return state;
}

// A shipped scenario with its slices changed, as a whole scenario object ready for json() and
// AppRig::serve. The edit may insert, replace or remove slices; the rest of the file stays as
// shipped.
QJsonObject editedScenario(const QString& file, const std::function<void(QJsonObject& slices)>& edit)
{
    return ScenarioBuilder::shipped(file)
        .editState([&](QJsonObject& state) { state = withSlices(state, edit); })
        .object();
}

// A member other than this computer. Address, model and system are fixed, so that rows differ only
// in what the test passes, and each has the subtitle "Laptop · Fedora 39". A test that needs
// another shape edits the returned object, as memberWithoutSubtitle does when it removes model and
// os.
QJsonObject member(const char* id, const char* name, bool online, bool input)
{
    return QJsonObject{{QStringLiteral("id"), QString::fromLatin1(id)},
                       {QStringLiteral("name"), QString::fromUtf8(name)},
                       {QStringLiteral("detail"), QStringLiteral("10.0.0.9:24817")},
                       {QStringLiteral("online"), online},
                       {QStringLiteral("inputAvailable"), input},
                       {QStringLiteral("isThisMac"), false},
                       {QStringLiteral("model"), QStringLiteral("Laptop")},
                       {QStringLiteral("os"), QStringLiteral("Fedora 39")}};
}

// The entry with isThisMac set, which the page shows in a section of its own instead of a member
// row. Its model and system give the subtitle "Desktop · Debian 12" and its detail the tooltip
// that networksAndCaption expects.
QJsonObject thisComputer()
{
    return QJsonObject{{QStringLiteral("id"), QStringLiteral("node-studio")},
                       {QStringLiteral("name"), QStringLiteral("Studio Desk")},
                       {QStringLiteral("detail"), QStringLiteral("192.168.1.20:24817")},
                       {QStringLiteral("online"), true},
                       {QStringLiteral("inputAvailable"), true},
                       {QStringLiteral("isThisMac"), true},
                       {QStringLiteral("model"), QStringLiteral("Desktop")},
                       {QStringLiteral("os"), QStringLiteral("Debian 12")}};
}

// Requester and caption follow from the id: 3 gives node-r3 and r3.local, the same values that
// openedRequestFirstAndScrolledTo writes into its link for request 3.
QJsonObject requestJson(int id, const QString& name, const char* code)
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("requesterID"), QStringLiteral("node-r%1").arg(id)},
                       {QStringLiteral("requesterName"), name},
                       {QStringLiteral("caption"), QStringLiteral("r%1.local").arg(id)},
                       {QStringLiteral("code"), QString::fromLatin1(code)}};
}

// Qt creates the interface on the first call and keeps it, so callers must not delete it. It ends
// with its widget.
QAccessibleInterface* accessible(QWidget* w) { return QAccessible::queryAccessibleInterface(w); }

// Counts one kind of event on the objects it watches.
template <QEvent::Type kind>
struct EventCount : QObject {
    // Called before the watched object gets the event. Returning false lets the event go on, since
    // counting must not change the behaviour that is being measured. The parameter hides the
    // member of the same name, hence this->watched.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == kind) {
            ++count;
            this->watched.insert(watched);
        }
        return false;
    }
    int count = 0;
    // An object that gets the event five times appears here once, while count rises by five.
    // pushesTouchOnlyWhatChanged compares this set with the one row that may repaint.
    QSet<QObject*> watched;
};
using LayoutRequests = EventCount<QEvent::LayoutRequest>;
using Resizes = EventCount<QEvent::Resize>;
using Paints = EventCount<QEvent::Paint>;

}  // namespace

// QtTest runs the private slots as tests, initTestCase first, and fetches the rows of a slot
// ending in _data for the test it belongs to. The class has no fields: each test builds its own
// store and page, and only what belongs to the whole process, such as the clipboard or the
// installed texts, lasts from one test to the next.
class GroupTabTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Has to come before the data methods as well as the tests, because some rows already look up
    // their expected texts with L10n::text.
    void initTestCase() { L10n::install(*QCoreApplication::instance()); }

    // What the page shows for each kind of state the node can report.
    void sectionsByState_data()
    {
        // The scenario travels as serialized JSON and not as a file name, because several rows are
        // edited copies of a shipped file.
        QTest::addColumn<QByteArray>("scenario");
        QTest::addColumn<int>("requestCards");
        QTest::addColumn<QString>("ownJoin");  // none, waiting, failure
        QTest::addColumn<bool>("thisMac");
        QTest::addColumn<bool>("joining");
        QTest::addColumn<bool>("members");
        QTest::addColumn<bool>("leave");

        const auto file = [](const char* name) {
            return json(ScenarioBuilder::shipped(QString::fromLatin1(name)).object());
        };
        QTest::newRow("alone, two nearby")
            << file("alone.json") << 0 << "none" << true << true << false << false;
        QTest::newRow("group of four, two requests")
            << file("group-requests.json") << 2 << "none" << true << false << true << true;
        QTest::newRow("own join waiting")
            << file("join-waiting.json") << 0 << "waiting" << true << true << false << false;
        QTest::newRow("own join failed")
            << file("join-failed.json") << 0 << "failure" << true << true << false << false;
        // Without a member list none of the four parts that depend on it shows, while the pending
        // request of the demo scenario keeps its card.
        QTest::newRow("no member list") << json(editedScenario(
            QStringLiteral("demo.json"), [](QJsonObject& s) { s.remove(QStringLiteral("members")); }))
                                        << 1 << "none" << false << false << false << false;
        // The waiting card does not depend on the member list: it shows with the sections around
        // it hidden.
        QTest::newRow("no member list, join waiting") << json(
            ScenarioBuilder::shipped(QStringLiteral("join-waiting.json"))
                .editState([](QJsonObject& state) {
                    state = withSlices(state, [](QJsonObject& s) { s.remove(QStringLiteral("members")); });
                })
                .object()) << 0 << "waiting" << false << false
                                                      << false << false;
        // An empty list is not the same as an absent one. The ways to join show as for a lone
        // computer, but with no entry for this computer its own section stays hidden.
        QTest::newRow("empty member list")
            << json(editedScenario(QStringLiteral("alone.json"),
                                   [](QJsonObject& s) { s.insert(QStringLiteral("members"), QJsonArray{}); }))
            << 0 << "none" << false << true << false << false;
        // One other member is enough for a group: the joining section gives way to the member list
        // and the Leave button.
        QTest::newRow("group of two") << json(editedScenario(
            QStringLiteral("alone.json"),
            [](QJsonObject& s) {
                s.insert(QStringLiteral("members"),
                         QJsonArray{thisComputer(), member("node-den", "Den Laptop", true, true)});
            })) << 0 << "none" << true << false
                                      << true << true;
    }

    void sectionsByState()
    {
        QFETCH(QByteArray, scenario);
        QFETCH(int, requestCards);
        QFETCH(QString, ownJoin);
        QFETCH(bool, thisMac);
        QFETCH(bool, joining);
        QFETCH(bool, members);
        QFETCH(bool, leave);

        AppRig rig;
        QVERIFY2(rig.serve(scenario), rig.simErrors().constData());
        ShownPage page(rig.env);
        QCOMPARE(int(page.page->findChildren<RequestCard*>().size()), requestCards);
        // The waiting card is looked for first, then the failure card; with neither on show the
        // answer is "none". That the two do not stand together is checked in
        // cancelClearsAStaleFailure.
        const QString own = shown(page.page, "joinWaitingCard")   ? QStringLiteral("waiting")
                            : shown(page.page, "joinFailureCard") ? QStringLiteral("failure")
                                                                  : QStringLiteral("none");
        QCOMPARE(own, ownJoin);
        QCOMPARE(shown(page.page, "thisMacSection"), thisMac);
        QCOMPARE(shown(page.page, "joiningSection"), joining);
        QCOMPARE(shown(page.page, "membersSection"), members);
        QCOMPARE(shown(page.page, "leaveButton"), leave);
        QVERIFY(!shown(page.page, "actionFailureLine"));
        // The own join stands under the requests in a group, above the ways to join when alone.
        if (ownJoin != QLatin1String("none") && joining)
            QVERIFY(child<QWidget>(page.page, "ownJoinSlot")->y()
                    > child<QWidget>(page.page, "thisMacSection")->y());
        // With this computer's section hidden nothing stands above the slot, so it must begin near
        // the top, less than 40 pixels down in its parent.
        if (ownJoin != QLatin1String("none") && !thisMac)
            QVERIFY(child<QWidget>(page.page, "ownJoinSlot")->y() < 40);
    }

    void columnIsCentredAndAtMost660Wide_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::newRow("wide") << 1100;
        // 708 is 660 plus twice the padding of 24, the narrowest viewport in which the column
        // reaches its full width.
        QTest::newRow("just wide enough") << 708;
        QTest::newRow("narrower") << 650;
    }

    void columnIsCentredAndAtMost660Wide()
    {
        QFETCH(int, windowWidth);
        AppRig rig;
        QVERIFY2(rig.serveFile(QStringLiteral(TREVALO_SCENARIOS_DIR "/demo.json")),
                 rig.simErrors().constData());
        ShownPage page(rig.env, QSize(windowWidth, 900));
        auto* column = child<QWidget>(page.page, "groupColumn");
        // 24 points of padding on either side; never wider than 660.
        const int viewport = page.page->scrollArea()->viewport()->width();
        // A viewport of 1100 gives min(660, 1052) = 660, one of 650 gives 602. The viewport is
        // measured instead of the window because a scroll bar may take some of the width. The wait
        // covers the layout after showing.
        QTRY_COMPARE(column->width(), std::min(660, viewport - 48));
        const int left = column->mapTo(page.page->scrollArea()->viewport(), QPoint()).x();
        // Compares the space on the left with what remains on the right: 1100 - 660 leaves 440, so
        // 220 on each side. An odd remainder cannot be halved, hence the one pixel allowed.
        QVERIFY(std::abs(left - (viewport - column->width() - left)) <= 1);
    }

    void countdownsFollowTheClock_data()
    {
        QTest::addColumn<int>("secondsLeft");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("answerable");
        QTest::newRow("125") << 125 << "2 min 5 s left" << true;
        QTest::newRow("59") << 59 << "0 min 59 s left" << true;
        QTest::newRow("1") << 1 << "0 min 1 s left" << true;
        // Zero already counts as expired: the text and the buttons change at the deadline itself,
        // not a second later. The row with -30 checks that time past the deadline gives the same
        // text and not a negative count.
        QTest::newRow("0") << 0 << L10n::text(u"group.request.expired") << false;
        QTest::newRow("past") << -30 << L10n::text(u"group.request.expired") << false;
    }

    void countdownsFollowTheClock()
    {
        QFETCH(int, secondsLeft);
        QFETCH(QString, text);
        QFETCH(bool, answerable);
        AppRig rig;
        QVERIFY2(rig.serveFile(QStringLiteral(TREVALO_SCENARIOS_DIR "/group-requests.json")),
                 rig.simErrors().constData());
        ShownPage page(rig.env);
        RequestCard* card = cardOf(page.page, 2);
        QVERIFY(card);
        // The clock is set relative to the deadline the store holds for this request, so the
        // seconds left are exact however long the start of the rig took.
        const kit::Instant deadline = rig.store->joinDeadlines().incoming.value(2);
        kit::Instant now = deadline - std::chrono::seconds(secondsLeft);
        // The clock captures now by reference: the page's time stands still until the test moves
        // it. The checks below do not wait, so setting the clock has to refresh the card at once.
        page.page->setClock([&now] { return now; });
        QCOMPARE(child<QLabel>(card, "requestDeadline")->text(), text);
        QCOMPARE(child<QPushButton>(card, "approveButton")->isEnabled(), answerable);
        QCOMPARE(child<QPushButton>(card, "rejectButton")->isEnabled(), answerable);
        // The countdown is part of what the card says to a screen reader.
        QVERIFY2(accessible(card)->text(QAccessible::Description).contains(text),
                 qPrintable(accessible(card)->text(QAccessible::Description)));
        // The one-second tick reads the clock again.
        now += 1s;
        // 125 seconds become 124, that is "2 min 4 s left". setClock is not called again here, so
        // the new text can only come from the page's own tick, for which three seconds leave ample
        // room.
        const QString later = group::deadlineText(secondsLeft - 1);
        QTRY_COMPARE_WITH_TIMEOUT(child<QLabel>(card, "requestDeadline")->text(), later, 3000);
    }

    // A new second repaints the countdown and lays out nothing around it: with a long caption
    // beside it, laying the card out again every second froze the window.
    void countdownTickLaysOutNothingElse()
    {
        AppRig rig;
        QVERIFY2(rig.serveFile(QStringLiteral(TREVALO_SCENARIOS_DIR "/group-requests.json")),
                 rig.simErrors().constData());
        ShownPage page(rig.env);
        RequestCard* card = cardOf(page.page, 2);
        QVERIFY(card);
        auto* deadline = child<QLabel>(card, "requestDeadline");
        const kit::Instant due = rig.store->joinDeadlines().incoming.value(2);
        kit::Instant now = due - 125s;
        page.page->setClock([&now] { return now; });
        // Showing the page brings layout requests of its own. They have to be over before the
        // filters go in, or they would be counted.
        QTest::qWait(200);  // the page settles
        LayoutRequests requests;
        // Watches each container from the label's parent up to the page, the page itself left out.
        // A label that changes its size hint posts a layout request to its parent, so a relayout
        // caused by the new text would be seen here.
        for (QWidget* w = deadline->parentWidget(); w && w != page.page; w = w->parentWidget())
            w->installEventFilter(&requests);
        // Setting the clock again stands for a tick and spares the test a real second. Layout
        // requests are posted, not sent, so they are delivered within the round and would show in
        // the count. The texts run through 124, 123 and 122 seconds left.
        for (int second = 1; second <= 3; ++second) {
            now += 1s;
            page.page->setClock([&now] { return now; });
            QCoreApplication::sendPostedEvents();
            QCOMPARE(deadline->text(), group::deadlineText(125 - second));
        }
        QCOMPARE(requests.count, 0);
    }

    // A hidden page must not keep a tick running. The test sees this from how often the page asks
    // for the time, not from a text.
    void countdownRunsOnlyWhileShown()
    {
        AppRig rig;
        QVERIFY2(rig.serveFile(QStringLiteral(TREVALO_SCENARIOS_DIR "/group-requests.json")),
                 rig.simErrors().constData());
        ShownPage page(rig.env);
        int reads = 0;
        page.page->setClock([&reads] {
            ++reads;
            return kit::MonotonicClock::now();
        });
        page.window.hide();
        // Setting the clock and hiding the window may both read it; only readings from here on
        // count.
        reads = 0;
        // Longer than the one-second tick, so a tick still running would read the clock at least
        // once.
        QTest::qWait(1300);
        QCOMPARE(reads, 0);
        page.window.show();
        QTRY_VERIFY_WITH_TIMEOUT(reads > 0, 3000);
    }

    void codeChips()
    {
        AppRig rig;
        QVERIFY2(rig.serveFile(QStringLiteral(TREVALO_SCENARIOS_DIR "/group-requests.json")),
                 rig.simErrors().constData());
        ShownPage page(rig.env);
        auto* chip = child<CodeChip>(cardOf(page.page, 1), "codeChip");
        // The code K7Q2MX is shown in two groups of three inside the marks that isolated() adds.
        // The accessible name has the same grouping without the marks.
        QCOMPARE(chip->text(), isolated(QStringLiteral("K7Q 2MX")));
        QCOMPARE(accessible(chip)->text(QAccessible::Name),
                 L10n::format(u"group.request.code", {QStringLiteral("K7Q 2MX")}));
        QCOMPARE(accessible(chip)->role(), QAccessible::StaticText);
    }

    // The opened request comes first with the strong border, and is scrolled to when it
    // arrives after it was opened.
    void openedRequestFirstAndScrolledTo()
    {
        // A recording node sends only what the test pushes, which is needed here because the
        // request has to arrive after its link was opened.
        RecordingNode node(ScenarioBuilder::shipped(QStringLiteral("group-requests.json")).object());
        QVERIFY(node.listen());
        PageModels models(node.socketPath());
        QVERIFY(models.connect());
        ShownPage page(models.env, QSize(720, 420));
        QScrollBar* bar = page.page->scrollArea()->verticalScrollBar();
        // The window is only 420 high, so the page has to scroll. A range over 100 keeps the
        // bottom of the page clearly apart from the place of the first card.
        QTRY_VERIFY(bar->maximum() > 100);
        // The push names the requests slice alone. Slices that a push leaves out keep their
        // values, which rowsAreUpdatedInPlace relies on for its request card.
        const auto requests = [](QJsonArray list) {
            return QJsonObject{{QStringLiteral("slices"), QJsonObject{{QStringLiteral("requests"), list}}}};
        };
        const QJsonArray three{requestJson(1, QStringLiteral("Porch Tablet"), "K7Q2MX"),
                               requestJson(2, QStringLiteral("Shed Workstation"), "W4RT9B"),
                               requestJson(3, QStringLiteral("Loft Laptop"), "P9LM3C")};

        // Opened before it is listed: nothing to scroll to yet.
        bar->setValue(bar->maximum());
        models.store->handleJoinURL(QUrl(
            QStringLiteral("trevalo://join-request?id=3&requester=node-r3&caption=r3.local&code=P9LM3C")));
        QTRY_VERIFY(models.store->openedJoinRequest());
        // Request 3 is remembered as opened, but the shipped list has no card for it, so the view
        // must stay at the bottom.
        QCOMPARE(bar->value(), bar->maximum());

        node.push(requests(three));
        QTRY_VERIFY(cardOf(page.page, 3));
        // A card can exist before the layout has placed it, so this waits separately for it to
        // reach the top.
        QTRY_COMPARE(cardsInOrder(page.page).first()->request().id, quint64(3));
        const QList<RequestCard*> cards = cardsInOrder(page.page);
        QCOMPARE(cards.size(), 3);
        // Only the opened request moves; the others keep the node's order. The list 1, 2, 3 with 3
        // opened shows as 3, 1, 2.
        QCOMPARE(cards[1]->request().id, quint64(1));
        QCOMPARE(cards[2]->request().id, quint64(2));
        QVERIFY(cards[0]->isHighlighted());
        QVERIFY(!cards[1]->isHighlighted());
        QVERIFY(!cards[2]->isHighlighted());
        // The bar's value is the height in the content that lies at the top of the view, so
        // equality means that the card's upper edge is exactly there.
        QCOMPARE(bar->value(), cards[0]->mapTo(page.page->scrollArea()->widget(), QPoint()).y());

        // Later changes of the list leave the view where the user puts it.
        bar->setValue(bar->maximum());
        const int scrolled = bar->value();
        QJsonArray four = three;
        four.append(requestJson(4, QStringLiteral("Hall Tablet"), "Q2W3E4"));
        // Request 3 is still the opened one when the fourth arrives. A page that scrolled on each
        // push would jump back to it and take the view away from the user.
        node.push(requests(four));
        QTRY_VERIFY(cardOf(page.page, 4));
        QCOMPARE(bar->value(), scrolled);
    }

    // The counterpart of the test above: the card is already listed when the link is opened, so no
    // push is needed to set off the scrolling.
    void openingAListedRequestScrollsAtOnce()
    {
        AppRig rig;
        QVERIFY2(rig.serveFile(QStringLiteral(TREVALO_SCENARIOS_DIR "/group-requests.json")),
                 rig.simErrors().constData());
        ShownPage page(rig.env, QSize(720, 420));
        QScrollBar* bar = page.page->scrollArea()->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 100);
        bar->setValue(bar->maximum());
        rig.store->handleJoinURL(QUrl(QStringLiteral(
            "trevalo://"
            "join-request?id=2&requester=node-shed&caption=shed.local%20192.168.1.41&code=W4RT9B")));
        // Only the highlight is waited for. Order and scroll position are then read at once, so
        // they have to change together with it.
        QTRY_VERIFY(cardOf(page.page, 2)->isHighlighted());
        QCOMPARE(cardsInOrder(page.page).first()->request().id, quint64(2));
        QCOMPARE(bar->value(), cardOf(page.page, 2)->mapTo(page.page->scrollArea()->widget(), QPoint()).y());
    }

    // The address is sent as typed; the node trims it and keeps it as it came.
    void joinByAddressWithBlanksReachesTheNode()
    {
        AppRig rig;
        QVERIFY2(rig.serveFile(QStringLiteral(TREVALO_SCENARIOS_DIR "/alone.json")),
                 rig.simErrors().constData());
        ShownPage page(rig.env);
        auto* field = child<QLineEdit>(page.page, "addressField");
        // Two blanks before the address and one after it, to see that they survive on the way to
        // the node.
        QTest::keyClicks(field, QStringLiteral("  studio.local:24817 "));
        child<QPushButton>(page.page, "addressJoinButton")->click();
        QTRY_VERIFY(shown(page.page, "joinWaitingCard"));
        // The target comes from the configurator slice the node reports, so the comparison covers
        // the way from the field to the node and back.
        QCOMPARE(rig.store->slices().configurator->join->target, QStringLiteral("  studio.local:24817 "));
        QCOMPARE(field->text(), QStringLiteral("  studio.local:24817 "));
        // Waiting: no other join can start.
        QVERIFY(!page.page->canJoin());
        QVERIFY(!child<QPushButton>(page.page, "addressJoinButton")->isEnabled());
        // The buttons beside the nearby computers start a join as well, so a waiting join has to
        // disable them along with the one for the address.
        for (NearbyRow* row : page.page->findChildren<NearbyRow*>())
            QVERIFY(!child<QPushButton>(row, "nearbyJoinButton")->isEnabled());
        QCOMPARE(accessible(child<CodeChip>(page.page->findChild<JoinWaitingCard*>(), "codeChip"))
                     ->text(QAccessible::Name),
                 L10n::format(u"group.request.code",
                              {group::shownCode(rig.store->slices().configurator->join->code)}));
    }

    void invalidAddressRetryFocusesTheField()
    {
        AppRig rig;
        QVERIFY2(rig.serveFile(QStringLiteral(TREVALO_SCENARIOS_DIR "/alone.json")),
                 rig.simErrors().constData());
        ShownPage page(rig.env);
        auto* field = child<QLineEdit>(page.page, "addressField");
        QTest::keyClicks(field, QStringLiteral("bad_host!"));
        // Return in the field starts the join just as the button does; the other address tests
        // click.
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_VERIFY(shown(page.page, "joinFailureCard"));
        QVERIFY(!page.page->isBusy());
        const QString text = child<QLabel>(page.page, "failureText")->text();
        // Only the beginning is compared, which leaves the card free to add more after the error's
        // own text.
        QVERIFY2(text.startsWith(L10n::text(u"error.ipc.invalid_address")), qPrintable(text));
        // The field still has the focus from typing. Moving it away first makes sure that the
        // check after the retry sees the retry's work.
        child<QPushButton>(page.page, "nearbyJoinButton")->setFocus();
        child<QPushButton>(page.page, "retryButton")->click();
        QTRY_VERIFY(field->hasFocus());
        // Time for a wrongly sent request to reach the node and come back as a waiting join, which
        // the next check would find.
        QTest::qWait(200);
        // Nothing was sent again: still no waiting join, the card stays.
        QVERIFY(!rig.store->slices().configurator->join);
        QVERIFY(shown(page.page, "joinFailureCard"));
        QVERIFY(!page.page->isBusy());
    }

    // A join that failed here, then a join the node reports waiting after all: cancelling it
    // also clears the stale failure.
    void cancelClearsAStaleFailure()
    {
        const QJsonObject scenario = ScenarioBuilder::shipped(QStringLiteral("alone.json")).object();
        RecordingNode node(scenario);
        QVERIFY(node.listen());
        // Makes the node refuse the join with "busy", which leaves a failure card on the page that
        // offers a retry.
        node.failNext(QStringLiteral("joinByAddress"), {QStringLiteral("busy"), {}});
        PageModels models(node.socketPath());
        QVERIFY(models.connect());
        ShownPage page(models.env);
        QTest::keyClicks(child<QLineEdit>(page.page, "addressField"), QStringLiteral("studio.local"));
        child<QPushButton>(page.page, "addressJoinButton")->click();
        QTRY_VERIFY(shown(page.page, "joinFailureCard"));
        QVERIFY(shown(page.page, "retryButton"));

        const QJsonObject idle = scenario.value(QStringLiteral("state"))
                                     .toObject()
                                     .value(QStringLiteral("slices"))
                                     .toObject()
                                     .value(QStringLiteral("configurator"))
                                     .toObject();
        // A copy of the idle configurator with only the join added, so that the pushes turn the
        // join on and off and change nothing else in the slice.
        QJsonObject waiting = idle;
        waiting.insert(QStringLiteral("join"),
                       QJsonObject{{QStringLiteral("kind"), QStringLiteral("waiting")},
                                   {QStringLiteral("target"), QStringLiteral("studio.local")},
                                   {QStringLiteral("code"), QStringLiteral("ABCDEF")}});
        node.push(
            QJsonObject{{QStringLiteral("slices"), QJsonObject{{QStringLiteral("configurator"), waiting}}}});
        QTRY_VERIFY(shown(page.page, "joinWaitingCard"));
        QVERIFY(!shown(page.page, "joinFailureCard"));
        child<QPushButton>(page.page, "cancelJoinButton")->click();
        QTRY_VERIFY(!page.page->isBusy());
        // The recording node does not end the join by itself when it is cancelled, so the test
        // pushes the idle state back.
        node.push(
            QJsonObject{{QStringLiteral("slices"), QJsonObject{{QStringLiteral("configurator"), idle}}}});
        QTRY_VERIFY(!shown(page.page, "joinWaitingCard"));
        // The earlier failure was only covered by the waiting card. If cancelling had not cleared
        // it, it would come back now that the join is gone.
        QVERIFY(!shown(page.page, "joinFailureCard"));
        // The whole list is compared, so a join sent twice or another command in between would
        // fail the test.
        QCOMPARE(node.commands(),
                 (QStringList{"joinByAddress {\"address\":\"studio.local\"}", "cancelJoin {}"}));
    }

    void copyPutsExactlyTheAddressOnTheClipboard()
    {
        AppRig rig;
        QVERIFY2(rig.serveFile(QStringLiteral(TREVALO_SCENARIOS_DIR "/alone.json")),
                 rig.simErrors().constData());
        ShownPage page(rig.env);
        // Puts a known other text there first, so that a leftover from before cannot pass for the
        // copied address.
        QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
        QList<CopyAddressButton*> buttons = page.page->findChildren<CopyAddressButton*>();
        // y() counts from each button's own parent; global positions put all the buttons on one
        // scale.
        std::sort(buttons.begin(), buttons.end(), [](auto* a, auto* b) {
            return a->mapToGlobal(QPoint()).y() < b->mapToGlobal(QPoint()).y();
        });
        QCOMPARE(buttons.size(), 5);
        CopyAddressButton* first = buttons.first();
        // IPv4 first, link-local last, though the node listed link-local first.
        QCOMPARE(first->address(), QStringLiteral("192.168.1.20"));
        QCOMPARE(buttons.at(2)->address(), QStringLiteral("fe80::1c2a:3bff:fe4d:5e6f"));
        QCOMPARE(accessible(first)->text(QAccessible::Name),
                 L10n::format(u"group.thisMac.copyAddress", {QStringLiteral("192.168.1.20")}));
        QCOMPARE(first->toolTip(), accessible(first)->text(QAccessible::Name));

        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(first, Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("192.168.1.20"));
        // Exactly one format: the address goes out as plain text, with no HTML version beside it.
        QCOMPARE(QGuiApplication::clipboard()->mimeData()->formats(), QStringList{"text/plain"});
        QVERIFY(first->isConfirming());
        QTest::qWait(1000);
        // A second click (here from the accessibility tree) keeps the checkmark until 1.5 s
        // after it, past the first click's 1.5 s.
        accessible(first)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // Taken after the second press, so the time measured from it is never longer than the time
        // the checkmark has really had.
        const qint64 second = clock.elapsed();
        QVERIFY(first->isConfirming());
        // Waits until 1700 ms after the first click, when the time of that click alone would be
        // over. With the second press at about 1000 ms, the checkmark then still has some 800 ms
        // to go.
        QTest::qWait(int(std::max<qint64>(0, 1700 - clock.elapsed())));
        // On a slow machine the wait can overrun. The checkmark is only demanded while less than
        // 1400 ms have gone by since the second press, that is 1500 less a margin of 100.
        if (clock.elapsed() - second < CopyAddressButton::confirmationMs - 100)
            QVERIFY(first->isConfirming());
        QTRY_VERIFY_WITH_TIMEOUT(!first->isConfirming(), 3000);
        // The confirmation must last its full time from the second press, less 50 ms for the
        // inaccuracy of timers.
        QVERIFY(clock.elapsed() - second >= CopyAddressButton::confirmationMs - 50);
        // Each button confirms for itself: copying one address leaves the next button as it was.
        QVERIFY(!buttons.at(1)->isConfirming());
    }

    void networksAndCaption()
    {
        // An interface with several addresses beside one with none, to check both how a name is
        // repeated and when a network is left out.
        const QJsonObject networks{
            {QStringLiteral("interfaces"),
             QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("eth0")},
                                    {QStringLiteral("name"), QStringLiteral("Ethernet")},
                                    {QStringLiteral("addresses"),
                                     QJsonArray{QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.2"),
                                                QStringLiteral("10.0.0.3")}}},
                        QJsonObject{{QStringLiteral("id"), QStringLiteral("tun0")},
                                    {QStringLiteral("name"), QStringLiteral("VPN")},
                                    {QStringLiteral("addresses"), QJsonArray{}}}}}};
        AppRig rig;
        QVERIFY2(rig.serve(json(editedScenario(
                     QStringLiteral("demo.json"),
                     [&](QJsonObject& s) { s.insert(QStringLiteral("networkAccess"), networks); }))),
                 rig.simErrors().constData());
        ShownPage page(rig.env);
        QList<QLabel*> names = page.page->findChildren<QLabel*>(QStringLiteral("networkName"));
        std::sort(names.begin(), names.end(), [](auto* a, auto* b) {
            return a->mapToGlobal(QPoint()).y() < b->mapToGlobal(QPoint()).y();
        });
        // One network with three addresses: its name once, a tooltip on every row; the VPN
        // without addresses shows nothing.
        QCOMPARE(names.size(), 3);
        QCOMPARE(names[0]->text(), isolated(QStringLiteral("Ethernet")));
        // The rows after the first keep their name label, but empty: three labels are found for
        // three addresses, and the tooltip still tells which network a row belongs to.
        QCOMPARE(names[1]->text(), QString());
        QCOMPARE(names[2]->text(), QString());
        for (QLabel* name : names)
            QCOMPARE(name->toolTip(), isolated(QStringLiteral("Ethernet")));
        QVERIFY(!accessible(names[0])->state().invisible);
        // An empty label would be a nameless stop for a screen reader, so it reports itself as
        // invisible.
        QVERIFY(accessible(names[1])->state().invisible);
        QCOMPARE(child<QLabel>(page.page, "thisMacCaption")->text(), L10n::text(u"group.thisMac.caption"));
        QVERIFY(!shown(page.page, "noNetwork"));
        QCOMPARE(child<QLabel>(page.page, "thisMacSubtitle")->text(),
                 isolated(QStringLiteral("Desktop · Debian 12")));
        QCOMPARE(child<QLabel>(page.page, "thisMacSubtitle")->toolTip(),
                 isolated(QStringLiteral("192.168.1.20:24817")));
    }

    void noNetworksOrNoneReported_data()
    {
        QTest::addColumn<bool>("reported");
        QTest::newRow("none") << true;
        QTest::newRow("not reported") << false;
    }

    void noNetworksOrNoneReported()
    {
        QFETCH(bool, reported);
        AppRig rig;
        QVERIFY2(rig.serve(json(editedScenario(QStringLiteral("alone.json"),
                                               [&](QJsonObject& s) {
                                                   // An empty list of interfaces and an absent slice
                                                   // are different answers from the node. The first
                                                   // shows the column with the line about no network,
                                                   // the second hides the column altogether; the
                                                   // caption shows in neither case.
                                                   if (reported)
                                                       s.insert(QStringLiteral("networkAccess"),
                                                                QJsonObject{{QStringLiteral("interfaces"),
                                                                             QJsonArray{}}});
                                                   else
                                                       s.remove(QStringLiteral("networkAccess"));
                                               }))),
                 rig.simErrors().constData());
        ShownPage page(rig.env);
        QCOMPARE(shown(page.page, "networkColumn"), reported);
        QCOMPARE(shown(page.page, "noNetwork"), reported);
        QVERIFY(!shown(page.page, "thisMacCaption"));
        // A copy button may still exist as long as it is not on show.
        QVERIFY(page.page->findChildren<CopyAddressButton*>().isEmpty()
                || !shown(page.page, "copyAddressButton"));
    }

    void memberRowsShowTheirState()
    {
        AppRig rig;
        QVERIFY2(rig.serve(json(editedScenario(
                     QStringLiteral("demo.json"),
                     [](QJsonObject& s) {
                         // One member for each state, plus one with a long name that competes with
                         // the status column for room.
                         s.insert(QStringLiteral("members"),
                                  QJsonArray{
                                      thisComputer(), member("a", "Online One", true, true),
                                      member("b", "No Input", true, false), member("c", "Gone", false, false),
                                      member("d", "A name long enough to take all the room a row has left",
                                             true, true)});
                     }))),
                 rig.simErrors().constData());
        ShownPage page(rig.env);
        const QList<MemberRow*> rows = memberRows(page.page);
        QCOMPARE(rows.size(), 4);
        struct Expected {
            group::MemberState state;
            bool hint;
            bool dimmed;
        };
        // In the order the members were served. "Gone" is offline and has no input either: offline
        // comes first, so its row is dimmed and shows no hint about input.
        const Expected expected[] = {{group::MemberState::online, false, false},
                                     {group::MemberState::inputUnavailable, true, false},
                                     {group::MemberState::offline, false, true},
                                     {group::MemberState::online, false, false}};
        const QString status = L10n::text(u"group.members.online");
        // The first row's status text sets the place that the rows below have to match.
        const int statusX = AccessibleRow(rows[0]).rectOf(status).x();
        for (int i = 0; i < 4; ++i) {
            // The row is read through its accessibility interface, which gives both the texts and
            // the rectangles where they are drawn.
            const AccessibleRow row(rows[i]);
            const QString state = group::memberStateText(expected[i].state);
            const QString hint = L10n::text(u"group.members.inputUnavailable.hint");
            QStringList texts{isolated(rows[i]->member().name),
                              isolated(QStringLiteral("Laptop · Fedora 39"))};
            if (expected[i].hint)
                texts << hint;
            texts << state;
            // The order matters, since it is the order in which the row is read out: name,
            // subtitle, the hint if there is one, then the status.
            QCOMPARE(row.texts(), texts);
            const QImage drawn = rows[i]->grab().toImage();
            // The dot left of the status text, in the state's colour.
            const QRect statusRect = row.rectOf(state);
            // The strip of 14 pixels that ends where the status text begins. One matching pixel is
            // enough, so the shape and exact place of the dot may change.
            QVERIFY(hasColour(drawn, QRect(statusRect.x() - 14, statusRect.y(), 14, 16),
                              group::memberDotColor(expected[i].state, rows[i])));
            // An offline member's name is drawn at half strength; its subtitle is not.
            const QString name = isolated(rows[i]->member().name);
            const int nameInk = qGray(darkest(drawn, row.rectOf(name)));
            const int subtitleInk = qGray(darkest(drawn, row.rectOf(texts[1])));
            // Fainter ink has a higher grey value. Name and subtitle are taken from the same
            // picture, so a name whose darkest pixel is lighter than the subtitle's has been
            // dimmed; in the other rows it is at least as dark.
            QCOMPARE(nameInk > subtitleInk, expected[i].dimmed);
            // Every member can be removed, offline ones too.
            QAccessibleInterface* remove = row.button(L10n::text(u"group.members.remove"));
            QVERIFY(remove);
            QVERIFY(!remove->state().disabled);
            // The status column keeps its place whatever the name's length.
            QCOMPARE(statusRect.x(), statusX);
            // Dividers only between rows: a line across the top of every row but the first.
            QCOMPARE(drawn.pixel(drawn.width() / 2, 0) != drawn.pixel(drawn.width() / 2, 3), i > 0);
        }
        QCOMPARE(group::memberDotColor(group::MemberState::offline, rows[2]), Appearance::gray());
    }

    // A name keeps its descenders whole, cut short or not: its glyphs reach as far below the
    // baseline as the same letters drawn freely in the same font.
    void cutNameKeepsItsDescenders()
    {
        const char* whole = "gjpqy gjpqy";
        // Both names begin with the same letters, so the ink under the first word can be compared
        // between the two rows and the reference.
        const QByteArray cut = QByteArray(whole) + " and a tail long enough to be cut short gjpqy";
        AppRig rig;
        QVERIFY2(rig.serve(json(
                     editedScenario(QStringLiteral("demo.json"),
                                    [&](QJsonObject& s) {
                                        s.insert(QStringLiteral("members"),
                                                 QJsonArray{thisComputer(), member("a", whole, true, true),
                                                            member("b", cut.constData(), true, true)});
                                    }))),
                 rig.simErrors().constData());
        ShownPage page(rig.env);
        const QList<MemberRow*> rows = memberRows(page.page);
        QCOMPARE(rows.size(), 2);
        // Only the second is cut short: its full name is its tooltip.
        QVERIFY(rows[0]->partToolTip(MemberRow::Part::name).isEmpty());
        QVERIFY(!rows[1]->partToolTip(MemberRow::Part::name).isEmpty());
        const QFont font = style::group.name();
        const QFontMetrics metrics(font);
        const int width = metrics.horizontalAdvance(QStringLiteral("gjpqy"));
        // The highest and lowest rows of ink in `area` of `image`, under the first word.
        const auto inkRows = [width](const QImage& image, const QRect& area) {
            std::pair<int, int> rows{-1, -1};
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x < area.left() + width; ++x)
                    if (qGray(image.pixel(x, y)) < 200) {
                        if (rows.first < 0)
                            rows.first = y;
                        rows.second = y;
                    }
            return rows;
        };
        // Three lines high with the text on the middle one, so that nothing of the reference can
        // be cut off. With a height of 18 and an ascent of 14 the image is 54 high and the
        // baseline lies at 32.
        QImage free(width + 8, metrics.height() * 3, QImage::Format_RGB32);
        free.fill(Qt::white);
        const int freeBaseline = metrics.height() + metrics.ascent();
        {
            QPainter p(&free);
            p.setFont(font);
            p.setPen(Qt::black);
            p.drawText(QPoint(0, freeBaseline), QStringLiteral("gjpqy"));
        }
        const auto [freeTop, freeBottom] = inkRows(free, free.rect());
        // Makes sure that the reference really reaches below its baseline; otherwise the
        // comparison further down would say nothing about descenders.
        QVERIFY(freeBottom > freeBaseline);
        QDir().mkpath(QStringLiteral(TREVALO_BINARY_DIR "/screenshots"));
        for (int i = 0; i < 2; ++i) {
            // Four pixels more above and below, so that the picture also shows ink outside the
            // name's rectangle.
            const QRect name = rows[i]->partRect(MemberRow::Part::name).adjusted(0, -4, 0, 4);
            rows[i]
                ->grab()
                .toImage()
                .copy(name)
                .scaled(name.size() * 4)
                .save(QStringLiteral(TREVALO_BINARY_DIR "/screenshots/group-member-name-%1.png")
                          .arg(i ? "cut" : "whole"));
        }
        // Drawn on the font's own baseline, whole from the top of the tallest letter to the
        // bottom of the descenders.
        for (MemberRow* row : rows) {
            const QRect name = row->partRect(MemberRow::Part::name);
            // The line is centred in its rectangle: half of the spare height, then the ascent. In
            // a rectangle of 22 with a height of 18 and an ascent of 14 the baseline lies 2 + 14 =
            // 16 below the top.
            const int baseline = name.top() + (name.height() - metrics.height()) / 2 + metrics.ascent();
            const auto [top, bottom] = inkRows(row->grab().toImage(), name.adjusted(0, -4, 0, 4));
            // Both sides are distances from their own baseline, so the place of the row does not
            // matter. A glyph cut off at either end, or a line shifted by one pixel, changes one
            // of them.
            QCOMPARE(top - baseline, freeTop - freeBaseline);
            QCOMPARE(bottom - baseline, freeBottom - freeBaseline);
        }
    }

    // A member reported without model or system has one line, its name, centred in the row.
    void memberWithoutSubtitle()
    {
        // Removes the two keys instead of leaving them empty, as a node would that does not report
        // them.
        QJsonObject bare = member("p", "Porch Tablet", true, true);
        bare.remove(QStringLiteral("model"));
        bare.remove(QStringLiteral("os"));
        AppRig rig;
        QVERIFY2(rig.serve(json(editedScenario(
                     QStringLiteral("demo.json"),
                     [&](QJsonObject& s) {
                         s.insert(QStringLiteral("members"),
                                  QJsonArray{thisComputer(), bare, member("a", "Online One", true, true)});
                     }))),
                 rig.simErrors().constData());
        ShownPage page(rig.env);
        QTRY_COMPARE(memberRows(page.page).size(), 2);
        MemberRow* row = memberRow(page.page, "p");
        QVERIFY(row);
        const QString online = L10n::text(u"group.members.online");
        // The whole list is compared: name and status, with no empty entry where the subtitle
        // would be.
        QCOMPARE(AccessibleRow(row).texts(), (QStringList{isolated(QStringLiteral("Porch Tablet")), online}));
        const int nameCentre =
            AccessibleRow(row).rectOf(isolated(QStringLiteral("Porch Tablet"))).center().y();
        QVERIFY2(qAbs(nameCentre - row->rect().center().y()) <= 1,
                 qPrintable(QStringLiteral("name at %1 in a row of %2").arg(nameCentre).arg(row->height())));
        // With a subtitle, the two lines sit together in the middle.
        const AccessibleRow full(memberRow(page.page, "a"));
        const QRect top = full.rectOf(isolated(QStringLiteral("Online One")));
        const QRect bottom = full.rectOf(isolated(QStringLiteral("Laptop · Fedora 39")));
        QVERIFY(!bottom.isEmpty());
        // bottom() is the last pixel inside, so 1 is added to get the edge. Lines covering 10 to
        // 25 and 26 to 41 give (10 + 41 + 1) / 2 = 26, which may be one pixel off the row's
        // centre.
        QVERIFY(qAbs((top.top() + bottom.bottom() + 1) / 2 - full.row->rect().center().y()) <= 1);
    }

    // A push that changes one member updates its row; the others stay the same widgets.
    void rowsAreUpdatedInPlace()
    {
        const QJsonArray before{thisComputer(), member("a", "A", true, true), member("b", "B", true, true)};
        const QJsonArray after{thisComputer(), member("a", "A", false, true), member("b", "B", true, true)};
        RecordingNode node(ScenarioBuilder::demo().slice(QStringLiteral("members"), before).object());
        QVERIFY(node.listen());
        PageModels models(node.socketPath());
        QVERIFY(models.connect());
        ShownPage page(models.env);
        // A QPointer turns null when its widget is deleted. A plain pointer could match a new row
        // that happened to be created at the same address.
        const QPointer<MemberRow> a = memberRow(page.page, "a");
        const QPointer<MemberRow> b = memberRow(page.page, "b");
        const QPointer<RequestCard> card = cardOf(page.page, 1);
        QVERIFY(a && b && card);
        QVERIFY(AccessibleRow(a).texts().contains(L10n::text(u"group.members.online")));
        node.push(QJsonObject{{QStringLiteral("slices"), QJsonObject{{QStringLiteral("members"), after}}}});
        QTRY_VERIFY(AccessibleRow(a).texts().contains(L10n::text(u"group.members.offline")));
        // The change has arrived by now, so the same pointers mean that the row was updated and
        // not replaced. The request card belongs to another slice and must not be touched either.
        QCOMPARE(memberRow(page.page, "a"), a.data());
        QCOMPARE(memberRow(page.page, "b"), b.data());
        QCOMPARE(cardOf(page.page, 1), card.data());
    }

    // Rows follow the node's order through pushes that add, drop and reorder members, each
    // member keeping its row; the nearby list does the same above its address row.
    void rowsFollowTheNodesOrder_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("reversed") << QStringList{"a", "b", "c"} << QStringList{"c", "b", "a"};
        QTest::newRow("one added in the middle") << QStringList{"a", "c"} << QStringList{"a", "b", "c"};
        QTest::newRow("first dropped") << QStringList{"a", "b", "c"} << QStringList{"b", "c"};
        QTest::newRow("dropped, added and moved")
            << QStringList{"a", "b", "c", "d"} << QStringList{"e", "d", "a"};
        // A repeated id counts once, at its first place: b, a, b gives the rows b, a.
        QTest::newRow("listed twice") << QStringList{"a", "b"} << QStringList{"b", "a", "b"};
    }

    void rowsFollowTheNodesOrder()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        const auto nearby = [](const QStringList& ids) {
            QList<kit::DiscoveredNode> list;
            for (const QString& id : ids)
                list.append({kit::NodeID{id}, id.toUpper(), 0, true});
            return list;
        };
        // Sorts by y before reading the ids, so the result is the order on screen. The id is read
        // through a function because member rows and nearby rows keep it in different places.
        const auto idsShown = [](QList<QWidget*> rows, const std::function<QString(QWidget*)>& id) {
            std::sort(rows.begin(), rows.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
            QStringList ids;
            for (QWidget* row : rows)
                ids << id(row);
            return ids;
        };
        QStringList expected;
        // The list after the push with repeated ids left out, each at its first place.
        for (const QString& id : after)
            if (!expected.contains(id))
                expected << id;

        AppRig rig;
        // No node runs in this test. The link and the slices are written straight into the store,
        // with a ready configurator, which stands in for what a connected node would report.
        rig.store->bindableLink().setValue(kit::NodeLink::connected);
        kit::NodeSlices slices;
        slices.members = apptest::membersNamedBy(before);
        slices.configurator = kit::ConfiguratorStatus{};
        slices.configurator->ready = true;
        rig.store->bindableSlices().setValue(slices);
        ShownPage page(rig.env);
        // Remembers which widget belongs to which member, to tell below whether it was kept.
        QMap<QString, QPointer<MemberRow>> kept;
        for (MemberRow* row : memberRows(page.page))
            kept.insert(row->member().id.text, row);
        slices.members = apptest::membersNamedBy(after);
        rig.store->bindableSlices().setValue(slices);
        QTRY_COMPARE(memberRows(page.page).size(), expected.size());
        // The number of rows can be right before the layout has placed them. Delivering the posted
        // events runs the pending layout, after which y can be relied on.
        QCoreApplication::sendPostedEvents();
        QList<QWidget*> rows;
        for (MemberRow* row : memberRows(page.page))
            rows << row;
        QCOMPARE(idsShown(rows, [](QWidget* r) { return static_cast<MemberRow*>(r)->member().id.text; }),
                 expected);
        for (MemberRow* row : memberRows(page.page)) {
            const QString id = row->member().id.text;
            // Only members that were there before have a row to keep; a newcomer such as "e" is
            // skipped.
            if (before.contains(id))
                QCOMPARE(row, kept.value(id).data());
            QVERIFY(row->isVisible());
            // Checked again after the move, because the first row can change: when the order is
            // reversed, "a" loses the top place and needs a divider, while "c" must give up its
            // own.
            QCOMPARE(row->dividerAbove(), row != memberRows(page.page).first());
        }

        // Alone, the nearby computers.
        slices.members = apptest::membersNamedBy({});
        slices.discovered = nearby(before);
        rig.store->bindableSlices().setValue(slices);
        QTRY_VERIFY(shown(page.page, "joiningSection"));
        slices.discovered = nearby(after);
        rig.store->bindableSlices().setValue(slices);
        QTRY_COMPARE(page.page->findChildren<NearbyRow*>().size(), expected.size());
        QCoreApplication::sendPostedEvents();
        rows.clear();
        for (NearbyRow* row : page.page->findChildren<NearbyRow*>())
            rows << row;
        QCOMPARE(idsShown(rows, [](QWidget* r) { return static_cast<NearbyRow*>(r)->node().id.text; }),
                 expected);
        auto* panel = child<QWidget>(page.page, "nearbyPanel");
        // Between the rows only, plus the one above the address row.
        QCOMPARE(int(panel->findChildren<ui::Divider*>().size()), int(expected.size()));
        const int addressTop = child<QWidget>(page.page, "addressJoinRow")->y();
        // The address row stays last, also after rows were added or moved. as_const keeps the loop
        // from detaching the list.
        for (QWidget* row : std::as_const(rows))
            QVERIFY(row->y() < addressTop);
    }

    // A push that changes one member repaints that member's row alone and lays nothing out
    // again, and a push that brings many rows lays the panel out once, not once a row.
    void pushesTouchOnlyWhatChanged()
    {
        QJsonArray two{thisComputer(), member("a", "A", true, true), member("b", "B", true, true)};
        RecordingNode node(ScenarioBuilder::demo().slice(QStringLiteral("members"), two).object());
        QVERIFY(node.listen());
        PageModels models(node.socketPath());
        QVERIFY(models.connect());
        ShownPage page(models.env);
        QTRY_COMPARE(int(memberRows(page.page).size()), 2);

        QJsonArray changed = two;
        // Index 1 is member "a", since index 0 is this computer.
        changed[1] = member("a", "A", false, true);
        QCoreApplication::sendPostedEvents();
        // A window that becomes active may repaint its widgets. That has to be over before paints
        // are counted.
        QTRY_VERIFY(page.page->window()->isActiveWindow());
        QTest::qWait(50);  // let the first paints through
        Paints painted;
        for (MemberRow* row : memberRows(page.page))
            row->installEventFilter(&painted);
        // The panel and the column around it are both watched, so a layout request that reaches
        // either of them is counted.
        LayoutRequests laidOut;
        child<QWidget>(page.page, "membersPanel")->installEventFilter(&laidOut);
        child<QWidget>(page.page, "groupColumn")->installEventFilter(&laidOut);
        node.push(QJsonObject{{QStringLiteral("slices"), QJsonObject{{QStringLiteral("members"), changed}}}});
        QTRY_VERIFY(
            AccessibleRow(memberRow(page.page, "a")).texts().contains(L10n::text(u"group.members.offline")));
        // Compares the set of painted rows and not the number of paints: "a" may repaint more than
        // once, but a repaint of "b" would put a second object in the set and the comparison could
        // not succeed.
        QTRY_COMPARE(painted.watched, QSet<QObject*>{memberRow(page.page, "a")});
        QCoreApplication::sendPostedEvents();
        QCOMPARE(laidOut.count, 0);

        QWidget* panel = child<QWidget>(page.page, "membersPanel");
        QCoreApplication::sendPostedEvents();
        Resizes resizes;
        panel->installEventFilter(&resizes);
        QJsonArray many{thisComputer()};
        for (int i = 0; i < 80; ++i)
            many.append(member(QByteArray("m" + QByteArray::number(i)).constData(), "Many", true, true));
        node.push(QJsonObject{{QStringLiteral("slices"), QJsonObject{{QStringLiteral("members"), many}}}});
        // The 80 new members replace "a" and "b", and this computer has no row, so exactly 80
        // remain.
        QTRY_COMPARE(int(memberRows(page.page).size()), 80);
        QTRY_VERIFY(resizes.count >= 1);
        // Lets late resizes happen before they are counted, so that the limit below applies to the
        // whole course of the change.
        QTest::qWait(200);
        // A few times as the page settles (the rows, the scroll bar that comes and narrows the
        // column), not once a row.
        QVERIFY2(resizes.count <= 8, qPrintable(QString::number(resizes.count)));
        // Strictly growing heights show that the rows were all laid out in the end and that no two
        // lie on the same place.
        const QList<MemberRow*> rows = memberRows(page.page);
        for (int i = 1; i < rows.size(); ++i)
            QVERIFY(rows[i]->y() > rows[i - 1]->y());
        QVERIFY(rows.last()->isVisible());
    }

    // Many rows arriving at once keep what the user had: the row holding the focus keeps it,
    // and the list stays where it was scrolled to.
    void rowsArrivingKeepFocusAndScroll_data()
    {
        QTest::addColumn<bool>("focusOnARow");
        QTest::newRow("focus on a member row") << true;
        QTest::newRow("focus elsewhere") << false;
    }

    void rowsArrivingKeepFocusAndScroll()
    {
        QFETCH(bool, focusOnARow);
        // Returns this computer and count others, so members(40) is a list of 41 that gives 40
        // rows. The others are copied from the first entry, and so have isThisMac turned off
        // again.
        const auto members = [](int count) {
            kit::MemberStatus self;
            self.id = kit::NodeID{QStringLiteral("self")};
            self.name = QStringLiteral("Studio Desk");
            self.online = self.inputAvailable = self.isThisMac = true;
            QList<kit::MemberStatus> list{self};
            for (int i = 0; i < count; ++i) {
                kit::MemberStatus m = self;
                m.id = kit::NodeID{QStringLiteral("m%1").arg(i)};
                m.name = QStringLiteral("Member %1").arg(i);
                m.isThisMac = false;
                list.append(m);
            }
            return list;
        };
        AppRig rig;
        rig.store->bindableLink().setValue(kit::NodeLink::connected);
        kit::NodeSlices slices;
        slices.members = members(40);
        slices.configurator = kit::ConfiguratorStatus{};
        slices.configurator->ready = true;
        rig.store->bindableSlices().setValue(slices);
        ShownPage page(rig.env);
        QTRY_VERIFY(page.page->window()->isActiveWindow());
        QCoreApplication::sendPostedEvents();
        QScrollBar* scroll = page.page->scrollArea()->verticalScrollBar();
        QTRY_VERIFY(scroll->maximum() > 400);
        // A row in the middle of the forty, which the later push keeps, because m0 to m39 come
        // first in the longer list as well.
        MemberRow* focusedRow = memberRows(page.page).at(20);
        QWidget* elsewhere = child<QWidget>(page.page, "leaveButton");
        QVERIFY(elsewhere);
        (focusOnARow ? static_cast<QWidget*>(focusedRow) : elsewhere)->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(QApplication::focusWidget());
        // Remembers the widget that really has the focus, in case the row hands it on to something
        // inside it.
        QWidget* focused = QApplication::focusWidget();
        // Set after the focus, so that any scrolling the change of focus causes is already done.
        scroll->setValue(400);

        // Adds 360 rows below the forty that are there. The existing ids stay, so neither the
        // focus nor the scroll position has a reason to move.
        slices.members = members(400);
        rig.store->bindableSlices().setValue(slices);
        QTRY_COMPARE(int(memberRows(page.page).size()), 400);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(QApplication::focusWidget(), focused);
        QCOMPARE(scroll->value(), 400);
        const QList<MemberRow*> rows = memberRows(page.page);
        for (int i = 1; i < rows.size(); ++i)
            QVERIFY(rows[i]->y() > rows[i - 1]->y());
        QVERIFY(rows.last()->isVisible());
    }

    // Typing must not suffer from a list that changes just above the field: text, cursor, focus
    // and scroll position are the user's.
    void typingWhileTheNodePushes()
    {
        RecordingNode node(ScenarioBuilder::shipped(QStringLiteral("alone.json")).object());
        QVERIFY(node.listen());
        PageModels models(node.socketPath());
        QVERIFY(models.connect());
        ShownPage page(models.env, QSize(720, 300));
        auto* field = child<QLineEdit>(page.page, "addressField");
        QScrollBar* bar = page.page->scrollArea()->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 20);
        // Half way down, so that a jump in either direction would be noticed.
        bar->setValue(bar->maximum() / 2);
        const int scrolled = bar->value();

        // The node pushes every 100 ms: a nearby computer's name and group change each time.
        int pushes = 0;
        QTimer pushing;
        QObject::connect(&pushing, &QTimer::timeout, [&] {
            ++pushes;
            // The first computer changes its name and group with each push, the second stays the
            // same. The ids do not change, so there are two rows throughout.
            const QJsonArray nearby{
                QJsonObject{{QStringLiteral("id"), QStringLiteral("node-den")},
                            {QStringLiteral("name"), QStringLiteral("Den Laptop %1").arg(pushes)},
                            {QStringLiteral("groupSize"), pushes},
                            {QStringLiteral("alone"), pushes % 2 == 0}},
                QJsonObject{{QStringLiteral("id"), QStringLiteral("node-office")},
                            {QStringLiteral("name"), QStringLiteral("Office Tower")},
                            {QStringLiteral("groupSize"), 3},
                            {QStringLiteral("alone"), false}}};
            node.push(
                QJsonObject{{QStringLiteral("slices"), QJsonObject{{QStringLiteral("discovered"), nearby}}}});
        });
        pushing.start(100);
        field->setFocus();
        const QString typed = QStringLiteral("studio.local:24817");
        // 18 characters at 60 ms each and the 400 ms below make about a second and a half, which
        // is room for some 14 pushes. The check further down asks for at least 10, so the typing
        // is known to have been interrupted often.
        for (const QChar c : typed) {
            QTest::keyClicks(field, QString(c));
            QTest::qWait(60);
        }
        // Moves the cursor away from the end, to 16 of 18. If the page set the text again, the
        // cursor would go back to the end and give it away.
        QTest::keyClick(field, Qt::Key_Left);
        QTest::keyClick(field, Qt::Key_Left);
        QTest::qWait(400);
        pushing.stop();
        QVERIFY(pushes >= 10);
        // U+2068 is the invisible mark that opens an isolated piece of text, so the name begins
        // after it. The match shows that the pushes did reach the row.
        QTRY_VERIFY(
            child<QLabel>(page.page, "nearbyName")->text().startsWith(QStringLiteral("\u2068Den Laptop ")));
        QCOMPARE(field->text(), typed);
        QVERIFY(field->hasFocus());
        QCOMPARE(field->cursorPosition(), int(typed.size()) - 2);
        QCOMPARE(bar->value(), scrolled);
        QCOMPARE(int(page.page->findChildren<NearbyRow*>().size()), 2);
        QVERIFY(child<QPushButton>(page.page, "addressJoinButton")->isEnabled());
    }

    void unansweredRequestFailsAtItsDeadline_data()
    {
        QTest::addColumn<int>("answerMs");
        QTest::addColumn<bool>("nextGoesThrough");
        // The simulated node answers in order: behind a request it never answers, the next one
        // is not answered either.
        QTest::newRow("never answers") << 600000 << false;
        // 900 ms is after the deadline of 300 ms set in the test but within the second it then
        // waits, so the answer arrives while the failure is on show.
        QTest::newRow("answers late") << 900 << true;
    }

    // The node does not answer in time: the failure line shows, the page is not busy any more,
    // and the next request goes through, or fails at its own deadline in turn.
    void unansweredRequestFailsAtItsDeadline()
    {
        QFETCH(int, answerMs);
        QFETCH(bool, nextGoesThrough);
        const QJsonObject scenario = ScenarioBuilder::shipped(QStringLiteral("group-requests.json"))
                                         .answerAfter(QStringLiteral("rejectJoin"), answerMs)
                                         .object();
        AppRig rig;
        QVERIFY2(rig.serve(json(scenario)), rig.simErrors().constData());
        // Shortens the time the store waits for an answer, so that the failure comes after 300 ms.
        rig.store->setCommandDeadline(300ms);
        ShownPage page(rig.env);
        child<QPushButton>(cardOf(page.page, 2), "rejectButton")->click();
        QVERIFY(page.page->isBusy());
        QTRY_VERIFY_WITH_TIMEOUT(!page.page->isBusy(), 5000);
        QVERIFY(shown(page.page, "actionFailureLine"));
        QCOMPARE(child<ui::StatusLine>(page.page, "actionFailureLine")->text(),
                 L10n::commandFailure(kit::NodeCommandError::unexpected()));
        QTest::qWait(1000);  // a late answer comes and changes nothing
        QCOMPARE(rig.store->link(), kit::NodeLink::connected);
        QCOMPARE(child<ui::StatusLine>(page.page, "actionFailureLine")->text(),
                 L10n::commandFailure(kit::NodeCommandError::unexpected()));

        // Leaving asks first: the request is sent only from the confirmation, which is why the
        // test waits for that and presses its button.
        child<QPushButton>(page.page, "leaveButton")->click();
        QTRY_VERIFY(page.page->confirmation());
        page.page->confirmation()->findChild<QPushButton*>(QStringLiteral("confirmButton"))->click();
        QTRY_VERIFY(page.page->isBusy());
        QTRY_VERIFY_WITH_TIMEOUT(!page.page->isBusy(), 5000);
        // Starting a new request takes the old failure line away. It shows again only when this
        // request fails as well, behind an answer that never comes.
        QCOMPARE(shown(page.page, "actionFailureLine"), !nextGoesThrough);
        // After leaving, this computer is the only member left.
        if (nextGoesThrough)
            QTRY_COMPARE(int(rig.store->slices().members->size()), 1);
    }

    // The node dies with a request under way: the failure line, busy cleared, and the controls
    // back once the link is.
    void nodeDiesMidRequest()
    {
        const QJsonObject scenario = ScenarioBuilder::shipped(QStringLiteral("group-requests.json"))
                                         .answerAfter(QStringLiteral("rejectJoin"), 5000)
                                         .object();
        AppRig rig;
        QVERIFY2(rig.serve(json(scenario)), rig.simErrors().constData());
        ShownPage page(rig.env);
        auto* reject = child<QPushButton>(cardOf(page.page, 2), "rejectButton");
        reject->click();
        QVERIFY(page.page->isBusy());
        QVERIFY(!reject->isEnabled());
        QVERIFY(!child<QPushButton>(page.page, "leaveButton")->isEnabled());
        rig.sim->kill();
        QTRY_VERIFY_WITH_TIMEOUT(!page.page->isBusy(), 10000);
        QVERIFY(shown(page.page, "actionFailureLine"));
        QCOMPARE(child<ui::StatusLine>(page.page, "actionFailureLine")->text(),
                 L10n::commandFailure(kit::NodeCommandError::unexpected()));
        // The card stays while the node is away, but its buttons remain disabled: no longer being
        // busy is not enough, the link has to be there too.
        QVERIFY(!reject->isEnabled());
        QVERIFY(rig.sim->restart());
        QTRY_COMPARE_WITH_TIMEOUT(rig.store->link(), kit::NodeLink::connected, 15000);
        // The card is looked up anew, so the check does not depend on whether it outlived the
        // reconnection.
        QTRY_VERIFY(child<QPushButton>(cardOf(page.page, 2), "rejectButton")->isEnabled());
        QVERIFY(child<QPushButton>(page.page, "leaveButton")->isEnabled());
        // The failure stays until the next request starts.
        QVERIFY(shown(page.page, "actionFailureLine"));
    }

    // Both the open request and the copy confirmation end later than the page. The test passes
    // when neither of them reaches into the destroyed widgets.
    void pageDestroyedDuringARequestAndACopy()
    {
        const QJsonObject scenario = ScenarioBuilder::shipped(QStringLiteral("group-requests.json"))
                                         .answerAfter(QStringLiteral("rejectJoin"), 400)
                                         .object();
        AppRig rig;
        QVERIFY2(rig.serve(json(scenario)), rig.simErrors().constData());
        // Held by a unique_ptr so that the page can be destroyed in the middle of the test, while
        // the rig and its store live on.
        auto page = std::make_unique<ShownPage>(rig.env);
        QTest::mouseClick(page->page->findChild<CopyAddressButton*>(), Qt::LeftButton);
        child<QPushButton>(cardOf(page->page, 2), "rejectButton")->click();
        page.reset();
        // The rejection takes effect although nobody is waiting for it on the page: of the two
        // requests one remains.
        QTRY_VERIFY_WITH_TIMEOUT(rig.store->slices().requests->size() == 1, 5000);
        // Runs past the time at which the checkmark would have been taken back, so that a timer
        // that had outlived its button would fire while the test still runs.
        QTest::qWait(CopyAddressButton::confirmationMs + 200);
    }

    void namesShownVerbatim()
    {
        // Two traps in one name: a further QString::arg would replace %1 and %2, and a label that
        // guesses its format would turn the tags into bold text.
        const QString odd = QStringLiteral("%1 <b>Bold</b> %2");
        const QString longName = QStringLiteral(
            "The computer with a very long name that goes on and on and on and does not end anytime soon");
        AppRig rig;
        QVERIFY2(rig.serve(json(editedScenario(
                     QStringLiteral("demo.json"),
                     [&](QJsonObject& s) {
                         s.insert(QStringLiteral("requests"), QJsonArray{requestJson(1, odd, "ABCDEF")});
                         QJsonObject lengthy = member("a", "", true, true);
                         lengthy.insert(QStringLiteral("name"), longName);
                         s.insert(QStringLiteral("members"), QJsonArray{thisComputer(), lengthy});
                     }))),
                 rig.simErrors().constData());
        ShownPage page(rig.env, QSize(640, 700));
        auto* title = child<ui::ElidedLabel>(cardOf(page.page, 1), "requestTitle");
        QCOMPARE(title->fullText(), L10n::format(u"group.request.title", {isolated(odd)}));
        QVERIFY(title->fullText().contains(odd));
        // The default of a QLabel is to guess, and with this name it would guess rich text.
        QCOMPARE(title->textFormat(), Qt::PlainText);
        // The row's name is cut short; the whole of it is its help text and what it reads.
        QAccessibleInterface* name = AccessibleRow(memberRow(page.page, "a")).part(isolated(longName));
        QVERIFY(name);
        QTRY_COMPARE(name->text(QAccessible::Description), isolated(longName));
    }

    void cardsWrapWhenNarrow()
    {
        AppRig rig;
        QVERIFY2(rig.serveFile(QStringLiteral(TREVALO_SCENARIOS_DIR "/join-waiting.json")),
                 rig.simErrors().constData());
        ShownPage page(rig.env, QSize(900, 700));
        auto* card = page.page->findChild<JoinWaitingCard*>();
        QTRY_VERIFY(!card->isStacked());
        auto* cancel = child<QPushButton>(card, "cancelJoinButton");
        auto* compare = child<QLabel>(card, "waitingCompare");
        // Side by side: the button begins above the lower edge of the text, so the two share some
        // height.
        QCOMPARE(cancel->mapTo(card, QPoint()).y() < compare->mapTo(card, QPoint()).y() + compare->height(),
                 true);
        page.window.resize(560, 700);
        QTRY_VERIFY(card->isStacked());
        // Stacked: the button begins at or below the lower edge of the text, with one pixel
        // allowed. The wait covers the layout that follows the change of mode.
        QTRY_VERIFY(cancel->mapTo(card, QPoint()).y()
                    > compare->mapTo(card, QPoint()).y() + compare->height() - 1);
        // The controls stand at the trailing edge.
        QVERIFY(cancel->mapTo(card, QPoint()).x() + cancel->width() >= card->width() - 12 - 2);
        page.window.resize(900, 700);
        // Widening the window has to undo the stacking, so the choice follows the width at hand
        // and not the narrowest one seen.
        QTRY_VERIFY(!card->isStacked());
    }

    void nearbyState_data()
    {
        QTest::addColumn<bool>("configurator");
        QTest::addColumn<bool>("searching");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("spinner");
        QTest::newRow("searching") << true << true << L10n::text(u"group.nearby.searching") << true;
        QTest::newRow("not searching") << true << false << L10n::text(u"group.nearby.inactive") << false;
        // Without a configurator the page reads as if it were not searching: the same text and no
        // spinner.
        QTest::newRow("no configurator") << false << false << L10n::text(u"group.nearby.inactive") << false;
    }

    void nearbyState()
    {
        QFETCH(bool, configurator);
        QFETCH(bool, searching);
        QFETCH(QString, text);
        QFETCH(bool, spinner);
        AppRig rig;
        QVERIFY2(rig.serve(json(editedScenario(QStringLiteral("alone.json"),
                                               [&](QJsonObject& s) {
                                                   // With computers in the list there would be rows in
                                                   // place of the state line, so the list goes in all
                                                   // three cases.
                                                   s.remove(QStringLiteral("discovered"));
                                                   if (!configurator) {
                                                       s.remove(QStringLiteral("configurator"));
                                                       return;
                                                   }
                                                   QJsonObject c =
                                                       s.value(QStringLiteral("configurator")).toObject();
                                                   c.insert(QStringLiteral("searching"), searching);
                                                   s.insert(QStringLiteral("configurator"), c);
                                               }))),
                 rig.simErrors().constData());
        ShownPage page(rig.env);
        QVERIFY(shown(page.page, "nearbyState"));
        QCOMPARE(child<QLabel>(page.page, "nearbyStateText")->text(), text);
        QCOMPARE(shown(page.page, "spinner"), spinner);
        // An absent list shows like an empty one: the state line, one divider, the address row.
        QCOMPARE(int(child<QWidget>(page.page, "nearbyPanel")->findChildren<ui::Divider*>().size()), 1);
        QVERIFY(!configurator == !page.page->canJoin());
        // Joining depends on the configurator and not on the search: in the row "not searching" a
        // join can still be started.
        QCOMPARE(page.page->canJoin(), configurator);
    }

    void accessibility()
    {
        AppRig rig;
        QVERIFY2(rig.serveFile(QStringLiteral(TREVALO_SCENARIOS_DIR "/group-requests.json")),
                 rig.simErrors().constData());
        ShownPage page(rig.env);
        RequestCard* card = cardOf(page.page, 1);
        QAccessibleInterface* approve = accessible(child<QPushButton>(card, "approveButton"));
        QCOMPARE(approve->role(), QAccessible::Button);
        QCOMPARE(approve->text(QAccessible::Name), L10n::text(u"group.request.approve"));
        // The press action is what assistive tools use in place of a click, so the button has to
        // offer it by name.
        QVERIFY(
            approve->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        QCOMPARE(accessible(card)->text(QAccessible::Name),
                 L10n::format(u"group.request.title", {isolated(QStringLiteral("Porch Tablet"))}));
        const AccessibleRow kitchen(memberRow(page.page, "node-kitchen"));
        QCOMPARE(kitchen.interface->text(QAccessible::Name), isolated(QStringLiteral("Kitchen Laptop")));
        QVERIFY(kitchen.button(L10n::text(u"group.members.remove")));
        // The icon is mere decoration for a screen reader; the texts beside it tell what it shows.
        QVERIFY(accessible(child<DeviceIcon>(page.page, "deviceIcon"))->state().invisible);
        const QList<QLabel*> labels = page.page->findChildren<QLabel*>();
        const auto heading = std::find_if(labels.begin(), labels.end(), [](QLabel* l) {
            return l->text() == L10n::text(u"group.thisMac.title");
        });
        QVERIFY(heading != labels.end());
        // The role lets a screen reader jump from section to section, which it could not do with
        // plain static text.
        QCOMPARE(accessible(*heading)->role(), QAccessible::Heading);
        QCOMPARE(accessible(*heading)->text(QAccessible::Name), L10n::text(u"group.thisMac.title"));

        // Pressing Reject from the accessibility tree sends it like a click.
        accessible(child<QPushButton>(cardOf(page.page, 2), "rejectButton"))
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::pressAction());
        // The card goes once the node has answered and sent the shorter list; cardOf then returns
        // null.
        QTRY_VERIFY(!cardOf(page.page, 2));
    }
};

// Creates the QApplication that the widgets need and runs the slots. The moc include after it is
// needed because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(GroupTabTest)
#include "tst_grouptab.moc"
