/*
 * Holds the feedback draft in bindable properties and turns it into one sent message. The update
 * methods write the raw inputs; three bindings derive the text length, the address check and the
 * permission to send, so views are notified without further calls. A screenshot arrives through a
 * separate reading object, which uses the private methods to count itself and deliver its picture.
 * send() copies the draft into a message, checks it, and moves the state to sending, then to sent
 * or failed. Only startAnother() leads back from sent to idle.
 */
#include "kit/Feedback/FeedbackForm.h"

#include "kit/Feedback/FeedbackLimits.h"
#include "kit/Feedback/FeedbackMessage.h"

#include <QPointer>

namespace kit {

FeedbackForm::FeedbackForm(QString appVersion, std::shared_ptr<FeedbackSending> sender,
                           DiagnosticsCollector collectDiagnostics, QObject* parent)
    : QObject(parent),
      appVersion_(std::move(appVersion)),
      sender_(std::move(sender)),
      collectDiagnostics_(std::move(collectDiagnostics))
{
    // The bindings form a chain: a change of text_ re-evaluates textLength_, which in turn
    // re-evaluates canSend_.
    textLength_.setBinding([this] { return feedbackTextLength(text_.value()); });
    emailIsValid_.setBinding([this] { return isAcceptableFeedbackEmail(email_.value()); });
    canSend_.setBinding([this] {
        // Every input is read each time, so each is observed from the start: an input first
        // read during a change notification would grow the object's binding storage while Qt
        // walks it, and crash.
        const FeedbackSendState::Kind kind = state_.value().kind();
        const bool hasTopic = topic_.value().has_value();
        const int length = textLength_.value();
        const bool emailIsValid = emailIsValid_.value();
        const qsizetype attached = screenshots_.value().size();
        const int reading = readingScreenshots_.value();
        // A read under way blocks sending even when everything else is complete. The sender and
        // the application version are not inputs here; send() reports trouble with those as a
        // failed state.
        return kind != FeedbackSendState::Kind::sending && kind != FeedbackSendState::Kind::sent && hasTopic
               && length >= feedbackLimits::messageMinLength && length <= feedbackLimits::messageMaxLength
               && emailIsValid && attached <= feedbackLimits::maxScreenshots && reading == 0;
    });
}

FeedbackForm::~FeedbackForm() = default;

void FeedbackForm::selectTopic(std::optional<FeedbackTopic> topic) { topic_ = topic; }

void FeedbackForm::updateText(const QString& text) { text_ = text; }

void FeedbackForm::updateEmail(const QString& email) { email_ = email; }

void FeedbackForm::setDiagnostics(bool include) { includesDiagnostics_ = include; }

std::unique_ptr<FeedbackScreenshotReading> FeedbackForm::attachScreenshot(const QUrl& file)
{
    // Reads under way take up places too: with two attached and one being read, 2 + 1 reaches the
    // limit of 3 and another file is refused before its read starts.
    if (screenshots_.value().size() + readingScreenshots_.value() >= feedbackLimits::maxScreenshots)
        throw FeedbackScreenshotFailure(FeedbackScreenshotFailure::Kind::tooMany);
    if (!file.isLocalFile())
        throw FeedbackScreenshotFailure(FeedbackScreenshotFailure::Kind::unreadable);
    return std::make_unique<FeedbackScreenshotReading>(*this, file.toLocalFile());
}

// Each start needs exactly one matching readingEnded(): the count takes up places in
// attachScreenshot() and keeps canSend_ false until it is back at 0.
void FeedbackForm::readingStarted() { readingScreenshots_ = readingScreenshots_.value() + 1; }

void FeedbackForm::readingEnded() { readingScreenshots_ = readingScreenshots_.value() - 1; }

void FeedbackForm::addScreenshot(FeedbackScreenshot shot)
{
    // Only attached screenshots count here, since attachScreenshot() has already reckoned with the
    // reads under way.
    if (screenshots_.value().size() >= feedbackLimits::maxScreenshots)
        throw FeedbackScreenshotFailure(FeedbackScreenshotFailure::Kind::tooMany);
    QList<FeedbackScreenshot> list = screenshots_.value();
    list.append(std::move(shot));
    screenshots_ = list;
}

void FeedbackForm::removeScreenshot(const QUuid& id)
{
    QList<FeedbackScreenshot> list = screenshots_.value();
    // An unknown id leaves the property unassigned, so no observer is notified.
    if (list.removeIf([&](const FeedbackScreenshot& shot) { return shot.id == id; }) > 0)
        screenshots_ = list;
}

QCoro::Task<void> FeedbackForm::send()
{
    const FeedbackSendState::Kind kind = state_.value().kind();
    if (kind == FeedbackSendState::Kind::sending || kind == FeedbackSendState::Kind::sent)
        co_return;

    FeedbackMessage message;
    message.topic = topic_.value();
    message.text = text_.value().trimmed();
    message.email = email_.value().trimmed();
    message.appVersion = appVersion_;
    message.screenshots = screenshots_.value();
    // Diagnostics are gathered at the moment of sending and only with the user's consent. The
    // second test matters because calling an empty std::function throws.
    if (includesDiagnostics_.value() && collectDiagnostics_)
        message.diagnostics = collectDiagnostics_();
    if (const auto failure = checkFeedbackMessage(message)) {
        state_ = FeedbackSendState::failed(*failure);
        co_return;
    }
    if (!sender_) {
        state_ = FeedbackSendState::failed(FeedbackSendFailure::endpointMissing);
        co_return;
    }

    // Set before the first suspension, so a second send() started meanwhile stops at the guard
    // above.
    state_ = FeedbackSendState::sending();
    const QPointer<FeedbackForm> self(this);
    // Held here, so the transport outlives a form destroyed while the message is on its way.
    const std::shared_ptr<FeedbackSending> sender = sender_;
    std::optional<FeedbackSendFailure> failure;
    try {
        auto sending = sender->send(std::move(message));
        failure = co_await sending;
    } catch (...) {
        // A transport that broke its promise not to throw: the message did not go.
        failure = FeedbackSendFailure::connectionFailed;
    }
    // The form may have been destroyed during the wait, so no member may be touched before this
    // test.
    if (!self)
        co_return;
    state_ = failure ? FeedbackSendState::failed(*failure) : FeedbackSendState::sent();
}

void FeedbackForm::startAnother()
{
    if (state_.value().kind() != FeedbackSendState::Kind::sent)
        return;
    topic_ = std::nullopt;
    text_ = QString();
    screenshots_ = QList<FeedbackScreenshot>();
    // Idle comes last: set first, it could make canSend_ true for a moment while the old draft is
    // still in place.
    state_ = FeedbackSendState::idle();
}

}  // namespace kit
