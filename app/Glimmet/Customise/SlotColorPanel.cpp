#include "Glimmet/Customise/SlotColorPanel.h"

namespace {

std::unique_ptr<SlotColorPanel>& instance()
{
    static std::unique_ptr<SlotColorPanel> panel;
    return panel;
}

}  // namespace

SlotColorPanel::SlotColorPanel() = default;
SlotColorPanel::~SlotColorPanel() = default;

SlotColorPanel& SlotColorPanel::shared()
{
    auto& panel = instance();
    if (!panel)
        panel.reset(new SlotColorPanel);
    return *panel;
}

void SlotColorPanel::destroyShared() { instance().reset(); }

std::optional<QRect> SlotColorPanel::stageScreenRect() const
{
    if (!stage || !stage->window() || !stage->window()->windowHandle())
        return std::nullopt;
    return QRect(stage->mapToGlobal(QPoint(0, 0)), stage->size());
}
