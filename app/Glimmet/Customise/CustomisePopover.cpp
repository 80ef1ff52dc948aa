#include "Glimmet/Customise/CustomisePopover.h"

CustomisePopover::CustomisePopover(kit::GlimmetPickerModel& model, kit::PickerGlimmet glimmet,
                                   QWidget* parent)
    : QWidget(parent), model_(model), glimmet_(std::move(glimmet))
{
    setObjectName(QStringLiteral("customisePopover"));
    setFixedWidth(360);
    setMinimumHeight(120);
}
