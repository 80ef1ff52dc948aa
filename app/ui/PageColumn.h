#pragma once

#include <QMargins>
#include <QString>

class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace ui {

// A page's reading column: a frameless scroll area (laid out by the caller) holding a column
// no wider than `maxWidth`, centred in whatever width the page has, with `padding` around it.
// The column's controls are the Tab stops, so the scroll area takes no focus (focusing a
// control scrolls to it), and the page's background shows through. The parts are named
// `<name>Scroll`, `<name>Content` and `<name>Column`.
struct PageColumn {
    QScrollArea* scroll = nullptr;
    QWidget* column = nullptr;
    QVBoxLayout* layout = nullptr;  // the column's, without margins
};

PageColumn pageColumn(QWidget* page, const QString& name, int maxWidth, const QMargins& padding);

}  // namespace ui
