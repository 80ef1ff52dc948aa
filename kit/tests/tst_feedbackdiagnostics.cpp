/*
 * Collects feedback diagnostics in the test process and compares them with what Qt itself reports
 * there, then checks the JSON form made from them. It needs a QGuiApplication for the screens, so
 * main sets one up by hand and picks the platform first.
 */
#include "kit/Feedback/FeedbackDiagnostics.h"
#include "kit/Link/NodeStore.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QJsonArray>
#include <QScreen>
#include <QTest>

class TestFeedbackDiagnostics : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void collectsThisProcessAndNothingPersonal()
    {
        // Set before collecting, so the expected version is known and does not depend on the
        // build.
        QCoreApplication::setApplicationVersion(QStringLiteral("1.2.3"));
        kit::NodeStore store(kit::ReconnectPolicy::standard());
        const kit::FeedbackDiagnostics d = kit::FeedbackDiagnostics::collect(store);
        QCOMPARE(d.appVersion, QStringLiteral("1.2.3"));
        QCOMPARE(d.qtVersion, QString::fromLatin1(qVersion()));
        QVERIFY(!d.os.isEmpty());
        QCOMPARE(d.locale, QLocale().name());
        QCOMPARE(d.screens.size(), QGuiApplication::screens().size());
        QVERIFY(!d.screens.isEmpty());
        QCOMPARE(d.screens.first(), QGuiApplication::screens().first()->size());
        // A store that never connected.
        QVERIFY(!d.nodeConnected);

        const QJsonObject json = d.toJson();
        // QJsonObject returns its keys sorted, so the list is alphabetical. Comparing the whole
        // list makes any added field fail here until it is listed.
        QCOMPARE(json.keys(),
                 QStringList({"appVersion", "locale", "nodeConnected", "os", "qtVersion", "screens"}));
        QCOMPARE(json.value("screens").toArray().size(), d.screens.size());
        QCOMPARE(json.value("nodeConnected").toBool(), false);
    }
};

// Screens without a display: the kit's tests also run where there is none.
int main(int argc, char** argv)
{
    // Has to happen before QGuiApplication is constructed, which reads the variable; a platform
    // chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TestFeedbackDiagnostics test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_feedbackdiagnostics.moc"
