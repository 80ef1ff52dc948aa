#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

namespace kit::testing {

// Image bytes made in memory, for files a test writes.
QByteArray pngBytes(QSize size, bool opaque = true);
QByteArray jpegBytes(QSize size);
// A PNG of one flat colour, compressed row by row, so a huge picture costs little memory to
// make. `depth` is the bits of a channel (8 or 16), `channels` 1 (grey), 3 (RGB) or 4 (RGBA).
QByteArray flatPngBytes(QSize size, int depth, int channels);

// Writes `bytes` to `path`; false when it could not.
bool writeFile(const QString& path, const QByteArray& bytes);
// A file of `size` bytes that takes no room on disk.
bool writeSparseFile(const QString& path, qint64 size);
bool makeFifo(const QString& path);

}  // namespace kit::testing
