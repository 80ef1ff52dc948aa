/*
 * Builds the console text for one recorded request. Bytes that came over the network pass through
 * printable() before they join the report, while sizes go in as plain numbers. A part with a file
 * name is summed up by its size, its content left out.
 */
#include "tools/feedback-receiver/RequestReport.h"

namespace feedbackreceiver {

QString printable(const QByteArray& bytes, bool keepLines, const QString& indent)
{
    const QString text = QString::fromUtf8(bytes);
    QString out;
    out.reserve(text.size());
    // Walks UTF-16 units, so both halves of a surrogate pair reach the last branch and are copied
    // unchanged.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\n' && keepLines) {
            out += QLatin1Char('\n') + indent;
        } else if (u < 0x20 || u == 0x7f) {
            out += QStringLiteral("\\x%1").arg(unsigned(u), 2, 16, QLatin1Char('0'));
        } else if (u >= 0x80 && u <= 0x9f) {
            out += QStringLiteral("\\u%1").arg(unsigned(u), 4, 16, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    return out;
}

QString reportOf(const ReceivedRequest& request)
{
    QString out = QStringLiteral("%1 %2 (%3 bytes)\n")
                      .arg(printable(request.method), printable(request.target))
                      .arg(request.body.size());
    for (const ReceivedRequest::Part& part : request.parts()) {
        if (part.fileName) {
            out += QStringLiteral("  %1: %2, %3, %4 bytes\n")
                       .arg(printable(part.name), printable(*part.fileName), printable(part.contentType))
                       .arg(part.content.size());
        } else {
            out += QStringLiteral("  %1: %2\n")
                       .arg(printable(part.name), printable(part.content, true, QStringLiteral("    ")));
        }
    }
    return out;
}

}  // namespace feedbackreceiver
