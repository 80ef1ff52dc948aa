/*
 * Draws named SVG resources in a single colour at a requested size and pixel ratio. pixmap() does
 * the rendering and keeps results in QPixmapCache; paint() and the icon engine both end up there.
 * Parsed renderers sit in a static map without a lock, so calls must stay on one thread.
 */
#include "Symbol.h"

#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>
#include <cmath>
#include <memory>

namespace Symbol {

QString resourcePath(QStringView name)
{
    return QStringLiteral(":/symbols/") + name.toString() + QStringLiteral(".svg");
}

bool exists(QStringView name) { return !name.isEmpty() && QFile::exists(resourcePath(name)); }

namespace {

// Renderers are parsed once per symbol; all drawing happens on the GUI thread.
QSvgRenderer* renderer(QStringView name)
{
    static QHash<QString, std::shared_ptr<QSvgRenderer>> cache;
    const QString key = name.toString();
    auto it = cache.find(key);
    if (it == cache.end()) {
        auto r = std::make_shared<QSvgRenderer>(resourcePath(name));
        // A file that does not parse is remembered as null, so later calls do not parse it again.
        // Callers must test the result.
        it = cache.insert(key, r->isValid() ? r : nullptr);
    }
    // The map keeps ownership, so callers must not delete the renderer.
    return it->get();
}

QRectF fitted(const QRectF& box, QSizeF natural)
{
    // An empty size has no ratio to keep, so a square takes its place.
    if (natural.isEmpty())
        natural = QSizeF(1, 1);
    // A 20 by 10 symbol in a 13 by 11 box becomes 13 by 6.5, centred with 2.25 above and below.
    const QSizeF size = natural.scaled(box.size(), Qt::KeepAspectRatio);
    return QRectF(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2, size.width(),
                  size.height());
}

// Renders on request, so one icon serves different sizes, modes and scales. The on/off state makes
// no difference.
class SymbolIconEngine final : public QIconEngine {
public:
    SymbolIconEngine(QString name, QColor color) : m_name(std::move(name)), m_color(std::move(color)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        Symbol::paint(*painter, rect, m_name, colorFor(mode));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override
    {
        return Symbol::pixmap(m_name, colorFor(mode), size, 1.0);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        // size is in device pixels here; hand back a pixmap of that many pixels.
        const QSize logical(std::max(1, qRound(size.width() / scale)),
                            std::max(1, qRound(size.height() / scale)));
        // 22 by 20 device pixels at scale 2 become 11 by 10 logical, which pixmap() multiplies
        // back to 22 by 20.
        return Symbol::pixmap(m_name, colorFor(mode), logical, scale);
    }

    QIconEngine* clone() const override { return new SymbolIconEngine(m_name, m_color); }
    QString key() const override { return QStringLiteral("trevalo-symbol"); }

private:
    QColor colorFor(QIcon::Mode mode) const
    {
        if (mode != QIcon::Disabled)
            return m_color;
        QColor c = m_color;
        // Scales the colour's existing alpha, so an already faint icon gets fainter still when
        // disabled.
        c.setAlphaF(c.alphaF() * 0.4f);
        return c;
    }

    QString m_name;
    QColor m_color;
};

}  // namespace

QPixmap pixmap(QStringView name, const QColor& color, QSize size, qreal devicePixelRatio)
{
    Q_ASSERT_X(exists(name), "Symbol::pixmap",
               qPrintable(QStringLiteral("unknown symbol ") + name.toString()));
    // The negated comparison also rejects a NaN ratio, which a plain test for zero or less would
    // let through.
    if (size.isEmpty() || !(devicePixelRatio > 0))
        return {};
    // 11 by 10 at ratio 1.5 rounds to 17 by 15. The minimum of 1 keeps a tiny size from giving a
    // null image that cannot be painted on.
    const QSize pixels(std::max(1, qRound(size.width() * devicePixelRatio)),
                       std::max(1, qRound(size.height() * devicePixelRatio)));
    // The key holds device pixels and the colour with its alpha, but not the ratio: 11 by 10 at 2
    // and 22 by 20 at 1 share an entry. The ratio must therefore be set again on each hit.
    const QString cacheKey = QStringLiteral("trevalo-symbol:%1:%2:%3x%4")
                                 .arg(name, QString::number(color.rgba(), 16))
                                 .arg(pixels.width())
                                 .arg(pixels.height());
    QPixmap result;
    if (QPixmapCache::find(cacheKey, &result)) {
        result.setDevicePixelRatio(devicePixelRatio);
        return result;
    }
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Without a renderer the image stays transparent but keeps the requested size, and is cached
    // like the others.
    if (QSvgRenderer* r = renderer(name)) {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        r->render(&p, fitted(QRectF(QPointF(0, 0), QSizeF(pixels)), r->defaultSize()));
        // Keep the icon's shape, take the requested colour.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(image.rect(), color);
    }
    result = QPixmap::fromImage(std::move(image));
    QPixmapCache::insert(cacheKey, result);
    result.setDevicePixelRatio(devicePixelRatio);
    return result;
}

QIcon icon(QStringView name, const QColor& color)
{
    Q_ASSERT_X(exists(name), "Symbol::icon", qPrintable(QStringLiteral("unknown symbol ") + name.toString()));
    // QIcon takes ownership of the engine.
    return QIcon(new SymbolIconEngine(name.toString(), color));
}

void paint(QPainter& painter, const QRectF& rect, QStringView name, const QColor& color)
{
    Q_ASSERT_X(exists(name), "Symbol::paint",
               qPrintable(QStringLiteral("unknown symbol ") + name.toString()));
    if (rect.isEmpty())
        return;
    QSvgRenderer* r = renderer(name);
    const QSizeF natural = r ? QSizeF(r->defaultSize()) : QSizeF(1, 1);
    const QRectF target = fitted(rect, natural);
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Rounded up because pixmap() takes whole logical sizes: a target of 13 by 6.5 asks for 13 by
    // 7.
    const QSize logical(std::max(1, int(std::ceil(target.width()))),
                        std::max(1, int(std::ceil(target.height()))));
    const QPixmap pm = pixmap(name, color, logical, dpr);
    // The source rectangle is in device pixels and the destination in logical units, so at ratio 2
    // a 26 by 14 image fills 13 by 7.
    painter.drawPixmap(QRectF(target.topLeft(), QSizeF(logical)), pm,
                       QRectF(QPointF(0, 0), QSizeF(pm.size())));
}

}  // namespace Symbol
