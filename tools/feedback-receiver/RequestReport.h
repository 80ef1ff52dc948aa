#pragma once

#include "tools/feedback-receiver/FeedbackReceiver.h"

#include <QString>

namespace feedbackreceiver {

// Bytes from the network as text that is safe for a terminal: UTF-8 decoded (invalid bytes
// become U+FFFD), and every control character (C0, DEL, C1) written as \xNN or \u00NN, so an
// escape sequence is shown, never carried out. A line break stays one only when `keepLines` is
// true, and then continues indented by `indent`.
QString printable(const QByteArray& bytes, bool keepLines = false, const QString& indent = {});

// What the receiver prints for one request: the request line with the body's size, then one
// line for each part (a file: its name, type and size; any other: its text).
QString reportOf(const ReceivedRequest& request);

}  // namespace feedbackreceiver
