// Every place that shows a name, caption, code or address from another computer, fed names
// that try to format themselves, reorder their neighbours or draw control characters: each
// reads as sent, isolated, and never as markup.

#include "AppTestRig.h"
#include "Arrangement/ArrangementCanvasView.h"
#include "Arrangement/ArrangementInspector.h"
#include "Arrangement/ArrangementTab.h"
#include "ArrangementPageRig.h"
#include "Group/GroupTab.h"
#include "Group/MemberRow.h"
#include "GroupPageRig.h"
#include "L10n.h"
#include "NodeTextCases.h"
#include "RecordingPaintDevice.h"
#include "StatusCard/StatusCard.h"
#include "kit/Link/NodeStore.h"
#include "ui/ElidedLabel.h"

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
    if (!drawn.startsWith(QChar(0x2068)))
        return false;
    drawn.remove(QChar(0x2068));
    drawn.remove(QChar(0x2069));
    if (drawn.contains(visible))
        return true;
    if (drawn.endsWith(QChar(0x2026)) && visible.startsWith(drawn.chopped(1)))
        return true;
    QString letters = drawn.left(visible.size());
    QString expected = visible;
    std::sort(letters.begin(), letters.end());
    std::sort(expected.begin(), expected.end());
    return letters == expected;
}

bool rendersRich(const QLabel* label)
{
    return label->textFormat() == Qt::RichText
           || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
}

// The label and, when it has one, its tooltip read as `visible`.
QString labelMisreading(const QLabel* label, const QString& visible)
{
    if (!label)
        return QStringLiteral("a label is missing");
    const auto* elided = qobject_cast<const ui::ElidedLabel*>(label);
    const QString text = elided ? elided->fullText() : label->text();
    const QString tip = label->toolTip();
    QString wrong = misreading(text, rendersRich(label), visible);
    // A label cut short by hand has the whole name in its tooltip.
    if (!wrong.isEmpty() && !rendersRich(label) && !tip.isEmpty() && drawnAsName(text, visible))
        wrong = misreading(renderedToolTip(tip), false, visible);
    else if (wrong.isEmpty() && !tip.isEmpty() && tip != text)
        wrong = misreading(renderedToolTip(tip), false, visible);
    return wrong.isEmpty() ? QString() : label->objectName() + QStringLiteral(": ") + wrong;
}

QString tipMisreading(const QWidget* widget, const QString& visible)
{
    const QString wrong = misreading(renderedToolTip(widget->toolTip()), false, visible);
    return wrong.isEmpty() ? QString() : widget->objectName() + QStringLiteral(" tooltip: ") + wrong;
}

template <typename T>
T* named(const QObject* parent, const char* name)
{
    return parent->findChild<T*>(QString::fromLatin1(name));
}

kit::NodeSlices groupSlices(const QString& name)
{
    kit::NodeSlices s;
    kit::MemberStatus self;
    self.id = kit::NodeID{QStringLiteral("self")};
    self.name = name;
    self.detail = name;
    self.online = self.inputAvailable = self.isThisMac = true;
    self.model = name;
    kit::MemberStatus other = self;
    other.id = kit::NodeID{QStringLiteral("other")};
    other.isThisMac = false;
    s.members = QList<kit::MemberStatus>{self, other};
    s.discovered = QList<kit::DiscoveredNode>{{kit::NodeID{QStringLiteral("near")}, name, 0, true}};
    s.requests =
        QList<kit::JoinRequestStatus>{{1, QStringLiteral("near"), name, name, QStringLiteral("ABCDEF")}};
    s.networkAccess = kit::NetworkAccessStatus{{{QStringLiteral("eth0"), name, {name}}}};
    s.configurator = kit::ConfiguratorStatus{};
    s.configurator->ready = true;
    return s;
}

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

class NodeTextPlacesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { L10n::install(*QCoreApplication::instance()); }

    void groupPage_data() { names(); }
    void groupPage()
    {
        QFETCH(QString, sent);
        QFETCH(QString, visible);
        AppRig rig;
        rig.store->bindableLink().setValue(kit::NodeLink::connected);
        rig.store->bindableSlices().setValue(groupSlices(sent));
        QWidget window;
        auto* page = new GroupTab(rig.env, &window);
        window.resize(560, 900);
        page->resize(window.size());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QStringList wrong;
        for (const char* place :
             {"requestTitle", "requestCaption", "thisMacName", "thisMacSubtitle", "networkName", "address"})
            wrong << (named<QLabel>(page, place)
                          ? labelMisreading(named<QLabel>(page, place), visible)
                          : QString::fromLatin1(place) + QStringLiteral(" is missing"));
        wrong << tipMisreading(named<QLabel>(page, "thisMacSubtitle"), visible);
        wrong.removeAll(QString());
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));

        // The member row paints its texts: its name and subtitle as drawn, and its subtitle's
        // tooltip as shown.
        auto* row = named<MemberRow>(page, "memberRow");
        QVERIFY(row);
        RecordingPaintDevice device(row->size());
        static_cast<QWidget*>(row)->render(&device);
        QStringList drawn;
        for (const auto& t : device.texts)
            drawn << t.text;
        QVERIFY2(std::count_if(drawn.cbegin(), drawn.cend(),
                               [&](const QString& t) { return drawnAsName(t, visible); })
                     >= 2,
                 qPrintable(drawn.join(QLatin1Char('|'))));
        for (const QString& t : std::as_const(drawn))
            QVERIFY2(!t.contains(QChar(0x202E)) && !t.contains(QChar(0)), qPrintable(t));
        // The second text is the subtitle (it may read like the name).
        const QRect shownAt = AccessibleRow(row).interface->child(1)->rect();
        const QRect subtitle(row->mapFromGlobal(shownAt.topLeft()), shownAt.size());
        QVERIFY(!subtitle.isEmpty());
        QHelpEvent help(QEvent::ToolTip, subtitle.center(), row->mapToGlobal(subtitle.center()));
        QCoreApplication::sendEvent(row, &help);
        QTRY_VERIFY(QToolTip::isVisible());
        const QString tip = misreading(renderedToolTip(QToolTip::text()), false, visible);
        QVERIFY2(tip.isEmpty(), qPrintable(QStringLiteral("member subtitle tooltip: ") + tip));
        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());

        // Removing the member asks with its name.
        AccessibleRow(row).click(L10n::text(u"group.members.remove"));
        QTRY_VERIFY(page->confirmation());
        QMessageBox* alert = page->confirmation();
        const QString asked = misreading(alert->text(), alert->textFormat() != Qt::PlainText, visible);
        QVERIFY2(asked.isEmpty(), qPrintable(asked));
        alert->close();

        // Alone, the nearby computers show.
        kit::NodeSlices alone = groupSlices(sent);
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
        for (const QLabel* name : names)
            wrong << tipMisreading(name->parentWidget(), visible);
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
        QTest::mouseClick(named<QPushButton>(&tab, "forgetScreen"), Qt::LeftButton);
        QMessageBox* box = tab.forgetConfirmation();
        QVERIFY(box);
        const QString asked = misreading(box->text(), box->textFormat() != Qt::PlainText, visible);
        QVERIFY2(asked.isEmpty(), qPrintable(asked));
    }

private:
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
