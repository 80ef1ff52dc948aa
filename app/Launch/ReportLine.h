#pragma once

#include <QString>

namespace Main {

// Writes `line` and a line feed as UTF-8 to `fd` in one write (retried on EINTR and short writes).
void writeReportLine(int fd, const QString& line);

// The report sink the removal command is given, and the entry's own messages: one line to
// standard error.
void reportLine(const QString& line);

}  // namespace Main
