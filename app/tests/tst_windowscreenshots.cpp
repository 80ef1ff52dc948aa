#include "AppEnvironment.h"
#include "L10n.h"
#include "MainView.h"
#include "NodeSimProcess.h"
#include "ScopedEnvironment.h"
#include "kit/AdministratorApproval.h"
#include "kit/ApplicationsMover.h"
#include "kit/NodeEndpoint.h"
#include "kit/NodeStore.h"
#include "kit/OnboardingModel.h"
#include "kit/ServiceRegistration.h"
#include "kit/SessionLock.h"

#include <QApplication>
#include <QDir>
#include <QPalette>
#include <QSet>
#include <QTest>

using namespace kit;
using namespace std::chrono_literals;

namespace {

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

class NoFeedbackTransport : public FeedbackSending {};

QPalette lightPalette()
{
    QPalette p;
    p.setColor(QPalette::Window, QColor(236, 236, 236));
    p.setColor(QPalette::WindowText, QColor(0, 0, 0, 217));
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::AlternateBase, QColor(245, 245, 245));
    p.setColor(QPalette::Text, Qt::black);
    p.setColor(QPalette::Button, QColor(246, 246, 246));
    p.setColor(QPalette::ButtonText, Qt::black);
    p.setColor(QPalette::Highlight, QColor(10, 100, 220));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(10, 100, 220));
    p.setColor(QPalette::Mid, QColor(200, 200, 200));
    return p;
}

QPalette darkPalette()
{
    QPalette p;
    p.setColor(QPalette::Window, QColor(40, 40, 42));
    p.setColor(QPalette::WindowText, QColor(255, 255, 255, 217));
    p.setColor(QPalette::Base, QColor(30, 30, 32));
    p.setColor(QPalette::AlternateBase, QColor(44, 44, 46));
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::Button, QColor(60, 60, 62));
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::Highlight, QColor(10, 110, 230));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(80, 150, 255));
    p.setColor(QPalette::Mid, QColor(80, 80, 80));
    return p;
}

// Enough different colours that something was drawn, not one flat fill.
int distinctColours(const QImage& image)
{
    QSet<QRgb> seen;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            seen.insert(image.pixel(x, y));
    return int(seen.size());
}

}  // namespace

class WindowScreenshotsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void grab_data();
    void grab();

private:
    std::unique_ptr<NodeSimProcess> sim_;
    std::unique_ptr<ScopedEnvironment> socket_;
    std::unique_ptr<NodeStore> store_;
    std::unique_ptr<SessionLock> lock_;
    std::unique_ptr<OnboardingModel> onboarding_;
    AppEnvironment env_;
    QDir out_;
};

void WindowScreenshotsTest::initTestCase()
{
    L10n::install(*QCoreApplication::instance());
    sim_ = std::make_unique<NodeSimProcess>(QStringLiteral(TREVALO_SCENARIOS_DIR "/demo.json"));
    QVERIFY2(sim_->start(), sim_->errorOutput().constData());
    socket_ = std::make_unique<ScopedEnvironment>(NodeEndpoint::environmentVariable.toUtf8(), sim_->socketPath().toUtf8());
    store_ = std::make_unique<NodeStore>(ReconnectPolicy::standard());
    lock_ = std::make_unique<SessionLock>(*store_, std::make_shared<ApproveAll>());
    OnboardingSystem system;
    system.bundleURL = [] { return QUrl::fromLocalFile(QCoreApplication::applicationFilePath()); };
    system.registration = std::make_shared<RunningService>();
    system.mover = std::make_shared<NoMove>();
    system.openAccessibilitySettings = [] {};
    system.relaunch = [](const QUrl&) {};
    onboarding_ = std::make_unique<OnboardingModel>(*store_, system, 10s);
    env_.store = store_.get();
    env_.lock = lock_.get();
    env_.onboarding = onboarding_.get();
    store_->start();
    QTRY_VERIFY_WITH_TIMEOUT(store_->link() == NodeLink::connected, 15000);
    QTRY_VERIFY(store_->overview().chip.kind != StatusChip::Kind::hidden);

    out_ = QDir(QStringLiteral(TREVALO_BINARY_DIR "/screenshots"));
    QVERIFY(out_.mkpath(QStringLiteral(".")));
}

void WindowScreenshotsTest::cleanupTestCase()
{
    onboarding_.reset();
    lock_.reset();
    store_.reset();
    sim_.reset();
}

void WindowScreenshotsTest::grab_data()
{
    QTest::addColumn<bool>("sidebar");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("banner");
    QTest::newRow("sidebar-light") << true << false << false;
    QTest::newRow("sidebar-dark") << true << true << false;
    QTest::newRow("nosidebar-light") << false << false << false;
    QTest::newRow("nosidebar-dark") << false << true << false;
    QTest::newRow("banner-light") << true << false << true;
    QTest::newRow("banner-dark") << false << true << true;
}

void WindowScreenshotsTest::grab()
{
    QFETCH(bool, sidebar);
    QFETCH(bool, dark);
    QFETCH(bool, banner);
    QApplication::setPalette(dark ? darkPalette() : lightPalette());
    MainView view(env_, std::make_shared<NoFeedbackTransport>());
    view.setSidebarShown(sidebar);
    view.resize(911, 660);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    if (banner) {
        onboarding_->bindableShowsUnreachableBanner().setValue(true);
        QTRY_VERIFY(view.findChild<QWidget*>(QStringLiteral("bannerSlot"))->height() > 20);
    }
    QTest::qWait(400);  // let the first aurora frames, the banner and the layout settle
    const QImage image = view.grab().toImage();
    QVERIFY(!image.isNull());
    QCOMPARE(image.size() / image.devicePixelRatio(), QSize(911, 660));
    QVERIFY2(distinctColours(image) > 20, "the window looks blank");
    const QString name = QStringLiteral("mainwindow-%1.png").arg(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(image.save(out_.filePath(name)));
    onboarding_->bindableShowsUnreachableBanner().setValue(false);
}

QTEST_MAIN(WindowScreenshotsTest)
#include "tst_windowscreenshots.moc"
