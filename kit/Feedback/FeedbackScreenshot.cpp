#include "kit/Feedback/FeedbackScreenshot.h"

#include "kit/Feedback/FeedbackLimits.h"
#include "kit/Feedback/FeedbackPreviewScaling.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kit {

namespace {

using Failure = FeedbackScreenshotFailure;

[[noreturn]] void refuse(Failure::Kind kind) { throw Failure(kind); }

// Refuses anything but a regular file within the size limit.
void checkMetadata(const struct stat& info)
{
    if (!S_ISREG(info.st_mode))
        refuse(Failure::Kind::unreadable);
    if (info.st_size > feedbackLimits::screenshotMaxBytes)
        refuse(Failure::Kind::tooLarge);
}

QByteArray readBytes(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (native.isEmpty() || ::stat(native.constData(), &info) != 0)
        refuse(Failure::Kind::unreadable);
    checkMetadata(info);

    // Non-blocking, so a file swapped for a FIFO after the check cannot hang the open; the
    // opened file is checked again before a byte is read.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        refuse(Failure::Kind::unreadable);
    QFile file;
    if (::fstat(fd, &info) != 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        refuse(Failure::Kind::unreadable);
    }
    checkMetadata(info);

    // One byte more than allowed tells a file that grew since the check.
    QByteArray bytes = file.read(feedbackLimits::screenshotMaxBytes + 1);
    if (file.error() != QFileDevice::NoError)
        refuse(Failure::Kind::unreadable);
    if (bytes.size() > feedbackLimits::screenshotMaxBytes)
        refuse(Failure::Kind::tooLarge);
    return bytes;
}

// What the whole picture takes once decoded, judged from its header; the widest pixels when
// the header does not tell.
qint64 decodedBytes(QSize size, QImage::Format format)
{
    constexpr int widestPixelBits = 64;
    const int bits =
        format == QImage::Format_Invalid ? widestPixelBits : QImage::toPixelFormat(format).bitsPerPixel();
    return qint64(size.width()) * size.height() * bits / 8;
}

// Whether the reader decodes a picture of this kind straight to a smaller size, a few rows at a
// time. Qt's PNG reader does so only for pictures it decodes at 8 bits a channel into 32-bit
// pixels; any other it decodes whole and then scales through a converted copy of the whole.
bool decodesScaled(FeedbackImageType type, QImage::Format format)
{
    return type == FeedbackImageType::jpeg || format == QImage::Format_ARGB32
           || format == QImage::Format_RGB32;
}

QImage decode(QByteArray& bytes, FeedbackImageType type, QSize& pixelSize)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, type == FeedbackImageType::png ? "png" : "jpeg");
    reader.setDecideFormatFromContent(false);
    // The reader refuses on its own what the header check below lets through by mistake.
    reader.setAllocationLimit(int(feedbackLimits::screenshotMaxDecodedBytes / (1024 * 1024)));
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        refuse(Failure::Kind::unreadable);
    if (size.width() > feedbackLimits::screenshotMaxSide || size.height() > feedbackLimits::screenshotMaxSide)
        refuse(Failure::Kind::tooLarge);
    if (decodedBytes(size, reader.imageFormat()) > feedbackLimits::screenshotMaxDecodedBytes)
        refuse(Failure::Kind::tooLarge);
    pixelSize = size;
    reader.setAutoTransform(true);
    constexpr int side = FeedbackScreenshot::previewMaxSide;
    const bool large = size.width() > side || size.height() > side;
    const QSize preview = size.scaled(side, side, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    const bool scaledByReader = large && decodesScaled(type, reader.imageFormat());
    if (scaledByReader)
        reader.setScaledSize(preview);
    QImage image = reader.read();
    if (large && !scaledByReader && !image.isNull())
        image = scaledPreview(image, preview);
    if (image.isNull())
        refuse(Failure::Kind::unreadable);
    return image;
}

}  // namespace

QString feedbackImageMimeType(FeedbackImageType type)
{
    return type == FeedbackImageType::png ? QStringLiteral("image/png") : QStringLiteral("image/jpeg");
}

std::optional<FeedbackImageType> sniffFeedbackImageType(const QByteArray& bytes)
{
    static const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);
    static const QByteArray jpegSignature("\xff\xd8\xff", 3);
    if (bytes.startsWith(pngSignature))
        return FeedbackImageType::png;
    if (bytes.startsWith(jpegSignature))
        return FeedbackImageType::jpeg;
    return std::nullopt;
}

FeedbackScreenshot FeedbackScreenshot::read(const QString& path)
{
    return fromBytes(readBytes(path), QFileInfo(path).fileName());
}

FeedbackScreenshot FeedbackScreenshot::fromBytes(QByteArray bytes, const QString& name)
{
    if (bytes.size() > feedbackLimits::screenshotMaxBytes)
        refuse(Failure::Kind::tooLarge);
    const std::optional<FeedbackImageType> type = sniffFeedbackImageType(bytes);
    if (!type)
        refuse(Failure::Kind::unsupported);
    FeedbackScreenshot shot;
    shot.image = decode(bytes, *type, shot.pixelSize);
    shot.id = QUuid::createUuid();
    shot.name = name;
    shot.bytes = std::move(bytes);
    shot.type = *type;
    return shot;
}

}  // namespace kit
