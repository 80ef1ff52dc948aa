#pragma once

#include "kit/Link/StatusOverview.h"

#include <QColor>
#include <QWidget>

class QLabel;

namespace ui {

// One status warning: the short text on at most three lines, the full text as tooltip.
class WarningRow : public QWidget {
    Q_OBJECT

public:
    explicit WarningRow(kit::StatusWarning warning, QWidget* parent = nullptr);
    const kit::StatusWarning& warning() const { return warning_; }
    // The colour of the whole row for a warning.
    QColor rowColor() const;

private:
    kit::StatusWarning warning_;
    QLabel* icon_ = nullptr;
    QLabel* text_ = nullptr;
};

}  // namespace ui
