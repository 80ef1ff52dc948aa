/*
 * Sends text to a file descriptor as UTF-8, giving up silently on a real error.
 */
#include "Launch/ReportLine.h"

#include <cerrno>

#include <unistd.h>

namespace Main {

void writeReportLine(int fd, const QString& line)
{
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    const char* data = bytes.constData();
    auto left = static_cast<size_t>(bytes.size());
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return;  // nowhere left to report to
        }
        // A short write of 4 bytes out of 10 leaves 6, sent next from four bytes further on.
        data += written;
        left -= static_cast<size_t>(written);
    }
}

void reportLine(const QString& line) { writeReportLine(STDERR_FILENO, line); }

}  // namespace Main
