// Crash spool files as the sender finds them after a crash: reading one never crashes, and a
// report it accepts is an event that survives its own encoding unchanged, as the next start
// reads and sends it.
#include "FuzzInput.h"

#include "crash/Event.h"
#include "crash/SpoolSender.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static QTemporaryDir spool;
    // The first byte picks the kind of file: event JSON or a fatal signal's plain report.
    const bool signalReport = data[0] & 1;
    const QString path =
        spool.filePath(signalReport ? QStringLiteral("report") + QLatin1String(crash::kSignalReportSuffix)
                                    : QStringLiteral("report") + QLatin1String(crash::kEventSuffix));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(fuzzBytes(data + 1, size - 1));
    }
    QString problem;
    const std::optional<crash::Event> event = crash::readSpoolFile(path, &problem);
    if (!event) {
        if (problem.isEmpty())
            std::abort();  // every refusal says why
        return 0;
    }
    if (!crash::isValidEventId(event->eventId))
        std::abort();
    const std::optional<crash::Event> again = crash::decodeEvent(crash::encodeEvent(*event));
    if (!again || !(*again == *event))
        std::abort();
    return 0;
}
