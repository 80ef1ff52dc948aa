#include "Glimmet/Customise/SlotColorPanel.h"

SlotColorPanel& SlotColorPanel::shared()
{
    static SlotColorPanel panel;
    return panel;
}

std::optional<QRect> SlotColorPanel::stageScreenRect() const
{
    if (!stage || !stage->window() || !stage->window()->windowHandle())
        return std::nullopt;
    return QRect(stage->mapToGlobal(QPoint(0, 0)), stage->size());
}
