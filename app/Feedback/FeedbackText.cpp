/*
 * Turns the feedback enums into localised text: a switch picks a string-table key and L10n looks
 * it up, with the file name inserted for screenshot refusals. The functions keep no state, so they
 * can be called in any order. The switches have no default label and a fallback return follows
 * each one, which lets a compiler with switch warnings point out an unhandled enumerator while an
 * unexpected value still yields a text.
 */
#include "Feedback/FeedbackText.h"

#include "L10n.h"

namespace FeedbackText {

QString title(kit::FeedbackTopic topic)
{
    switch (topic) {
    case kit::FeedbackTopic::bug:
        return L10n::text(u"feedback.topic.bug");
    case kit::FeedbackTopic::idea:
        return L10n::text(u"feedback.topic.idea");
    case kit::FeedbackTopic::question:
        return L10n::text(u"feedback.topic.question");
    case kit::FeedbackTopic::other:
        return L10n::text(u"feedback.topic.other");
    }
    // A value that matches no case reads as the topic "other" rather than as an empty string.
    return L10n::text(u"feedback.topic.other");
}

QString message(kit::FeedbackSendFailure failure)
{
    using F = kit::FeedbackSendFailure;
    switch (failure) {
    // Six different causes share one general text. Hence emailNotEncodable gives the request text,
    // while emailInvalid further down gives the text about the email itself.
    case F::messageNotEncodable:
    case F::emailNotEncodable:
    case F::diagnosticsNotEncodable:
    case F::screenshotNameNotEncodable:
    case F::diagnosticsTooLarge:
    case F::boundaryCollision:
        return L10n::text(u"feedback.error.request");
    case F::appVersionMissing:
    case F::appVersionInvalid:
        return L10n::text(u"feedback.error.app");
    case F::topicMissing:
        return L10n::text(u"feedback.error.topic");
    case F::lengthOutOfRange:
        return L10n::text(u"feedback.error.length");
    case F::emailInvalid:
        return L10n::text(u"feedback.error.email");
    case F::tooManyScreenshots:
        return L10n::text(u"feedback.error.screenshotCount");
    case F::endpointMissing:
    case F::endpointNotAcceptable:
        return L10n::text(u"feedback.error.endpoint");
    case F::requestTooLarge:
        return L10n::text(u"feedback.error.requestSize");
    case F::screenshotTooLarge:
        return L10n::text(u"feedback.error.screenshotSize");
    case F::screenshotFormatInvalid:
        return L10n::text(u"feedback.error.screenshotFormat");
    case F::rateLimited:
        return L10n::text(u"feedback.error.rateLimit");
    case F::serverError:
    case F::unexpectedStatus:
        return L10n::text(u"feedback.error.server");
    case F::offline:
        return L10n::text(u"feedback.error.offline");
    case F::timedOut:
        return L10n::text(u"feedback.error.timedOut");
    case F::connectionFailed:
        return L10n::text(u"feedback.error.connection");
    case F::responseNotUnderstood:
        return L10n::text(u"feedback.error.response");
    }
    // A value that matches no case gets the same text as connectionFailed.
    return L10n::text(u"feedback.error.connection");
}

// The text comes from L10n::format instead of L10n::text because the file name is its argument. An
// empty name is passed on as it is.
QString message(kit::FeedbackScreenshotFailure::Kind failure, const QString& fileName)
{
    using K = kit::FeedbackScreenshotFailure::Kind;
    switch (failure) {
    case K::tooMany:
        return L10n::format(u"feedback.screenshot.tooMany", {fileName});
    case K::tooLarge:
        return L10n::format(u"feedback.screenshot.tooLarge", {fileName});
    case K::unsupported:
        return L10n::format(u"feedback.screenshot.unsupported", {fileName});
    case K::unreadable:
        return L10n::format(u"feedback.screenshot.unreadable", {fileName});
    }
    return L10n::format(u"feedback.screenshot.unreadable", {fileName});
}

}  // namespace FeedbackText
