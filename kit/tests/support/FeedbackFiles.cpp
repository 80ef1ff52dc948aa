#include "FeedbackFiles.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <sys/stat.h>

namespace kit::testing {

namespace {

QImage picture(QSize size, bool opaque)
{
    QImage image(size, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32);
    image.fill(QColor(40, 110, 200));
    QPainter painter(&image);
    painter.setBrush(QColor(240, 180, 40));
    painter.drawEllipse(
        QRect(QPoint(0, 0), size)
            .adjusted(size.width() / 6, size.height() / 6, -size.width() / 6, -size.height() / 6));
    return image;
}

QByteArray encode(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

}  // namespace

QByteArray pngBytes(QSize size, bool opaque) { return encode(picture(size, opaque), "png"); }

QByteArray jpegBytes(QSize size) { return encode(picture(size, true), "jpeg"); }

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

bool writeSparseFile(const QString& path, qint64 size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.resize(size);
}

bool makeFifo(const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }

}  // namespace kit::testing
