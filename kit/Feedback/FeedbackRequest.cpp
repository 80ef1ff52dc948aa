/*
 * Translates between a feedback message and the HTTP exchange that carries it. Building goes from
 * checking the message, through encoding its texts, to a list of parts whose total size is known
 * before the body is joined. Every obstacle is returned as a failure value, so no partial body
 * comes out. The two functions at the end turn the receiver's answer or a transfer error into the
 * same kind of failure.
 */
#include "kit/Feedback/FeedbackRequest.h"

#include "kit/Feedback/FeedbackLimits.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace kit {

namespace {

// UTF-8 of the text, or none when the text holds unpaired surrogates (which UTF-8 cannot carry).
std::optional<QByteArray> utf8(const QString& text)
{
    // A valid pair is stepped over as a whole; a surrogate left alone ends the conversion.
    // toUtf8() by itself would put a replacement character there and change the text silently.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return std::nullopt;
    }
    return text.toUtf8();
}

// Only the text fields can fail to encode; the screens and the node flag become numbers and a
// boolean.
bool diagnosticsEncodable(const FeedbackDiagnostics& d)
{
    for (const QString* field : {&d.appVersion, &d.qtVersion, &d.os, &d.locale}) {
        if (!utf8(*field))
            return false;
    }
    return true;
}

// A file name inside a quoted header parameter, escaped as browsers do for form data.
QByteArray quotedFileName(const QByteArray& name)
{
    QByteArray escaped;
    escaped.reserve(name.size());
    for (const char c : name) {
        switch (c) {
        case '"':
            escaped += "%22";
            break;
        case '\r':
            escaped += "%0D";
            break;
        case '\n':
            escaped += "%0A";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// One section of the body. Each header line in it already ends with CRLF; the blank line that
// separates headers from content is added when the parts are joined.
struct Part {
    QByteArray headers;
    QByteArray content;
};

// The name and content type go into the headers unescaped, so callers pass fixed literals. Without
// a content type that header line is left out.
Part field(const char* name, QByteArray content, const char* contentType = nullptr)
{
    QByteArray headers = QByteArray("Content-Disposition: form-data; name=\"") + name + "\"\r\n";
    if (contentType)
        headers += QByteArray("Content-Type: ") + contentType + "\r\n";
    return Part{headers, std::move(content)};
}

}  // namespace

std::variant<FeedbackRequestBody, FeedbackSendFailure> buildFeedbackRequest(const FeedbackMessage& message,
                                                                            const QByteArray& boundary)
{
    // Besides refusing bad messages, this guarantees that a topic is present, which the
    // dereference further down relies on.
    if (const auto failure = checkFeedbackMessage(message))
        return *failure;

    const std::optional<QByteArray> text = utf8(message.text);
    if (!text)
        return FeedbackSendFailure::messageNotEncodable;
    const std::optional<QByteArray> email = utf8(message.email.trimmed());
    if (!email)
        return FeedbackSendFailure::emailNotEncodable;
    QByteArray diagnostics;
    if (message.diagnostics) {
        if (!diagnosticsEncodable(*message.diagnostics))
            return FeedbackSendFailure::diagnosticsNotEncodable;
        diagnostics = QJsonDocument(message.diagnostics->toJson()).toJson(QJsonDocument::Compact);
        // Measured on the compact JSON, the very bytes that are sent.
        if (diagnostics.size() > feedbackLimits::diagnosticsMaxBytes)
            return FeedbackSendFailure::diagnosticsTooLarge;
    }
    // Kept in the order of the screenshots, so names[i] belongs to screenshots[i] when the parts
    // are made.
    QList<QByteArray> names;
    for (const FeedbackScreenshot& shot : message.screenshots) {
        const std::optional<QByteArray> name = utf8(shot.name);
        // A screenshot without a name is refused with the same failure as one whose name cannot be
        // encoded.
        if (!name || name->isEmpty())
            return FeedbackSendFailure::screenshotNameNotEncodable;
        names.append(*name);
    }

    QList<Part> parts;
    parts.append(field("topic", feedbackTopicWireName(*message.topic).toUtf8()));
    parts.append(field("message", *text, "text/plain; charset=utf-8"));
    parts.append(field("appVersion", message.appVersion.toUtf8()));
    if (!email->isEmpty())
        parts.append(field("email", *email));
    if (message.diagnostics)
        parts.append(field("diagnostics", diagnostics, "application/json"));
    for (qsizetype i = 0; i < message.screenshots.size(); ++i) {
        const FeedbackScreenshot& shot = message.screenshots[i];
        QByteArray headers = "Content-Disposition: form-data; name=\"screenshot\"; filename=\""
                             + quotedFileName(names[i])
                             + "\"\r\nContent-Type: " + feedbackImageMimeType(shot.type).toLatin1() + "\r\n";
        // QByteArray shares its data, so adding the part does not duplicate the picture; the bytes
        // are copied once, into the body.
        parts.append(Part{headers, shot.bytes});
    }

    const QByteArray delimiter = "--" + boundary;
    // The closing line is the delimiter followed by two dashes and CRLF, hence the 4.
    qint64 size = delimiter.size() + 4;
    for (const Part& part : parts) {
        // A delimiter inside a part would make the receiver end that part early. Such a message is
        // not at fault: the same one can succeed with another boundary.
        if (boundary.isEmpty() || part.content.contains(delimiter) || part.headers.contains(delimiter))
            return FeedbackSendFailure::boundaryCollision;
        // The three 2s are the CRLFs after the delimiter, after the headers and after the content.
        // A 5-byte delimiter, 40 bytes of headers and 3 of content make 5 + 2 + 40 + 2 + 3 + 2 =
        // 54. This sum must follow any change to the joining loop below.
        size += delimiter.size() + 2 + part.headers.size() + 2 + part.content.size() + 2;
    }
    // Checked before the body is allocated. Three screenshots of 10 MiB leave 2 MiB for everything
    // else, and the message's limit counts characters, not bytes.
    if (size > feedbackLimits::requestMaxBytes)
        return FeedbackSendFailure::requestTooLarge;

    QByteArray body;
    body.reserve(size);
    for (const Part& part : parts)
        body += delimiter + "\r\n" + part.headers + "\r\n" + part.content + "\r\n";
    body += delimiter + "--\r\n";
    // The boundary stands unquoted in the header, so it may contain only characters that a
    // parameter value allows without quotes.
    return FeedbackRequestBody{"multipart/form-data; boundary=" + boundary, std::move(body)};
}

std::optional<FeedbackSendFailure> feedbackReplyFailure(int status, const QByteArray& body)
{
    // The statuses with a meaning of their own come before the general range test, which would
    // otherwise report them as unexpected.
    if (status == 413)
        return FeedbackSendFailure::requestTooLarge;
    if (status == 429)
        return FeedbackSendFailure::rateLimited;
    if (status >= 500 && status <= 599)
        return FeedbackSendFailure::serverError;
    // Catches redirects, the remaining client errors and values that are no HTTP status, such as
    // 0.
    if (status < 200 || status > 299)
        return FeedbackSendFailure::unexpectedStatus;
    if (body.size() > feedbackReplyMaxBytes)
        return FeedbackSendFailure::responseNotUnderstood;
    QJsonParseError error{};
    const QJsonDocument reply = QJsonDocument::fromJson(body, &error);
    // A missing or non-text status reads as an empty string, so it fails like any other wrong
    // value; a 2xx alone is not enough.
    if (error.error != QJsonParseError::NoError || !reply.isObject()
        || reply.object().value(QStringLiteral("status")).toString() != QLatin1String("received"))
        return FeedbackSendFailure::responseNotUnderstood;
    return std::nullopt;
}

FeedbackSendFailure feedbackNetworkFailure(QNetworkReply::NetworkError error)
{
    using E = QNetworkReply::NetworkError;
    // NoError is not singled out and would end in the default as a failed connection, so call this
    // only for a transfer that did fail.
    switch (error) {
    case E::HostNotFoundError:
    case E::TemporaryNetworkFailureError:
    case E::NetworkSessionFailedError:
    case E::BackgroundRequestNotAllowedError:
    case E::ProxyNotFoundError:
    case E::UnknownNetworkError:
        return FeedbackSendFailure::offline;
    case E::TimeoutError:
    case E::ProxyTimeoutError:
        return FeedbackSendFailure::timedOut;
    case E::ProtocolUnknownError:
    case E::ProtocolInvalidOperationError:
    case E::ProtocolFailure:
    case E::UnknownContentError:
        return FeedbackSendFailure::responseNotUnderstood;
    default:
        // Refused, closed or cancelled connections, TLS failures, redirects and proxy trouble.
        return FeedbackSendFailure::connectionFailed;
    }
}

}  // namespace kit
