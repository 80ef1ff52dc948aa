#pragma once

#include <QImage>
#include <QSize>

namespace kit {

// Scales a decoded picture down to `target` by averaging, converting only a few rows at a time,
// so that a deep, grey or indexed picture never gets a converted copy of its whole: the smooth
// scaler would first turn all of it into a 32- or 64-bit copy (four times a grey picture).
QImage scaledPreview(const QImage& source, QSize target);

}  // namespace kit
