/*
 * Holds the rules a feedback message must meet before it goes out. The length and address
 * functions also serve the form's live bindings, so what the user sees while typing and the final
 * check agree. checkFeedbackMessage() runs through the rules and stops at the first one broken.
 */
#include "kit/Feedback/FeedbackMessage.h"

#include "kit/Feedback/FeedbackLimits.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace kit {

namespace {

std::optional<FeedbackSendFailure> checkScreenshot(const FeedbackScreenshot& shot)
{
    // The limits themselves are allowed: a side of 8192 pixels passes, 8193 does not.
    if (shot.bytes.size() > feedbackLimits::screenshotMaxBytes
        || shot.pixelSize.width() > feedbackLimits::screenshotMaxSide
        || shot.pixelSize.height() > feedbackLimits::screenshotMaxSide)
        return FeedbackSendFailure::screenshotTooLarge;
    // The bytes decide, not the stored type alone. Unrecognised bytes give an empty optional,
    // which equals no type and so fails as well.
    if (sniffFeedbackImageType(shot.bytes) != shot.type)
        return FeedbackSendFailure::screenshotFormatInvalid;
    return std::nullopt;
}

bool isVersionNumber(const QString& version)
{
    // Dotted numbers with an optional pre-release or build suffix, e.g. 0.1.0 or 1.2.0-beta.1.
    static const QRegularExpression pattern(QStringLiteral("^[0-9]+(\\.[0-9]+){0,3}([-+][0-9A-Za-z.+-]+)?$"));
    return version.size() <= feedbackLimits::appVersionMaxLength && pattern.match(version).hasMatch();
}

}  // namespace

int feedbackTextLength(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, trimmed);
    int count = 0;
    // The finder starts at position 0, so each step ends one character. An e followed by a
    // combining accent is two QChars but counts as 1.
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

bool isAcceptableFeedbackEmail(const QString& email)
{
    const QString address = email.trimmed();
    if (address.isEmpty())
        return true;
    // Counted in UTF-8 bytes, so a letter such as ü takes two of the 254.
    if (address.toUtf8().size() > feedbackLimits::emailMaxLength)
        return false;
    if (address.count(QLatin1Char('@')) != 1)
        return false;
    for (const QChar c : address) {
        if (c.isSpace())
            return false;
    }
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    const QStringView local = QStringView(address).left(at);
    const QStringView domain = QStringView(address).mid(at + 1);
    return !local.isEmpty() && !domain.isEmpty() && domain.contains(QLatin1Char('.'));
}

std::optional<FeedbackSendFailure> checkFeedbackMessage(const FeedbackMessage& message)
{
    if (!message.topic)
        return FeedbackSendFailure::topicMissing;
    const int length = feedbackTextLength(message.text);
    if (length < feedbackLimits::messageMinLength || length > feedbackLimits::messageMaxLength)
        return FeedbackSendFailure::lengthOutOfRange;
    if (!isAcceptableFeedbackEmail(message.email))
        return FeedbackSendFailure::emailInvalid;
    if (message.screenshots.size() > feedbackLimits::maxScreenshots)
        return FeedbackSendFailure::tooManyScreenshots;
    for (const FeedbackScreenshot& shot : message.screenshots) {
        if (const auto failure = checkScreenshot(shot))
            return failure;
    }
    // Comes before the pattern, which would also reject an empty version but report it as invalid
    // instead of missing. Trimming serves this test only; a version with a leading space still
    // fails the pattern.
    if (message.appVersion.trimmed().isEmpty())
        return FeedbackSendFailure::appVersionMissing;
    if (!isVersionNumber(message.appVersion))
        return FeedbackSendFailure::appVersionInvalid;
    return std::nullopt;
}

}  // namespace kit
