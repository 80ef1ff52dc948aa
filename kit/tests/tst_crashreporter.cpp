/*
 * Checks when CrashReporter starts and closes its backend as consent updates come in. Each row
 * gives a build kind and a list of updates; the slot feeds them in order to a new reporter whose
 * backend logs its calls, then compares the log and the final running state. The log shows
 * repeated or needless calls that the final state alone would hide.
 */
#include "kit/Platform/CrashReporter.h"

#include <QTest>

using kit::CrashReporter;
using kit::CrashReportingConsent;

namespace {

// Records every call as "start" / "close", in order.
class RecordingBackend : public kit::CrashReportingBackend {
public:
    explicit RecordingBackend(QStringList* calls) : calls_(calls) {}
    void start() override { calls_->append(QStringLiteral("start")); }
    void close() override { calls_->append(QStringLiteral("close")); }

private:
    // Not owned. The reporter takes ownership of the backend, so the log lives outside it where
    // the test can read it.
    QStringList* calls_;
};

struct Update {
    // Empty means no consent is known, which is a separate case from declined.
    std::optional<CrashReportingConsent> consent;
    bool connected = true;
};

using Updates = QList<Update>;

// Each consent value comes in a connected and an offline form, so rows can show that the link
// state does not change the outcome.
const Update allowed{CrashReportingConsent::allowed, true};
const Update allowedOffline{CrashReportingConsent::allowed, false};
const Update declined{CrashReportingConsent::declined, true};
const Update declinedOffline{CrashReportingConsent::declined, false};
const Update absent{std::nullopt, true};
const Update absentOffline{std::nullopt, false};

}  // namespace

Q_DECLARE_METATYPE(Updates)

class TestCrashReporter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void decides_data()
    {
        QTest::addColumn<bool>("isRelease");
        QTest::addColumn<Updates>("updates");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("running");

        const QStringList none;
        const QStringList start{QStringLiteral("start")};
        const QStringList startClose{QStringLiteral("start"), QStringLiteral("close")};

        QTest::newRow("absent at start, connected") << true << Updates{absent} << none << false;
        QTest::newRow("absent at start, offline") << true << Updates{absentOffline} << none << false;
        QTest::newRow("allowed starts") << true << Updates{allowed} << start << true;
        QTest::newRow("allowed while offline starts") << true << Updates{allowedOffline} << start << true;
        QTest::newRow("allowed twice starts once") << true << Updates{allowed, allowed} << start << true;
        // Close is expected only after a start; with nothing running, a refusal leaves the log
        // empty.
        QTest::newRow("declined alone closes nothing") << true << Updates{declined} << none << false;
        QTest::newRow("allowed then declined") << true << Updates{allowed, declined} << startClose << false;
        QTest::newRow("declined offline still closes")
            << true << Updates{allowed, declinedOffline} << startClose << false;
        QTest::newRow("declined twice closes once")
            << true << Updates{allowed, declined, declined} << startClose << false;
        // Losing the consent value ends a running reporter just as a refusal does.
        QTest::newRow("withdrawn while connected") << true << Updates{allowed, absent} << startClose << false;
        // The consent a node sends right after a restart arrives while the link is still connecting.
        QTest::newRow("withdrawn while reconnecting")
            << true << Updates{allowed, absentOffline} << startClose << false;
        // Closing is not final: a later consent starts the same backend again.
        QTest::newRow("start, close, start again")
            << true << Updates{allowed, declined, allowed}
            << QStringList{QStringLiteral("start"), QStringLiteral("close"), QStringLiteral("start")} << true;
        // Consent is given three times here, once offline, and the backend still gets no call, not
        // even a close for the refusal.
        QTest::newRow("debug build never starts")
            << false << Updates{allowed, allowedOffline, declined, allowed} << none << false;
    }

    void decides()
    {
        QFETCH(bool, isRelease);
        QFETCH(Updates, updates);
        QFETCH(QStringList, calls);
        QFETCH(bool, running);

        // Declared before the reporter, so it is destroyed after the backend that points to it.
        QStringList recorded;
        CrashReporter reporter(std::make_unique<RecordingBackend>(&recorded), isRelease);
        for (const Update& u : updates)
            reporter.update(u.consent, u.connected);
        // Compared while the reporter is still alive, so calls made during its destruction would
        // not count.
        QCOMPARE(recorded, calls);
        QCOMPARE(reporter.running(), running);
    }
};

QTEST_GUILESS_MAIN(TestCrashReporter)
#include "tst_crashreporter.moc"
