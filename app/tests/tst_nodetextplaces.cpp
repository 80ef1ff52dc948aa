// Every place that shows a name, caption, code or address from another computer, fed names
// that try to format themselves, reorder their neighbours or draw control characters: each
// reads as sent, isolated, and never as markup.

#include "AppTestRig.h"
#include "Arrangement/ArrangementCanvasView.h"
#include "Arrangement/ArrangementInspector.h"
#include "Arrangement/ArrangementTab.h"
#include "ArrangementPageRig.h"
#include "Glimmet/Customise/CustomisePopover.h"
#include "Glimmet/Customise/CustomiseTabSwitch.h"
#include "Glimmet/Customise/CustomiseWindow.h"
#include "Glimmet/Customise/PaletteEditor.h"
#include "Glimmet/Customise/PaletteList.h"
#include "Glimmet/Customise/PaletteRow.h"
#include "Glimmet/Customise/RadioMark.h"
#include "Glimmet/Customise/SlotColorButton.h"
#include "Glimmet/Customise/StyleSliderList.h"
#include "Glimmet/Customise/StyleSlider.h"
#include "Glimmet/Customise/StyleSliderRow.h"
#include "Glimmet/GlimmetCard.h"
#include "Glimmet/GlimmetFooter.h"
#include "Glimmet/GlimmetGrid.h"
#include "Glimmet/GlimmetNameRow.h"
#include "Glimmet/GlimmetPickerView.h"
#include "Glimmet/GlimmetTab.h"
#include "Glimmet/Notice.h"
#include "Glimmet/StarButton.h"
#include "GlimmetCatalogues.h"
#include "ui/Popover.h"
#include "Group/GroupTab.h"
#include "Group/MemberRow.h"
#include "GroupPageRig.h"
#include "L10n.h"
#include "NodeTextCases.h"
#include "RecordingPaintDevice.h"
#include "StatusCard/StatusCard.h"
#include "kit/Glimmets/GlimmetPickerModel.h"
#include "kit/Link/NodeStore.h"
#include "ui/ElidedLabel.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

using namespace apptest;

namespace {

// A caption as drawn reads as the name: isolated, whole or cut short with an ellipsis. The runs
// of a right-to-left name come in the order they are drawn, so only its letters are compared.
bool drawnAsName(QString drawn, const QString& visible)
{
    // U+2068 opens a first-strong isolate. A text without it in front fails at once, because its
    // direction could then spill into whatever is drawn beside it.
    if (!drawn.startsWith(QChar(0x2068)))
        return false;
    // The isolate marks are taken out so that the letters alone are compared. A closing U+2069 may
    // be absent when the text was cut short, and removing nothing is harmless.
    drawn.remove(QChar(0x2068));
    drawn.remove(QChar(0x2069));
    // Looking for the name inside the text, not for equality, lets a caption carry other words
    // around it.
    if (drawn.contains(visible))
        return true;
    // U+2026 is the ellipsis. With it dropped, the rest must begin the name: "Attic T…" becomes
    // "Attic T", which starts "Attic Tower".
    if (drawn.endsWith(QChar(0x2026)) && visible.startsWith(drawn.chopped(1)))
        return true;
    // Sorting both sides makes the comparison blind to order, so runs drawn as "cab" still match
    // "abc". The drawn text is first cut to the length of the name, which leaves out what follows
    // it.
    QString letters = drawn.left(visible.size());
    QString expected = visible;
    std::sort(letters.begin(), letters.end());
    std::sort(expected.begin(), expected.end());
    return letters == expected;
}

// With Qt::AutoText a label decides by its content, so the same widget may be plain for one name
// and rich for another. Qt::mightBeRichText is asked about the current text for that reason, and
// the answer holds only until the text changes.
bool rendersRich(const QLabel* label)
{
    return label->textFormat() == Qt::RichText
           || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
}

// The label and, when it has one, its tooltip read as `visible`.
QString labelMisreading(const QLabel* label, const QString& visible)
{
    // A missing label comes back as a message, so callers can pass the result of named() straight
    // in without checking for null.
    if (!label)
        return QStringLiteral("a label is missing");
    // An ElidedLabel is judged by fullText(), so the room its width leaves does not decide the
    // result.
    const auto* elided = qobject_cast<const ui::ElidedLabel*>(label);
    const QString text = elided ? elided->fullText() : label->text();
    const QString tip = label->toolTip();
    // A label that misreads is excused only if it is plain, has a tooltip and passes
    // drawnAsName(); the tooltip must then hold the whole name. A label that reads well still has
    // its tooltip checked, unless that repeats the text or is empty.
    QString wrong = misreading(text, rendersRich(label), visible);
    // A label cut short by hand has the whole name in its tooltip.
    if (!wrong.isEmpty() && !rendersRich(label) && !tip.isEmpty() && drawnAsName(text, visible))
        wrong = misreading(renderedToolTip(tip), false, visible);
    else if (wrong.isEmpty() && !tip.isEmpty() && tip != text)
        wrong = misreading(renderedToolTip(tip), false, visible);
    // Empty means the label passed. Otherwise the object name goes in front, so that one line of a
    // joined failure message points to its widget.
    return wrong.isEmpty() ? QString() : label->objectName() + QStringLiteral(": ") + wrong;
}

// Unlike labelMisreading(), this does not skip an empty tooltip: the widget is expected to have
// one that reads as the name. The widget must not be null.
QString tipMisreading(const QWidget* widget, const QString& visible)
{
    const QString wrong = misreading(renderedToolTip(widget->toolTip()), false, visible);
    return wrong.isEmpty() ? QString() : widget->objectName() + QStringLiteral(" tooltip: ") + wrong;
}

// Searches the whole tree below the parent, matching both type and object name, and gives null
// when nothing fits.
template <typename T>
T* named(const QObject* parent, const char* name)
{
    return parent->findChild<T*>(QString::fromLatin1(name));
}

// Puts the one name into every text of the group page's data: members, a nearby computer, a join
// request and a network interface with its address. The ids stay fixed, so the entries remain
// distinct although they read alike.
kit::NodeSlices groupSlices(const QString& name)
{
    kit::NodeSlices s;
    kit::MemberStatus self;
    self.id = kit::NodeID{QStringLiteral("self")};
    self.name = name;
    self.detail = name;
    self.online = self.inputAvailable = self.isThisMac = true;
    self.model = name;
    // Copied once the fields are filled, so the other member has the same name, detail, model and
    // online state. Only its id and isThisMac differ, which makes it the member that can be
    // removed.
    kit::MemberStatus other = self;
    other.id = kit::NodeID{QStringLiteral("other")};
    other.isThisMac = false;
    s.members = QList<kit::MemberStatus>{self, other};
    s.discovered = QList<kit::DiscoveredNode>{{kit::NodeID{QStringLiteral("near")}, name, 0, true}};
    s.requests =
        QList<kit::JoinRequestStatus>{{1, QStringLiteral("near"), name, name, QStringLiteral("ABCDEF")}};
    s.networkAccess = kit::NetworkAccessStatus{{{QStringLiteral("eth0"), name, {name}}}};
    // The slice needs a value before its ready field can be set through the arrow.
    s.configurator = kit::ConfiguratorStatus{};
    s.configurator->ready = true;
    return s;
}

// One glimmet named `name`, whose first palette, slider and colour slot are named so too,
// with a newer built-in and a skipped glimmet of that name.
kit::GlimmetCatalogueState catalogueNamed(const QString& name)
{
    kit::CatalogueGlimmet glimmet = kit::testing::testGlimmet(QStringLiteral("named"), name);
    // Only the first palette, slider and colour slot are renamed, so the test glimmet must have at
    // least one of each, and the page test has to look at those first entries.
    glimmet.declaration.palettes[0].name = name;
    glimmet.declaration.sliders[0].label = name;
    glimmet.declaration.colorSlots[0].label = name;
    kit::GlimmetCatalogueState c = kit::testing::readyCatalogue({glimmet});
    c.newerBuiltins = {kit::NewerBuiltin{QStringLiteral("newer"), name, name, std::nullopt}};
    c.skipped = {kit::SkippedGlimmet{QStringLiteral("skipped"), name, name}};
    return c;
}

QString accessibleNameMisreading(QObject* object, const QString& visible)
{
    // An object may have no accessibility interface. Its name is then taken as empty and handed to
    // misreading() like any other.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(object);
    const QString wrong = misreading(a ? a->text(QAccessible::Name) : QString(), false, visible);
    return wrong.isEmpty() ? QString() : object->objectName() + QStringLiteral(" accessible name: ") + wrong;
}

// Checks only the text, not the tooltip; a missing widget is reported as a message, as in
// labelMisreading().
QString elidedMisreading(const ui::ElidedLabel* text, const QString& visible)
{
    if (!text)
        return QStringLiteral("a text is missing");
    const QString wrong = misreading(text->text(), false, visible);
    return wrong.isEmpty() ? QString() : text->objectName() + QStringLiteral(": ") + wrong;
}

// Starts from the stock page arrangement and changes only names and labels. Screen ids are left
// alone, so a test can still select a screen by its known id.
kit::ArrangementState arrangementNamed(const QString& name)
{
    kit::ArrangementState state = pageArrangement();
    for (kit::ArrangementMember& m : state.members)
        m.name = name;
    for (kit::ArrangedScreen& s : state.screens)
        s.label = kit::ScreenLabel::named(name);
    return state;
}

}  // namespace

// The four page tests share one pattern: names() supplies the rows, the sent text goes into the
// page's data, and each place is read back against the visible text. Most results gather in a list
// of messages, so one run reports several bad places, where a failing QVERIFY would end the row at
// the first.
class NodeTextPlacesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once before the other tests. The strings must be installed by then, since
    // groupPage() finds the remove button by its localised text.
    void initTestCase() { L10n::install(*QCoreApplication::instance()); }

    void groupPage_data() { names(); }
    void groupPage()
    {
        QFETCH(QString, sent);
        QFETCH(QString, visible);
        AppRig rig;
        // Link and slices are set directly on the store before the page is built, so the page
        // starts out connected and filled.
        rig.store->bindableLink().setValue(kit::NodeLink::connected);
        rig.store->bindableSlices().setValue(groupSlices(sent));
        QWidget window;
        // The window owns the page. Being declared after the rig, it is destroyed first, and the
        // page goes before the environment it was given.
        auto* page = new GroupTab(rig.env, &window);
        window.resize(560, 900);
        page->resize(window.size());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QStringList wrong;
        // A missing place is reported here by its own name, which the general message of
        // labelMisreading() would not tell.
        for (const char* place :
             {"requestTitle", "requestCaption", "thisMacName", "thisMacSubtitle", "networkName", "address"})
            wrong << (named<QLabel>(page, place)
                          ? labelMisreading(named<QLabel>(page, place), visible)
                          : QString::fromLatin1(place) + QStringLiteral(" is missing"));
        // The loop above lets a subtitle without a tooltip pass; this line requires the tooltip.
        wrong << tipMisreading(named<QLabel>(page, "thisMacSubtitle"), visible);
        // Checks that passed have added empty strings. They must go before the list is tested for
        // emptiness.
        wrong.removeAll(QString());
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));

        // The member row paints its texts: its name and subtitle as drawn, and its subtitle's
        // tooltip as shown.
        auto* row = named<MemberRow>(page, "memberRow");
        QVERIFY(row);
        // The recording device keeps the texts that are painted, which lets the test read a row
        // that has no labels of its own for them.
        RecordingPaintDevice device(row->size());
        static_cast<QWidget*>(row)->render(&device);
        QStringList drawn;
        for (const auto& t : device.texts)
            drawn << t.text;
        // At least two, for the name and the subtitle: groupSlices() gives the member the same
        // text for both.
        QVERIFY2(std::count_if(drawn.cbegin(), drawn.cend(),
                               [&](const QString& t) { return drawnAsName(t, visible); })
                     >= 2,
                 qPrintable(drawn.join(QLatin1Char('|'))));
        // Covers the texts that did not match the name as well: none may carry a right-to-left
        // override (U+202E) or a null character.
        for (const QString& t : std::as_const(drawn))
            QVERIFY2(!t.contains(QChar(0x202E)) && !t.contains(QChar(0)), qPrintable(t));
        // The second text is the subtitle (it may read like the name).
        const QRect shownAt = AccessibleRow(row).interface->child(1)->rect();
        // Accessibility rectangles are in screen coordinates, so the corner is mapped back into
        // the row. The help event below needs the point in both systems.
        const QRect subtitle(row->mapFromGlobal(shownAt.topLeft()), shownAt.size());
        QVERIFY(!subtitle.isEmpty());
        QHelpEvent help(QEvent::ToolTip, subtitle.center(), row->mapToGlobal(subtitle.center()));
        QCoreApplication::sendEvent(row, &help);
        QTRY_VERIFY(QToolTip::isVisible());
        const QString tip = misreading(renderedToolTip(QToolTip::text()), false, visible);
        QVERIFY2(tip.isEmpty(), qPrintable(QStringLiteral("member subtitle tooltip: ") + tip));
        // The tooltip is shared by the whole application. If it were still up when the next row of
        // data runs, the wait for a visible tooltip would be met by the old one.
        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());

        // Removing the member asks with its name.
        AccessibleRow(row).click(L10n::text(u"group.members.remove"));
        QTRY_VERIFY(page->confirmation());
        QMessageBox* alert = page->confirmation();
        // Stricter than rendersRich(): any format but plain text counts as rich here, including
        // AutoText with a harmless name.
        const QString asked = misreading(alert->text(), alert->textFormat() != Qt::PlainText, visible);
        QVERIFY2(asked.isEmpty(), qPrintable(asked));
        alert->close();

        // Alone, the nearby computers show.
        kit::NodeSlices alone = groupSlices(sent);
        // Takes away the second member and leaves this computer alone in the group, the state in
        // which the nearby list appears.
        alone.members->removeLast();
        rig.store->bindableSlices().setValue(alone);
        QTRY_VERIFY(named<QLabel>(page, "nearbyName"));
        const QString nearby = labelMisreading(named<QLabel>(page, "nearbyName"), visible);
        QVERIFY2(nearby.isEmpty(), qPrintable(nearby));
    }

    void statusCard_data() { names(); }
    void statusCard()
    {
        QFETCH(QString, sent);
        QFETCH(QString, visible);
        AppRig rig;
        rig.store->bindableLink().setValue(kit::NodeLink::connected);
        kit::StatusOverview o;
        o.chip = kit::StatusChip::sharing(2, 3, false);
        o.running = true;
        o.thisMacName = sent;
        o.inputSource = kit::StatusDevice{sent, kit::DeviceKind::laptop};
        // This device has no name, so its row is not expected to show the sent text in its label,
        // only in its tooltip.
        o.focusNode = kit::StatusDevice{std::nullopt, kit::DeviceKind::desktop};
        o.warnings = {kit::StatusWarning::couldNotStart(sent)};
        rig.store->bindableOverview().setValue(o);
        StatusCard card(rig.env);
        card.resize(220, 400);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));

        QStringList wrong;
        const auto names = card.findChildren<QLabel*>(QStringLiteral("deviceRowName"));
        QCOMPARE(names.size(), 2);
        // The tooltip sits on the row around the label, hence the parent widget. Both rows must
        // have it.
        for (const QLabel* name : names)
            wrong << tipMisreading(name->parentWidget(), visible);
        // The first row is taken to be the input source, the device that was given the sent name.
        wrong << labelMisreading(names.first(), visible);
        wrong << labelMisreading(named<QLabel>(&card, "warningText"), visible);
        wrong << tipMisreading(named<QWidget>(&card, "warningRow"), visible);
        wrong.removeAll(QString());
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    }

    void arrangementPage_data() { names(); }
    void arrangementPage()
    {
        QFETCH(QString, sent);
        QFETCH(QString, visible);
        ArrangementPageRig rig(arrangementNamed(sent));
        ArrangementTab tab(rig.env);
        tab.resize(900, 600);
        tab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tab));

        // The captions on the canvas, as drawn.
        RecordingPaintDevice device(tab.canvas()->size());
        tab.canvas()->render(&device);
        QStringList drawn;
        for (const auto& t : device.texts)
            drawn << t.text;
        QVERIFY(!drawn.isEmpty());
        // One matching caption is enough here, while the loop below holds every drawn text to the
        // ban on overrides and null characters.
        const bool shownNamed = std::any_of(drawn.cbegin(), drawn.cend(),
                                            [&](const QString& t) { return drawnAsName(t, visible); });
        QVERIFY2(shownNamed, qPrintable(drawn.join(QLatin1Char('|'))));
        for (const QString& t : std::as_const(drawn))
            QVERIFY2(!t.contains(QChar(0x202E)) && !t.contains(QChar(0)), qPrintable(t));

        // The inspector and the Forget alert of a disconnected screen.
        tab.canvas()->selectScreen(kit::ScreenID{QStringLiteral("old")});
        auto* inspector = named<ArrangementInspector>(&tab, "arrangementInspector");
        QStringList wrong;
        wrong << labelMisreading(named<QLabel>(inspector, "inspectorTitle"), visible);
        wrong << labelMisreading(named<QLabel>(inspector, "inspectorTitleDetail"), visible);
        wrong.removeAll(QString());
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
        // The alert is fetched right after the click, with no wait. It has to be opened without
        // blocking, or the click would not return until it was closed.
        QTest::mouseClick(named<QPushButton>(&tab, "forgetScreen"), Qt::LeftButton);
        QMessageBox* box = tab.forgetConfirmation();
        QVERIFY(box);
        const QString asked = misreading(box->text(), box->textFormat() != Qt::PlainText, visible);
        QVERIFY2(asked.isEmpty(), qPrintable(asked));
    }

    void glimmetPage_data() { names(); }
    void glimmetPage()
    {
        QFETCH(QString, sent);
        QFETCH(QString, visible);
        AppRig rig;
        rig.store->bindableLink().setValue(kit::NodeLink::connected);
        kit::NodeSlices slices;
        slices.catalogue = catalogueNamed(sent);
        rig.store->bindableSlices().setValue(slices);
        GlimmetTab tab(rig.env);
        tab.resize(760, 620);
        tab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
        QTRY_VERIFY(tab.pickerView() && tab.pickerView()->grid());
        GlimmetPickerView* view = tab.pickerView();
        // The view and this row are used until the end of the test, even after the catalogue
        // changes, so the page must update them in place and not build new ones.
        GlimmetNameRow* row = view->nameRow();

        QStringList wrong;
        wrong << elidedMisreading(named<ui::ElidedLabel>(row, "glimmetName"), visible);
        wrong << accessibleNameMisreading(named<ui::ElidedLabel>(row, "glimmetName"), visible);
        wrong << elidedMisreading(named<ui::ElidedLabel>(row, "paletteCaption"), visible);
        wrong << accessibleNameMisreading(row->findChild<StarButton*>(), visible);

        // The card: its name as drawn and as read out, and its star.
        GlimmetCard* card = view->grid()->card(QStringLiteral("named"));
        QVERIFY(card);
        wrong << misreading(card->accessibilityText(), false, visible);
        wrong << accessibleNameMisreading(card->starButton(), visible);
        RecordingPaintDevice device(card->size());
        card->render(&device);
        QStringList drawn;
        for (const auto& t : device.texts)
            drawn << t.text;
        QVERIFY2(std::any_of(drawn.cbegin(), drawn.cend(),
                             [&](const QString& t) { return drawnAsName(t, visible); }),
                 qPrintable(drawn.join(QLatin1Char('|'))));

        // The notices: a newer built-in and a skipped glimmet, each naming it (and its versions
        // and reason) in its own isolate.
        const auto openNotices = [view] {
            // The button is clicked only when the popover is not showing, so the helper can be
            // called again later without disturbing an open one.
            const ui::Popover* open = view->footer()->noticesPopover();
            if (!open || !open->isVisible())
                QTest::mouseClick(named<QWidget>(view->footer(), "noticesButton"), Qt::LeftButton);
            return view->footer()->noticesPopover() && view->footer()->noticesPopover()->isVisible();
        };
        QVERIFY(openNotices());
        const QList<Notice*> notices = view->footer()->noticesPopover()->findChildren<Notice*>();
        // One for the newer built-in and one for the skipped glimmet.
        QCOMPARE(notices.size(), 2);
        for (const Notice* notice : notices) {
            wrong << misreading(notice->text(), false, visible);
            wrong << accessibleNameMisreading(const_cast<Notice*>(notice), visible);
        }
        QTest::keyClick(view->footer()->noticesPopover(), Qt::Key_Escape);

        // The customise popover: its title, the palette's row and editor, the slider and the slot.
        QTest::mouseClick(row->customiseButton(), Qt::LeftButton);
        QTRY_VERIFY(view->customiseWindow());
        auto* popover = qobject_cast<CustomisePopover*>(view->customiseWindow()->content());
        QVERIFY(popover);
        wrong << elidedMisreading(popover->title(), visible);
        wrong << accessibleNameMisreading(popover->tabSwitch(), visible);
        // The row is looked up by the palette's name as the catalogue holds it, so the key is the
        // sent text and not the visible one.
        PaletteRow* paletteRow = popover->paletteList()->row(sent);
        QVERIFY(paletteRow);
        wrong << elidedMisreading(paletteRow->nameText(), visible);
        wrong << accessibleNameMisreading(paletteRow, visible);
        wrong << accessibleNameMisreading(paletteRow->rotationBox(), visible);
        wrong << accessibleNameMisreading(paletteRow->useMark(), visible);
        wrong << misreading(paletteRow->editButton()->accessibleDescription(), false, visible);
        QTest::mouseClick(paletteRow->editButton(), Qt::LeftButton);
        QTRY_VERIFY(popover->paletteList()->editor());
        PaletteEditor* editor = popover->paletteList()->editor();
        // Read as rich text, unlike the other names here: markup in the name must have been
        // escaped for it to come out as the visible text.
        wrong << misreading(editor->fixedName()->text(), true, visible);
        wrong << accessibleNameMisreading(editor->fixedName(), visible);
        // The first well belongs to the first colour slot, the one catalogueNamed() renames.
        wrong << accessibleNameMisreading(editor->wells().first(), visible);
        wrong << labelMisreading(named<QLabel>(editor, "slotLabel_core"), visible);
        popover->setTab(CustomisePopover::Tab::style);
        StyleSliderRow* slider = popover->styleSliderList()->row(QStringLiteral("size"));
        QVERIFY(slider);
        wrong << labelMisreading(named<QLabel>(slider, "styleLabel"), visible);
        wrong << accessibleNameMisreading(slider->control(), visible);
        view->customiseWindow()->close();

        // Chosen but not on this computer: the name row shows its id, and a notice says so.
        kit::NodeSlices missing = slices;
        // The only glimmet in the catalogue has the id "named", so choosing the sent text as an id
        // selects nothing.
        missing.catalogue->chosenID = sent;
        rig.store->bindableSlices().setValue(missing);
        // The wait matters because the glimmet's name and the missing id are the same text. Read
        // too early, the name row would pass while still showing the old selection.
        QTRY_VERIFY(!tab.model()->picker().selected());
        wrong << elidedMisreading(named<ui::ElidedLabel>(row, "glimmetName"), visible);
        QVERIFY(openNotices());
        // The two earlier notices and the one for the missing choice, which is expected to come
        // first.
        QTRY_COMPARE(view->footer()->noticesPopover()->findChildren<Notice*>().size(), 3);
        wrong << misreading(view->footer()->noticesPopover()->findChildren<Notice*>().first()->text(), false,
                            visible);
        wrong.removeAll(QString());
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    }

private:
    // The column names must match the QFETCH calls in the tests. As a plain private method it is
    // not run as a test itself, and a name added to hostileNames() reaches all four pages.
    void names()
    {
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("visible");
        for (const HostileName& name : hostileNames())
            QTest::newRow(name.tag) << name.sent << name.visible;
    }
};

QTEST_MAIN(NodeTextPlacesTest)
#include "tst_nodetextplaces.moc"
