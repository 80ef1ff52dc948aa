/*
 * Clears the inherited body layout's margins and spacing, so rows touch.
 */
#include "Group/GroupPanel.h"

#include <QVBoxLayout>

GroupPanel::GroupPanel(QWidget* parent) : ui::Panel(parent)
{
    body()->setContentsMargins(0, 0, 0, 0);
    body()->setSpacing(0);
}
