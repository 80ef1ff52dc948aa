/*
 * Writes colours as hex text and hashes the declaration types from their parts upwards, so that
 * they can serve as QHash and QSet keys. The hash of each struct covers the fields its operator==
 * compares; a field added to one of them belongs in its hash too.
 */
#include "kit/Preview/GlimmetDeclaration.h"

#include <QHashFunctions>

namespace kit {

QString RGB8::hex() const
{
    // Each byte is padded to two digits: 255, 10, 0 becomes "#ff0a00", then "#FF0A00".
    return QStringLiteral("#%1%2%3")
        .arg(r, 2, 16, QLatin1Char('0'))
        .arg(g, 2, 16, QLatin1Char('0'))
        .arg(b, 2, 16, QLatin1Char('0'))
        .toUpper();
}

size_t qHash(const RGB8& c, size_t seed)
{
    return ::qHash((uint(c.r) << 16) | (uint(c.g) << 8) | uint(c.b), seed);
}

size_t hashOf(const SlotColors& colors, size_t seed)
{
    QtPrivate::QHashCombine combine;
    for (auto it = colors.cbegin(); it != colors.cend(); ++it) {
        seed = combine(seed, it.key());
        seed = combine(seed, it.value());
    }
    return seed;
}

size_t hashOf(const StyleValues& values, size_t seed)
{
    QtPrivate::QHashCombine combine;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        seed = combine(seed, it.key());
        seed = combine(seed, it.value());
    }
    return seed;
}

size_t qHash(const GlimmetSlider& s, size_t seed)
{
    return qHashMulti(seed, s.id, s.label, s.unit, s.min, s.max, s.defaultValue);
}

size_t qHash(const GlimmetSlot& s, size_t seed) { return qHashMulti(seed, s.key, s.label); }

size_t qHash(const DeclaredPalette& p, size_t seed) { return hashOf(p.colors, ::qHash(p.name, seed)); }

size_t qHash(const GlimmetDeclaration& d, size_t seed)
{
    // has_value() is hashed separately because a missing version and an empty one are unequal but
    // give the same string.
    return qHashMulti(seed, d.version.value_or(QString()), d.version.has_value(), d.builtin, d.sliders,
                      d.colorSlots, d.palettes);
}

}  // namespace kit
