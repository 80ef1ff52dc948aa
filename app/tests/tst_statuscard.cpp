#include "AppEnvironment.h"
#include "L10n.h"
#include "NodeSimProcess.h"
#include "ScopedEnvironment.h"
#include "SessionLockViews.h"
#include "StatusCard.h"
#include "StatusChipPresentation.h"
#include "StatusColors.h"
#include "kit/AdministratorApproval.h"
#include "kit/ApplicationsMover.h"
#include "kit/NodeEndpoint.h"
#include "kit/NodeStore.h"
#include "kit/OnboardingModel.h"
#include "kit/ServiceRegistration.h"
#include "kit/SessionLock.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QTest>
#include <functional>

using namespace kit;

Q_DECLARE_METATYPE(kit::StatusOverview)

namespace {

// --- A small rig: the real models, optionally against a simulated node -------------------------

class ApproveAll : public AdministratorApproval {
public:
    ApprovalOutcome requestApproval() override { return {ApprovalOutcome::Kind::approved, {}}; }
};

class RunningService : public ServiceRegistration {
public:
    void registerService() override {}
    void unregisterService() override {}
    ServiceState status() override { return ServiceState::running; }
    void openLoginItems() override {}
};

class NoMove : public ApplicationsMover {
public:
    QString move(const QString& path) override { return path; }
};

QByteArray scenario(const std::function<void(QJsonObject& overview, QJsonObject& root)>& edit)
{
    QFile demo(QStringLiteral(TREVALO_SCENARIOS_DIR "/demo.json"));
    if (!demo.open(QIODevice::ReadOnly))
        qFatal("demo scenario missing");
    QJsonObject root = QJsonDocument::fromJson(demo.readAll()).object();
    QJsonObject state = root.value(QStringLiteral("state")).toObject();
    QJsonObject overview = state.value(QStringLiteral("overview")).toObject();
    edit(overview, root);
    state.insert(QStringLiteral("overview"), overview);
    root.insert(QStringLiteral("state"), state);
    return QJsonDocument(root).toJson();
}

struct Rig {
    QTemporaryDir dir;
    std::unique_ptr<NodeSimProcess> sim;
    std::unique_ptr<ScopedEnvironment> socket;
    std::unique_ptr<NodeStore> store;
    std::unique_ptr<SessionLock> lock;
    std::unique_ptr<OnboardingModel> onboarding;
    AppEnvironment env;
    int accessibilityOpened = 0;

    Rig()
    {
        // Without a simulated node the store stays idle; tests set its values themselves.
        socket = std::make_unique<ScopedEnvironment>(NodeEndpoint::environmentVariable.toUtf8(),
                                                     dir.filePath(QStringLiteral("none.sock")).toUtf8());
        makeModels();
    }

    explicit Rig(const QByteArray& scenarioJson)
    {
        const QString path = dir.filePath(QStringLiteral("scenario.json"));
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(scenarioJson);
        f.close();
        sim = std::make_unique<NodeSimProcess>(path);
    }

    bool start()
    {
        if (!sim->start())
            return false;
        socket.reset();  // restore first, then point the store at the simulated node
        socket = std::make_unique<ScopedEnvironment>(NodeEndpoint::environmentVariable.toUtf8(), sim->socketPath().toUtf8());
        makeModels();
        store->start();
        return QTest::qWaitFor([this] { return store->link() == NodeLink::connected; }, 15000);
    }

    void makeModels()
    {
        ReconnectPolicy quick;
        quick.initialDelay = std::chrono::milliseconds(50);
        quick.maxDelay = std::chrono::milliseconds(200);
        store = std::make_unique<NodeStore>(quick);
        lock = std::make_unique<SessionLock>(*store, std::make_shared<ApproveAll>());
        OnboardingSystem system;
        system.bundleURL = [] { return QUrl::fromLocalFile(QCoreApplication::applicationFilePath()); };
        system.registration = std::make_shared<RunningService>();
        system.mover = std::make_shared<NoMove>();
        system.openAccessibilitySettings = [this] { ++accessibilityOpened; };
        system.relaunch = [](const QUrl&) {};
        onboarding = std::make_unique<OnboardingModel>(*store, system, std::chrono::milliseconds(10000));
        env.store = store.get();
        env.lock = lock.get();
        env.onboarding = onboarding.get();
    }
};

StatusOverview sharingOverview()
{
    StatusOverview o;
    o.chip = StatusChip::sharing(2, 3, false);
    o.thisMacName = QStringLiteral("Studio Desk");
    o.thisMacKind = DeviceKind::desktop;
    o.online = 2;
    o.total = 3;
    o.running = true;
    return o;
}

template <typename T>
T* child(QWidget* parent, const char* name)
{
    return parent->findChild<T*>(QString::fromLatin1(name));
}

bool shown(QWidget* w)
{
    return w && w->isVisibleTo(w->window());
}

const QString demoPath = QStringLiteral(TREVALO_SCENARIOS_DIR "/demo.json");

}  // namespace

class StatusCardTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { L10n::install(*QCoreApplication::instance()); }

    void chipHiddenTakesNoSpace();
    void sections_data();
    void sections();
    void warningRows_data();
    void warningRows();
    void permissionLinkFixes();
    void backgroundFollowsAppearance_data();
    void backgroundFollowsAppearance();
    void iconButtonLook_data();
    void iconButtonLook();
    void iconButtonHovering();

    void pauseRoundTrip();
    void pauseFailureShowsText();
    void disabledWhileNotConnected();
    void cardDestroyedDuringPause();
};

void StatusCardTest::chipHiddenTakesNoSpace()
{
    Rig rig;
    QWidget host;
    auto* column = new QVBoxLayout(&host);
    auto* card = new StatusCard(rig.env, &host);
    column->addWidget(card);
    host.show();
    // A fresh store reports no status: the card, divider included, is not there.
    QVERIFY(card->isHidden());
    rig.store->bindableOverview().setValue(sharingOverview());
    QTRY_VERIFY(card->isVisible());
    QVERIFY(shown(child<QWidget>(card, "cardDivider")));
    StatusOverview hidden = sharingOverview();
    hidden.chip = StatusChip::of(StatusChip::Kind::hidden);
    rig.store->bindableOverview().setValue(hidden);
    QTRY_VERIFY(card->isHidden());
}

void StatusCardTest::sections_data()
{
    QTest::addColumn<StatusOverview>("overview");
    QTest::addColumn<QString>("statusText");
    QTest::addColumn<bool>("onlineShown");
    QTest::addColumn<bool>("pauseShown");
    QTest::addColumn<QString>("pauseSymbol");
    QTest::addColumn<QString>("note");

    const QString uncountedText = L10n::text(u"status.chip.sharingUncounted");
    StatusOverview o = sharingOverview();
    QTest::newRow("sharing: counts only in the bottom bar") << o << uncountedText << true << true
                                                            << QStringLiteral("pause.fill") << QString();
    o = sharingOverview();
    o.uncounted = true;
    o.chip = StatusChip::sharing(2, 3, true);
    QTest::newRow("uncounted: no online count") << o << uncountedText << false << true << QStringLiteral("pause.fill")
                                                << QString();
    o = sharingOverview();
    o.chip = StatusChip::of(StatusChip::Kind::unavailable);
    QTest::newRow("unavailable: no count although known, with a note")
        << o << L10n::text(u"status.chip.unavailable") << false << true << QStringLiteral("pause.fill")
        << L10n::text(u"status.card.unavailable");
    o = sharingOverview();
    o.chip = StatusChip::of(StatusChip::Kind::paused);
    o.running = false;
    QTest::newRow("paused: resume") << o << L10n::text(u"status.chip.paused") << true << true
                                    << QStringLiteral("play.fill") << QString();
    o = sharingOverview();
    o.running.reset();
    QTest::newRow("running unknown: no pause button") << o << uncountedText << true << false << QString() << QString();
    o = sharingOverview();
    o.chip = StatusChip::of(StatusChip::Kind::waitingForApproval);
    QTest::newRow("waiting for approval: note") << o << L10n::text(u"status.chip.waitingForApproval") << true << true
                                                << QStringLiteral("pause.fill")
                                                << L10n::text(u"status.card.waitingForApproval");
}

void StatusCardTest::sections()
{
    QFETCH(StatusOverview, overview);
    QFETCH(QString, statusText);
    QFETCH(bool, onlineShown);
    QFETCH(bool, pauseShown);
    QFETCH(QString, pauseSymbol);
    QFETCH(QString, note);

    Rig rig;
    rig.store->bindableOverview().setValue(overview);
    StatusCard card(rig.env);
    card.resize(190, card.sizeHint().height());
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));

    QCOMPARE(child<QLabel>(&card, "statusText")->text(), statusText);
    QCOMPARE(child<QLabel>(&card, "statusText")->palette().color(QPalette::WindowText),
             StatusChipPresentation::cardTextColor(overview.chip, &card));
    QCOMPARE(child<QWidget>(&card, "statusDot")->property("dotColor").value<QColor>(),
             StatusChipPresentation::dotColor(overview.chip, &card));

    auto* online = child<QWidget>(&card, "onlineCount");
    QCOMPARE(shown(online), onlineShown);
    if (onlineShown) {
        QCOMPARE(child<QLabel>(&card, "onlineText")->text(),
                 L10n::format(u"status.card.online", {overview.online, overview.total}));
        QCOMPARE(online->toolTip(), L10n::format(u"status.popover.devicesOnline.value", {overview.online, overview.total}));
    }

    auto* pause = child<CardIconButton>(&card, "pauseButton");
    QCOMPARE(shown(pause), pauseShown);
    if (pauseShown) {
        QCOMPARE(pause->symbol(), pauseSymbol);
        const QString label = *overview.running ? L10n::text(u"status.popover.pauseSharing")
                                                : L10n::text(u"status.popover.resume");
        QCOMPARE(pause->toolTip(), label);
        QCOMPARE(pause->accessibleName(), label);
        // The store is not connected here: nothing can be sent.
        QVERIFY(!pause->isEnabled());
    }
    // The lock button is always there.
    QVERIFY(shown(child<SessionLockButton>(&card, "cardLockButton")));

    auto* noteLabel = child<QLabel>(&card, "cardNote");
    QCOMPARE(shown(noteLabel), !note.isEmpty());
    if (!note.isEmpty())
        QCOMPARE(noteLabel->text(), note);
    QVERIFY(!shown(child<QLabel>(&card, "cardFailure")));
}

void StatusCardTest::warningRows_data()
{
    QTest::addColumn<StatusWarning>("warning");
    QTest::addColumn<bool>("errorColoured");
    const QString reason = QStringLiteral(
        "The input service could not open the keyboard device because another program holds it exclusively "
        "and refuses to let go of it, so nothing can be shared until that program ends or releases it.");
    QTest::newRow("could not start, long reason") << StatusWarning::couldNotStart(reason) << true;
    QTest::newRow("accessibility missing") << StatusWarning::of(StatusWarning::Kind::accessibilityMissing) << false;
    QTest::newRow("control only") << StatusWarning::of(StatusWarning::Kind::controlOnly) << false;
}

void StatusCardTest::warningRows()
{
    QFETCH(StatusWarning, warning);
    QFETCH(bool, errorColoured);
    Rig rig;
    StatusOverview o = sharingOverview();
    o.warnings = {warning, StatusWarning::of(StatusWarning::Kind::controlOnly)};
    rig.store->bindableOverview().setValue(o);
    StatusCard card(rig.env);
    card.resize(190, 400);
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));

    const QList<WarningRow*> rows = card.findChildren<WarningRow*>();
    QCOMPARE(rows.size(), 2);
    WarningRow* row = rows.first();
    QCOMPARE(row->warning(), warning);
    auto* text = row->findChild<QLabel*>(QStringLiteral("warningText"));
    QCOMPARE(text->text(), L10n::shortWarning(warning));
    QCOMPARE(row->toolTip(), L10n::warning(warning));
    QCOMPARE(row->accessibleName(), L10n::warning(warning));
    const AdaptiveColor& expected = errorColoured ? StatusColors::error() : StatusColors::warning();
    QCOMPARE(text->palette().color(QPalette::WindowText), expected.resolve(&card));
    // Never more than three lines, however long the reason.
    QVERIFY(text->height() <= text->fontMetrics().lineSpacing() * 3 + 1);
}

void StatusCardTest::permissionLinkFixes()
{
    Rig rig;
    StatusOverview o = sharingOverview();
    rig.store->bindableOverview().setValue(o);
    StatusCard card(rig.env);
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    auto* link = child<QAbstractButton>(&card, "permissionLink");
    QVERIFY(!shown(link));

    o.needsPermissions = true;
    rig.store->bindableOverview().setValue(o);
    QTRY_VERIFY(shown(link));
    QCOMPARE(link->text(), L10n::text(u"status.popover.fixPermissions"));
    QTest::mouseClick(link, Qt::LeftButton);
    // fixPermissions() reaches the system's permission hook.
    QTRY_COMPARE(rig.accessibilityOpened, 1);
}

void StatusCardTest::backgroundFollowsAppearance_data()
{
    QTest::addColumn<QColor>("window");
    QTest::addColumn<double>("opacity");
    QTest::newRow("light") << QColor(236, 236, 236) << 0.04;
    QTest::newRow("dark") << QColor(40, 40, 40) << 0.12;
}

void StatusCardTest::backgroundFollowsAppearance()
{
    QFETCH(QColor, window);
    QFETCH(double, opacity);
    Rig rig;
    StatusOverview o = sharingOverview();
    o.running.reset();
    rig.store->bindableOverview().setValue(o);
    QWidget host;
    QPalette pal = host.palette();
    pal.setColor(QPalette::Window, window);
    pal.setColor(QPalette::WindowText, window.lightness() < 128 ? Qt::white : Qt::black);
    host.setPalette(pal);
    host.setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* card = new StatusCard(rig.env, &host);
    layout->addWidget(card);
    host.resize(190, card->sizeHint().height());
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));

    const QImage image = host.grab().toImage();
    // A spot inside the card that no text covers: just above the bottom edge, middle of the width.
    const QPoint probe(card->width() / 2, card->geometry().bottom() - 1);
    const QColor got = image.pixelColor(probe * image.devicePixelRatio());
    const int expected = qRound(window.red() * (1.0 - opacity));
    QVERIFY2(qAbs(got.red() - expected) <= 2, qPrintable(QStringLiteral("red %1, expected %2").arg(got.red()).arg(expected)));
}

void StatusCardTest::iconButtonLook_data()
{
    QTest::addColumn<bool>("pressed");
    QTest::addColumn<bool>("hovering");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<double>("background");
    QTest::addColumn<bool>("primary");
    QTest::newRow("resting") << false << false << true << 0.0 << false;
    QTest::newRow("hovering") << false << true << true << 0.08 << true;
    QTest::newRow("pressed") << true << true << true << 0.14 << true;
    QTest::newRow("hovering a disabled one") << false << true << false << 0.0 << false;
}

void StatusCardTest::iconButtonLook()
{
    QFETCH(bool, pressed);
    QFETCH(bool, hovering);
    QFETCH(bool, enabled);
    QFETCH(double, background);
    QFETCH(bool, primary);
    QCOMPARE(CardIconButton::backgroundOpacity(pressed, hovering, enabled), background);
    QCOMPARE(CardIconButton::primaryForeground(hovering, enabled), primary);

    // The painted button shows the same: a faint fill where the table has one.
    QWidget host;
    QPalette pal = host.palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    host.setPalette(pal);
    host.setAutoFillBackground(true);
    host.resize(40, 40);
    auto* button = new CardIconButton(&host);
    button->setEnabled(enabled);
    button->move(8, 8);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QCOMPARE(button->size(), QSize(24, 22));
    if (hovering) {
        QEnterEvent enter(QPointF(12, 11), QPointF(12, 11), button->mapToGlobal(QPointF(12, 11)));
        QApplication::sendEvent(button, &enter);
    }
    button->setDown(pressed);
    const QImage image = host.grab().toImage();
    const QColor corner = image.pixelColor(QPoint(8 + 3, 8 + 11) * image.devicePixelRatio());
    const int expected = qRound(255 * (1.0 - background));
    QVERIFY2(qAbs(corner.red() - expected) <= 2, qPrintable(QString::number(corner.red())));
}

void StatusCardTest::iconButtonHovering()
{
    CardIconButton button;
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), button.mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(&button, &enter);
    QVERIFY(button.isHovering());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &leave);
    QVERIFY(!button.isHovering());
}

void StatusCardTest::pauseRoundTrip()
{
    // The node answers slowly, so the sending state can be seen.
    Rig rig(scenario([](QJsonObject&, QJsonObject& root) {
        root.insert(QStringLiteral("behaviour"),
                    QJsonObject{{QStringLiteral("requests"),
                                 QJsonObject{{QStringLiteral("pauseSharing"), QJsonObject{{QStringLiteral("delayMs"), 600}}}}}});
    }));
    QVERIFY2(rig.start(), rig.sim->errorOutput().constData());
    StatusCard card(rig.env);
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    auto* pause = child<CardIconButton>(&card, "pauseButton");
    QTRY_VERIFY(pause->isEnabled());
    QCOMPARE(pause->symbol(), QStringLiteral("pause.fill"));

    QTest::mouseClick(pause, Qt::LeftButton);
    // Disabled at once, and a second press sends nothing more.
    QVERIFY(card.isSending());
    QVERIFY(!pause->isEnabled());
    QTest::mouseClick(pause, Qt::LeftButton);

    QTRY_VERIFY_WITH_TIMEOUT(!card.isSending(), 10000);
    QTRY_VERIFY(pause->isEnabled());
    QTRY_COMPARE(pause->symbol(), QStringLiteral("play.fill"));
    QVERIFY(!card.failure());
}

void StatusCardTest::pauseFailureShowsText()
{
    const IPCFailure failure{QStringLiteral("busy"), QStringLiteral("The input service is restarting")};
    Rig rig(scenario([&](QJsonObject&, QJsonObject& root) {
        root.insert(QStringLiteral("behaviour"),
                    QJsonObject{{QStringLiteral("requests"),
                                 QJsonObject{{QStringLiteral("pauseSharing"),
                                              QJsonObject{{QStringLiteral("fail"),
                                                           QJsonObject{{QStringLiteral("code"), failure.code},
                                                                       {QStringLiteral("detail"), failure.detail}}}}}}}});
    }));
    QVERIFY2(rig.start(), rig.sim->errorOutput().constData());
    StatusCard card(rig.env);
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    auto* pause = child<CardIconButton>(&card, "pauseButton");
    QTRY_VERIFY(pause->isEnabled());
    QTest::mouseClick(pause, Qt::LeftButton);

    auto* line = child<QLabel>(&card, "cardFailure");
    const QString expected = L10n::commandFailure(std::make_exception_ptr(NodeCommandError::ipc(failure)));
    QTRY_VERIFY_WITH_TIMEOUT(shown(line), 10000);
    QCOMPARE(line->text(), expected);
    QCOMPARE(line->palette().color(QPalette::WindowText), StatusColors::error().resolve(&card));
    QVERIFY(pause->isEnabled());
    // The state did not change: still offering to pause.
    QCOMPARE(pause->symbol(), QStringLiteral("pause.fill"));

    // The failure goes as soon as the next press starts.
    QTest::mouseClick(pause, Qt::LeftButton);
    QVERIFY(!shown(line));
    QTRY_VERIFY_WITH_TIMEOUT(shown(line), 10000);
}

void StatusCardTest::disabledWhileNotConnected()
{
    Rig rig(scenario([](QJsonObject&, QJsonObject& root) {
        root.insert(QStringLiteral("behaviour"),
                    QJsonObject{{QStringLiteral("requests"),
                                 QJsonObject{{QStringLiteral("pauseSharing"), QJsonObject{{QStringLiteral("delayMs"), 5000}}}}}});
    }));
    QVERIFY2(rig.start(), rig.sim->errorOutput().constData());
    StatusCard card(rig.env);
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    auto* pause = child<CardIconButton>(&card, "pauseButton");
    QTRY_VERIFY(pause->isEnabled());

    // The link goes while the request waits for its answer.
    QTest::mouseClick(pause, Qt::LeftButton);
    QVERIFY(card.isSending());
    rig.sim->kill();
    auto* line = child<QLabel>(&card, "cardFailure");
    QTRY_VERIFY_WITH_TIMEOUT(shown(line), 10000);
    QCOMPARE(line->text(), L10n::commandFailure(std::make_exception_ptr(NodeCommandError::unexpected())));
    QVERIFY(!card.isSending());
    // Not connected: the button stays disabled, so nothing is sent.
    QVERIFY(rig.store->link() != NodeLink::connected);
    QVERIFY(!pause->isEnabled());

    // Once the link is back the stale failure goes and the button works again.
    QVERIFY(rig.sim->restart());
    QTRY_VERIFY_WITH_TIMEOUT(rig.store->link() == NodeLink::connected, 15000);
    QTRY_VERIFY(pause->isEnabled());
    QVERIFY(!shown(line));
    QVERIFY(!card.failure());
}

void StatusCardTest::cardDestroyedDuringPause()
{
    Rig rig(scenario([](QJsonObject&, QJsonObject& root) {
        root.insert(QStringLiteral("behaviour"),
                    QJsonObject{{QStringLiteral("requests"),
                                 QJsonObject{{QStringLiteral("pauseSharing"), QJsonObject{{QStringLiteral("delayMs"), 500}}}}}});
    }));
    QVERIFY2(rig.start(), rig.sim->errorOutput().constData());
    auto* card = new StatusCard(rig.env);
    card->show();
    QVERIFY(QTest::qWaitForWindowExposed(card));
    auto* pause = child<CardIconButton>(card, "pauseButton");
    QTRY_VERIFY(pause->isEnabled());
    QTest::mouseClick(pause, Qt::LeftButton);
    QVERIFY(card->isSending());
    delete card;
    // The request completes after the card is gone; the task must not touch it.
    QTRY_VERIFY_WITH_TIMEOUT(rig.store->overview().running == std::optional<bool>(false), 10000);
    QTest::qWait(100);
}

QTEST_MAIN(StatusCardTest)
#include "tst_statuscard.moc"
