// The Glimmet page as a real widget: its models, the settle rule, the name row, the mode row,
// the footer and error screen, the enabled state, Ctrl+F, and whole runs against the node.
#include "AppTestRig.h"
#include "FakePeer.h"
#include "Glimmet/Badge.h"
#include "Glimmet/Customise/SlotColorPanel.h"
#include "Glimmet/Customise/CustomiseWindow.h"
#include "ui/ElidedLabel.h"
#include "Glimmet/GlimmetCard.h"
#include "Glimmet/GlimmetErrorState.h"
#include "Glimmet/GlimmetFooter.h"
#include "Glimmet/Notice.h"
#include "Glimmet/NoticesButton.h"
#include "Glimmet/ReloadButton.h"
#include "Glimmet/GlimmetGrid.h"
#include "Glimmet/GlimmetModeRow.h"
#include "Glimmet/GlimmetNameRow.h"
#include "Glimmet/GlimmetPickerView.h"
#include "Glimmet/GlimmetStage.h"
#include "Glimmet/GlimmetTab.h"
#include "Glimmet/PaletteCaption.h"
#include "Glimmet/PickerFocus.h"
#include "Glimmet/Preview/LivePreview.h"
#include "Glimmet/Preview/PreviewClock.h"
#include "Glimmet/StarButton.h"
#include "GlimmetCatalogues.h"
#include "L10n.h"
#include "NodeTextCases.h"
#include "Shell/MainTabs.h"
#include "Shell/MainView.h"
#include "PreviewFixtures.h"
#include "ScenarioBuilder.h"
#include "Screenshots.h"
#include "SessionLock/SessionLockViews.h"
#include "ui/OptionRow.h"
#include "kit/Glimmets/GlimmetPickerModel.h"
#include "kit/Link/CommandNames.h"
#include "kit/Link/JsonCodec.h"
#include "ui/Popover.h"

#include <QAccessible>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

using namespace apptest;
using namespace kit;
using namespace kit::testing;
using namespace std::chrono_literals;

namespace {

// The shared fixture. The tests count on its details: three glimmets, Spiral first and with three
// palettes, Ripple as the only favourite, Comet as one that is not. Changing it moves the expected
// values in many rows below.
GlimmetCatalogueState catalogue()
{
    return readyCatalogue({testGlimmet(QStringLiteral("spiral"), QStringLiteral("Spiral"), 3),
                           testGlimmet(QStringLiteral("ripple"), QStringLiteral("Ripple")),
                           testGlimmet(QStringLiteral("comet"), QStringLiteral("Comet"))},
                          {QStringLiteral("ripple")});
}

// The slices are copied, changed and set as one value, so the other slices keep what they had.
// Passing nullopt takes the catalogue away altogether. Tests look at the page straight after this
// call, without turning the event loop, so the page has to follow the store at once.
void setCatalogue(AppRig& rig, std::optional<GlimmetCatalogueState> c)
{
    NodeSlices slices = rig.store->slices();
    slices.catalogue = std::move(c);
    rig.store->bindableSlices().setValue(slices);
}

// The page on an idle store whose values the test sets.
struct IdlePage {
    // The rig is declared before the page because the page is built from its environment; members
    // are destroyed in reverse order, so the rig also outlives the page.
    AppRig rig;
    std::unique_ptr<GlimmetTab> tab;

    // The link and the catalogue are set before the page is made, so they are already current at
    // its first show. A test that wants to watch that first show passes false and shows the page
    // itself.
    explicit IdlePage(std::optional<GlimmetCatalogueState> c = catalogue(), bool show = true)
    {
        rig.store->bindableLink().setValue(NodeLink::connected);
        setCatalogue(rig, std::move(c));
        tab = std::make_unique<GlimmetTab>(rig.env);
        tab->resize(760, 620);
        if (show) {
            tab->show();
            QApplication::setActiveWindow(tab.get());
            settleLayout();
        }
    }
    ~IdlePage()
    {
        QTest::qWait(20);  // program loads end on the next turn of the event loop
        tab.reset();
    }
    // Lets the layouts place everything (they do so on the event loop's next turns).
    void settleLayout() const
    {
        (void)QTest::qWaitFor(
            [this] { return tab->pickerView() && tab->pickerView()->footer()->height() > 0; }, 2000);
        // This is reached too when the wait above runs out after two seconds, since its result is
        // dropped. A page that was never laid out is left for the test's own checks to report.
        QTest::qWait(20);
    }
    GlimmetPickerView* view() const { return tab->pickerView(); }
};

// The page against a scripted peer that answers every request at once and records it.
struct PeerPage {
    FakePeer peer;
    std::unique_ptr<ScopedEnvironment> socket;
    std::unique_ptr<NodeStore> store;
    std::unique_ptr<SessionLock> lock;
    AppEnvironment env;
    std::unique_ptr<GlimmetTab> tab;

    // The order matters: the peer listens and has its greeting before the store starts, and the
    // socket variable is set before the store is made, so that the store connects to this peer.
    // The page comes last, as it needs the store and the lock in its environment.
    explicit PeerPage(const GlimmetCatalogueState& c)
    {
        QVERIFY_THROWS_NO_EXCEPTION(peer.listen());
        // The greeting is a hello line followed by a full state with the catalogue as its only
        // slice, so the page gets its glimmets with the connection and the test sends nothing
        // more.
        protocol::StatePush push;
        push.full = true;
        push.slices.values.catalogue = c;
        push.slices.present = {QStringLiteral("catalogue")};
        peer.setGreeting(FakePeer::helloLine() + FakePeer::stateLine(push));
        // Requests are answered by their id and anything else is ignored. No new state is ever
        // pushed after a reply, so the published mode stays the one from the greeting whatever the
        // page sends. modeKeys() depends on that.
        peer.setLineHandler([this](const QByteArray& line) {
            const auto message = protocol::parse(line);
            if (const auto* request = std::get_if<protocol::Request>(&message))
                peer.send(FakePeer::replyLine(request->id));
        });
        socket = std::make_unique<ScopedEnvironment>("TREVALO_NODE_SOCKET", peer.socketPath().toUtf8());
        store = std::make_unique<NodeStore>(ReconnectPolicy{20ms, 2.0, 100ms});
        lock = std::make_unique<SessionLock>(*store, std::make_shared<CountingApproval>());
        store->start();
        env.store = store.get();
        env.lock = lock.get();
        tab = std::make_unique<GlimmetTab>(env);
        tab->resize(760, 620);
        tab->show();
        QApplication::setActiveWindow(tab.get());
    }
    // The page goes first because it uses the lock and the store, then the lock, which was built
    // on the store, then the store. The environment holds plain pointers to both, so another order
    // would leave the page with dangling ones.
    ~PeerPage()
    {
        tab.reset();
        lock.reset();
        store.reset();
    }
    // The modes are listed in the order they arrived, and repeats are kept: sending "same" twice
    // gives two entries. Requests with another command name are left out.
    QStringList sentModes() const
    {
        QStringList modes;
        for (const protocol::Request& r : peer.requests())
            if (r.command.name == protocol::commands::setGlimmetMode)
                modes << r.command.args.value(QStringLiteral("mode")).toString();
        return modes;
    }
};

// Null while the page has no grid, as when the catalogue is loading, so a test can poll this with
// QTRY_VERIFY until the card turns up.
GlimmetCard* cardOf(GlimmetPickerView* view, const QString& id)
{
    return view->grid() ? view->grid()->card(id) : nullptr;
}

}  // namespace

// The tests drive the page in three ways: IdlePage sets store values by hand, PeerPage records
// what the page sends, and an AppRig serving a scenario runs commands against the simulated node.
// Every test builds its own page, but the preview clock, the colour panel and the application
// palette are shared by the whole process. A test that changes the clock or the palette has to set
// it to a known value first or put it back at the end.
class TestGlimmetTab : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The expected texts are looked up through L10n in the tests as well, so the strings have to
    // be installed before the first one runs.
    void initTestCase() { L10n::install(*QCoreApplication::instance()); }
    void modelsComeWithTheFirstShow();
    void settleOnlyOnCatalogueChanges();
    void bodyFollowsTheStatus();
    void nameRow_data();
    void nameRow();
    void badgeTextIsCaptionSized();
    void captionAloneFollowsTheStageLoop();
    void captionShowsItsWholeTextWhenItFits();
    void stageShowsSelectedOrSpiral_data();
    void stageShowsSelectedOrSpiral();
    void customiseOpensAToolWindow();
    void modeKeys_data();
    void modeKeys();
    void modeControlWhileNotReady();
    void disabledModeControlStaysLegible();
    void searchFieldWidth_data();
    void searchFieldWidth();
    void modeSegmentsForAssistiveTechnology();
    void searchEscape();
    void coloursFollowTheAppearance_data();
    void coloursFollowTheAppearance();
    void footer_data();
    void footer();
    void noticesPopover();
    void noticesPopoverNearTheScreensEdge();
    void disconnectAndReconnect();
    void findMovesToSearch();
    void endToEnd();
    void errorScreenGivesWayAfterReload();
    void heldArrowAgainstSlowNode();
    void switchingTabsDuringSlowCommands();
    void selectedAgainStartsOver();
};

// The thumbnails exist from construction, while the model, the programs and the picker view are
// made by the first show and are there as soon as show() returns. Hiding and showing the same page
// keeps them; compare selectedAgainStartsOver(), where the page itself is replaced.
void TestGlimmetTab::modelsComeWithTheFirstShow()
{
    IdlePage page(catalogue(), false);
    QVERIFY(page.tab->thumbnails());
    QVERIFY(!page.tab->model());
    QVERIFY(!page.tab->pickerView());
    page.tab->show();
    QVERIFY(page.tab->model() && page.tab->programs() && page.view());
    QVERIFY(page.view()->isVisible());
    // The addresses are kept to prove that the second show returns the same objects and not equal
    // new ones.
    GlimmetPickerModel* model = page.tab->model();
    PreviewThumbnails* thumbnails = page.tab->thumbnails();
    page.tab->hide();
    page.tab->show();
    QCOMPARE(page.tab->model(), model);
    QCOMPARE(page.tab->thumbnails(), thumbnails);
    QCOMPARE(model->colorSendDelay(), 250ms);
}

void TestGlimmetTab::settleOnlyOnCatalogueChanges()
{
    IdlePage page(catalogue(), false);
    page.tab->show();
    QSignalSpy settles(page.tab->model(), &GlimmetPickerModel::settled);
    QCOMPARE(settles.size(), 0);  // not for the value current at the first show
    // Two link changes and a change of the members slice all reach the page, yet none alters the
    // catalogue. A settle counted here would mean that the model reacts to any write to the store.
    page.rig.store->bindableLink().setValue(NodeLink::waitingToRetry);
    page.rig.store->bindableLink().setValue(NodeLink::connected);
    NodeSlices slices = page.rig.store->slices();
    slices.members = QList<MemberStatus>{};
    page.rig.store->bindableSlices().setValue(slices);
    QCOMPARE(settles.size(), 0);
    // One changed field in the catalogue gives exactly one settle, and the model already reads the
    // new mode by then.
    GlimmetCatalogueState c = catalogue();
    c.mode = GlimmetChoiceMode::randomAll;
    setCatalogue(page.rig, c);
    QCOMPARE(settles.size(), 1);
    QCOMPARE(page.tab->model()->picker().mode(), GlimmetChoiceMode::randomAll);
    setCatalogue(page.rig, std::nullopt);  // a change of presence counts
    QCOMPARE(settles.size(), 2);
}

void TestGlimmetTab::bodyFollowsTheStatus()
{
    IdlePage page;
    QVERIFY(page.view()->grid() && !page.view()->errorState());
    // The QPointer turns null when the grid is deleted. That tells a grid that was destroyed from
    // one that was only hidden, and a plain pointer would dangle after the status change.
    QPointer<GlimmetGrid> first = page.view()->grid();
    // The three statuses each have their own body: ready shows the grid, unavailable the error
    // state, and loading neither of them. The stage and the footer are outside that choice and
    // stay visible.
    GlimmetCatalogueState c = catalogue();
    c.status = GlimmetCatalogueStatus::loading;
    setCatalogue(page.rig, c);
    QVERIFY(!page.view()->grid() && !page.view()->errorState());
    QVERIFY(!first);  // the grid is made anew when the catalogue is ready again
    QVERIFY(shownInWindow(page.view()->footer()));
    QVERIFY(shownInWindow(page.view()->stage()));
    c.status = GlimmetCatalogueStatus::unavailable;
    setCatalogue(page.rig, c);
    QVERIFY(!page.view()->grid());
    QVERIFY(shownInWindow(page.view()->errorState()));
    c.status = GlimmetCatalogueStatus::ready;
    setCatalogue(page.rig, c);
    QVERIFY(shownInWindow(page.view()->grid()));
    QVERIFY(!page.view()->errorState());
}

// Each row gives a status, a chosen id and a mode, and what the name row must make of them. An
// empty badge or hint means that the widget must not be shown. The star column also stands for the
// palette caption, which has to come and go with the star.
void TestGlimmetTab::nameRow_data()
{
    QTest::addColumn<GlimmetCatalogueStatus>("status");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<GlimmetChoiceMode>("mode");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("badge");  // key; empty: none
    QTest::addColumn<int>("tone");
    QTest::addColumn<bool>("star");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<bool>("customise");
    const auto ready = GlimmetCatalogueStatus::ready;
    // The id "gone" is not in the catalogue, yet neither this row nor the next expects the missing
    // badge: a choice counts as missing only once the catalogue is ready. The title is a single
    // space and not empty, and nameRow() still asks for a row at least 28 high.
    QTest::newRow("loading") << GlimmetCatalogueStatus::loading << "gone" << GlimmetChoiceMode::same << " "
                             << "" << 0 << false << "" << false;
    QTest::newRow("unavailable") << GlimmetCatalogueStatus::unavailable << "gone" << GlimmetChoiceMode::same
                                 << L10n::text(u"glimmet.name.noGlimmets") << "glimmet.badge.unavailable"
                                 << int(Badge::Tone::error) << false
                                 << L10n::text(u"glimmet.name.noGlimmetsHint") << false;
    QTest::newRow("same") << ready << "spiral" << GlimmetChoiceMode::same
                          << isolated(QStringLiteral("Spiral")) << "glimmet.badge.inUse"
                          << int(Badge::Tone::accent) << true << "" << true;
    // The pool of this mode is the favourites, and Ripple is the fixture's only one. The next row
    // takes Spiral, which is not a favourite, and so gets the neutral badge.
    QTest::newRow("random favourite, in the pool")
        << ready << "ripple" << GlimmetChoiceMode::randomFavourite << isolated(QStringLiteral("Ripple"))
        << "glimmet.badge.inPool" << int(Badge::Tone::accent) << true << "" << true;
    QTest::newRow("random favourite, not in the pool")
        << ready << "spiral" << GlimmetChoiceMode::randomFavourite << isolated(QStringLiteral("Spiral"))
        << "glimmet.badge.notInPool" << int(Badge::Tone::neutral) << true << "" << true;
    // Comet is not a favourite, but in this mode every glimmet belongs to the pool, so it still
    // reads as in the pool.
    QTest::newRow("random all") << ready << "comet" << GlimmetChoiceMode::randomAll
                                << isolated(QStringLiteral("Comet")) << "glimmet.badge.inPool"
                                << int(Badge::Tone::accent) << true << "" << true;
    // The chosen glimmet is not in a ready catalogue, so there is no name to show and the title
    // falls back to the id. There is nothing to star or customise either, and the hint explains
    // why.
    QTest::newRow("chosen one missing")
        << ready << "nova" << GlimmetChoiceMode::same << isolated(QStringLiteral("nova"))
        << "glimmet.badge.notOnThisMac" << int(Badge::Tone::neutral) << false
        << L10n::text(u"glimmet.name.missingHint") << false;
}

// How wide the text of a picture is: from the first to the last column with a pixel at least
// half as far from the background's lightness as the strongest ink.
static int inkWidth(const QImage& image, const QColor& background)
{
    // Lightness is compared by distance, so the same measure works for dark text on light and for
    // light text on dark.
    const auto distance = [&](int x, int y) {
        return std::abs(image.pixelColor(x, y).lightness() - background.lightness());
    };
    // The first pass finds the strongest ink, because the limit used in the second pass is
    // relative to it.
    int strongest = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            strongest = std::max(strongest, distance(x, y));
    int first = image.width();
    int last = -1;
    // A column counts as soon as one of its pixels reaches half the strongest distance; fainter
    // edge smoothing is left out. On a background of 255 with the darkest ink at 40 the strongest
    // distance is 215, so a pixel of 147 counts (108 doubled is 216) and one of 148 does not
    // (214).
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (distance(x, y) * 2 >= strongest) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    // Both ends are included: ink from column 3 to column 10 is 8 wide. A picture without columns
    // gives 0, since the last column is then still -1 and the first one 0.
    return last - first + 1;
}

// The badge's text is in the caption size that every other page uses: the same words in a
// Settings row's caption, set semibold like the badge, take the same width.
void TestGlimmetTab::badgeTextIsCaptionSized()
{
    Badge badge;
    badge.set(QStringLiteral("glimmet.badge.inUse"), Badge::Tone::neutral);
    badge.resize(badge.sizeHint());
    const QImage painted = badge.grab().toImage();
    // Inside the capsule, left of the text.
    const QColor fill = painted.pixelColor(3, painted.height() / 2);

    ui::OptionRow row(QStringLiteral("Title"), nullptr);
    QLabel same(badge.text());
    // Only the weight is changed, so the size and the family stay those of the caption. Equal
    // widths then show that the badge uses the same size.
    QFont font = row.captionLabel()->font();
    font.setWeight(QFont::DemiBold);
    same.setFont(font);
    same.resize(same.sizeHint());
    const QImage reference = same.grab().toImage();
    // Each picture is measured against its own background: the badge against its capsule's fill,
    // the plain label against its corner pixel.
    QCOMPARE(inkWidth(painted, fill), inkWidth(reference, reference.pixelColor(0, 0)));
}

void TestGlimmetTab::nameRow()
{
    QFETCH(GlimmetCatalogueStatus, status);
    QFETCH(QString, chosen);
    QFETCH(GlimmetChoiceMode, mode);
    QFETCH(QString, title);
    QFETCH(QString, badge);
    QFETCH(int, tone);
    QFETCH(bool, star);
    QFETCH(QString, hint);
    QFETCH(bool, customise);
    GlimmetCatalogueState c = catalogue();
    c.status = status;
    c.chosenID = chosen;
    c.mode = mode;
    IdlePage page(c);
    GlimmetNameRow* row = page.view()->nameRow();
    QVERIFY(row->height() >= 28);
    QCOMPARE(namedChild<ui::ElidedLabel>(row, "glimmetName")->text(), title);
    auto* b = namedChild<Badge>(row, "glimmetBadge");
    QCOMPARE(shownInWindow(b), !badge.isEmpty());
    // Key and tone are compared only when a badge is expected, since a hidden one may keep any
    // earlier value.
    if (!badge.isEmpty()) {
        QCOMPARE(b->key(), badge);
        QCOMPARE(int(b->tone()), tone);
    }
    QCOMPARE(shownInWindow(namedChild<StarButton>(row, "starButton")), star);
    QCOMPARE(shownInWindow(namedChild<PaletteCaption>(row, "paletteCaption")), star);
    auto* hintText = namedChild<ui::ElidedLabel>(row, "glimmetNameHint");
    // A hidden hint is read as empty text, so the row passes whatever the hidden label still
    // holds.
    QCOMPARE(shownInWindow(hintText) ? hintText->text() : QString(), hint);
    QCOMPARE(row->customiseButton()->isEnabled(), customise);
    // The tooltip is there only while the button is off, to say why it cannot be used.
    QCOMPARE(row->customiseButton()->toolTip(), customise ? QString() : L10n::text(u"glimmet.customise.off"));
    // A button without an accessible name of its own is announced by its text, so the text is
    // taken in that case. Either way the announced name has to be the same.
    QCOMPARE(row->customiseButton()->accessibleName().isEmpty() ? row->customiseButton()->text()
                                                                : row->customiseButton()->accessibleName(),
             L10n::text(u"glimmet.customise.button"));
}

void TestGlimmetTab::captionAloneFollowsTheStageLoop()
{
    GlimmetCatalogueState rotating = catalogue();
    // The stage rotates through the palettes only with random rotation on; without it the caption
    // would not move with the clock at all.
    rotating.glimmets[0].settings.random = true;
    IdlePage page(rotating);
    page.view()->stage()->preview()->hide();  // its own frames would publish their loop
    GlimmetNameRow* row = page.view()->nameRow();
    auto* caption = namedChild<PaletteCaption>(row, "paletteCaption");
    QSignalSpy rowRebuilt(row, &GlimmetNameRow::rebuilt);
    QSignalSpy captionRebuilt(caption, &PaletteCaption::rebuilt);
    // The clock is shared with the other tests, so it may stand anywhere. It is set to 0 first,
    // and the count is taken only afterwards, because this step may or may not rebuild the
    // caption.
    PreviewClock::shared().setStageLeg(0);
    const int before = int(captionRebuilt.size());
    // Spiral has 3 palettes and 4 modulo 3 is 1, which is the second one. Only the caption may be
    // rebuilt for it; a rebuild of the whole row on every loop would show in the other spy.
    PreviewClock::shared().setStageLeg(4);
    QCOMPARE(captionRebuilt.size(), before + 1);
    QCOMPARE(rowRebuilt.size(), 0);
    // Spiral has three palettes: loop 4 plays the second.
    QCOMPARE(caption->text(), L10n::format(u"glimmet.name.palette", {isolated(QStringLiteral("Spiral 2"))}));
    // Setting the same loop again must not cause a rebuild.
    PreviewClock::shared().setStageLeg(4);
    QCOMPARE(captionRebuilt.size(), before + 1);
    // A negative loop wraps round to the end of the list: -1 among 3 palettes is the last one, not
    // an index out of range.
    PreviewClock::shared().setStageLeg(-1);
    QCOMPARE(caption->text(), L10n::format(u"glimmet.name.palette", {isolated(QStringLiteral("Spiral 3"))}));
    // With random rotation off the stage plays the chosen palette on every loop, and says so.
    GlimmetCatalogueState still = catalogue();
    setCatalogue(page.rig, still);
    for (const int loop : {0, 1, 2, 4}) {
        PreviewClock::shared().setStageLeg(loop);
        QCOMPARE(caption->text(),
                 L10n::format(u"glimmet.name.palette", {isolated(QStringLiteral("Spiral 1"))}));
    }
    // A glimmet without palettes still shows the caption's words, with an empty name.
    GlimmetCatalogueState c = catalogue();
    // Without palettes there is no count to take the loop modulo of, so this also covers the empty
    // list.
    c.glimmets[0].declaration.palettes.clear();
    setCatalogue(page.rig, c);
    QCOMPARE(caption->text(), L10n::format(u"glimmet.name.palette", {QString()}));
    // The shared clock goes back to 0 for the tests that follow.
    PreviewClock::shared().setStageLeg(0);
}

void TestGlimmetTab::captionShowsItsWholeTextWhenItFits()
{
    GlimmetCatalogueState c = catalogue();
    c.glimmets[0].settings.random = true;
    // The long name goes to the second palette, which loop 1 plays, so the row is first laid out
    // with a short name and meets the long one only later.
    c.glimmets[0].declaration.palettes[1].name =
        QStringLiteral("Lago di Garda in the last light of an evening");
    IdlePage page(c);
    page.view()->stage()->preview()->hide();  // its own frames would publish their loop
    GlimmetNameRow* row = page.view()->nameRow();
    auto* caption = namedChild<PaletteCaption>(row, "paletteCaption");
    auto* name = namedChild<ui::ElidedLabel>(row, "glimmetName");
    PreviewClock::shared().setStageLeg(0);
    // The layout has to be finished with the short name before the loop changes; otherwise the row
    // might still be placed with the long one and the test would prove nothing.
    page.settleLayout();
    QCOMPARE(caption->shownText(), caption->text());
    // The next loop plays a palette with a longer name; the row is not laid out again for it.
    PreviewClock::shared().setStageLeg(1);
    QVERIFY(caption->text().contains(QStringLiteral("Lago di Garda")));
    QCOMPARE(caption->shownText(), caption->text());
    // In a row too narrow for it the caption is cut at its tail, before the name is.
    page.tab->resize(420, 620);
    QTRY_VERIFY(caption->shownText() != caption->text());
    // The text ends with the ellipsis and then U+2069, the mark that closes a direction isolate.
    // Cutting has to keep that mark, or the isolate opened before the name would run on past it.
    QVERIFY(caption->shownText().endsWith(QStringLiteral("…\u2069")));
    // Cut, it is shown whole in its tooltip, like every cut name in the app.
    QVERIFY(caption->toolTip().contains(QStringLiteral("Lago di Garda")));
    // The caption gives way first: the glimmet's name is still whole at this width, and being
    // whole it has no tooltip.
    QCOMPARE(name->shownText(), name->text());
    QVERIFY(name->toolTip().isEmpty());
    PreviewClock::shared().setStageLeg(0);
}

void TestGlimmetTab::stageShowsSelectedOrSpiral_data()
{
    QTest::addColumn<GlimmetCatalogueStatus>("status");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("emptyPool");
    QTest::newRow("selected") << GlimmetCatalogueStatus::ready << "comet"
                              << "comet" << false;
    // The fixture has no "nova", so in a ready catalogue the stage falls back to Spiral. The two
    // rows after this one use the same id to show that there is no such fallback before the
    // catalogue is ready, although Spiral is in the list there too.
    QTest::newRow("nothing selected: spiral") << GlimmetCatalogueStatus::ready << "nova"
                                              << "spiral" << false;
    QTest::newRow("loading: nothing") << GlimmetCatalogueStatus::loading << "nova"
                                      << "" << false;
    QTest::newRow("unavailable: nothing") << GlimmetCatalogueStatus::unavailable << "nova"
                                          << "" << false;
}

void TestGlimmetTab::stageShowsSelectedOrSpiral()
{
    QFETCH(GlimmetCatalogueStatus, status);
    QFETCH(QString, chosen);
    QFETCH(QString, shown);
    GlimmetCatalogueState c = catalogue();
    c.status = status;
    c.chosenID = chosen;
    // The choice is checked on a bare picker first and on a real page after that, so a failure
    // tells whether the rule or the page is at fault.
    const GlimmetPicker picker(c);
    const auto glimmet = GlimmetStage::shownGlimmet(picker);
    QCOMPARE(glimmet ? glimmet->id : QString(), shown);

    IdlePage page(c);
    GlimmetStage* stage = page.view()->stage();
    QCOMPARE(stage->height(), 140);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(stage);
    QCOMPARE(iface->role(), QAccessible::Graphic);
    QCOMPARE(iface->text(QAccessible::Name), L10n::text(u"glimmet.stage.label"));
    // For assistive technology the stage is one labelled picture; nothing inside it may appear as
    // a separate element.
    QCOMPARE(iface->childCount(), 0);
    // The colour dialog's area to keep clear: the stage's own, on screen.
    QCOMPARE(SlotColorPanel::shared().stage.data(), stage->anchor());
    QCOMPARE(SlotColorPanel::shared().stageScreenRect(),
             std::optional<QRect>(QRect(stage->mapToGlobal(QPoint()), stage->size())));
    // Re-evaluations with the same glimmet start no second load.
    const int loads = stage->loadsStarted();
    // Adding a favourite publishes a different catalogue but leaves the shown glimmet the same.
    // The stage is evaluated again and must keep its running preview, so the number of loads stays
    // as it was.
    setCatalogue(page.rig, [&] {
        GlimmetCatalogueState again = c;
        again.favourites << QStringLiteral("comet");
        return again;
    }());
    QCOMPARE(stage->loadsStarted(), loads);
    // The empty pool warns in the corner, whatever is shown.
    c.mode = GlimmetChoiceMode::randomFavourite;
    // Random favourites without any favourite is what makes the pool empty. The warning also needs
    // a ready catalogue; while loading or unavailable the same settings show nothing.
    c.favourites.clear();
    setCatalogue(page.rig, c);
    QCOMPARE(shownInWindow(stage->emptyPoolWarning()), status == GlimmetCatalogueStatus::ready);
    if (status == GlimmetCatalogueStatus::ready) {
        const QRect warning = stage->emptyPoolWarning()->geometry();
        // QRect::right() is the last column inside the rectangle, hence the extra 1: on a stage
        // 760 wide the warning ends at column 751, which leaves 8 free columns to its right.
        QCOMPARE(warning.right(), stage->width() - 1 - 8);
        QCOMPARE(warning.top(), 8);
    }
    // The colour panel outlives the page, so it must not keep a pointer to a stage that has been
    // destroyed.
    page.tab.reset();
    QVERIFY(!SlotColorPanel::shared().stage);
}

void TestGlimmetTab::customiseOpensAToolWindow()
{
    IdlePage page;
    QPushButton* button = page.view()->nameRow()->customiseButton();
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(page.view()->customising());
    CustomiseWindow* window = page.view()->customiseWindow();
    QVERIFY(window->windowFlags() & Qt::Tool);
    QVERIFY(window->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(!(window->windowFlags() & Qt::Popup & ~Qt::Tool));
    QVERIFY(window->findChild<QWidget*>(QStringLiteral("customisePopover")));
    // The window opens below its button: its top is at or under the button's lower edge on screen.
    QVERIFY(window->y() >= button->mapToGlobal(QPoint(0, button->height())).y());
    // Next to its button and over the main window, not hanging past the window's edge.
    const QRect main = page.tab->frameGeometry();
    const QRect buttonArea(button->mapToGlobal(QPoint(0, 0)), button->size());
    QVERIFY2(window->geometry().left() >= main.left() && window->geometry().right() <= main.right(),
             qPrintable(QStringLiteral("window %1..%2, main window %3..%4")
                            .arg(window->geometry().left())
                            .arg(window->geometry().right())
                            .arg(main.left())
                            .arg(main.right())));
    // The two ranges overlap horizontally, so the window is really at its button and not just
    // somewhere within the main window.
    QVERIFY(window->geometry().left() <= buttonArea.right()
            && window->geometry().right() >= buttonArea.left());
    QTest::keyClick(window, Qt::Key_Escape);
    QTRY_VERIFY(!page.view()->customising());
    // A press elsewhere in the page closes it too; the page going closes it with it.
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(page.view()->customising());
    QTest::mouseClick(page.view()->stage(), Qt::LeftButton);
    QTRY_VERIFY(!page.view()->customising());
    QTest::mouseClick(button, Qt::LeftButton);
    // The page is destroyed while its window is open. The QPointer shows that the window is
    // deleted with it and not left behind on screen.
    QPointer<CustomiseWindow> open = page.view()->customiseWindow();
    page.tab.reset();
    QTRY_VERIFY(!open);
}

// The segments run from same through random favourite to random all. The arrows stop at both ends
// instead of wrapping, but the mode at the end is sent again. An empty text in the last column
// means that the key must send nothing.
void TestGlimmetTab::modeKeys_data()
{
    QTest::addColumn<GlimmetChoiceMode>("published");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("sent");
    QTest::newRow("left on the first sends it again")
        << GlimmetChoiceMode::same << int(Qt::Key_Left) << "same";
    QTest::newRow("right on the last sends it again")
        << GlimmetChoiceMode::randomAll << int(Qt::Key_Right) << "random_all";
    QTest::newRow("right from the middle")
        << GlimmetChoiceMode::randomFavourite << int(Qt::Key_Right) << "random_all";
    QTest::newRow("left from the middle")
        << GlimmetChoiceMode::randomFavourite << int(Qt::Key_Left) << "same";
    QTest::newRow("up is not the control's") << GlimmetChoiceMode::same << int(Qt::Key_Up) << "";
}

void TestGlimmetTab::modeKeys()
{
    QFETCH(GlimmetChoiceMode, published);
    QFETCH(int, key);
    QFETCH(QString, sent);
    GlimmetCatalogueState c = catalogue();
    c.mode = published;
    PeerPage page(c);
    QTRY_COMPARE(page.store->link(), NodeLink::connected);
    GlimmetModeControl* control = page.tab->pickerView()->modeRow()->control();
    // The control is disabled until the store has both the connection and the ready catalogue, and
    // a disabled widget takes no focus.
    QTRY_VERIFY(control->isEnabled());
    control->setFocus();
    QTRY_VERIFY(page.tab->pickerView()->focus().value() == PickerFocus::Target::modes);
    QTest::keyClick(control, Qt::Key(key));
    if (sent.isEmpty()) {
        // That nothing is sent can only be shown by giving it time to arrive, here 100 ms.
        QTest::qWait(100);
        QVERIFY(page.sentModes().isEmpty());
    } else {
        QTRY_COMPARE(page.sentModes(), QStringList{sent});
    }
    // A click on the selected segment sends it again; the segment shows only what is published.
    ModeSegment* selected = control->segment(published);
    QVERIFY(selected->isChecked());
    QTest::mouseClick(selected, Qt::LeftButton);
    // The list keeps growing over the test: the key has sent one mode already, or none in the row
    // for the up key, and the click adds one more.
    QTRY_COMPARE(page.sentModes().size(), sent.isEmpty() ? 1 : 2);
    QCOMPARE(page.sentModes().last(), rawValue(published));
}

void TestGlimmetTab::modeControlWhileNotReady()
{
    GlimmetCatalogueState c = catalogue();
    c.status = GlimmetCatalogueStatus::loading;
    IdlePage page(c);
    GlimmetModeRow* row = page.view()->modeRow();
    QVERIFY(!row->control()->isEnabled());
    // The control leaves the focus chain while it is off, so the Tab key does not stop on it.
    QCOMPARE(row->control()->focusPolicy(), Qt::NoFocus);
    QVERIFY(shownInWindow(row->searchField()));
    QVERIFY(row->searchField()->isEnabled());
    // The event is made by hand because QTest::keyClick() does not tell whether it was accepted.
    // It has to stay unaccepted so that it can still serve something else on the page.
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(row->control(), &right);
    QVERIFY(!right.isAccepted());
    QVERIFY(!page.tab->model()->failure());  // nothing was sent
    // Loading keeps the search field usable, since the grid is expected back; when the catalogue
    // is unavailable there is nothing to search and the field goes.
    c.status = GlimmetCatalogueStatus::unavailable;
    setCatalogue(page.rig, c);
    QVERIFY(!row->control()->isEnabled());
    QVERIFY(!shownInWindow(row->searchField()));
}

// Half strength, as the text of the enabled control at half its contrast, not less.
void TestGlimmetTab::disabledModeControlStaysLegible()
{
    IdlePage page;
    GlimmetModeControl* control = page.view()->modeRow()->control();
    // The contrast is the distance from the page's lightness to the darkest pixel in any segment.
    // The page's lightness is read 3 pixels left of the control at half its height. It measures
    // dark ink on a light page, so it fits the light appearance.
    const auto contrast = [&page, control] {
        const QImage image = page.tab->grab().toImage();
        const QPoint origin = control->mapTo(page.tab.get(), QPoint(0, 0));
        const int background =
            image.pixelColor(origin.x() - 3, origin.y() + control->height() / 2).lightness();
        int darkest = background;
        for (ModeSegment* segment : control->findChildren<ModeSegment*>()) {
            const QRect r(segment->mapTo(page.tab.get(), QPoint(0, 0)), segment->size());
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    darkest = std::min(darkest, image.pixelColor(x, y).lightness());
        }
        return background - darkest;
    };
    const int enabled = contrast();
    // This makes sure that real text was measured. With hardly any contrast to begin with, the
    // ratio below would say nothing.
    QVERIFY(enabled > 100);
    GlimmetCatalogueState c = catalogue();
    c.status = GlimmetCatalogueStatus::loading;
    setCatalogue(page.rig, c);
    QVERIFY(!control->isEnabled());
    const int disabled = contrast();
    // Half, give or take a tenth: with 200 while enabled, the disabled control has to lie between
    // 80 and 120.
    QVERIFY2(disabled >= enabled * 4 / 10 && disabled <= enabled * 6 / 10,
             qPrintable(QStringLiteral("enabled %1, disabled %2").arg(enabled).arg(disabled)));
}

// The widths are limits that include both ends. At 760 the field has exactly its ideal 170; at 470
// it has to be narrower than that but at least 96.
void TestGlimmetTab::searchFieldWidth_data()
{
    QTest::addColumn<int>("pageWidth");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::newRow("room to spare: its ideal") << 760 << 170 << 170;
    QTest::newRow("short of room: gives way, not below its minimum") << 470 << 96 << 169;
}

void TestGlimmetTab::searchFieldWidth()
{
    QFETCH(int, pageWidth);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    IdlePage page;
    page.tab->resize(pageWidth, 620);
    // A resize only reaches the field once the layouts have run on the event loop, so the width is
    // read after that.
    page.settleLayout();
    const int width = page.view()->modeRow()->searchField()->width();
    QVERIFY2(width >= minimum && width <= maximum, qPrintable(QString::number(width)));
}

void TestGlimmetTab::modeSegmentsForAssistiveTechnology()
{
    GlimmetCatalogueState c = catalogue();
    c.mode = GlimmetChoiceMode::randomFavourite;
    PeerPage page(c);
    QTRY_COMPARE(page.store->link(), NodeLink::connected);
    GlimmetModeControl* control = page.tab->pickerView()->modeRow()->control();
    QTRY_VERIFY(control->isEnabled());
    QCOMPARE(QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name),
             L10n::text(u"glimmet.mode.label"));
    // Going through modes() covers every segment the control offers, including one added later.
    // Only the published mode may report itself as checked.
    for (const auto& entry : GlimmetModeControl::modes()) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control->segment(entry.mode));
        QCOMPARE(iface->text(QAccessible::Name), L10n::text(QString::fromLatin1(entry.titleKey)));
        QCOMPARE(iface->text(QAccessible::Description), L10n::text(QString::fromLatin1(entry.helpKey)));
        QCOMPARE(iface->state().checked, entry.mode == GlimmetChoiceMode::randomFavourite);
    }
    QAccessibleInterface* all =
        QAccessible::queryAccessibleInterface(control->segment(GlimmetChoiceMode::randomAll));
    // A press from assistive technology has to end in the same command as a click, so it is
    // checked at the peer and not on the widget.
    all->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(page.sentModes(), QStringList{QStringLiteral("random_all")});
    // The search field by its label.
    QCOMPARE(QAccessible::queryAccessibleInterface(page.tab->pickerView()->modeRow()->searchField())
                 ->text(QAccessible::Name),
             L10n::text(u"glimmet.search.label"));
}

void TestGlimmetTab::searchEscape()
{
    IdlePage page;
    GlimmetSearchField* field = page.view()->modeRow()->searchField();
    QTest::keyClicks(field, QStringLiteral("rip"));
    // Of Spiral, Ripple and Comet only Ripple contains "rip".
    QCOMPARE(page.view()->grid()->order().size(), 1);
    // The first Escape clears the text and is used up by that. The event is built by hand so that
    // its accepted flag can be read afterwards.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(field, &escape);
    QVERIFY(escape.isAccepted());
    QVERIFY(field->text().isEmpty());
    QCOMPARE(page.view()->grid()->order().size(), 3);
    // With the field already empty Escape has nothing to clear and is left unaccepted, so whatever
    // is around the field can have it.
    QKeyEvent again(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(field, &again);
    QVERIFY(!again.isAccepted());
    // A long search text stays in its field's width.
    QTest::keyClicks(field, QString(200, QLatin1Char('x')));
    QVERIFY(field->width() <= 170);
    QVERIFY(shownInWindow(page.view()->grid()->noMatchText()));
    QVERIFY(page.view()->grid()->noMatchText()->width() <= page.view()->grid()->viewport()->width());
}

void TestGlimmetTab::coloursFollowTheAppearance_data()
{
    QTest::addColumn<GlimmetCatalogueStatus>("status");
    QTest::addColumn<QStringList>("texts");  // object names of secondary texts
    // These labels appear only in the right state, which the test sets up: no favourites, the
    // random favourites mode and no notices.
    QTest::newRow("ready") << GlimmetCatalogueStatus::ready
                           << QStringList{"modeLabel", "sectionSubtitle", "noFavourites", "noNotices"};
    QTest::newRow("unavailable") << GlimmetCatalogueStatus::unavailable
                                 << QStringList{"modeLabel", "errorMessage", "noNotices"};
}

// The texts as painted after the appearance changes under the open page: light ink on dark,
// then dark ink on light again.
void TestGlimmetTab::coloursFollowTheAppearance()
{
    QFETCH(GlimmetCatalogueStatus, status);
    QFETCH(QStringList, texts);
    // The palette belongs to the application and would carry over into later tests, so it is kept
    // here and put back at the end.
    const QPalette original = QApplication::palette();
    showAppearance(false);
    GlimmetCatalogueState c = catalogue();
    c.status = status;
    c.favourites.clear();
    c.mode = GlimmetChoiceMode::randomFavourite;
    IdlePage page(c);
    // The page is opened in light, so dark comes first: in this order both rounds are a real
    // change under an open page. A colour fetched once at construction would show up in the first.
    for (const bool dark : {true, false}) {
        showAppearance(dark);
        page.settleLayout();
        const QImage shot = page.tab->grab().toImage();
        previewtest::saveShot(shot, QStringLiteral("glimmet-page-%1-switched-to-%2")
                                        .arg(QString::fromLatin1(QTest::currentDataTag()),
                                             dark ? QStringLiteral("dark") : QStringLiteral("light")));
        // Read after the switch, so it is the background of the appearance now shown.
        const int background = QApplication::palette().color(QPalette::Window).lightness();
        for (const QString& name : texts) {
            const QList<QLabel*> labels = page.tab->findChildren<QLabel*>(name);
            QVERIFY2(!labels.isEmpty(), qPrintable(name));
            for (QLabel* label : labels) {
                // A label that is hidden or has no text has no ink to measure. The check above
                // still asks that a label of this name exists at all.
                if (!shownInWindow(label) || label->text().isEmpty())
                    continue;
                const QRect area(label->mapTo(page.tab.get(), QPoint(0, 0)), label->size());
                int ink = background;  // the lightness furthest from the background's
                for (int y = area.top(); y <= area.bottom(); ++y)
                    for (int x = area.left(); x <= area.right(); ++x) {
                        const int l = shot.pixelColor(x, y).lightness();
                        // Only ink on the proper side counts, lighter on dark and darker on light.
                        // Black text left over on a dark background of 30 would leave the value at
                        // 30, a difference of 0, and so fail.
                        if (dark ? l > ink : l < ink)
                            ink = l;
                    }
                QVERIFY2(std::abs(ink - background) > 60,
                         qPrintable(QStringLiteral("%1 in the %2 appearance: ink %3 on %4")
                                        .arg(name, dark ? "dark" : "light")
                                        .arg(ink)
                                        .arg(background)));
            }
        }
    }
    QApplication::setPalette(original);
}

// The count is the newer built-ins plus the skipped ones, plus one when the chosen glimmet is
// missing from a ready catalogue: 1 and 0 with "nova" make 2, but only 1 while loading. The footer
// goes altogether when it has neither a notice nor a reload button to show, that is with no
// notices and a locked session.
void TestGlimmetTab::footer_data()
{
    QTest::addColumn<int>("newer");
    QTest::addColumn<int>("skipped");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<GlimmetCatalogueStatus>("status");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<int>("count");  // -1: no footer at all
    const auto ready = GlimmetCatalogueStatus::ready;
    QTest::newRow("nothing, unlocked") << 0 << 0 << "spiral" << ready << false << 0;
    QTest::newRow("nothing, locked: no footer") << 0 << 0 << "spiral" << ready << true << -1;
    QTest::newRow("notices, locked") << 1 << 1 << "spiral" << ready << true << 2;
    QTest::newRow("missing choice counts") << 1 << 0 << "nova" << ready << false << 2;
    QTest::newRow("missing choice while loading does not")
        << 1 << 0 << "nova" << GlimmetCatalogueStatus::loading << false << 1;
}

void TestGlimmetTab::footer()
{
    QFETCH(int, newer);
    QFETCH(int, skipped);
    QFETCH(QString, chosen);
    QFETCH(GlimmetCatalogueStatus, status);
    QFETCH(bool, locked);
    QFETCH(int, count);
    GlimmetCatalogueState c = catalogue();
    c.status = status;
    c.chosenID = chosen;
    // The ids are numbered so that several entries stay apart even though they share one name.
    for (int i = 0; i < newer; ++i)
        c.newerBuiltins << NewerBuiltin{QStringLiteral("n%1").arg(i), QStringLiteral("Nova"), std::nullopt,
                                        std::nullopt};
    for (int i = 0; i < skipped; ++i)
        c.skipped << SkippedGlimmet{QStringLiteral("s%1").arg(i), QStringLiteral("Smoke"),
                                    QStringLiteral("broken")};
    IdlePage page(c);
    // The lock is changed after the page has been shown, so the footer has to follow it live. The
    // wait below is for the lock object to take up the value from the store.
    page.rig.store->bindableSessionLocked().setValue(locked);
    GlimmetFooter* footer = page.view()->footer();
    QTRY_COMPARE(page.rig.lock->isLocked(), locked);
    QCOMPARE(shownInWindow(footer), count >= 0);
    if (count < 0)
        return;
    QCOMPARE(shownInWindow(namedChild<QLabel>(footer, "noNotices")), count == 0);
    // Either the button with the count or the plain text for no notices is shown, never both.
    auto* notices = namedChild<NoticesButton>(footer, "noticesButton");
    QCOMPARE(shownInWindow(notices), count > 0);
    if (count > 0)
        QCOMPARE(notices->text(), L10n::counted(u"glimmet.notices.count", count));
    auto* reload = namedChild<ReloadButton>(footer, "reloadSmall");
    // Reloading needs an unlocked session, so the button is not offered at all while it is locked.
    QCOMPARE(shownInWindow(reload), !locked);
    QVERIFY(!reload->prominent());
    QVERIFY(reload->findChild<LockGlyph*>());
}

void TestGlimmetTab::noticesPopover()
{
    GlimmetCatalogueState c = catalogue();
    // The three kinds of notice at once: a chosen glimmet that is missing, a newer built-in and a
    // skipped one. The expected texts further down also fix their order.
    c.chosenID = QStringLiteral("nova");
    c.newerBuiltins = {
        NewerBuiltin{QStringLiteral("n"), QStringLiteral("Lantern"), QStringLiteral("2.4"), std::nullopt}};
    c.skipped = {SkippedGlimmet{QStringLiteral("s"), QStringLiteral("Smoke"), QStringLiteral("broken")}};
    IdlePage page(c);
    auto* button = namedChild<NoticesButton>(page.view()->footer(), "noticesButton");
    QCOMPARE(button->chevron(), QStringLiteral("chevron.up"));
    QTest::mouseClick(button, Qt::LeftButton);
    ui::Popover* popover = page.view()->footer()->noticesPopover();
    QVERIFY(popover && popover->isVisible());
    QCOMPARE(button->chevron(), QStringLiteral("chevron.down"));
    QCOMPARE(popover->findChild<QWidget*>(QStringLiteral("noticesColumn"))->width(), 420);
    QStringList texts;
    for (Notice* notice : popover->findChildren<Notice*>())
        texts << notice->text();
    const QString unknown = L10n::text(u"glimmet.unknownVersion");
    // The newer built-in was given no second version, so the words for an unknown version take
    // that place in its message.
    QCOMPARE(texts,
             (QStringList{L10n::format(u"glimmet.notices.missing", {isolated(QStringLiteral("nova"))}),
                          L10n::format(u"glimmet.newer.message", {isolated(QStringLiteral("Lantern")),
                                                                  isolated(QStringLiteral("2.4")), unknown}),
                          L10n::format(u"glimmet.skipped.message", {isolated(QStringLiteral("Smoke")),
                                                                    isolated(QStringLiteral("broken"))})}));
    QCOMPARE(QAccessible::queryAccessibleInterface(texts.isEmpty() ? nullptr
                                                                   : popover->findChildren<Notice*>().first())
                 ->text(QAccessible::Name),
             texts.first());
    // Closing has to reach the footer too: the chevron turns back only when the footer knows that
    // the popover is gone.
    QTest::keyClick(popover, Qt::Key_Escape);
    QTRY_VERIFY(!page.view()->footer()->isOpen());
    QCOMPARE(button->chevron(), QStringLiteral("chevron.up"));
}

// The page at the screen's bottom right: the list opens where it fits, never over its button; it
// is kept and updated while open; its rows are as tall as their text.
void TestGlimmetTab::noticesPopoverNearTheScreensEdge()
{
    GlimmetCatalogueState c = catalogue();
    c.chosenID = QStringLiteral("nova");
    c.skipped = {SkippedGlimmet{QStringLiteral("s"), QStringLiteral("Smoke"), QStringLiteral("broken")},
                 SkippedGlimmet{QStringLiteral("t"), QStringLiteral("Tide"),
                                QStringLiteral("the program failed to build: a long reason that wraps onto "
                                               "a second line and perhaps a third one as well")}};
    IdlePage page(c);
    const QRect screen = page.tab->screen()->availableGeometry();
    // QRect::right() and bottom() name the last pixel inside, so 1 is added before the size is
    // taken off. On a screen with columns 0 to 1919 a page 760 wide goes to 1160 and ends exactly
    // at 1919.
    page.tab->move(screen.right() + 1 - page.tab->width(), screen.bottom() + 1 - page.tab->height());
    QTRY_COMPARE(page.tab->geometry().bottom(), screen.bottom());
    auto* button = namedChild<NoticesButton>(page.view()->footer(), "noticesButton");
    QTest::mouseClick(button, Qt::LeftButton);
    QPointer<ui::Popover> popover = page.view()->footer()->noticesPopover();
    QVERIFY(popover && popover->isVisible());
    const QRect buttonArea(button->mapToGlobal(QPoint(0, 0)), button->size());
    // At this corner there is no room below the button, so the popover must choose another place
    // that is wholly on the screen and still leaves the button free.
    QTRY_VERIFY(screen.contains(popover->geometry()));
    QVERIFY(!popover->geometry().intersects(buttonArea));
    QTest::qWait(100);
    previewtest::saveShot(page.tab->screen()->grabWindow(0).toImage().copy(screen),
                          QStringLiteral("glimmet-notices-near-the-screen-edge"));

    // Each row is its text and its padding: no blank space under a line.
    for (Notice* notice : popover->findChildren<Notice*>()) {
        const QImage image = notice->grab().toImage();
        // The lowest row with a strongly coloured pixel is taken as the end of the text; the outer
        // 2 pixels are left out so that an edge does not count. If no such pixel is found this
        // stays -1, and the whole height then counts as blank.
        int inkBottom = -1;
        for (int y = 2; y < image.height() - 2; ++y)
            for (int x = 2; x < image.width() - 2; ++x)
                if (image.pixelColor(x, y).hsvSaturation() > 120)
                    inkBottom = y;
        const int below = image.height() - 1 - inkBottom;
        // The allowance is 8 for the padding, the font's descent, as the last line may have no
        // letter that reaches below the baseline, and 4 to spare. A row given the height of more
        // lines than it has would exceed that.
        QVERIFY2(below <= 8 + notice->fontMetrics().descent() + 4,
                 qPrintable(QStringLiteral("%1 px under \"%2\"").arg(below).arg(notice->text())));
    }

    // A change while open updates the same list in place.
    c.skipped.removeLast();
    setCatalogue(page.rig, c);
    QCOMPARE(page.view()->footer()->noticesPopover(), popover.data());
    QVERIFY(popover->isVisible());
    QCOMPARE(popover->findChildren<Notice*>().size(), 2);
    QVERIFY(!popover->geometry().intersects(buttonArea));
    QTest::keyClick(popover, Qt::Key_Escape);
    QTRY_VERIFY(!page.view()->footer()->isOpen());
}

void TestGlimmetTab::disconnectAndReconnect()
{
    IdlePage page;
    QSignalSpy settles(page.tab->model(), &GlimmetPickerModel::settled);
    GlimmetPickerView* view = page.view();
    QVERIFY(view->content()->isEnabled());
    // How far a still card's picture stands out from the page, on average: a disabled card
    // must look disabled, its picture included.
    const auto pictureContrast = [&view] {
        GlimmetCard* card = cardOf(view, QStringLiteral("comet"));
        const QImage image = card->grab().toImage();
        const int background = image.pixelColor(0, image.height() - 1).lightness();
        qint64 sum = 0;
        int count = 0;
        // Only the middle of the upper part is sampled, from an eighth to half of the height and
        // from an eighth to seven eighths of the width, against the lightness of the card's lower
        // left corner pixel.
        for (int y = image.height() / 8; y < image.height() / 2; ++y)
            for (int x = image.width() / 8; x < image.width() * 7 / 8; ++x, ++count)
                sum += std::abs(image.pixelColor(x, y).lightness() - background);
        // The divisor is at least 1, so a card too small to have any sample gives 0 instead of a
        // division by zero.
        return int(sum / std::max(1, count));
    };
    const int enabledContrast = pictureContrast();
    QVERIFY(enabledContrast > 40);
    page.rig.store->bindableLink().setValue(NodeLink::waitingToRetry);
    QVERIFY(!view->content()->isEnabled());
    const int disabledContrast = pictureContrast();
    // An enabled average of 50 allows at most 30 when disabled. Checking isEnabled() alone would
    // miss a picture that is painted at full strength regardless.
    QVERIFY2(
        disabledContrast <= enabledContrast * 6 / 10,
        qPrintable(QStringLiteral("enabled %1, disabled %2").arg(enabledContrast).arg(disabledContrast)));
    // In Qt a disabled parent disables its children, so each control that takes input is checked
    // on its own to prove that it lies inside the content.
    for (QWidget* w : QList<QWidget*>{view->modeRow()->control(), view->modeRow()->searchField(),
                                      view->nameRow()->customiseButton(),
                                      namedChild<QPushButton>(view->footer(), "reloadButton"), view->grid()})
        QVERIFY(!w->isEnabled());
    QVERIFY(view->grid()->card(QStringLiteral("spiral")));  // the last snapshot still shows
    page.rig.store->bindableLink().setValue(NodeLink::connected);
    QVERIFY(view->content()->isEnabled());
    QVERIFY(view->modeRow()->control()->isEnabled());
    QVERIFY(namedChild<QPushButton>(view->footer(), "reloadButton")->isEnabled());
    // Losing the link and getting it back leaves the catalogue as it was, so nothing settles.
    QCOMPARE(settles.size(), 0);
}

void TestGlimmetTab::findMovesToSearch()
{
    IdlePage page;
    GlimmetPickerView* view = page.view();
    view->grid()->setFocus();
    QTRY_VERIFY(view->focus().value() == PickerFocus::Target::grid);
    // Ctrl+F has to work wherever the focus is within the page, so it is tried from the grid and
    // from the mode control. The modifier matters in the grid, where plain F stars a card.
    QTest::keyClick(view->grid(), Qt::Key_F, Qt::ControlModifier);
    QTRY_VERIFY(view->focus().value() == PickerFocus::Target::search);
    QVERIFY(view->modeRow()->searchField()->hasFocus());
    view->modeRow()->control()->setFocus();
    QTRY_VERIFY(view->focus().value() == PickerFocus::Target::modes);
    QTest::keyClick(view->modeRow()->control(), Qt::Key_F, Qt::ControlModifier);
    QTRY_VERIFY(view->focus().value() == PickerFocus::Target::search);
}

// One run through the real window, with the node simulated. Every action is followed first to the
// store, which shows that the node took it, and then to the widgets, which shows that the page
// took up the new state.
void TestGlimmetTab::endToEnd()
{
    AppRig rig;
    QVERIFY2(rig.serve(ScenarioBuilder::demo().json()), rig.simErrors().constData());
    MainView window(rig.env);
    window.resize(911, 760);
    window.setTab(MainTab::glimmet);
    window.show();
    QApplication::setActiveWindow(&window);
    auto* tab = qobject_cast<GlimmetTab*>(window.currentPage());
    QVERIFY(tab && tab->pickerView());
    GlimmetPickerView* view = tab->pickerView();
    QTRY_VERIFY(cardOf(view, QStringLiteral("sparks")));

    // Click to choose.
    GlimmetCard* sparks = cardOf(view, QStringLiteral("sparks"));
    QTest::mouseClick(sparks, Qt::LeftButton, {}, QPoint(sparks->width() / 2, sparks->height() - 10));
    // The choice is read from what the node published, not from the card that was clicked.
    QTRY_COMPARE(rig.store->slices().catalogue->chosenID, QStringLiteral("sparks"));
    QTRY_VERIFY(cardOf(view, QStringLiteral("sparks"))->inputs().selected);
    QCOMPARE(namedChild<ui::ElidedLabel>(view->nameRow(), "glimmetName")->text(),
             isolated(QStringLiteral("Sparks")));

    // "f" stars the cursor's card: it moves to the favourites and flashes.
    view->grid()->setFocus();
    // The cursor must stand on the chosen card before the key is pressed, because the key acts on
    // the cursor's card.
    QTRY_COMPARE(view->grid()->cursor(), std::optional<QString>(QStringLiteral("sparks")));
    // The place is noted before the star is set. A smaller top afterwards means that the card
    // moved up into the favourites.
    const int othersTop = view->grid()->cardGeometry(QStringLiteral("sparks")).top();
    QTest::keyClick(view->grid(), Qt::Key_F);
    QTRY_VERIFY(rig.store->slices().catalogue->favourites.contains(QStringLiteral("sparks")));
    QTRY_COMPARE(view->grid()->flashing(), std::optional<QString>(QStringLiteral("sparks")));
    QVERIFY(view->grid()->cardGeometry(QStringLiteral("sparks")).top() < othersTop);
    QVERIFY(cardOf(view, QStringLiteral("sparks"))->inputs().glimmet.isFavourite);

    // A mode change.
    QTest::mouseClick(view->modeRow()->control()->segment(GlimmetChoiceMode::randomAll), Qt::LeftButton);
    QTRY_COMPARE(rig.store->slices().catalogue->mode, GlimmetChoiceMode::randomAll);
    QTRY_VERIFY(view->modeRow()->control()->segment(GlimmetChoiceMode::randomAll)->isChecked());

    // Reload through the session lock: locked, the footer offers none; unlocked, it runs.
    auto locking = rig.lock->toggle();
    QTRY_VERIFY(rig.lock->isLocked());
    QVERIFY(!shownInWindow(namedChild<ReloadButton>(view->footer(), "reloadSmall")));
    // The lock takes a second toggle only once the first has settled.
    QTRY_VERIFY(rig.lock->canToggle());
    auto unlocking = rig.lock->toggle();
    QTRY_VERIFY(!rig.lock->isLocked());
    auto* reload = namedChild<QPushButton>(view->footer(), "reloadButton");
    QTRY_VERIFY(shownInWindow(reload) && reload->isEnabled());
    QTest::mouseClick(reload, Qt::LeftButton);
    // The start has to be seen first. Waiting only for the reload to end would pass at once,
    // before it had begun.
    QTRY_VERIFY(tab->model()->isReloading());
    QCOMPARE(reload->text(), L10n::text(u"glimmet.reload.running"));
    QVERIFY(!reload->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!tab->model()->isReloading(), 5000);
    // The page has a grid only while the catalogue is ready, so after a reload it is waited for
    // again.
    QTRY_VERIFY(view->grid());
    QCOMPARE(reload->text(), L10n::text(u"glimmet.reload.button"));
    QVERIFY(!tab->model()->failure());
}

void TestGlimmetTab::errorScreenGivesWayAfterReload()
{
    AppRig rig;
    QVERIFY2(rig.serve(ScenarioBuilder::shipped(QStringLiteral("glimmets-unavailable.json")).json()),
             rig.simErrors().constData());
    GlimmetTab tab(rig.env);
    tab.resize(760, 620);
    tab.show();
    GlimmetPickerView* view = tab.pickerView();
    QTRY_VERIFY(view->errorState());
    QVERIFY(!view->grid());
    // In this state the page has two reload buttons, the prominent one on the error screen and the
    // small one in the footer. Both follow the same model, so pressing one has to change the other
    // as well.
    auto* prominent = view->errorState()->findChild<ReloadButton*>(QStringLiteral("reloadProminent"));
    auto* small = view->footer()->findChild<ReloadButton*>(QStringLiteral("reloadSmall"));
    QVERIFY(shownInWindow(prominent) && shownInWindow(small));
    QCOMPARE(view->errorState()->findChildren<Notice*>().size(), 2);
    QCOMPARE(namedChild<QLabel>(view->errorState(), "errorMessage")->text(),
             L10n::text(u"glimmet.empty.skipped"));
    QTest::mouseClick(prominent->button(), Qt::LeftButton);
    // Both read as running and refuse clicks while the reload runs.
    QTRY_VERIFY(tab.model()->isReloading());
    for (ReloadButton* b : {prominent, small}) {
        QCOMPARE(b->button()->text(), L10n::text(u"glimmet.reload.running"));
        QVERIFY(!b->button()->isEnabled());
    }
    // Once the catalogue is ready the error state is gone, and the prominent button with it. Only
    // the small button may be touched from here on.
    QTRY_VERIFY_WITH_TIMEOUT(view->grid(), 5000);
    QVERIFY(!view->errorState());
    QTRY_VERIFY(cardOf(view, QStringLiteral("spiral")));
    QTRY_VERIFY(small->button()->isEnabled());  // once the reload has finished
}

void TestGlimmetTab::heldArrowAgainstSlowNode()
{
    AppRig rig;
    // Each mode change is answered 200 ms late, while the loop below sends a key every 60 ms.
    // Several repeats therefore arrive before one answer, about 720 ms of them in all.
    QVERIFY2(rig.serve(ScenarioBuilder::demo().answerAfter(protocol::commands::setGlimmetMode, 200).json()),
             rig.simErrors().constData());
    GlimmetTab tab(rig.env);
    tab.resize(760, 620);
    tab.show();
    QApplication::setActiveWindow(&tab);
    GlimmetModeControl* control = tab.pickerView()->modeRow()->control();
    control->setFocus();
    QTRY_VERIFY(control->hasFocus());
    QTest::keyPress(control, Qt::Key_Right);
    for (int i = 0; i < 12; ++i) {
        // The last argument marks the event as an automatic repeat, as a held key gives;
        // QTest::keyPress() would send separate first presses.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(control, &repeat);
        QTest::qWait(60);
    }
    QTest::keyRelease(control, Qt::Key_Right);
    QTRY_VERIFY_WITH_TIMEOUT(rig.store->slices().catalogue->mode == GlimmetChoiceMode::randomAll, 8000);
    QTRY_COMPARE(tab.model()->picker().mode(), GlimmetChoiceMode::randomAll);
    // Every request answered, the last one published.
    QTest::qWait(600);
    QCOMPARE(rig.store->slices().catalogue->mode, GlimmetChoiceMode::randomAll);
    QVERIFY(control->segment(GlimmetChoiceMode::randomAll)->isChecked());
    QVERIFY(tab.isEnabled());
}

void TestGlimmetTab::switchingTabsDuringSlowCommands()
{
    AppRig rig;
    QVERIFY2(rig.serve(ScenarioBuilder::demo()
                           .answerAfter(protocol::commands::chooseGlimmet, 800)
                           .answerAfter(protocol::commands::reloadGlimmets, 800)
                           .json()),
             rig.simErrors().constData());
    MainView window(rig.env);
    window.resize(911, 660);
    window.setTab(MainTab::glimmet);
    window.show();
    auto* tab = qobject_cast<GlimmetTab*>(window.currentPage());
    QTRY_VERIFY(cardOf(tab->pickerView(), QStringLiteral("comet")));
    // Clicking leads to a new state that may replace cards, so the card is held by a QPointer.
    QPointer<GlimmetCard> comet = cardOf(tab->pickerView(), QStringLiteral("comet"));
    QTest::mouseClick(comet, Qt::LeftButton, {}, QPoint(comet->width() / 2, comet->height() - 10));
    QTest::mouseClick(namedChild<QPushButton>(tab->pickerView()->footer(), "reloadButton"), Qt::LeftButton);
    QPointer<GlimmetTab> gone(tab);
    window.setTab(MainTab::group);
    QTRY_VERIFY(!gone);
    // The page is gone by now, but its command is not lost: the store belongs to the rig and still
    // receives the choice.
    QTRY_COMPARE_WITH_TIMEOUT(rig.store->slices().catalogue->chosenID, QStringLiteral("comet"), 5000);
    // Longer than the 800 ms of the reload, so its answer also arrives while there is no page to
    // receive it.
    QTest::qWait(1200);
    // Back on the tab, a new page reads the state anew.
    window.setTab(MainTab::glimmet);
    // The old pointer is dangling since the page was destroyed, so the new page has to be fetched
    // from the window.
    tab = qobject_cast<GlimmetTab*>(window.currentPage());
    QTRY_VERIFY(tab->pickerView()->grid());
    QCOMPARE(tab->model()->picker().chosenID(), QStringLiteral("comet"));
}

// Selected again, the tab is a new page: a new model, loader and thumbnail cache, no search
// text, every glimmet listed, and its cards already at their size when it first paints.
void TestGlimmetTab::selectedAgainStartsOver()
{
    AppRig rig;
    QVERIFY2(rig.serve(ScenarioBuilder::demo().json()), rig.simErrors().constData());
    MainView window(rig.env);
    window.resize(911, 660);
    window.setTab(MainTab::glimmet);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QPointer<GlimmetTab> first = qobject_cast<GlimmetTab*>(window.currentPage());
    QTRY_VERIFY(first->pickerView()->grid() && !first->pickerView()->grid()->order().isEmpty());
    // The full number is kept to tell later that the new page lists everything again and did not
    // inherit the search.
    const qsizetype all = first->pickerView()->grid()->order().size();
    QTest::keyClicks(first->pickerView()->modeRow()->searchField(), QStringLiteral("comet"));
    QTRY_VERIFY(first->pickerView()->grid()->order().size() < all);

    window.setTab(MainTab::feedback);
    // Leaving the tab destroys the page, unlike hiding it as in modelsComeWithTheFirstShow().
    QTRY_VERIFY(!first);
    QTRY_VERIFY(window.preparedAhead());
    // From here on nothing is waited for: the checks run straight after the switch, so the page
    // has to be complete at once and may not fill in over the next turns of the event loop.
    window.setTab(MainTab::glimmet);
    auto* again = qobject_cast<GlimmetTab*>(window.currentPage());
    QVERIFY(again && again->model() && again->programs() && again->thumbnails());
    GlimmetPickerView* view = again->pickerView();
    QVERIFY(view);
    QCOMPARE(view->search(), QString());
    QCOMPARE(view->modeRow()->searchField()->text(), QString());
    QVERIFY(view->grid());
    QCOMPARE(view->grid()->order().size(), all);
    QVERIFY(!view->grid()->builtCards().isEmpty());
    const QList<GlimmetCard*> cards = view->grid()->builtCards();
    // Each card's real geometry is compared with the place the grid works out for its id. A card
    // that was built but not yet placed would differ.
    for (GlimmetCard* card : cards)
        QCOMPARE(card->geometry(), view->grid()->cardGeometry(card->inputs().glimmet.id));
    QVERIFY(view->grid()->width() > 600);
}

QTEST_MAIN(TestGlimmetTab)
#include "tst_glimmettab.moc"
