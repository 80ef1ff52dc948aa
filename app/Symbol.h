#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRectF>
#include <QSize>
#include <QStringView>

class QPainter;

// Named symbols, drawn from the icons mapped in resources/symbols.map and tinted when drawn.
// Every symbol name in the code goes through one of these calls, so the symbol test finds it.
// An unknown name asserts in debug builds and draws nothing in release builds.
namespace Symbol {

// Marks a symbol name kept in a table, so the symbol test finds it: Symbol::name(u"keyboard").
constexpr QStringView name(QStringView symbolName) { return symbolName; }

bool exists(QStringView name);
// The resource path of a symbol (":/symbols/<name>.svg").
QString resourcePath(QStringView name);

QPixmap pixmap(QStringView name, const QColor& color, QSize size, qreal devicePixelRatio);
// An icon that draws the symbol at any size; disabled mode draws it faded.
QIcon icon(QStringView name, const QColor& color);
// Draws the symbol centred in rect, as large as fits, sharp at the painter's pixel ratio.
void paint(QPainter& painter, const QRectF& rect, QStringView name, const QColor& color);

}  // namespace Symbol
