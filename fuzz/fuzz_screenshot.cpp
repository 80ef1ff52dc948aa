// Screenshot files as the feedback form reads them: decoding never crashes, stays within its
// memory bound (the run's -rss_limit_mb catches what slips past it), and a picture it accepts
// keeps the limits a message promises.
#include "FuzzInput.h"

#include "kit/Feedback/FeedbackLimits.h"
#include "kit/Feedback/FeedbackScreenshot.h"

#include <QCoreApplication>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Image plugins (JPEG) are found through the application's library paths.
    fuzzApplication();
    // The decoders' complaints about broken files would flood the run's output.
    static const bool quiet = [] {
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        return true;
    }();
    Q_UNUSED(quiet);

    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    kit::FeedbackScreenshot shot;
    try {
        shot = kit::FeedbackScreenshot::fromBytes(bytes, QStringLiteral("shot.png"));
    } catch (const kit::FeedbackScreenshotFailure&) {
        return 0;  // refused: the expected way to fail
    }
    const QSize side = shot.pixelSize;
    if (shot.image.isNull() || side.isEmpty() || side.width() > kit::feedbackLimits::screenshotMaxSide
        || side.height() > kit::feedbackLimits::screenshotMaxSide)
        std::abort();
    if (shot.image.width() > kit::FeedbackScreenshot::previewMaxSide
        || shot.image.height() > kit::FeedbackScreenshot::previewMaxSide)
        std::abort();
    if (shot.bytes != bytes || kit::sniffFeedbackImageType(bytes) != shot.type)
        std::abort();
    return 0;
}
