/*
 * Makes picture bytes and unusual files for tests. Ordinary pictures go through Qt's image
 * writers, while flatPngBytes() puts a PNG together by hand from the signature and three chunks.
 * For its pixels deflateRows() feeds one reused row to zlib again and again, so the uncompressed
 * picture never exists as a whole.
 */
#include "FeedbackFiles.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <sys/stat.h>
#include <zlib.h>

#include <array>

namespace kit::testing {

namespace {

QImage picture(QSize size, bool opaque)
{
    QImage image(size, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32);
    image.fill(QColor(40, 110, 200));
    QPainter painter(&image);
    painter.setBrush(QColor(240, 180, 40));
    // The margin is a sixth on each side: a width of 600 leaves an ellipse about 400 wide.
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

void appendBigEndian(QByteArray& bytes, quint32 value)
{
    // High byte first, as PNG wants it: 258 is appended as 0, 0, 1, 2.
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(char((value >> shift) & 0xff));
}

void appendChunk(QByteArray& png, const char* type, const QByteArray& data)
{
    appendBigEndian(png, quint32(data.size()));
    // The checksum covers type and data, while the length counts the data alone, so IEND has
    // length 0.
    const QByteArray typed = QByteArray(type, 4) + data;
    png.append(typed);
    appendBigEndian(png,
                    quint32(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size()))));
}

QByteArray deflateRows(QSize size, int rowBytes)
{
    z_stream stream{};
    deflateInit(&stream, 1);
    // The extra byte in front is the row's filter type. Every sample byte is 0x80, alpha included,
    // so a four-channel picture comes out half transparent.
    QByteArray row(rowBytes + 1, char(0x80));
    row[0] = 0;  // no filter
    QByteArray out;
    std::array<Bytef, 64 * 1024> buffer{};
    for (int y = 0; y < size.height(); ++y) {
        stream.next_in = reinterpret_cast<Bytef*>(row.data());
        stream.avail_in = uInt(row.size());
        // Z_FINISH ends the stream and so goes with the last row alone.
        const int flush = y + 1 == size.height() ? Z_FINISH : Z_NO_FLUSH;
        // A full output buffer may mean more is waiting; once deflate leaves room, the row is used
        // up and can be fed again.
        do {
            stream.next_out = buffer.data();
            stream.avail_out = uInt(buffer.size());
            deflate(&stream, flush);
            out.append(reinterpret_cast<const char*>(buffer.data()),
                       qsizetype(buffer.size() - stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return out;
}

}  // namespace

QByteArray flatPngBytes(QSize size, int depth, int channels)
{
    // Channel counts other than 1 and 3 are written as RGBA.
    const int colourType = channels == 1 ? 0 : channels == 3 ? 2 : 6;
    QByteArray header;
    appendBigEndian(header, quint32(size.width()));
    appendBigEndian(header, quint32(size.height()));
    header.append(char(depth));
    header.append(char(colourType));
    header.append(3, '\0');  // deflate, adaptive filters, not interlaced
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", header);
    // Bits to bytes: 100 pixels of 3 channels at 16 bits make rows of 600 bytes.
    appendChunk(png, "IDAT", deflateRows(size, size.width() * channels * depth / 8));
    appendChunk(png, "IEND", {});
    return png;
}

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
    // Growing the file writes no data, which leaves a hole where the file system supports one.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.resize(size);
}

bool makeFifo(const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }

}  // namespace kit::testing
