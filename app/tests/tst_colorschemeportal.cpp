// The desktop's light/dark preference, read from a stand-in desktop portal on a private session
// bus, decides the app's palette: the app's own dark one while dark is preferred, the platform's
// otherwise.

#include "Appearance.h"
#include "ColorSchemePortal.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {

// Answers Read as the desktop portal does: the value wrapped in a variant inside a variant.
class FakePortalSettings : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    uint scheme = 0;

public Q_SLOTS:
    QDBusVariant Read(const QString& group, const QString& key)
    {
        if (group != QLatin1String("org.freedesktop.appearance") || key != QLatin1String("color-scheme")) {
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                           QStringLiteral("no such setting"));
            return {};
        }
        return QDBusVariant(QVariant::fromValue(QDBusVariant(scheme)));
    }
};

QColor windowOf(const QPalette& palette) { return palette.color(QPalette::Window); }

// Two connections to the private bus, one for the stand-in portal and one for the app, closed
// again however the test ends.
struct Connections {
    Connections(const QString& address, const QString& tag)
        : portalName(QStringLiteral("portal ") + tag),
          appName(QStringLiteral("app ") + tag),
          portal(QDBusConnection::connectToBus(address, portalName)),
          app(QDBusConnection::connectToBus(address, appName))
    {
    }
    ~Connections()
    {
        portal.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
        QDBusConnection::disconnectFromBus(portalName);
        QDBusConnection::disconnectFromBus(appName);
    }
    QString portalName;
    QString appName;
    QDBusConnection portal;
    QDBusConnection app;
};

// The stand-in portal on the private bus, answering `scheme`, and the app's connection to it.
struct ServedPortal {
    ServedPortal(const QString& address, const QString& tag, uint scheme) : bus(address, tag)
    {
        settings.scheme = scheme;
        served = bus.portal.isConnected() && bus.app.isConnected()
                 && bus.portal.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &settings,
                                              QDBusConnection::ExportAllSlots)
                 && bus.portal.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
    }
    Connections bus;
    FakePortalSettings settings;
    bool served = false;
};

QDBusMessage settingChanged(const QString& group, uint value)
{
    QDBusMessage change = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                                     QStringLiteral("org.freedesktop.portal.Settings"),
                                                     QStringLiteral("SettingChanged"));
    change << group << QStringLiteral("color-scheme") << QVariant::fromValue(QDBusVariant(value));
    return change;
}

}  // namespace

class ColorSchemePortalTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            QSKIP("dbus-daemon is not installed");
        bus_.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                            QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
        QVERIFY(bus_.waitForStarted());
        QTRY_VERIFY(bus_.canReadLine());
        address_ = QString::fromUtf8(bus_.readLine()).trimmed();
        platformWindow_ = windowOf(QApplication::palette());
        QVERIFY2(!Appearance::isDark(nullptr), "the test display's platform palette is expected light");
    }

    void cleanupTestCase()
    {
        bus_.kill();
        bus_.waitForFinished();
    }

    void cleanup() { Appearance::applyColorScheme(false); }

    void followsThePreference_data()
    {
        QTest::addColumn<uint>("atStart");
        QTest::addColumn<uint>("later");
        QTest::newRow("dark, then no preference") << 1u << 0u;
        QTest::newRow("no preference, then dark") << 0u << 1u;
        QTest::newRow("light, then dark") << 2u << 1u;
        QTest::newRow("dark, then light") << 1u << 2u;
    }

    void followsThePreference()
    {
        QFETCH(uint, atStart);
        QFETCH(uint, later);
        ServedPortal served(address_, QString::fromLatin1(QTest::currentDataTag()), atStart);
        QVERIFY(served.served);
        Connections& bus = served.bus;

        ColorSchemePortal portal(bus.app);
        QSignalSpy applied(&portal, &ColorSchemePortal::applied);
        QVERIFY(applied.wait());
        QCOMPARE(applied.last().at(0).toBool(), atStart == 1);
        QCOMPARE(Appearance::isDark(nullptr), atStart == 1);
        if (atStart != 1)
            QCOMPARE(windowOf(QApplication::palette()), platformWindow_);

        // The desktop announces changes to everyone; a setting of another group is no change.
        QVERIFY(bus.portal.send(settingChanged(QStringLiteral("org.gnome.desktop.interface"), later)));
        QVERIFY(bus.portal.send(settingChanged(QStringLiteral("org.freedesktop.appearance"), later)));
        QVERIFY(applied.wait());
        QCOMPARE(applied.count(), 2);
        QCOMPARE(applied.last().at(0).toBool(), later == 1);
        QCOMPARE(Appearance::isDark(nullptr), later == 1);
        if (later != 1)
            QCOMPARE(windowOf(QApplication::palette()), platformWindow_);
    }

    // Every palette change reaches every widget: an answer that leaves the palette as it is
    // sends none, and dark arrives in one change, not by way of the platform's palette.
    void paletteChangesOnlyWhenItDiffers_data()
    {
        QTest::addColumn<uint>("atStart");
        QTest::addColumn<uint>("later");
        QTest::addColumn<int>("changesAtStart");
        QTest::addColumn<int>("changesLater");
        QTest::newRow("no preference, then light") << 0u << 2u << 0 << 0;
        QTest::newRow("light, then no preference") << 2u << 0u << 0 << 0;
        QTest::newRow("dark, then dark again") << 1u << 1u << 1 << 0;
        QTest::newRow("no preference, then dark") << 0u << 1u << 0 << 1;
        QTest::newRow("dark, then light") << 1u << 2u << 1 << 1;
    }

    void paletteChangesOnlyWhenItDiffers()
    {
        QFETCH(uint, atStart);
        QFETCH(uint, later);
        QFETCH(int, changesAtStart);
        QFETCH(int, changesLater);
        QWidget widget;
        widget.resize(120, 80);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        // The application's change, as the widget is told of it.
        struct Counter : QObject {
            bool eventFilter(QObject*, QEvent* event) override
            {
                if (event->type() == QEvent::ApplicationPaletteChange)
                    ++changes;
                return false;
            }
            int changes = 0;
        } counter;
        widget.installEventFilter(&counter);

        ServedPortal served(address_, QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(" count"),
                            atStart);
        QVERIFY(served.served);
        Connections& bus = served.bus;
        ColorSchemePortal portal(bus.app);
        QSignalSpy applied(&portal, &ColorSchemePortal::applied);
        QVERIFY(applied.wait());
        QCoreApplication::processEvents();
        QCOMPARE(counter.changes, changesAtStart);
        QCOMPARE(Appearance::isDark(&widget), atStart == 1);

        counter.changes = 0;
        QVERIFY(bus.portal.send(settingChanged(QStringLiteral("org.freedesktop.appearance"), later)));
        QVERIFY(applied.wait());
        QCoreApplication::processEvents();
        QCOMPARE(counter.changes, changesLater);
        QCOMPARE(Appearance::isDark(&widget), later == 1);
    }

    // The dark palette a widget is painted with: light text on a dark window, and what is
    // disabled sinks towards the window while the accent goes grey.
    void darkPaletteGreysWhatIsDisabled()
    {
        Appearance::applyColorScheme(true);
        QPushButton button(QStringLiteral("Approve"));
        button.setEnabled(false);
        const QPalette p = button.palette();
        QVERIFY(Appearance::isDark(&button));
        QVERIFY(p.color(QPalette::Active, QPalette::WindowText).lightness() > 200);
        for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
            const int active = p.color(QPalette::Active, role).lightness();
            const int disabled = p.color(QPalette::Disabled, role).lightness();
            const int window = p.color(QPalette::Disabled, QPalette::Window).lightness();
            QVERIFY2(disabled < active && disabled > window, qPrintable(QString::number(int(role))));
        }
        QCOMPARE(p.color(QPalette::Disabled, QPalette::Highlight).hslSaturation(), 0);
        QVERIFY(p.color(QPalette::Active, QPalette::Highlight).hslSaturation() > 100);

        // A preference for light hands the app back to the platform palette.
        Appearance::applyColorScheme(false);
        QCOMPARE(windowOf(QApplication::palette()), platformWindow_);
    }

private:
    QProcess bus_;
    QString address_;
    QColor platformWindow_;
};

QTEST_MAIN(ColorSchemePortalTest)
#include "tst_colorschemeportal.moc"
