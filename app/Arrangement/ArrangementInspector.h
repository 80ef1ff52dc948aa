#pragma once

#include "kit/Arrangement/ArrangementLayout.h"

#include <QWidget>

namespace kit {
class ArrangementEditor;
}
class ArrangementCanvasState;
namespace ui {
class ElidedLabel;
}

// Two lines about the selection: the selected computer with its displays, or the selected
// screen with its badge, computer, size and crossings; a hint otherwise. Always two lines tall.
class ArrangementInspector : public QWidget {
    Q_OBJECT

public:
    ArrangementInspector(kit::ArrangementEditor& editor, ArrangementCanvasState& state,
                         QWidget* parent = nullptr);

    // The texts shown: the bold title, the rest of the first line and the second line.
    struct Texts {
        QString title;
        QString titleDetail;
        QString detail;
        bool operator==(const Texts&) const = default;
    };
    static Texts textsFor(const std::optional<kit::ArrangementLayout>& layout,
                          const std::optional<kit::ArrangementSelection>& selection);
    Texts texts() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    kit::ArrangementEditor& editor_;
    ArrangementCanvasState& state_;
    ui::ElidedLabel* title_ = nullptr;
    ui::ElidedLabel* titleDetail_ = nullptr;
    ui::ElidedLabel* detail_ = nullptr;
};
