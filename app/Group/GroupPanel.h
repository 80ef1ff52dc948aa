#pragma once

#include "ui/Panel.h"

// The rounded panel that holds the rows of a Group section. It adds no padding and no spacing:
// each row brings its own inset.
class GroupPanel : public ui::Panel {
    Q_OBJECT

public:
    explicit GroupPanel(QWidget* parent = nullptr);
};
