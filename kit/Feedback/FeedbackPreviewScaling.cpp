/*
 * Shrinks a picture in two stages, block averaging and then smooth scaling, holding just one band
 * of converted source rows at a time. Both sides of the target must be above zero, since they are
 * divisors. A null image comes back when an allocation fails.
 */
#include "kit/Feedback/FeedbackPreviewScaling.h"

#include <QColorSpace>
#include <QRgba64>

#include <algorithm>
#include <array>
#include <vector>

namespace kit {

QImage scaledPreview(const QImage& source, QSize target)
{
    // First whole blocks of source pixels are averaged into a picture less than twice the target
    // a side; the smooth scaler takes that small one the rest of the way.
    const int blockWidth = std::max(1, source.width() / target.width());
    const int blockHeight = std::max(1, source.height() / target.height());
    // Rounded up so the leftover pixels get a block of their own. A 4000 x 3000 source with a 600
    // x 450 target has blocks of 6 x 6 and gives 667 x 500.
    const QSize binnedSize((source.width() + blockWidth - 1) / blockWidth,
                           (source.height() + blockHeight - 1) / blockHeight);
    // Premultiplied, so transparent pixels add no colour of their own to the mean.
    QImage binned(binnedSize, QImage::Format_RGBA64_Premultiplied);
    if (binned.isNull())
        return {};
    std::vector<std::array<quint64, 4>> sums(size_t(binnedSize.width()));
    for (int row = 0; row < binnedSize.height(); ++row) {
        const int top = row * blockHeight;
        // The last band may be shorter: 10 rows in blocks of 4 make bands of 4, 4 and 2.
        const int rows = std::min(blockHeight, source.height() - top);
        const QImage band =
            source.copy(0, top, source.width(), rows).convertToFormat(QImage::Format_RGBA64_Premultiplied);
        if (band.isNull())
            return {};
        // The sums are reused for every band and must start from zero.
        std::fill(sums.begin(), sums.end(), std::array<quint64, 4>{});
        for (int y = 0; y < rows; ++y) {
            const auto* line = reinterpret_cast<const QRgba64*>(band.constScanLine(y));
            for (int x = 0; x < source.width(); ++x) {
                std::array<quint64, 4>& sum = sums[size_t(x / blockWidth)];
                sum[0] += line[x].red();
                sum[1] += line[x].green();
                sum[2] += line[x].blue();
                sum[3] += line[x].alpha();
            }
        }
        auto* out = reinterpret_cast<QRgba64*>(binned.scanLine(row));
        for (int column = 0; column < binnedSize.width(); ++column) {
            // Edge blocks hold fewer pixels; dividing by the full block size would darken the
            // right and bottom edges.
            const quint64 count =
                quint64(rows) * quint64(std::min(blockWidth, source.width() - column * blockWidth));
            const auto mean = [&](int channel) {
                // Adding half the count rounds to nearest: a sum of 7 over 4 pixels gives (7 + 2)
                // / 4 = 2.
                return quint16((sums[size_t(column)][channel] + count / 2) / count);
            };
            out[column] = QRgba64::fromRgba64(mean(0), mean(1), mean(2), mean(3));
        }
    }
    // A newly made image has no colour space, so the source's is carried over for the averaged
    // values to be read the same way.
    binned.setColorSpace(source.colorSpace());
    QImage preview = binned.size() == target
                         ? binned
                         : binned.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // No deeper than the picture itself was.
    if (source.depth() <= 32)
        preview.convertTo(source.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                   : QImage::Format_RGB32);
    return preview;
}

}  // namespace kit
