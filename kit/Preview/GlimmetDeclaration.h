#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace kit {

// A colour of a glimmet palette: three sRGB bytes, no alpha.
struct RGB8 {
    quint8 r = 0;
    quint8 g = 0;
    quint8 b = 0;
    bool operator==(const RGB8&) const = default;
    // "#RRGGBB", upper-case digits.
    QString hex() const;
};

// Slot key to colour; ordered, so equal maps hash alike.
using SlotColors = QMap<QString, RGB8>;
// Slider id to value.
using StyleValues = QMap<QString, double>;

// One style slider of a glimmet, as the glimmet declares it.
struct GlimmetSlider {
    QString id;
    QString label;
    QString unit;  // may be empty
    double min = 0;
    double max = 1;
    double defaultValue = 0;
    bool operator==(const GlimmetSlider&) const = default;
};

// One colour slot; slots keep their declared order.
struct GlimmetSlot {
    QString key;
    QString label;
    bool operator==(const GlimmetSlot&) const = default;
};

// A palette the glimmet ships with.
struct DeclaredPalette {
    QString name;
    SlotColors colors;
    bool operator==(const DeclaredPalette&) const = default;
};

// Everything a glimmet declares about how it is drawn. Two glimmets with equal ids and equal
// declarations draw alike.
struct GlimmetDeclaration {
    std::optional<QString> version;
    bool builtin = false;  // ships with the node; only built-in glimmets have shipped programs
    QList<GlimmetSlider> sliders;
    QList<GlimmetSlot> colorSlots;  // ("slots" is taken by Qt)
    QList<DeclaredPalette> palettes;
    bool operator==(const GlimmetDeclaration&) const = default;
};

size_t qHash(const RGB8& c, size_t seed = 0);
size_t qHash(const GlimmetSlider& s, size_t seed = 0);
size_t qHash(const GlimmetSlot& s, size_t seed = 0);
size_t qHash(const DeclaredPalette& p, size_t seed = 0);
size_t qHash(const GlimmetDeclaration& d, size_t seed = 0);
size_t hashOf(const SlotColors& colors, size_t seed = 0);
size_t hashOf(const StyleValues& values, size_t seed = 0);

}  // namespace kit
