#pragma once

#include "kit/Glimmets/GlimmetPicker.h"

#include <QList>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class SlotColorButton;

namespace kit {
class GlimmetPickerModel;
}

// The inline editor of one palette: its name (a field for a custom palette, fixed for a built-in
// one), a colour well and the hexadecimal text per slot of the glimmet, and Done with Reset
// (built-in) or Delete (custom). It is bound to one palette name; setPalette() updates it in
// place, keeping the name field's text, cursor and focus.
class PaletteEditor : public QWidget {
    Q_OBJECT

public:
    PaletteEditor(kit::GlimmetPickerModel& model, kit::PickerGlimmet glimmet,
                  const kit::PickerPalette& palette, std::function<void()> close, QWidget* parent = nullptr);

    void setPalette(const kit::PickerPalette& palette);
    const kit::PickerPalette& pickerPalette() const { return palette_; }

    // Sends the name field's text, trimmed, as the palette's new name unless it is empty or the
    // same name.
    void rename();
    // Spaces and tabs off both ends; line breaks stay.
    static QString trimmedName(const QString& text);

    QLineEdit* nameField() const { return nameField_; }
    QLabel* fixedName() const { return fixedName_; }
    const QList<SlotColorButton*>& wells() const { return wells_; }
    const QList<QLabel*>& hexTexts() const { return hexes_; }
    QPushButton* doneButton() const { return done_; }
    QPushButton* resetButton() const { return reset_; }
    QPushButton* deleteButton() const { return delete_; }
    QLabel* asShippedNote() const { return asShipped_; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void renderFixedName();

    kit::GlimmetPickerModel& model_;
    kit::PickerGlimmet glimmet_;
    kit::PickerPalette palette_;
    std::function<void()> close_;
    QLabel* nameLabel_ = nullptr;
    QLineEdit* nameField_ = nullptr;
    QLabel* fixedName_ = nullptr;
    QList<SlotColorButton*> wells_;
    QList<QLabel*> hexes_;
    QPushButton* done_ = nullptr;
    QPushButton* reset_ = nullptr;
    QPushButton* delete_ = nullptr;
    QLabel* asShipped_ = nullptr;
};
