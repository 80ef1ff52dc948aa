/*
 * Paints the application name with a tinted glow and keeps an aurora band on each side of it in
 * step with the status. Chip, running and light/dark changes all end in refresh(), which derives
 * one palette, hands it to both bands and schedules a repaint of the name. Width changes go
 * through placeBands() instead and leave the colours alone. paintEvent() takes the name from
 * renderName(), which redraws it only when its cache key changes.
 */
#include "Aurora/AuroraWordmark.h"

#include "Appearance.h"
#include "L10n.h"
#include "ReduceMotion.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

using Kind = kit::StatusChip::Kind;

QColor rgbColor(const AuroraColors::RGB& c, float alpha = 1.0f)
{
    return QColor::fromRgbF(c[0], c[1], c[2], alpha);
}

// A three-pass box blur of the alpha channel approximates a Gaussian of the given radius.
void blurAlpha(QImage& image, int radius)
{
    // The radius is in device pixels. Half of it becomes the box reach r, so radius 5 gives r = 2
    // and a window of 5 samples, and radius 10 gives r = 5 and 11 samples.
    if (radius <= 0)
        return;
    const int w = image.width(), h = image.height();
    std::vector<int> a(size_t(w) * h), tmp(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x)
            a[size_t(y) * w + x] = qAlpha(line[x]);
    }
    const int r = std::max(1, radius / 2);
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Dividing by n, the samples that fell inside the image, keeps the border from
                // fading: with r = 2 the first pixel averages 3 values, not 5.
                int sum = 0, n = 0;
                for (int k = -r; k <= r; ++k)
                    if (x + k >= 0 && x + k < w) {
                        sum += a[size_t(y) * w + x + k];
                        ++n;
                    }
                tmp[size_t(y) * w + x] = sum / std::max(n, 1);
            }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The columns read tmp, the finished row averages, and write back to a, which the
                // next pass starts from.
                int sum = 0, n = 0;
                for (int k = -r; k <= r; ++k)
                    if (y + k >= 0 && y + k < h) {
                        sum += tmp[size_t(y + k) * w + x];
                        ++n;
                    }
                a[size_t(y) * w + x] = sum / std::max(n, 1);
            }
    }
    // Only coverage survives the blur. Black is a valid premultiplied colour at any alpha, so the
    // pixels can be written directly; the caller adds the tint.
    image.fill(Qt::transparent);
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = qRgba(0, 0, 0, a[size_t(y) * w + x]);
    }
}

}  // namespace

AuroraWordmark::AuroraWordmark(QWidget* parent)
    : QWidget(parent), m_left(new AuroraCurtain(this)), m_right(new AuroraCurtain(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(L10n::text(u"app.name"));
    resize(sizeHint());
    // A hidden widget gets its resize event only when shown, so the bands are placed here by hand.
    placeBands();
    // The bands' colours follow light and dark.
    Appearance::follow(this, [this] { refresh(); });
}

AuroraColors AuroraWordmark::palette(const kit::StatusChip& chip, bool dark)
{
    switch (chip.kind) {
    case Kind::sharing:
        return dark ? AuroraColors::fromBytes({200, 255, 225}, {40, 255, 130}, {170, 60, 255})
                    : AuroraColors::fromBytes({235, 25, 150}, {145, 45, 240}, {30, 115, 255});
    case Kind::paused:
    case Kind::inputUnavailable:
    case Kind::controlOnly:
        return dark ? AuroraColors::fromBytes({255, 235, 200}, {255, 150, 40}, {220, 30, 120})
                    : AuroraColors::fromBytes({255, 95, 60}, {245, 55, 140}, {150, 50, 215});
    case Kind::unavailable:
    case Kind::couldNotStart:
        return dark ? AuroraColors::fromBytes({255, 215, 205}, {255, 60, 50}, {190, 40, 160})
                    : AuroraColors::fromBytes({235, 25, 45}, {215, 20, 110}, {125, 30, 185});
    case Kind::hidden:
    case Kind::waitingForApproval:
    case Kind::onlyThisMac:
        // These states share the blue palette below the switch, as would a value that has no case.
        break;
    }
    return dark ? AuroraColors::fromBytes({215, 240, 255}, {50, 200, 255}, {110, 80, 255})
                : AuroraColors::fromBytes({0, 125, 255}, {0, 185, 215}, {105, 70, 245});
}

QColor AuroraWordmark::ink(bool dark)
{
    return dark ? QColor::fromRgbF(0.95f, 0.95f, 0.97f) : QColor::fromRgbF(0.11f, 0.11f, 0.12f);
}

// Moves 35 % of the way from base to crown, then 45 % of the way from the ink to that colour, so
// the name stays closer to its ink than to the band. With base 0.2, crown 0.6 and ink 0.95, m is
// 0.34 and the channel ends near 0.68.
QColor AuroraWordmark::gradientMiddle(const AuroraColors& palette, bool dark)
{
    const QColor i = ink(dark);
    const float inkC[3] = {i.redF(), i.greenF(), i.blueF()};
    float out[3];
    for (int k = 0; k < 3; ++k) {
        const float m = palette.base[k] + (palette.crown[k] - palette.base[k]) * 0.35f;
        out[k] = inkC[k] + (m - inkC[k]) * 0.45f;
    }
    return QColor::fromRgbF(out[0], out[1], out[2]);
}

bool AuroraWordmark::isAnimated() const { return m_running && !ReduceMotion::enabled(); }

bool AuroraWordmark::isDark() const { return Appearance::isDark(this); }

void AuroraWordmark::setChip(const kit::StatusChip& chip)
{
    if (chip == m_chip)
        return;
    m_chip = chip;
    refresh();
}

void AuroraWordmark::setRunning(bool running)
{
    if (running == m_running)
        return;
    m_running = running;
    refresh();
}

void AuroraWordmark::setCurtainWidth(double width)
{
    // NaN must be caught before the comparison below: it never equals itself, so each call would
    // count as a change.
    if (!std::isfinite(width) || width < 0)
        width = 0;
    if (width == m_curtainWidth)
        return;
    m_curtainWidth = width;
    updateGeometry();
    resize(sizeHint());
    // Needed besides resizeEvent(): going from 50.2 to 50.4 leaves the rounded size as it was, and
    // a hidden widget's resize event is deferred.
    placeBands();
}

QSize AuroraWordmark::sizeHint() const
{
    // Each band is rounded before doubling, matching placeBands(). A width of 50.5 gives two bands
    // of 51 and a total of 200; rounding the sum would give 199, one pixel short.
    return QSize(nameFrameWidth + 2 * int(std::lround(m_curtainWidth)), frameHeight);
}

QRect AuroraWordmark::nameFrame() const
{
    return QRect((width() - nameFrameWidth) / 2, (height() - frameHeight) / 2, nameFrameWidth, frameHeight);
}

void AuroraWordmark::placeBands()
{
    const int band = int(std::lround(m_curtainWidth));
    const QRect frame = nameFrame();
    m_left->setGeometry(frame.left() - band, frame.top(), band, frameHeight);
    // QRect::right() is the last column inside the rectangle, hence the + 1. In a widget 200 wide
    // the name spans columns 51 to 148 and this band starts at 149.
    m_right->setGeometry(frame.right() + 1, frame.top(), band, frameHeight);
}

void AuroraWordmark::refresh()
{
    // The setting matters only while sharing runs; from then on the bands follow each change.
    if (m_running && !m_followsReduceMotion) {
        // The flag limits this to one connection; without it each refresh while running would add
        // another. The connection stays after running ends, when isAnimated() is false whatever
        // the setting.
        m_followsReduceMotion = true;
        connect(&ReduceMotion::monitor(), &ReduceMotion::Monitor::changed, this, &AuroraWordmark::refresh);
    }
    const bool dark = isDark();
    const AuroraColors colors = palette(m_chip, dark);
    const bool animated = isAnimated();
    m_left->setParameters(AuroraParameters{colors, animated, leftSeed, false, dark});
    // Mirroring turns this band's hem to its left end, towards the name. The different seed is the
    // only other thing that sets the two bands apart.
    m_right->setParameters(AuroraParameters{colors, animated, rightSeed, true, dark});
    update();
}

void AuroraWordmark::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        setAccessibleName(L10n::text(u"app.name"));
}

void AuroraWordmark::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeBands();
}

QImage AuroraWordmark::renderName(qreal dpr) const
{
    const bool dark = isDark();
    const AuroraColors colors = palette(m_chip, dark);
    const QString name = L10n::text(u"app.name");
    // The key holds the kind rather than the whole chip because palette() reads nothing else from
    // it. Anything new that alters the drawing must be added here, or the old image is returned.
    const QString key = QStringLiteral("%1|%2|%3|%4|%5")
                            .arg(name)
                            .arg(int(m_chip.kind))
                            .arg(dark)
                            .arg(dpr)
                            .arg(int(layoutDirection()));
    if (key == m_nameCacheKey)
        return m_nameCache;

    QFont font = this->font();
    font.setPixelSize(15);
    font.setWeight(QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.3);
    const QFontMetricsF fm(font);
    const QSizeF frame(nameFrameWidth, frameHeight);
    const qreal textWidth = fm.horizontalAdvance(name);
    // addText() places text by its baseline, so the ascent is added to the centred top edge: a
    // font 18 high with ascent 14 starts at 8 and has its baseline at 22.
    const QPointF origin((frame.width() - textWidth) / 2, (frame.height() - fm.height()) / 2 + fm.ascent());
    QPainterPath path;
    path.addText(origin, font, name);
    const QRectF bounds = path.boundingRect();

    // Room around the frame so the glow is not cut at the frame's edges.
    constexpr int margin = 8;
    // The buffers are in device pixels: 98 × 34 plus the margins is 114 × 50, or 228 × 100 at a
    // ratio of 2.
    const QSize pixels((QSizeF(frame.width() + 2 * margin, frame.height() + 2 * margin) * dpr).toSize());
    QImage shadow(pixels, QImage::Format_ARGB32_Premultiplied);
    shadow.fill(Qt::transparent);
    {
        QPainter p(&shadow);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(dpr, dpr);
        p.translate(margin, margin);
        p.fillPath(path, Qt::black);
    }
    // The painter above is scoped so that it has finished before the pixels are read. The radius
    // grows with dpr to keep the glow the same logical size.
    blurAlpha(shadow, int(std::lround(5 * dpr)));

    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        // The shadow: the base colour at 30 % where the blurred text is.
        QImage tinted = shadow;
        {
            QPainter t(&tinted);
            // SourceIn keeps the fill colour and multiplies its alpha by the alpha already there,
            // so a blurred alpha of 200 becomes 60.
            t.setCompositionMode(QPainter::CompositionMode_SourceIn);
            t.fillRect(tinted.rect(), rgbColor(colors.base, 0.3f));
        }
        // Drawn before scaling, since the shadow is already in device pixels; after p.scale() it
        // would be enlarged a second time.
        p.drawImage(0, 0, tinted);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(dpr, dpr);
        p.translate(margin, margin);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        QLinearGradient gradient(rtl ? bounds.topRight() : bounds.topLeft(),
                                 rtl ? bounds.topLeft() : bounds.topRight());
        const QColor inkColor = ink(dark);
        // Before 0.2 and after 0.8 the ink is solid. On text 60 wide the tint lies between 12 and
        // 48 and peaks at 30.
        gradient.setColorAt(0.2, inkColor);
        gradient.setColorAt(0.5, gradientMiddle(colors, dark));
        gradient.setColorAt(0.8, inkColor);
        p.fillPath(path, gradient);
    }
    // Set only after painting: a painter opened on an image that already has a ratio scales by it
    // itself, which would double the explicit scale.
    image.setDevicePixelRatio(dpr);
    m_nameCache = image;
    m_nameCacheKey = key;
    return image;
}

void AuroraWordmark::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QImage name = renderName(devicePixelRatioF());
    const QRect frame = nameFrame();
    // The 8 must equal the margin in renderName(), or the text leaves its frame. The side margins
    // reach under the bands, which as child widgets paint over them.
    painter.drawImage(QPointF(frame.left() - 8, frame.top() - 8), name);
}
