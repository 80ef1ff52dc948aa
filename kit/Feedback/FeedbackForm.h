#pragma once

#include "kit/Feedback/FeedbackDiagnostics.h"
#include "kit/Feedback/FeedbackScreenshot.h"
#include "kit/Feedback/FeedbackScreenshotReading.h"
#include "kit/Feedback/FeedbackSendState.h"
#include "kit/Feedback/FeedbackSending.h"
#include "kit/Feedback/FeedbackTopic.h"

#include <QList>
#include <QObject>
#include <QProperty>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace kit {

// The feedback draft with its send state and send operation. Every view of the draft shows
// and edits this one object. Main thread only.
class FeedbackForm : public QObject {
    Q_OBJECT

public:
    using DiagnosticsCollector = std::function<FeedbackDiagnostics()>;

    FeedbackForm(QString appVersion, std::shared_ptr<FeedbackSending> sender,
                 DiagnosticsCollector collectDiagnostics, QObject* parent = nullptr);
    ~FeedbackForm() override;

    QString appVersion() const { return appVersion_; }

    FeedbackSendState state() const { return state_.value(); }
    QBindable<FeedbackSendState> bindableState() { return &state_; }

    std::optional<FeedbackTopic> topic() const { return topic_.value(); }
    QBindable<std::optional<FeedbackTopic>> bindableTopic() { return &topic_; }
    // None clears the choice.
    void selectTopic(std::optional<FeedbackTopic> topic);

    QString text() const { return text_.value(); }
    QBindable<QString> bindableText() { return &text_; }
    void updateText(const QString& text);
    // User-perceived characters of the trimmed text.
    int textLength() const { return textLength_.value(); }
    QBindable<int> bindableTextLength() { return &textLength_; }

    // As typed.
    QString email() const { return email_.value(); }
    QBindable<QString> bindableEmail() { return &email_; }
    void updateEmail(const QString& email);
    // True for no address at all.
    bool emailIsValid() const { return emailIsValid_.value(); }
    QBindable<bool> bindableEmailIsValid() { return &emailIsValid_; }

    bool includesDiagnostics() const { return includesDiagnostics_.value(); }
    QBindable<bool> bindableIncludesDiagnostics() { return &includesDiagnostics_; }
    void setDiagnostics(bool include);

    // A topic, a message of the allowed length, an acceptable address, and no send under way
    // or finished.
    bool canSend() const { return canSend_.value(); }
    QBindable<bool> bindableCanSend() { return &canSend_; }

    QList<FeedbackScreenshot> screenshots() const { return screenshots_.value(); }
    QBindable<QList<FeedbackScreenshot>> bindableScreenshots() { return &screenshots_; }
    // Starts reading one local image file off this thread; the reading attaches it, or reports
    // the refusal, when it is done. Throws FeedbackScreenshotFailure at once: tooMany when the
    // screenshots and the reads under way are as many as a message may carry, unreadable for a
    // place that is not a local file.
    [[nodiscard]] std::unique_ptr<FeedbackScreenshotReading> attachScreenshot(const QUrl& file);
    void removeScreenshot(const QUuid& id);
    // Reads under way; a message is not sent without the screenshots still being read.
    int readingScreenshots() const { return readingScreenshots_.value(); }
    QBindable<int> bindableReadingScreenshots() { return &readingScreenshots_; }

    // Checks the draft again and sends it: sending while it runs, then sent or failed with the
    // reason. A failed send keeps the whole draft. Does nothing while a send runs or after one
    // succeeded. Never throws.
    QCoro::Task<void> send();
    // After a successful send: clears topic, text and screenshots for a new message, keeping
    // the reply address and the diagnostics choice. Does nothing in any other state.
    void startAnother();

Q_SIGNALS:
    void stateChanged();
    void topicChanged();
    void textChanged();
    void textLengthChanged();
    void emailChanged();
    void emailIsValidChanged();
    void includesDiagnosticsChanged();
    void canSendChanged();
    void screenshotsChanged();
    void readingScreenshotsChanged();

private:
    friend class FeedbackScreenshotReading;
    void readingStarted();
    void readingEnded();
    // Throws tooMany when the form is full.
    void addScreenshot(FeedbackScreenshot shot);

    QString appVersion_;
    std::shared_ptr<FeedbackSending> sender_;
    DiagnosticsCollector collectDiagnostics_;

    Q_OBJECT_BINDABLE_PROPERTY(FeedbackForm, FeedbackSendState, state_, &FeedbackForm::stateChanged)
    Q_OBJECT_BINDABLE_PROPERTY(FeedbackForm, std::optional<FeedbackTopic>, topic_,
                               &FeedbackForm::topicChanged)
    Q_OBJECT_BINDABLE_PROPERTY(FeedbackForm, QString, text_, &FeedbackForm::textChanged)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(FeedbackForm, int, textLength_, 0, &FeedbackForm::textLengthChanged)
    Q_OBJECT_BINDABLE_PROPERTY(FeedbackForm, QString, email_, &FeedbackForm::emailChanged)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(FeedbackForm, bool, emailIsValid_, true,
                                         &FeedbackForm::emailIsValidChanged)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(FeedbackForm, bool, includesDiagnostics_, false,
                                         &FeedbackForm::includesDiagnosticsChanged)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(FeedbackForm, bool, canSend_, false, &FeedbackForm::canSendChanged)
    Q_OBJECT_BINDABLE_PROPERTY(FeedbackForm, QList<FeedbackScreenshot>, screenshots_,
                               &FeedbackForm::screenshotsChanged)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(FeedbackForm, int, readingScreenshots_, 0,
                                         &FeedbackForm::readingScreenshotsChanged)
};

}  // namespace kit
