/*
 * Runs the feedback feature end to end: a MainView on an AppRig fed by the demo scenario, with a
 * real HTTP sender posting to a receiver that the test itself starts. Each test gets a new
 * receiver from init(), then calls serveDemo(), which needs the receiver's address and so has to
 * come after it. What is typed goes through the widgets into the rig's feedback object, and from
 * there to the receiver, whose recorded requests show what arrived. The onboarding sheet and the
 * Feedback tab are two views of that same object, so a draft or a running send carries over from
 * one to the other.
 */
#include "AppTestRig.h"
#include "Feedback/FeedbackTab.h"
#include "L10n.h"
#include "ui/StatusLine.h"
#include "Shell/MainView.h"
#include "kit/Feedback/HTTPFeedbackSender.h"
#include "tools/feedback-receiver/FeedbackReceiver.h"
#include "ui/Switch.h"

#include <QComboBox>
#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using apptest::AppRig;
using apptest::namedChild;
using feedbackreceiver::FeedbackReceiver;
using feedbackreceiver::ScriptedReply;
using kit::FeedbackSendState;
using namespace std::chrono_literals;

namespace {

// Exactly 100 characters, above the 50 the form asks for, so Send becomes available once a topic
// is chosen.
const QString message = QStringLiteral("The pointer stops at the edge between my two screens now and then, "
                                       "mostly after the laptop wakes up.");

// Chooses the first topic and types the message, as a person would.
void fillIn(FeedbackTab* tab)
{
    auto* picker = namedChild<QComboBox>(tab, "topicPicker");
    picker->setFocus();
    // The picker starts on its "choose" entry at index 0, so one Down lands on index 1, the bug
    // topic.
    QTest::keyClick(picker, Qt::Key_Down);
    auto* editor = namedChild<QPlainTextEdit>(tab, "messageEditor");
    editor->setFocus();
    QTest::keyClicks(editor, message);
}

}  // namespace

class TestFeedbackEndToEnd : public QObject {
    Q_OBJECT

    std::unique_ptr<FeedbackReceiver> receiver_;
    std::unique_ptr<AppRig> rig_;

    // Builds a new rig around a sender for the current receiver, so receiver_ must already be
    // listening. The timeout decides how long an unanswered send may stay under way. False means
    // that the scenario could not be served; the rig stays in place so that its errors can be
    // printed.
    bool serveDemo(std::chrono::milliseconds timeout)
    {
        rig_ = std::make_unique<AppRig>();
        rig_->feedbackSender = std::make_shared<kit::HTTPFeedbackSender>(receiver_->url(), timeout);
        return rig_->serveFile(QStringLiteral(TREVALO_SCENARIOS_DIR "/demo.json"));
    }

private Q_SLOTS:
    void initTestCase() { L10n::install(*QCoreApplication::instance()); }

    void init()
    {
        receiver_ = std::make_unique<FeedbackReceiver>();
        QVERIFY(receiver_->listen());
    }

    void cleanup()
    {
        // The rig goes first because its sender posts to the receiver's address.
        rig_.reset();
        receiver_.reset();
    }

    void aMessageFromTheFeedbackTabArrives()
    {
        QVERIFY2(serveDemo(10s), rig_ ? rig_->simErrors().constData() : "");
        MainView view(rig_->env);
        view.resize(911, 660);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.setTab(MainTab::feedback);
        auto* tab = qobject_cast<FeedbackTab*>(view.currentPage());
        QVERIFY(tab);
        fillIn(tab);
        QTest::mouseClick(namedChild<ui::Switch>(tab, "diagnosticsSwitch"), Qt::LeftButton);
        QVERIFY(rig_->feedback->includesDiagnostics());
        QTest::mouseClick(namedChild<QPushButton>(tab, "sendButton"), Qt::LeftButton);

        // Waits 15 s, longer than the sender's own 10 s, so a send that times out shows up as a
        // failed state in the comparison.
        QTRY_COMPARE_WITH_TIMEOUT(rig_->feedback->state(), FeedbackSendState::sent(), 15000);
        QVERIFY(namedChild<QWidget>(tab, "feedbackConfirmation")->isVisibleTo(tab));
        QCOMPARE(receiver_->requests().size(), 1);
        const auto& request = receiver_->requests().first();
        QCOMPARE(request.part("topic")->content, QByteArray("bug"));
        QCOMPARE(QString::fromUtf8(request.part("message")->content), message);
        // The version the build gives the application, never a stand-in word.
        QCOMPARE(request.part("appVersion")->content, QByteArray(TREVALO_VERSION));
        const QJsonObject diagnostics =
            QJsonDocument::fromJson(request.part("diagnostics")->content).object();
        QCOMPARE(diagnostics.value("nodeConnected").toBool(), true);
        QVERIFY(!diagnostics.value("screens").toArray().isEmpty());
        // No address was typed, so the request must leave the part out altogether.
        QVERIFY(!request.part("email"));
    }

    void aDraftFromTheOnboardingSheetIsOnTheTab()
    {
        QVERIFY2(serveDemo(10s), rig_ ? rig_->simErrors().constData() : "");
        rig_->onboarding->bindablePresented().setValue(true);
        MainView view(rig_->env);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.showOnboardingFeedback();
        QDialog* sheet = view.onboardingFeedbackSheet();
        QVERIFY(sheet);
        auto* sheetTab = sheet->findChild<FeedbackTab*>();
        QVERIFY(sheetTab);
        fillIn(sheetTab);
        sheet->reject();
        // Closing the sheet takes effect through the event loop, so the view may still hold it for
        // a moment after reject().
        QTRY_VERIFY(!view.onboardingFeedbackSheet());

        rig_->onboarding->bindablePresented().setValue(false);
        view.setTab(MainTab::feedback);
        auto* tab = qobject_cast<FeedbackTab*>(view.currentPage());
        QVERIFY(tab);
        QCOMPARE(namedChild<QPlainTextEdit>(tab, "messageEditor")->toPlainText(), message);
        QCOMPARE(namedChild<QComboBox>(tab, "topicPicker")->currentIndex(), 1);
    }

    void theSheetClosedWhileSending()
    {
        // The receiver never answers, so the send is still under way when the sheet goes.
        receiver_->script(ScriptedReply{200, {}, {}, ScriptedReply::Mode::silent});
        // With 800 ms the send soon ends as timed out, yet the steps from the click to the
        // sendingStatus check have to fit within that time.
        QVERIFY2(serveDemo(800ms), rig_ ? rig_->simErrors().constData() : "");
        rig_->onboarding->bindablePresented().setValue(true);
        MainView view(rig_->env);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.showOnboardingFeedback();
        // The QPointer turns null when the dialog is deleted, so the wait below proves that the
        // sheet is gone and not just hidden.
        QPointer<QDialog> sheet = view.onboardingFeedbackSheet();
        auto* sheetTab = sheet->findChild<FeedbackTab*>();
        fillIn(sheetTab);
        QTest::mouseClick(namedChild<QPushButton>(sheetTab, "sendButton"), Qt::LeftButton);
        QTRY_COMPARE(rig_->feedback->state(), FeedbackSendState::sending());
        sheet->reject();
        QTRY_VERIFY(!sheet);

        rig_->onboarding->bindablePresented().setValue(false);
        view.setTab(MainTab::feedback);
        auto* tab = qobject_cast<FeedbackTab*>(view.currentPage());
        QVERIFY(namedChild<QWidget>(tab, "sendingStatus")->isVisibleTo(tab));
        QTRY_COMPARE_WITH_TIMEOUT(rig_->feedback->state(),
                                  FeedbackSendState::failed(kit::FeedbackSendFailure::timedOut), 10000);
        QCOMPARE(namedChild<ui::StatusLine>(tab, "sendFailure")->text(),
                 L10n::text(u"feedback.error.timedOut"));
        // A failed send keeps the draft, even though the view it was typed in no longer exists.
        QCOMPARE(namedChild<QPlainTextEdit>(tab, "messageEditor")->toPlainText(), message);
    }
};

QTEST_MAIN(TestFeedbackEndToEnd)
#include "tst_feedbackendtoend.moc"
