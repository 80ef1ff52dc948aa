#pragma once

#include "Glimmet/Customise/SlotColorPanel.h"

#include <QAbstractButton>

// The colour well of one palette slot: a small swatch that opens the colour dialog for its slot,
// or closes it when open for that slot; an accent ring shows while it is open. The well is its
// own anchor for placing the dialog. Named "slotColorButton:<slot key>"; to assistive technology
// it is a button named by the slot's label, selected while open.
class SlotColorButton : public QAbstractButton {
    Q_OBJECT

public:
    SlotColorButton(SlotColorPanel::Target target, QString label, kit::RGB8 color,
                    std::function<void(kit::RGB8)> pick, QWidget* parent = nullptr);

    const SlotColorPanel::Target& target() const { return target_; }
    const QString& label() const { return label_; }
    kit::RGB8 color() const { return color_; }
    // A changed colour reaches the dialog when this slot is bound.
    void setColor(kit::RGB8 color);
    bool isOpen() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void pressed();
    void bindingChanged();

    SlotColorPanel::Target target_;
    QString label_;
    kit::RGB8 color_;
    std::function<void(kit::RGB8)> pick_;
    bool wasOpen_ = false;  // as last repainted and announced
};
