/*
 * Installs a margin-free horizontal layout on a widget, which then owns it.
 */
#include "Settings/ControlRow.h"

#include <QHBoxLayout>

QHBoxLayout* controlRow(QWidget* owner, int spacing)
{
    auto* row = new QHBoxLayout(owner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    return row;
}
