// The customise popover as real widgets: opened from the Glimmet page's Customise button, against
// a scripted peer that records every command (and answers when told), or against the simulated
// node that applies them. Also the pure pieces: value texts, name trimming, Add's name and colours.
#include "AppTestRig.h"
#include "FakePeer.h"
#include "Glimmet/Customise/CustomisePopover.h"
#include "Glimmet/Customise/NewPalette.h"
#include "Glimmet/Customise/PaletteEditor.h"
#include "Glimmet/Customise/PaletteList.h"
#include "Glimmet/Customise/PaletteRow.h"
#include "Glimmet/Customise/RadioMark.h"
#include "Glimmet/Customise/SlotColorButton.h"
#include "Glimmet/Customise/StyleSlider.h"
#include "Glimmet/Customise/StyleSliderRow.h"
#include "Glimmet/Customise/StyleSliderList.h"
#include "Glimmet/Customise/Swatch.h"
#include "Glimmet/Customise/CustomiseTabSegment.h"
#include "Glimmet/Customise/CustomiseWindow.h"
#include "ui/ElidedLabel.h"
#include "Glimmet/GlimmetNameRow.h"
#include "Glimmet/GlimmetPickerView.h"
#include "Glimmet/GlimmetTab.h"
#include "GlimmetCatalogues.h"
#include "L10n.h"
#include "NodeTextCases.h"
#include "SliderHandle.h"
#include "kit/Glimmets/GlimmetPickerModel.h"
#include "kit/Link/CommandNames.h"
#include "ui/Switch.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QScreen>
#include <QTest>
#include <cmath>
#include <limits>

using namespace apptest;
using namespace kit;
using namespace kit::testing;
using namespace std::chrono_literals;

// The newColors test keeps these types in its data columns, which hold their values as QVariant.
// The declarations have to stand at global scope, before the first `addColumn` or QFETCH that uses
// them.
Q_DECLARE_METATYPE(QList<kit::PickerPalette>)
Q_DECLARE_METATYPE(QList<kit::GlimmetSlot>)
Q_DECLARE_METATYPE(kit::SlotColors)

namespace {

// The id that the glimmet's commands carry, as opposed to its display name, which headerAndTabs
// changes freely.
const QString spiral = QStringLiteral("spiral");

// The common starting point. The tests rely on its sliders "size" (10 to 90, now 60), "spin" and
// "fixed", and on four palettes: Spiral 1 shipped but edited, Spiral 2 as shipped, Spiral 3, and
// the custom Sunset, which is selected. Random is on.
GlimmetCatalogueState customised() { return readyCatalogue({customisedGlimmet()}); }

// Gives a reference into the catalogue passed in, so edits through it change that catalogue. The
// list must not be empty.
CatalogueGlimmet& spiralOf(GlimmetCatalogueState& c) { return c.glimmets.first(); }

// The Glimmet page with its popover open, against a scripted peer or the simulated node.
class Page {
public:
    // idle: no node; the test's catalogue sits in the store (values JSON cannot carry).
    enum class Node { peer, simulated, idle };

    // Builds the page in three steps: a store for the chosen kind of node, the tab on top of it,
    // then a wait until the tab has a selected glimmet. A failure does not throw; it ends up in
    // `ok()`, which a test must check before using the accessors.
    explicit Page(const GlimmetCatalogueState& catalogue, Node node = Node::peer)
    {
        // No connection is opened here. The link is set to connected by hand, since the wait below
        // would otherwise run out, and only the catalogue slice is replaced.
        if (node == Node::idle) {
            rig_ = std::make_unique<AppRig>();
            rig_->store->bindableLink().setValue(NodeLink::connected);
            NodeSlices slices = rig_->store->slices();
            slices.catalogue = catalogue;
            rig_->store->bindableSlices().setValue(slices);
            env_ = rig_->env;
            store_ = rig_->store.get();
            ok_ = true;
        } else if (node == Node::simulated) {
            rig_ = std::make_unique<AppRig>();
            // The catalogue travels as JSON to the simulated node. If that node does not start,
            // its error output is logged, because `ok()` alone would not say why.
            ok_ = rig_->serve(QJsonDocument(catalogueScenario(catalogue)).toJson());
            if (!ok_)
                qWarning("%s", rig_->simErrors().constData());
            env_ = rig_->env;
            store_ = rig_->store.get();
        } else {
            peer_ = std::make_unique<FakePeer>();
            ok_ = peer_->listen();
            // The greeting carries the hello and the first state together, so the page has its
            // catalogue without asking for it.
            peer_->setGreeting(FakePeer::helloLine() + FakePeer::stateLine(cataloguePush(catalogue)));
            peer_->setLineHandler([this](const QByteArray& line) {
                const auto message = protocol::parse(line);
                // Lines that are not requests are passed over. A request is acknowledged at once,
                // or its id is kept while `holding` is set. An acknowledgement changes no state:
                // the page sees a new catalogue only through `push`.
                if (const auto* request = std::get_if<protocol::Request>(&message)) {
                    if (holding)
                        held_.append(request->id);
                    else
                        peer_->send(FakePeer::replyLine(request->id));
                }
            });
            // Has to be set before the store starts, as this is how the store is led to the
            // scripted peer's socket.
            socket_ =
                std::make_unique<ScopedEnvironment>("TREVALO_NODE_SOCKET", peer_->socketPath().toUtf8());
            // Waits of milliseconds between connection attempts keep the tests quick.
            ownStore_ = std::make_unique<NodeStore>(ReconnectPolicy{20ms, 2.0, 100ms});
            lock_ = std::make_unique<SessionLock>(*ownStore_, std::make_shared<CountingApproval>());
            ownStore_->start();
            store_ = ownStore_.get();
            env_.store = store_;
            env_.lock = lock_.get();
        }
        // The tab gets the environment as it now stands, so the store and lock must be filled in
        // before this line.
        tab = std::make_unique<GlimmetTab>(env_);
        tab->resize(760, 620);
        tab->show();
        QApplication::setActiveWindow(tab.get());
        // Short-circuits, so a rig that failed to start does not cost the long waits. A connected
        // link is not enough: the catalogue has to arrive and give a selected glimmet before a
        // test can click anything.
        ok_ = ok_ && QTest::qWaitFor([this] { return store_->link() == NodeLink::connected; }, 15000)
              && QTest::qWaitFor([this] { return tab->model() && tab->model()->picker().selected(); }, 5000);
    }
    ~Page()
    {
        // Lets events that are already queued run while their receivers still exist.
        QTest::qWait(20);
        // The explicit order matters. `tab` is declared first and would be destroyed last, after
        // the store and lock it uses; here it goes first, then the lock, which was built on the
        // store, then the store.
        tab.reset();
        lock_.reset();
        ownStore_.reset();
    }

    bool ok() const { return ok_; }
    NodeStore& store() const { return *store_; }
    // Dereferences without a check, so it is valid only once `ok()` has been true and while the
    // tab lives.
    GlimmetPickerModel& model() const { return *tab->model(); }
    GlimmetPickerView* view() const { return tab->pickerView(); }

    // Clicks Customise and gives the popover in its window.
    CustomisePopover* open()
    {
        QTest::mouseClick(view()->nameRow()->customiseButton(), Qt::LeftButton);
        CustomiseWindow* window = view()->customiseWindow();
        // No window means that the click did not open anything; the caller gets null, as it does
        // when the window holds some other content.
        if (!window)
            return nullptr;
        (void)QTest::qWaitForWindowExposed(window);
        return qobject_cast<CustomisePopover*>(window->content());
    }

    // Scripted peer only.
    QList<protocol::Request> sent(const QString& command) const
    {
        // Returns the requests for one command in the order received, counted from the start of
        // the test. Held requests are included, since they have arrived. There is no peer in the
        // other two modes, so this must not be called there.
        QList<protocol::Request> found;
        for (const protocol::Request& r : peer_->requests())
            if (r.command.name == command)
                found.append(r);
        return found;
    }
    void push(const GlimmetCatalogueState& catalogue)
    {
        // Sends a state nobody asked for, as a node does after a change. Tests use it to separate
        // what a reply does from what new state does.
        peer_->send(FakePeer::stateLine(cataloguePush(catalogue)));
    }
    void answerHeld()
    {
        // Empties the list before sending, so an id that arrives later is not lost or answered
        // twice.
        for (const quint64 id : std::exchange(held_, {}))
            peer_->send(FakePeer::replyLine(id));
    }
    qsizetype heldCount() const { return held_.size(); }

    // Simulated node only: the glimmet as the node now reports it.
    CatalogueGlimmet reported() const { return store_->slices().catalogue->glimmets.first(); }

    // Read for each request as it arrives, so it must be set before the click whose answer is to
    // be delayed. Clearing it does not answer the ids already held; `answerHeld` does.
    bool holding = false;
    std::unique_ptr<GlimmetTab> tab;

private:
    std::unique_ptr<AppRig> rig_;
    std::unique_ptr<FakePeer> peer_;
    std::unique_ptr<ScopedEnvironment> socket_;
    std::unique_ptr<NodeStore> ownStore_;
    std::unique_ptr<SessionLock> lock_;
    // Points at the rig's store or at `ownStore_`, whichever the mode created, and owns neither.
    NodeStore* store_ = nullptr;
    AppEnvironment env_;
    QList<quint64> held_;
    bool ok_ = false;
};

QJsonObject argsOf(const protocol::Request& r) { return r.command.args; }

// The arguments the palette command carries for an edit of the spiral.
QJsonObject editArgs(const PaletteEdit& edit)
{
    QJsonObject args = encode(edit);
    args.insert(QStringLiteral("id"), spiral);
    return args;
}

QString paletteNames(const CatalogueGlimmet& g)
{
    // Keeps the node's order, so a comparison also shows that a rename leaves the palette in its
    // place. A glimmet without a palette list gives an empty string.
    QStringList names;
    for (const PaletteState& p : g.settings.palettes.value_or(QList<PaletteState>{}))
        names << p.name;
    return names.join(QLatin1Char(','));
}

// Pressing on the handle itself starts a drag; a press elsewhere on the groove could move the
// slider first.
QPoint handleCentre(StyleSlider* slider) { return sliderHandle(slider).center(); }

// Edit on the palette's row, and the editor once it is laid out (as a person would see it).
PaletteEditor* openEditor(CustomisePopover* popover, const QString& name)
{
    // The row's button toggles. Calling this for a palette whose editor is already open would
    // close it, so callers check first.
    QTest::mouseClick(popover->paletteList()->row(name)->editButton(), Qt::LeftButton);
    PaletteEditor* editor = popover->paletteList()->editor();
    // The editor exists before it has a size, and a click on a button of zero height would miss.
    // Null covers both no editor and one that is never laid out.
    if (!editor || !QTest::qWaitFor([editor] { return editor->doneButton()->height() > 0; }))
        return nullptr;
    return editor;
}

QAccessibleInterface* accessible(QObject* object) { return QAccessible::queryAccessibleInterface(object); }

// `selected` is left at its default; a test that needs the chosen palette sets it on the result.
PickerPalette palette(const QString& name, QList<RGB8> colors, bool builtIn, bool edited = false)
{
    PickerPalette p;
    p.name = name;
    p.colors = std::move(colors);
    p.builtIn = builtIn;
    p.edited = edited;
    return p;
}

}  // namespace

// The first group of tests calls static functions without a page. The rest build their own `Page`:
// with the scripted peer to count commands or hold answers, with the simulated node to see an edit
// applied and reported back, or idle for values that must skip JSON.
class TestCustomisePopover : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before the data functions too, which matters because newName_data already reads a
    // localised text.
    void initTestCase() { L10n::install(*QCoreApplication::instance()); }

    void valueText_data();
    void valueText();
    void trimmedName_data();
    void trimmedName();
    void newName_data();
    void newName();
    void newColors_data();
    void newColors();

    void headerAndTabs();
    void staysOnTheScreenAsItGrows();
    void sliderRows();
    void nonFiniteBounds();
    void mouseDragCommitsOnceOnRelease();
    void nodeStoresTheDraggedValue();
    void pushMovesTheSliderWithoutADrag();
    void keyboardStepCommits();
    void wheelScrollsAndMovesNoSlider();
    void resetRule_data();
    void resetRule();
    void resetStyleSends();

    void paletteRows();
    void randomSwitchAndUse();
    void rotationCheckboxes_data();
    void rotationCheckboxes();
    void addOpensTheEditorOnceItReturns();
    void editorShowsThePalette();
    void editorNeverReadsPastTheColours();
    void renameByReturn_data();
    void renameByReturn();
    void renameResetAndDeleteOnTheNode();
    void refusedEditLeavesTheOldState();
    void colourDialogFollowsThePopover();
    void destroyedWhileEditAndCommitRun();
};

// The rows fix the rule: whole numbers show no decimal, other values below ten in magnitude show
// one, and from ten on the value is rounded to a whole number. A unit follows after a space.
void TestCustomisePopover::valueText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 3.0 << ""
                           << "3";
    QTest::newRow("one decimal") << 2.5 << ""
                                 << "2.5";
    QTest::newRow("negative fraction") << -0.4 << ""
                                       << "-0.4";
    // The exact half goes to 13, away from zero; rounding half to even would give 12. The next row
    // shows the same on the negative side.
    QTest::newRow("ten and more round half away") << 12.5 << ""
                                                  << "13";
    QTest::newRow("negative ten and more") << -12.5 << ""
                                           << "-13";
    // The number of decimals is chosen from the value before rounding: 9.96 is below ten, so it
    // keeps its decimal and shows as 10.0, not 10.
    QTest::newRow("rounds up to ten") << 9.96 << ""
                                      << "10.0";
    // Not a whole number, so the decimal stays even when it rounds to zero.
    QTest::newRow("small") << 0.04 << ""
                           << "0.0";
    QTest::newRow("with unit") << 4.5 << "px"
                               << "4.5 px";
    QTest::newRow("whole with unit") << 50.0 << "%"
                                     << "50 %";
    // 0.25 is exact in binary, so this is a true tie, and printf-style rounding to even gives 0.2.
    // Below ten the rule therefore differs from the one for 12.5.
    QTest::newRow("C rounding of an exact half") << 0.25 << ""
                                                 << "0.2";
    // Larger than a signed 64-bit integer can hold, so a conversion through one would break the
    // text.
    QTest::newRow("beyond 64 bits") << 1e19 << ""
                                    << "10000000000000000000";
    // The full decimal expansion of the double nearest to 1e300: no exponent, no grouping, and no
    // cut at a fixed buffer length.
    QTest::newRow("huge") << 1e300 << ""
                          << "1000000000000000052504760255204420248704468581108159154915854115511802457988908"
                             "195786371375080447864"
                             "0437044438328838781769425232353604305756447921847867069828483872009265758037378"
                             "302337947880900593689"
                             "5323497079994508111903896764088007465274278014249457925878882005684283811566947"
                             "2196386865459400540160";
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << "px"
                              << "∞ px";
    QTest::newRow("minus infinite") << -std::numeric_limits<double>::infinity() << ""
                                    << "-∞";
    // Neither comparison nor rounding works on this value, so it needs a text of its own.
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << ""
                                  << "nan";
}

void TestCustomisePopover::valueText()
{
    QFETCH(double, value);
    QFETCH(QString, unit);
    QFETCH(QString, text);
    // The user's locale writes decimals with a comma; the value text never does.
    const QLocale before;
    // German is chosen for its decimal comma, which would turn 2.5 into 2,5 if the text went
    // through the default locale.
    QLocale::setDefault(QLocale(QLocale::German));
    QCOMPARE(CustomisePopover::format(value, unit), text);
    QLocale::setDefault(before);
}

void TestCustomisePopover::trimmedName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("trimmed");
    QTest::newRow("spaces") << "  Dusk "
                            << "Dusk";
    // Blanks are removed in any number from both ends, tabs as well as spaces.
    QTest::newRow("tabs") << "\tDusk\t\t"
                          << "Dusk";
    QTest::newRow("inner space stays") << " Late Dusk "
                                       << "Late Dusk";
    // Only spaces and tabs are stripped, and stripping stops at the first other character. The
    // space before the last line break therefore stays as well.
    QTest::newRow("line breaks stay") << "\nDusk \n"
                                      << "\nDusk \n";
    // Nothing is left, which the editor takes as no rename; see the "only spaces" row of
    // renameByReturn.
    QTest::newRow("only blanks") << " \t "
                                 << "";
}

void TestCustomisePopover::trimmedName()
{
    QFETCH(QString, typed);
    QFETCH(QString, trimmed);
    QCOMPARE(PaletteEditor::trimmedName(typed), trimmed);
}

void TestCustomisePopover::newName_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<QString>("name");
    const QString table = L10n::text(u"glimmet.palettes.newName");
    QTest::newRow("none taken") << table << QStringList{} << "Palette 1";
    // The lowest free number wins, so the gap at 2 is filled instead of continuing after 3. Other
    // names, such as Sunset, do not count.
    QTest::newRow("1 and 3 taken") << table << QStringList{"Palette 1", "Palette 3", "Sunset"} << "Palette 2";
    QTest::newRow("1 and 2 taken") << table << QStringList{"Palette 2", "Palette 1"} << "Palette 3";
    // With no placeholder in the format, the number is added after a space. The bare "New palette"
    // takes no number, while "New palette 1" does, so the result is 2.
    QTest::newRow("format without its number")
        << "New palette" << QStringList{"New palette 1", "New palette"} << "New palette 2";
    // Only %1 is the place for the number. %2 is kept as plain text and the number goes at the
    // end, as for a format without a placeholder.
    QTest::newRow("format with another number")
        << "Palette %2" << QStringList{"Palette %2 1"} << "Palette %2 2";
    // Existing names are compared as text and never filled in, so this one does not occupy
    // "Palette 1".
    QTest::newRow("name with a placeholder stays a name")
        << table << QStringList{"Palette %1"} << "Palette 1";
}

void TestCustomisePopover::newName()
{
    QFETCH(QString, format);
    QFETCH(QStringList, taken);
    QFETCH(QString, name);
    QList<PickerPalette> palettes;
    for (const QString& n : taken)
        palettes.append(palette(n, {}, false));
    // Compared as optionals, so a missing name fails the test instead of being dereferenced.
    QCOMPARE(NewPalette::nameFor(format, palettes), std::optional<QString>(name));
}

void TestCustomisePopover::newColors_data()
{
    QTest::addColumn<QList<GlimmetSlot>>("slotList");
    QTest::addColumn<QList<PickerPalette>>("palettes");
    QTest::addColumn<SlotColors>("colors");
    const QList<GlimmetSlot> three{{"core", "Core"}, {"edge", "Edge"}, {"halo", "Halo"}};
    const RGB8 white{255, 255, 255};
    const RGB8 a{1, 2, 3}, b{4, 5, 6}, c{7, 8, 9}, d{10, 11, 12};
    // Colours are matched to slots by position: here a belongs to core, b to edge and c to halo.
    PickerPalette first = palette("First", {a, b, c}, true);
    PickerPalette chosen = palette("Chosen", {d, c, b}, false);
    chosen.selected = true;
    // With nothing to copy from, each slot still gets a colour, so the new palette is complete.
    QTest::newRow("no palettes: white")
        << three << QList<PickerPalette>{} << SlotColors{{"core", white}, {"edge", white}, {"halo", white}};
    QTest::newRow("none selected: the first")
        << three << QList<PickerPalette>{first, palette("Other", {d, d, d}, true)}
        << SlotColors{{"core", a}, {"edge", b}, {"halo", c}};
    // The selected palette is used although it is not first. Its order is d, c, b, so core gets d,
    // edge c and halo b.
    QTest::newRow("the selected one")
        << three << QList<PickerPalette>{first, chosen} << SlotColors{{"core", d}, {"edge", c}, {"halo", b}};
    // A slot beyond the end of the source's colours is left out of the map. It is not filled with
    // white, unlike the case without palettes.
    QTest::newRow("fewer colours than slots")
        << three << QList<PickerPalette>{palette("Short", {a}, false)} << SlotColors{{"core", a}};
    // The second core sits at position 1, so b is dropped, not written over a. Edge is at position
    // 2 and still takes c: a skipped duplicate does not shift the later slots.
    QTest::newRow("repeated key: the first wins")
        << QList<GlimmetSlot>{{"core", "Core"}, {"core", "Again"}, {"edge", "Edge"}}
        << QList<PickerPalette>{first} << SlotColors{{"core", a}, {"edge", c}};
}

void TestCustomisePopover::newColors()
{
    QFETCH(QList<GlimmetSlot>, slotList);
    QFETCH(QList<PickerPalette>, palettes);
    QFETCH(SlotColors, colors);
    const std::optional<NewPalette> made =
        NewPalette::make(L10n::text(u"glimmet.palettes.newName"), slotList, palettes);
    // Checked first, because a failed `make` leaves nothing to read the colours from.
    QVERIFY(made);
    QCOMPARE(made->colors, colors);
}

void TestCustomisePopover::staysOnTheScreenAsItGrows()
{
    Page page(customised());
    QVERIFY(page.ok());
    // The page low on the screen, so that little room is left below the Customise button.
    const QRect area = page.tab->screen()->availableGeometry();
    // Leaves 420 pixels below the top of a page that is 620 high, so a popover that grows only
    // downwards would run out of room.
    page.tab->move(area.left() + 40, area.bottom() - 420);
    // Moving a window can take effect later. Opening the popover before the page has arrived would
    // test the wrong position.
    QTRY_COMPARE(page.tab->pos().y(), area.bottom() - 420);
    CustomisePopover* popover = page.open();
    QVERIFY(popover);
    CustomiseWindow* window = page.view()->customiseWindow();
    // The editor adds height to a popover that is already open, which is when its window has to
    // shift or shrink.
    QVERIFY(openEditor(popover, QStringLiteral("Sunset")));
    QTRY_VERIFY2(window->geometry().bottom() <= area.bottom(), "the popover runs off the screen");
    // The bottom must not be brought back on screen by pushing the top off it.
    QVERIFY(window->geometry().top() >= area.top());
}

void TestCustomisePopover::headerAndTabs()
{
    GlimmetCatalogueState c = customised();
    // Long enough to compete with the tab switch for the width of the header, so one of the two
    // has to give way.
    spiralOf(c).name = QStringLiteral("Spiral with a name far too long to fit beside the switch");
    Page page(c);
    QVERIFY(page.ok());
    CustomisePopover* popover = page.open();
    QVERIFY(popover);
    // The width is fixed, and 460 is the greatest height: the popover scrolls when its content
    // needs more, as wheelScrollsAndMovesNoSlider shows.
    QCOMPARE(popover->width(), 360);
    QVERIFY(popover->height() <= 460);
    const QString title = L10n::format(u"glimmet.customise.title", {isolated(spiralOf(c).name)});
    // `text()` is the whole title; only `shownText()` is shortened. The next check wants the
    // closing isolate mark after the ellipsis, since a cut that lost it would let the name's
    // direction affect the text that follows.
    QCOMPARE(popover->title()->text(), title);
    // Cut at its tail, the name's isolate still closed after the ellipsis.
    QVERIFY(popover->title()->shownText().endsWith(QStringLiteral("…\u2069")));
    CustomiseTabSwitch* tabs = popover->tabSwitch();
    // The switch keeps its full preferred width, so the title is what gets shorter.
    QCOMPARE(tabs->width(), tabs->sizeHint().width());
    // QRect's `right()` is the last pixel inside, one less than left plus width, hence the 1 on
    // the other side. The margin is 12 pixels.
    QCOMPARE(tabs->geometry().right() + 12, popover->width() - 1);

    // Opens on Palettes; the switch is a group of two checkable buttons.
    QCOMPARE(popover->tab(), CustomisePopover::Tab::palettes);
    // Both tabs' contents exist the whole time, so what is checked is whether they show, not
    // whether they are there.
    QVERIFY(shownInWindow(popover->paletteList()) && !shownInWindow(popover->styleSliderList()));
    QAccessibleInterface* group = accessible(tabs);
    QCOMPARE(group->role(), QAccessible::Grouping);
    QCOMPARE(group->text(QAccessible::Name), title);
    QAccessibleInterface* palettesSegment = accessible(tabs->segment(CustomisePopover::Tab::palettes));
    QAccessibleInterface* styleSegment = accessible(tabs->segment(CustomisePopover::Tab::style));
    QCOMPARE(palettesSegment->text(QAccessible::Name), L10n::text(u"glimmet.customise.palettes"));
    QCOMPARE(styleSegment->text(QAccessible::Name), L10n::text(u"glimmet.customise.style"));
    // The state is given as checked as well as checkable, so assistive technology can tell which
    // of the two is current.
    QVERIFY(palettesSegment->state().checkable && palettesSegment->state().checked);
    QVERIFY(!styleSegment->state().checked);

    // An open editor survives a trip to the Style tab.
    QTest::mouseClick(popover->paletteList()->row(QStringLiteral("Sunset"))->editButton(), Qt::LeftButton);
    QCOMPARE(popover->editing(), std::optional<QString>(QStringLiteral("Sunset")));
    // Pressed through the accessibility interface here and by mouse on the way back, so both
    // routes are covered.
    styleSegment->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(popover->tab(), CustomisePopover::Tab::style);
    QVERIFY(shownInWindow(popover->styleSliderList()) && !shownInWindow(popover->paletteList()));
    QTest::mouseClick(tabs->segment(CustomisePopover::Tab::palettes), Qt::LeftButton);
    // The name being edited is kept by the popover and not by the hidden list, so it can be read
    // at once; the editor widget itself is waited for below.
    QCOMPARE(popover->editing(), std::optional<QString>(QStringLiteral("Sunset")));
    QTRY_VERIFY(popover->paletteList()->editor() && shownInWindow(popover->paletteList()->editor()));

    // The window follows the content, up to the most the popover may take.
    QTRY_COMPARE(page.view()->customiseWindow()->height(), popover->height() + 2);
    QVERIFY(popover->height() <= 460);
}

void TestCustomisePopover::sliderRows()
{
    Page page(customised());
    QVERIFY(page.ok());
    CustomisePopover* popover = page.open();
    popover->setTab(CustomisePopover::Tab::style);
    StyleSliderList* styleSliderList = popover->styleSliderList();
    const QList<StyleSliderRow*> rows = styleSliderList->rows();
    // The rows keep the order in which the glimmet declares its sliders.
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0]->slider().id, QStringLiteral("size"));
    QCOMPARE(rows[1]->slider().id, QStringLiteral("spin"));
    QCOMPARE(rows[2]->slider().id, QStringLiteral("fixed"));
    QVERIFY(!shownInWindow(styleSliderList->noneText()));
    QCOMPARE(namedChild<QLabel>(rows[0], "styleLabel")->text(), isolated(QStringLiteral("Size")));
    QCOMPARE(rows[0]->valueLabel()->text(), QStringLiteral("60"));
    QCOMPARE(rows[1]->valueLabel()->text(), QStringLiteral("1.1 turns/s"));
    // The slider works in whole steps from 0 to `resolution`. Size runs from 10 to 90, so 60 lies
    // at (60 - 10) / 80 of the way.
    QCOMPARE(rows[0]->control()->value(), StyleSlider::resolution * 50 / 80);

    // A range of zero width is widened by the precision of a double, not refused.
    StyleSlider* fixed = rows[2]->control();
    // Equal ends do not disable the slider; only ends that are not finite do, as nonFiniteBounds
    // shows.
    QVERIFY(fixed->isEnabled());
    QCOMPARE(fixed->lower(), 5.0);
    QCOMPARE(fixed->upper(), 5.0 + 2.220446049250313e-16);

    QAccessibleInterface* slider = accessible(rows[1]->control());
    QCOMPARE(slider->role(), QAccessible::Slider);
    QCOMPARE(slider->text(QAccessible::Name), isolated(QStringLiteral("Spin")));
    // Assistive technology gets the text with its unit, not the position in steps, which would
    // mean nothing to a listener.
    QCOMPARE(slider->text(QAccessible::Value), QStringLiteral("1.1 turns/s"));
    QVERIFY(slider->valueInterface());
}

void TestCustomisePopover::nonFiniteBounds()
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    GlimmetCatalogueState c = customised();
    CatalogueGlimmet& g = spiralOf(c);
    // One slider has an infinite lower end, one has an upper end that is not a number, and the
    // third has finite ends whose difference is too large for a double.
    g.declaration.sliders = {
        GlimmetSlider{QStringLiteral("low"), QStringLiteral("Low"), QString(), -inf, 1, 0.5},
        GlimmetSlider{QStringLiteral("high"), QStringLiteral("High"), QString(), 0, nan, 0.5},
        GlimmetSlider{QStringLiteral("fine"), QStringLiteral("Fine"), QString(), -1e308, 1e308, 0}};
    // Without stored values the rows fall back to the declared defaults, which is where the 0.5
    // below comes from.
    g.settings.styleValues.clear();
    Page page(c, Page::Node::idle);
    QVERIFY(page.ok());
    CustomisePopover* popover = page.open();
    popover->setTab(CustomisePopover::Tab::style);
    for (const char* id : {"low", "high"}) {
        StyleSliderRow* row = popover->styleSliderList()->row(QString::fromLatin1(id));
        // No position can be worked out on such a range, so the slider is disabled, but the value
        // still shows.
        QVERIFY(!row->control()->isEnabled());
        QCOMPARE(row->valueLabel()->text(), QStringLiteral("0.5"));
    }
    // A range wider than a double can span still maps both ways.
    StyleSlider* fine = popover->styleSliderList()->row(QStringLiteral("fine"))->control();
    QVERIFY(fine->isEnabled());
    // The upper end minus the lower would be 2e308, which overflows to infinity. The mapping has
    // to avoid that difference: zero must land in the middle, and both ends must come back
    // exactly.
    QCOMPARE(fine->value(), StyleSlider::resolution / 2);
    QCOMPARE(fine->valueAt(StyleSlider::resolution), 1e308);
    QCOMPARE(fine->valueAt(0), -1e308);
}

void TestCustomisePopover::mouseDragCommitsOnceOnRelease()
{
    Page page(customised());
    QVERIFY(page.ok());
    CustomisePopover* popover = page.open();
    popover->setTab(CustomisePopover::Tab::style);
    StyleSliderRow* row = popover->styleSliderList()->row(QStringLiteral("size"));
    StyleSlider* slider = row->control();
    // The drag covers 80 pixels, so the slider has to be laid out and wide enough for the hand not
    // to reach its end.
    QTRY_VERIFY(slider->width() > 200);
    const QPoint start = handleCentre(slider);
    QTest::mousePress(slider, Qt::LeftButton, {}, start);
    QVERIFY(slider->isSliderDown());
    QStringList texts;
    for (int step = 1; step <= 4; ++step) {
        QTest::mouseMove(slider, start + QPoint(step * 20, 0));
        // Read straight after each move, without waiting, because the text has to follow within
        // the same event.
        texts << row->valueLabel()->text();
    }
    // The value text follows the hand; nothing reaches the node while it moves.
    QCOMPARE(texts.size(), 4);
    // Four different texts prove that each 20-pixel move was shown, not just the last.
    QCOMPARE(QSet<QString>(texts.begin(), texts.end()).size(), 4);
    // The model already holds the dragged value although the node has not been told, so the page
    // shows it before any command goes out.
    const double dragged = page.model().style(popover->glimmet())[0].value;
    QCOMPARE(texts.last(), CustomisePopover::format(dragged, {}));
    // Gives a command sent too early time to arrive; checking at once would pass even if one were
    // on its way.
    QTest::qWait(50);
    QVERIFY(page.sent(protocol::commands::setGlimmetStyle).isEmpty());
    QTest::mouseRelease(slider, Qt::LeftButton, {}, start + QPoint(80, 0));
    QTRY_COMPARE(page.sent(protocol::commands::setGlimmetStyle).size(), 1);
    const QJsonObject args = argsOf(page.sent(protocol::commands::setGlimmetStyle).first());
    QCOMPARE(args.value(QStringLiteral("slider")).toString(), QStringLiteral("size"));
    // The full value is sent, not the rounded number on the label.
    QCOMPARE(args.value(QStringLiteral("value")).toDouble(), dragged);
    // A second commit for the same release would arrive in this pause and raise the count.
    QTest::qWait(50);
    QCOMPARE(page.sent(protocol::commands::setGlimmetStyle).size(), 1);
}

void TestCustomisePopover::nodeStoresTheDraggedValue()
{
    Page page(customised(), Page::Node::simulated);
    QVERIFY(page.ok());
    CustomisePopover* popover = page.open();
    popover->setTab(CustomisePopover::Tab::style);
    StyleSliderRow* row = popover->styleSliderList()->row(QStringLiteral("spin"));
    StyleSlider* slider = row->control();
    QTRY_VERIFY(slider->width() > 200);
    const QPoint start = handleCentre(slider);
    QTest::mousePress(slider, Qt::LeftButton, {}, start);
    QTest::mouseMove(slider, start + QPoint(30, 0));
    QTest::mouseMove(slider, start + QPoint(60, 0));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, start + QPoint(60, 0));
    // Read right after the release, before the node's answer, so it is the value from the drag and
    // not one that came back.
    const double dragged = row->slider().value;
    // Spin starts at 1.1, so this shows that the drag moved it; otherwise the comparison with the
    // node could pass without any command.
    QVERIFY(dragged > 1.1);
    QTRY_COMPARE(page.reported().settings.styleValues.value(QStringLiteral("spin")), dragged);
    // The label must not jump once the node's own value replaces the local one.
    QCOMPARE(row->valueLabel()->text(), CustomisePopover::format(dragged, QStringLiteral("turns/s")));
}

void TestCustomisePopover::pushMovesTheSliderWithoutADrag()
{
    Page page(customised());
    QVERIFY(page.ok());
    CustomisePopover* popover = page.open();
    popover->setTab(CustomisePopover::Tab::style);
    StyleSliderRow* row = popover->styleSliderList()->row(QStringLiteral("size"));
    // Together with the pointer comparison below, this shows that the push updated the row in
    // place. A rebuilt row would lose focus or a drag in progress.
    QPointer<StyleSliderRow> kept(row);
    GlimmetCatalogueState c = customised();
    spiralOf(c).settings.styleValues.insert(QStringLiteral("size"), 30);
    page.push(c);
    QTRY_COMPARE(row->valueLabel()->text(), QStringLiteral("30"));
    QVERIFY(kept);
    QCOMPARE(popover->styleSliderList()->row(QStringLiteral("size")), row);
    // 30 lies at (30 - 10) / 80 of the range.
    QCOMPARE(row->control()->value(), StyleSlider::resolution * 20 / 80);
    QCOMPARE(accessible(row->control())->text(QAccessible::Value), QStringLiteral("30"));
    // Nothing was dragged: a later push still shows, and nothing went to the node.
    spiralOf(c).settings.styleValues.insert(QStringLiteral("size"), 70);
    // Had the first push been taken for a drag, the local value of 30 would now hide the new one.
    page.push(c);
    QTRY_COMPARE(row->valueLabel()->text(), QStringLiteral("70"));
    QTest::qWait(50);
    // Moving the slider from code also changes its value, and that change must not be sent back as
    // if the user had made it.
    QVERIFY(page.sent(protocol::commands::setGlimmetStyle).isEmpty());
}

void TestCustomisePopover::keyboardStepCommits()
{
    Page page(customised());
    QVERIFY(page.ok());
    CustomisePopover* popover = page.open();
    popover->setTab(CustomisePopover::Tab::style);
    StyleSliderRow* row = popover->styleSliderList()->row(QStringLiteral("size"));
    row->control()->setFocus();
    QTest::keyClick(row->control(), Qt::Key_Right);
    // One arrow step is a hundredth of the range: 80 / 100 = 0.8, so 60 becomes 60.8. From ten on
    // the text is rounded to whole numbers and shows 61, while the command carries 60.8.
    QCOMPARE(row->valueLabel()->text(), QStringLiteral("61"));
    QTRY_COMPARE(page.sent(protocol::commands::setGlimmetStyle).size(), 1);
    QCOMPARE(argsOf(page.sent(protocol::commands::setGlimmetStyle).first())
                 .value(QStringLiteral("value"))
                 .toDouble(),
             60.8);
    // A page step has no release either, so it must commit by itself like the arrow key.
    QTest::keyClick(row->control(), Qt::Key_PageDown);
    QTRY_COMPARE(page.sent(protocol::commands::setGlimmetStyle).size(), 2);

    // Assistive technology sets a value the same way.
    accessible(row->control())->valueInterface()->setCurrentValue(0);
    // The 0 set above is a position in slider steps, not a style value. The lowest position of
    // size stands for 10, which is what the node receives.
    QTRY_COMPARE(page.sent(protocol::commands::setGlimmetStyle).size(), 3);
    QCOMPARE(argsOf(page.sent(protocol::commands::setGlimmetStyle).last())
                 .value(QStringLiteral("value"))
                 .toDouble(),
             10.0);
}

void TestCustomisePopover::wheelScrollsAndMovesNoSlider()
{
    GlimmetCatalogueState c = customised();
    // Enough sliders for the tab to scroll.
    for (int i = 0; i < 12; ++i)
        spiralOf(c).declaration.sliders.append(GlimmetSlider{
            QStringLiteral("extra%1").arg(i), QStringLiteral("Extra %1").arg(i), QString(), 0, 1, 0.5});
    Page page(c);
    QVERIFY(page.ok());
    CustomisePopover* popover = page.open();
    popover->setTab(CustomisePopover::Tab::style);
    // Fifteen sliders need more than the greatest height, so the popover stops at 460 and the rest
    // is reached by scrolling.
    QTRY_COMPARE(popover->height(), 460);
    QScrollBar* bar = popover->scrollArea()->verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);
    // Starts at the top, so any scrolling down shows as a value above zero.
    QCOMPARE(bar->value(), 0);
    StyleSlider* slider = popover->styleSliderList()->row(QStringLiteral("size"))->control();
    const int before = slider->value();
    const QPoint at = handleCentre(slider);
    // One notch down with the pointer on the handle, the place where a slider would normally take
    // the wheel for itself.
    QWheelEvent wheel(at, slider->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // Delivered directly, so the results can be checked at once. The slider must leave the event
    // unhandled: that is what makes Qt offer it to the parents, up to the scroll area.
    QApplication::sendEvent(slider, &wheel);
    QCOMPARE(slider->value(), before);
    QVERIFY(bar->value() > 0);
    QTest::qWait(50);
    QVERIFY(page.sent(protocol::commands::setGlimmetStyle).isEmpty());
}

void TestCustomisePopover::resetRule_data()
{
    QTest::addColumn<bool>("overrides");
    QTest::addColumn<double>("sizeValue");
    QTest::addColumn<double>("sizeDefault");
    QTest::addColumn<bool>("noSliders");
    QTest::addColumn<bool>("enabled");
    // Reset is enabled when any value is stored or when a slider stands away from its default.
    // `sizeValue` is used only in rows with overrides.
    QTest::newRow("saved overrides") << true << 60.0 << 40.0 << false << true;
    QTest::newRow("all at their defaults") << false << 40.0 << 40.0 << false << false;
    // Not a number never equals anything, so the slider counts as away from its default and Reset
    // is offered.
    QTest::newRow("a default that is not a number")
        << false << 40.0 << std::numeric_limits<double>::quiet_NaN() << false << true;
    QTest::newRow("no sliders, no overrides") << false << 0.0 << 0.0 << true << false;
    // A stored value is enough by itself, even when no declared slider would show it.
    QTest::newRow("no sliders, overrides") << true << 0.0 << 0.0 << true << true;
}

void TestCustomisePopover::resetRule()
{
    QFETCH(bool, overrides);
    QFETCH(double, sizeValue);
    QFETCH(double, sizeDefault);
    QFETCH(bool, noSliders);
    QFETCH(bool, enabled);
    GlimmetCatalogueState c = customised();
    CatalogueGlimmet& g = spiralOf(c);
    // Leaves a single slider, so that the other ones of the common catalogue cannot decide whether
    // Reset is enabled.
    g.declaration.sliders = {
        GlimmetSlider{QStringLiteral("size"), QStringLiteral("Size"), QString(), 10, 90, sizeDefault}};
    if (noSliders)
        g.declaration.sliders.clear();
    g.settings.styleValues.clear();
    if (overrides)
        g.settings.styleValues.insert(QStringLiteral("size"), sizeValue);
    // The idle mode is needed for the default that is not a number, which could not travel as
    // JSON.
    Page page(c, Page::Node::idle);
    QVERIFY(page.ok());
    CustomisePopover* popover = page.open();
    popover->setTab(CustomisePopover::Tab::style);
    StyleSliderList* styleSliderList = popover->styleSliderList();
    // The text about having no sliders takes the place of the rows, but the Reset button exists
    // either way.
    QCOMPARE(shownInWindow(styleSliderList->noneText()), noSliders);
    QCOMPARE(styleSliderList->rows().size(), noSliders ? 0 : 1);
    QCOMPARE(styleSliderList->resetButton()->isEnabled(), enabled);
    // Only the row with a slider standing at its default goes on; elsewhere Reset is already
    // enabled or there is nothing to drag.
    if (enabled || noSliders)
        return;
    // Dragging a slider away from its default enables it at once.
    StyleSlider* slider = styleSliderList->row(QStringLiteral("size"))->control();
    QTRY_VERIFY(slider->width() > 200);
    const QPoint start = handleCentre(slider);
    QTest::mousePress(slider, Qt::LeftButton, {}, start);
    QTest::mouseMove(slider, start + QPoint(40, 0));
    // Checked with the button still held down, so Reset reacts to the local value and does not
    // wait for the commit.
    QVERIFY(styleSliderList->resetButton()->isEnabled());
    QTest::mouseRelease(slider, Qt::LeftButton, {}, start + QPoint(40, 0));
}

void TestCustomisePopover::resetStyleSends()
{
    Page page(customised());
    QVERIFY(page.ok());
    CustomisePopover* popover = page.open();
    popover->setTab(CustomisePopover::Tab::style);
    QPushButton* reset = popover->styleSliderList()->resetButton();
    // Enabled because the common catalogue has stored style values. The scripted peer acknowledges
    // the command but pushes no new state, so those values stay and the button must stay enabled
    // too.
    QVERIFY(reset->isEnabled());
    QTest::mouseClick(reset, Qt::LeftButton);
    QTRY_COMPARE(page.sent(protocol::commands::resetGlimmetStyle).size(), 1);
    QCOMPARE(argsOf(page.sent(protocol::commands::resetGlimmetStyle).first())
                 .value(QStringLiteral("id"))
                 .toString(),
             spiral);
    // Nothing waits for the answer.
    QVERIFY(reset->isEnabled());
}

void TestCustomisePopover::paletteRows()
{
    GlimmetCatalogueState c = customised();
    // A name with a placeholder shows as it is.
    QList<PaletteState>& states = *spiralOf(c).settings.palettes;
    // If the name were put into a text and that text were then filled in again, the %1 would be
    // replaced by something else. The checks on the accessible names below would show it.
    states[3].name = QStringLiteral("50%1 off");
    states[3].colors.insert(QStringLiteral("core"), RGB8{1, 2, 3});
    Page page(c);
    QVERIFY(page.ok());
    CustomisePopover* popover = page.open();
    PaletteList* list = popover->paletteList();
    const QList<PaletteRow*> rows = list->rows();
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows[0]->nameText()->text(), isolated(QStringLiteral("Spiral 1")));
    QCOMPARE(rows[3]->nameText()->text(), isolated(QStringLiteral("50%1 off")));
    // Badges: edited shipped, shipped as is, custom.
    QCOMPARE(rows[0]->badge()->text(), L10n::text(u"glimmet.palettes.edited"));
    QVERIFY(!shownInWindow(rows[1]->badge()));
    QCOMPARE(rows[3]->badge()->text(), L10n::text(u"glimmet.palettes.custom"));
    QVERIFY(shownInWindow(rows[3]->badge()));
    // The colours come in slot order: the new core, then Sunset's own edge and halo. The order in
    // which the map stores its keys must not show.
    QCOMPARE(rows[3]->swatch()->shownColors(),
             (QList<RGB8>{RGB8{1, 2, 3}, RGB8{128, 0, 128}, RGB8{255, 220, 180}}));
    // The swatch is decoration to a screen reader, as the row already gives the palette's name.
    QVERIFY(accessible(rows[3]->swatch())->state().invisible);
    QCOMPARE(accessible(rows[3]->rotationBox())->text(QAccessible::Name),
             L10n::format(u"glimmet.palettes.inRotation", {isolated(QStringLiteral("50%1 off"))}));
    QCOMPARE(accessible(rows[3]->useMark())->text(QAccessible::Name),
             QStringLiteral("Use %1").arg(isolated(QStringLiteral("50%1 off"))));
    QCOMPARE(rows[0]->editButton()->text(), L10n::text(u"glimmet.palettes.edit"));
    // Each row is a group named by its palette, holding its controls.
    QAccessibleInterface* group = accessible(rows[3]);
    QCOMPARE(group->role(), QAccessible::Grouping);
    QCOMPARE(group->text(QAccessible::Name), isolated(QStringLiteral("50%1 off")));
    // `indexOfChild` gives -1 for something that is not a child, so this shows that the button is
    // reached through the row's group.
    QVERIFY(group->indexOfChild(accessible(rows[3]->editButton())) >= 0);

    // Rows stay the same widgets across pushes, in the pushed order.
    PaletteRow* sunset = rows[3];
    // `states` refers into `c`, so the swap changes the catalogue pushed on the next line. Sunset
    // moves from last to first.
    std::swap(states[0], states[3]);
    page.push(c);
    // Compares the widget pointer, not the name: the row has to be moved, not built again.
    QTRY_COMPARE(list->rows().first(), sunset);
    QCOMPARE(list->rows().size(), 4);
}

void TestCustomisePopover::randomSwitchAndUse()
{
    Page page(customised());
    QVERIFY(page.ok());
    CustomisePopover* popover = page.open();
    PaletteList* list = popover->paletteList();
    QAccessibleInterface* random = accessible(list->randomSwitch());
    QCOMPARE(random->text(QAccessible::Name), L10n::text(u"glimmet.palettes.random"));
    QVERIFY(random->state().checked);
    QCOMPARE(list->randomCaption()->text(), L10n::text(u"glimmet.palettes.random.on"));
    // With random on, a row offers its rotation box; with it off, the mark for using that palette.
    // The two are never shown together.
    QVERIFY(shownInWindow(list->row(QStringLiteral("Sunset"))->rotationBox()));
    QVERIFY(!shownInWindow(list->row(QStringLiteral("Sunset"))->useMark()));
    random->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    // The peer's reply says only that the command was received. The switch therefore keeps its
    // value until the push further down.
    QTRY_COMPARE(page.sent(protocol::commands::editGlimmetPalette).size(), 1);
    QCOMPARE(argsOf(page.sent(protocol::commands::editGlimmetPalette).first()),
             editArgs(PaletteEdit::setRandom(false)));
    // The switch waits for the node.
    QVERIFY(list->randomSwitch()->value());

    GlimmetCatalogueState c = customised();
    spiralOf(c).settings.random = false;
    page.push(c);
    QTRY_VERIFY(!list->randomSwitch()->value());
    QCOMPARE(list->randomCaption()->text(), L10n::text(u"glimmet.palettes.random.off"));
    RadioMark* sunset = list->row(QStringLiteral("Sunset"))->useMark();
    RadioMark* moss = list->row(QStringLiteral("Spiral 2"))->useMark();
    QVERIFY(shownInWindow(sunset) && !shownInWindow(list->row(QStringLiteral("Sunset"))->rotationBox()));
    QAccessibleInterface* mark = accessible(sunset);
    QCOMPARE(mark->role(), QAccessible::RadioButton);
    QVERIFY(mark->state().selected && mark->state().checked);
    QVERIFY(!accessible(moss)->state().selected);
    // The selected palette's mark still sends its use.
    QTest::mouseClick(sunset, Qt::LeftButton);
    // The counts run on from the start of the test: the first command was the switch, this is the
    // second. A mark already selected must not swallow the click.
    QTRY_COMPARE(page.sent(protocol::commands::editGlimmetPalette).size(), 2);
    QJsonObject args = argsOf(page.sent(protocol::commands::editGlimmetPalette).last());
    QCOMPARE(args, editArgs(PaletteEdit::use(QStringLiteral("Sunset"))));
    accessible(moss)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The peer pushes no new state after this, so Sunset has to stay marked although another
    // palette was asked for.
    QTRY_COMPARE(page.sent(protocol::commands::editGlimmetPalette).size(), 3);
    args = argsOf(page.sent(protocol::commands::editGlimmetPalette).last());
    QCOMPARE(args.value(QStringLiteral("palette")).toString(), QStringLiteral("Spiral 2"));
    // The mark shows the node's choice, not the click.
    QVERIFY(!moss->isSelected() && sunset->isSelected());
}

void TestCustomisePopover::rotationCheckboxes_data()
{
    QTest::addColumn<QList<bool>>("inRotation");
    QTest::addColumn<QList<bool>>("enabled");
    // The only palette in rotation cannot be taken out, so its box is disabled while the others
    // can still be added.
    QTest::newRow("one in rotation") << QList<bool>{false, true, false, false}
                                     << QList<bool>{true, false, true, true};
    QTest::newRow("two in rotation") << QList<bool>{true, true, false, false}
                                     << QList<bool>{true, true, true, true};
    // Nothing is left to protect here, so no box is disabled and the user can put a palette back.
    QTest::newRow("none in rotation")
        << QList<bool>{false, false, false, false} << QList<bool>{true, true, true, true};
}

void TestCustomisePopover::rotationCheckboxes()
{
    QFETCH(QList<bool>, inRotation);
    QFETCH(QList<bool>, enabled);
    GlimmetCatalogueState c = customised();
    // The data lists have one entry for each of the four palettes, in catalogue order, and are
    // read by index here and below.
    QList<PaletteState>& states = *spiralOf(c).settings.palettes;
    for (qsizetype i = 0; i < states.size(); ++i)
        states[i].inRotation = inRotation[i];
    Page page(c);
    QVERIFY(page.ok());
    CustomisePopover* popover = page.open();
    const QList<PaletteRow*> rows = popover->paletteList()->rows();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows[i]->rotationBox()->isChecked(), inRotation[i]);
        QCOMPARE(rows[i]->rotationBox()->isEnabled(), enabled[i]);
    }
    // A click asks; the box shows the node's value until it answers with a push.
    QCheckBox* box = rows[2]->rotationBox();
    QTest::mouseClick(box, Qt::LeftButton);
    // A plain checkbox would be ticked by now. Checked without waiting, so that even a short
    // flicker of the wrong state fails.
    QCOMPARE(box->isChecked(), inRotation[2]);
    QTRY_COMPARE(page.sent(protocol::commands::editGlimmetPalette).size(), 1);
    // The command carries the wanted value, the opposite of the one shown, so sending it twice
    // would not switch back.
    QCOMPARE(argsOf(page.sent(protocol::commands::editGlimmetPalette).first()),
             editArgs(PaletteEdit::setInRotation(QStringLiteral("Spiral 3"), !inRotation[2])));
}

void TestCustomisePopover::addOpensTheEditorOnceItReturns()
{
    Page page(customised());
    QVERIFY(page.ok());
    CustomisePopover* popover = page.open();
    // Set before the click, or the reply could come before the state in between is checked.
    page.holding = true;
    QTest::mouseClick(popover->paletteList()->addButton(), Qt::LeftButton);
    QTRY_COMPARE(page.heldCount(), 1);
    const QJsonObject args = argsOf(page.sent(protocol::commands::editGlimmetPalette).first());
    // Copied from the selected palette, named with the first free number.
    SlotColors sunset{
        {"core", RGB8{255, 140, 66}}, {"edge", RGB8{128, 0, 128}}, {"halo", RGB8{255, 220, 180}}};
    // None of the existing names is of the form "Palette 1", so the number starts at 1. The
    // colours are Sunset's, as it is the selected palette.
    QCOMPARE(args, editArgs(PaletteEdit::add(QStringLiteral("Palette 1"), sunset)));
    QTest::qWait(50);
    // While the answer is out, the popover must not claim to edit a palette that the node may yet
    // refuse.
    QVERIFY(!popover->editing());
    page.answerHeld();
    // The reply sets the name to edit, but the peer has pushed no such palette. The two steps are
    // independent, and the editor needs both.
    QTRY_COMPARE(popover->editing(), std::optional<QString>(QStringLiteral("Palette 1")));
    // No palette of that name yet: no editor until the node reports it.
    QVERIFY(!popover->paletteList()->editor());

    // The same click with a node that really adds the palette, so the reply and the new state both
    // arrive and the editor opens.
    Page node(customised(), Page::Node::simulated);
    QVERIFY(node.ok());
    CustomisePopover* nodePopover = node.open();
    QTest::mouseClick(nodePopover->paletteList()->addButton(), Qt::LeftButton);
    QTRY_VERIFY(nodePopover->paletteList()->editor());
    PaletteEditor* editor = nodePopover->paletteList()->editor();
    QCOMPARE(editor->pickerPalette().name, QStringLiteral("Palette 1"));
    QCOMPARE(editor->nameField()->text(), QStringLiteral("Palette 1"));
    // #FF8C42 is 255, 140, 66, the core colour copied from Sunset.
    QCOMPARE(editor->hexTexts().first()->text(), QStringLiteral("#FF8C42"));
    QCOMPARE(nodePopover->paletteList()->rows().last()->pickerPalette().name, QStringLiteral("Palette 1"));
}

void TestCustomisePopover::editorShowsThePalette()
{
    Page page(customised());
    QVERIFY(page.ok());
    CustomisePopover* popover = page.open();
    PaletteList* list = popover->paletteList();

    // A shipped, edited palette: fixed name, Reset enabled, no note.
    PaletteEditor* editor = openEditor(popover, QStringLiteral("Spiral 1"));
    QVERIFY(editor);
    // The row's own button changes to Done while its editor is open, and closes it again.
    QCOMPARE(list->row(QStringLiteral("Spiral 1"))->editButton()->text(),
             L10n::text(u"glimmet.palettes.done"));
    // The names of shipped palettes are fixed: the editor shows a text in place of the field, so
    // no rename can start here.
    QVERIFY(!shownInWindow(editor->nameField()) && shownInWindow(editor->fixedName()));
    QCOMPARE(editor->fixedName()->accessibleName(),
             isolated(QStringLiteral("Spiral 1")) + QStringLiteral(" · Built-in"));
    QCOMPARE(editor->fixedName()->toolTip(), L10n::text(u"glimmet.palettes.fixedName"));
    QCOMPARE(editor->wells().size(), 3);
    // The edited colour, not the shipped one; renameResetAndDeleteOnTheNode shows this slot going
    // back to #3C0000.
    QCOMPARE(editor->hexTexts()[0]->text(), QStringLiteral("#FF8000"));
    QCOMPARE(editor->hexTexts()[1]->text(), QStringLiteral("#003C00"));
    QVERIFY(shownInWindow(editor->resetButton()) && editor->resetButton()->isEnabled());
    QCOMPARE(editor->resetButton()->toolTip(), L10n::text(u"glimmet.palettes.reset.help"));
    QVERIFY(!shownInWindow(editor->asShippedNote()) && !shownInWindow(editor->deleteButton()));
    // The editor sits right under its row.
    const QList<PaletteRow*> rows = list->rows();
    // Polled, since the positions are only right after the list has been laid out with the editor
    // in it. The editor must lie wholly between its row and the next.
    QTRY_VERIFY(editor->geometry().top() > rows[0]->geometry().bottom());
    QTRY_VERIFY(editor->geometry().bottom() < rows[1]->geometry().top());

    // Opening another palette's editor closes the first; Done on a shipped one sends nothing.
    editor = openEditor(popover, QStringLiteral("Spiral 2"));
    QVERIFY(editor && editor->pickerPalette().name == QStringLiteral("Spiral 2"));
    // An untouched palette has nothing to reset, and the note says so in place of an enabled
    // button.
    QVERIFY(!editor->resetButton()->isEnabled() && shownInWindow(editor->asShippedNote()));
    QCOMPARE(list->row(QStringLiteral("Spiral 1"))->editButton()->text(),
             L10n::text(u"glimmet.palettes.edit"));
    QTest::mouseClick(editor->doneButton(), Qt::LeftButton);
    // The name being edited is cleared at once, while the editor widget may take a little longer
    // to go, hence the polling on the next line.
    QVERIFY(!popover->editing());
    QTRY_VERIFY(!list->editor());

    // A custom palette: the name field, Delete; Edit again closes it.
    editor = openEditor(popover, QStringLiteral("Sunset"));
    QVERIFY(editor);
    QVERIFY(shownInWindow(editor->nameField()) && !shownInWindow(editor->fixedName()));
    QCOMPARE(editor->nameField()->text(), QStringLiteral("Sunset"));
    // Delete and Reset exclude each other: a custom palette has no shipped colours to go back to,
    // and a shipped one cannot be deleted.
    QVERIFY(shownInWindow(editor->deleteButton()) && !shownInWindow(editor->resetButton()));
    QCOMPARE(accessible(editor->wells()[2])->text(QAccessible::Name), isolated(QStringLiteral("Halo")));

    // Updated in place: typed text and focus stay through a push.
    editor->nameField()->setFocus();
    // Typed but not confirmed, so the node still knows the palette as Sunset and the push below
    // carries that name.
    editor->nameField()->setText(QStringLiteral("Sunrise"));
    GlimmetCatalogueState c = customised();
    (*spiralOf(c).settings.palettes)[3].colors.insert(QStringLiteral("edge"), RGB8{10, 0, 255});
    page.push(c);
    // #0A00FF is 10, 0, 255 with leading zeros kept. Once it shows, the push has reached the
    // editor, and the checks that follow mean something.
    QTRY_COMPARE(editor->hexTexts()[1]->text(), QStringLiteral("#0A00FF"));
    QCOMPARE(list->editor(), editor);
    QCOMPARE(editor->nameField()->text(), QStringLiteral("Sunrise"));
    QVERIFY(editor->nameField()->hasFocus());
    // The row's Done only closes: the unconfirmed "Sunrise" is dropped. The editor's own Done
    // button would have sent it.
    QTest::mouseClick(list->row(QStringLiteral("Sunset"))->editButton(), Qt::LeftButton);
    QVERIFY(!popover->editing());
    QTest::qWait(50);
    // Covers the whole test: opening, switching and closing editors must send no palette command.
    QVERIFY(page.sent(protocol::commands::editGlimmetPalette).isEmpty());
}

void TestCustomisePopover::editorNeverReadsPastTheColours()
{
    Page page(customised());
    QVERIFY(page.ok());
    // Takes a copy, which gives the editor a glimmet with three slots while the palette below has
    // just one colour.
    const PickerGlimmet glimmet = *page.model().picker().selected();
    bool closed = false;
    // Built directly, without the popover, since a palette this short is easier to hand over than
    // to get through the list. The callback stands in for the popover's closing.
    PaletteEditor editor(page.model(), glimmet, palette(QStringLiteral("Short"), {RGB8{1, 2, 3}}, false),
                         [&closed] { closed = true; });
    QCOMPARE(editor.wells().size(), 3);
    QCOMPARE(editor.hexTexts()[0]->text(), QStringLiteral("#010203"));
    // A slot without a colour shows white, and its well is still there; reading the list by slot
    // number would run past its end.
    QCOMPARE(editor.hexTexts()[1]->text(), QStringLiteral("#FFFFFF"));
    QCOMPARE(editor.hexTexts()[2]->text(), QStringLiteral("#FFFFFF"));
    QTest::mouseClick(editor.doneButton(), Qt::LeftButton);
    QVERIFY(closed);
}

void TestCustomisePopover::renameByReturn_data()
{
    // An empty `sent` means that no command may go out.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sent");
    QTest::newRow("the same name") << "Sunset"
                                   << "";
    // Compared after trimming, so blanks around the old name do not make a rename.
    QTest::newRow("the same name in blanks") << " \tSunset  "
                                             << "";
    // Trimmed to nothing: a palette cannot be left without a name, so this counts as no change.
    QTest::newRow("only spaces") << "   "
                                 << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("a new name in spaces") << " Dusk "
                                          << "Dusk";
}

void TestCustomisePopover::renameByReturn()
{
    QFETCH(QString, typed);
    QFETCH(QString, sent);
    Page page(customised());
    QVERIFY(page.ok());
    CustomisePopover* popover = page.open();
    PaletteEditor* editor = openEditor(popover, QStringLiteral("Sunset"));
    QVERIFY(editor);
    QLineEdit* field = editor->nameField();
    field->setFocus();
    // Replaces the whole text without key presses; only the Return that follows confirms it.
    field->setText(typed);
    QTest::keyClick(field, Qt::Key_Return);
    // The field keeps what was typed, and the editor stays open.
    QCOMPARE(field->text(), typed);
    QCOMPARE(popover->editing(), std::optional<QString>(QStringLiteral("Sunset")));
    // Done sends the same once more, and closes.
    QTest::mouseClick(editor->doneButton(), Qt::LeftButton);
    QVERIFY(!popover->editing());
    // Two for a new name, one from Return and one from Done. The peer pushes no renamed palette,
    // so the editor still sees a difference from Sunset the second time.
    const auto expected = sent.isEmpty() ? 0 : 2;
    QTRY_COMPARE(page.sent(protocol::commands::editGlimmetPalette).size(), expected);
    // An expected count of zero is met at once, so only this pause and the second check can catch
    // a command that should not have been sent.
    QTest::qWait(50);
    QCOMPARE(page.sent(protocol::commands::editGlimmetPalette).size(), expected);
    // Both commands must carry the old name and the trimmed new one, also when the second is sent
    // from the same open editor.
    for (const protocol::Request& r : page.sent(protocol::commands::editGlimmetPalette))
        QCOMPARE(argsOf(r), editArgs(PaletteEdit::rename(QStringLiteral("Sunset"), sent)));
}

void TestCustomisePopover::renameResetAndDeleteOnTheNode()
{
    Page page(customised(), Page::Node::simulated);
    QVERIFY(page.ok());
    CustomisePopover* popover = page.open();
    PaletteList* list = popover->paletteList();

    // Rename by Return: the row takes the new name; no editor is open under it.
    QVERIFY(openEditor(popover, QStringLiteral("Sunset")));
    QLineEdit* field = list->editor()->nameField();
    field->setText(QStringLiteral("  Dusk"));
    QTest::keyClick(field, Qt::Key_Return);
    // The palette keeps its place in the list, and the leading blanks are gone.
    QTRY_COMPARE(paletteNames(page.reported()), QStringLiteral("Spiral 1,Spiral 2,Spiral 3,Dusk"));
    QTRY_VERIFY(list->row(QStringLiteral("Dusk")) && !list->row(QStringLiteral("Sunset")));
    // The editor belonged to the old name. Once no palette is called Sunset it has nothing to
    // show, and it does not follow to the new name.
    QTRY_VERIFY(!list->editor());

    // Reset of an edited shipped palette: the editor stays, now as shipped.
    PaletteEditor* editor = openEditor(popover, QStringLiteral("Spiral 1"));
    QVERIFY(editor);
    QTest::mouseClick(editor->resetButton(), Qt::LeftButton);
    // The node's state comes first; the editor's checks below depend on it having arrived.
    QTRY_VERIFY(!page.reported().settings.palettes->first().edited);
    QTRY_VERIFY(!editor->resetButton()->isEnabled());
    // Reset keeps the name, so the same editor stays open and is only updated.
    QCOMPARE(list->editor(), editor);
    QVERIFY(shownInWindow(editor->asShippedNote()));
    QCOMPARE(editor->hexTexts()[0]->text(), QStringLiteral("#3C0000"));
    QVERIFY(!shownInWindow(list->row(QStringLiteral("Spiral 1"))->badge()));

    // Delete closes the editor before the palette goes.
    editor = openEditor(popover, QStringLiteral("Dusk"));
    QVERIFY(editor);
    QTest::mouseClick(editor->deleteButton(), Qt::LeftButton);
    // Closed with the click, before any answer, so the editor never has to show a palette that is
    // no longer there.
    QVERIFY(!popover->editing());
    // The row, in contrast, waits for the node: it goes only when the new state arrives, and would
    // stay if the node refused.
    QVERIFY(list->row(QStringLiteral("Dusk")));
    QTRY_VERIFY(!list->row(QStringLiteral("Dusk")));
    QCOMPARE(paletteNames(page.reported()), QStringLiteral("Spiral 1,Spiral 2,Spiral 3"));
    QVERIFY(!list->editor());
}

void TestCustomisePopover::refusedEditLeavesTheOldState()
{
    Page page(customised(), Page::Node::simulated);
    QVERIFY(page.ok());
    CustomisePopover* popover = page.open();
    PaletteList* list = popover->paletteList();
    QVERIFY(openEditor(popover, QStringLiteral("Sunset")));
    QLineEdit* field = list->editor()->nameField();
    // A name another palette has: the node refuses, nothing changes, the field keeps the text.
    field->setText(QStringLiteral("Spiral 2"));
    QTest::keyClick(field, Qt::Key_Return);
    // The refusal reaches the page as a failure in the model. Waiting for it ensures that the
    // unchanged state below is the result of the answer and not of asking too early.
    QTRY_VERIFY(page.model().failure());
    QCOMPARE(paletteNames(page.reported()), QStringLiteral("Spiral 1,Spiral 2,Spiral 3,Sunset"));
    QCOMPARE(list->rows().size(), 4);
    QVERIFY(list->editor());
    // The text stays so that the user can correct it instead of typing it again.
    QCOMPARE(field->text(), QStringLiteral("Spiral 2"));
    QCOMPARE(list->row(QStringLiteral("Sunset"))->editButton()->text(), L10n::text(u"glimmet.palettes.done"));
}

void TestCustomisePopover::colourDialogFollowsThePopover()
{
    Page page(customised(), Page::Node::simulated);
    QVERIFY(page.ok());
    CustomisePopover* popover = page.open();
    // One panel serves the whole process, so its target and visibility carry over from step to
    // step here. Its dialog exists only after a well has been opened.
    SlotColorPanel& panel = SlotColorPanel::shared();
    const auto openWell = [&](const QString& palette, int slot) {
        PaletteEditor* editor = popover->paletteList()->editor();
        // Edit toggles, so it is clicked only when another editor or none is open. Otherwise this
        // would close the very editor it needs.
        if (!editor || editor->pickerPalette().name != palette)
            editor = openEditor(popover, palette);
        QTest::mouseClick(editor->wells()[slot], Qt::LeftButton);
        // Bound and visible are checked together, because a dialog that shows without a target
        // would take picks for no palette.
        return panel.target().has_value() && panel.dialog() && panel.dialog()->isVisible();
    };

    // Edit/Done of any row closes it.
    QVERIFY(openWell(QStringLiteral("Sunset"), 0));
    // Clicking the other row's Edit closes Sunset's editor, and the dialog must go with it at
    // once, not after an answer.
    QTest::mouseClick(popover->paletteList()->row(QStringLiteral("Spiral 2"))->editButton(), Qt::LeftButton);
    QVERIFY(!panel.target() && !panel.dialog()->isVisible());

    // A rename by Return: the dialog lets go of the old name, and a pick of it reaches no palette.
    QVERIFY(openWell(QStringLiteral("Sunset"), 1));
    QLineEdit* field = popover->paletteList()->editor()->nameField();
    field->setText(QStringLiteral("Dusk"));
    QTest::keyClick(field, Qt::Key_Return);
    // Waits for the renamed row, as the old name disappears only with the node's new state.
    QTRY_VERIFY(popover->paletteList()->row(QStringLiteral("Dusk")));
    QVERIFY(!panel.target());

    // Closing the popover closes the dialog.
    QVERIFY(openWell(QStringLiteral("Dusk"), 2));
    // The target names the palette by its current name, so a pick made now would go to Dusk.
    QCOMPARE(panel.target()->palette, QStringLiteral("Dusk"));
    QTest::keyClick(page.view()->customiseWindow(), Qt::Key_Escape);
    // The window goes a little after the key press. The dialog is checked only then, when the
    // popover has let go of it.
    QTRY_VERIFY(!page.view()->customiseWindow());
    QVERIFY(!panel.target() && !panel.dialog()->isVisible());
}

void TestCustomisePopover::destroyedWhileEditAndCommitRun()
{
    Page page(customised());
    QVERIFY(page.ok());
    // Becomes null when the popover is destroyed, which is how the test sees that it is really
    // gone and not just hidden.
    QPointer<CustomisePopover> popover = page.open();
    page.holding = true;
    // The reply to Add would open an editor in the popover, so it is the answer most likely to
    // reach for a widget that no longer exists.
    QTest::mouseClick(popover->paletteList()->addButton(), Qt::LeftButton);
    QTest::mouseClick(popover->paletteList()->row(QStringLiteral("Spiral 2"))->rotationBox(), Qt::LeftButton);
    popover->setTab(CustomisePopover::Tab::style);
    StyleSlider* slider = popover->styleSliderList()->row(QStringLiteral("size"))->control();
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Right);
    QTest::mouseClick(popover->styleSliderList()->resetButton(), Qt::LeftButton);
    // At least one, not four: commands go out one after the other, so the later ones can still be
    // waiting for the first answer.
    QTRY_VERIFY(page.heldCount() >= 1);
    // Escape closes the popover while its commands wait for answers.
    QTest::keyClick(page.view()->customiseWindow(), Qt::Key_Escape);
    QTRY_VERIFY(!popover);
    // The commands still go out, one after the other, and their answers reach nobody gone.
    page.holding = false;
    // `holding` is cleared first. Answering lets the next command go out, and it would be held
    // again if the flag were still set.
    page.answerHeld();
    // Reset was clicked last, so its arrival means that the earlier commands have gone out as
    // well.
    QTRY_COMPARE(page.sent(protocol::commands::resetGlimmetStyle).size(), 1);
    QCOMPARE(page.sent(protocol::commands::setGlimmetStyle).size(), 1);
    QTest::qWait(50);
    page.holding = true;

    // Again, with the whole page going while the answers are out.
    popover = page.open();
    QVERIFY(popover);
    QTest::mouseClick(popover->paletteList()->addButton(), Qt::LeftButton);
    QTRY_VERIFY(page.heldCount() >= 1);
    // Destroys the page and its model with the command still open, where Escape took only the
    // popover. The store and the peer stay alive to receive the answer.
    page.tab.reset();
    // Not polled: the popover goes together with the page, before `reset` returns.
    QVERIFY(!popover);
    page.answerHeld();
    // Lets the late reply be delivered while the test is still running, so that a crash on it
    // counts against this test.
    QTest::qWait(50);
}

// A full widget application is needed here: the tests show real windows, send them mouse and key
// events and read their layout.
QTEST_MAIN(TestCustomisePopover)
#include "tst_customisepopover.moc"
