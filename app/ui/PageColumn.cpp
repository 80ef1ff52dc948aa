/*
 * Nests the column in a content widget that centres it, puts that into a scroll area and returns
 * the parts a page fills or places.
 */
#include "ui/PageColumn.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace ui {

PageColumn pageColumn(QWidget* page, const QString& name, int maxWidth, const QMargins& padding)
{
    auto* scroll = new QScrollArea(page);
    scroll->setObjectName(name + QStringLiteral("Scroll"));
    // The content follows the viewport's width, so a narrow page squeezes the column and does not
    // need sideways scrolling.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);

    auto* content = new QWidget(scroll);
    content->setObjectName(name + QStringLiteral("Content"));
    content->setAutoFillBackground(false);
    auto* centring = new QHBoxLayout(content);
    centring->setContentsMargins(padding);
    centring->setSpacing(0);
    auto* column = new QWidget(content);
    column->setObjectName(name + QStringLiteral("Column"));
    column->setMaximumWidth(maxWidth);
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The stretches share only what the column cannot take.
    centring->addStretch(0);
    // With a maxWidth of 600 and 1000 pixels inside the padding, the column gets 600 and each side
    // 200; with 500 it takes them all.
    centring->addWidget(column, 1);
    centring->addStretch(0);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(content);
    return {scroll, column, layout};
}

}  // namespace ui
