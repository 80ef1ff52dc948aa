#pragma once

#include "Glimmet/Customise/PaletteEditor.h"
#include "kit/Glimmets/GlimmetPicker.h"

#include <QMap>
#include <QPointer>
#include <QWidget>

class CustomisePopover;
class PaletteRow;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace ui {
class Switch;
}

namespace kit {
class GlimmetPickerModel;
}

// The Palettes tab: the random-rotation switch, one row per palette of the glimmet with the
// editor under the row being edited, and Add. Rows keep their identity by palette name.
class PaletteList : public QWidget {
    Q_OBJECT

public:
    PaletteList(kit::GlimmetPickerModel& model, CustomisePopover& popover, QWidget* parent = nullptr);

    // Reads the palettes and settings from the model and shows them.
    void render();
    // Sends a new palette, copied from the selected one, and opens its editor once the model
    // has taken it.
    void add();

    ui::Switch* randomSwitch() const { return random_; }
    QLabel* randomCaption() const { return randomCaption_; }
    PaletteRow* row(const QString& name) const { return rows_.value(name); }
    QList<PaletteRow*> rows() const;
    PaletteEditor* editor() const { return editor_; }
    QPushButton* addButton() const { return add_; }

private:
    void toggleEditing(const QString& name);
    void closeEditor();
    void arrange(const QList<QWidget*>& order);
    static void discard(QWidget* widget);

    kit::GlimmetPickerModel& model_;
    CustomisePopover& popover_;
    QLabel* randomTitle_ = nullptr;
    QLabel* randomCaption_ = nullptr;
    ui::Switch* random_ = nullptr;
    QWidget* list_ = nullptr;
    QVBoxLayout* listLayout_ = nullptr;
    QMap<QString, PaletteRow*> rows_;
    QPointer<PaletteEditor> editor_;
    QPushButton* add_ = nullptr;
    QLabel* addHint_ = nullptr;
};
