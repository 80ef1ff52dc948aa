#pragma once

#include "Glimmet/Customise/CustomiseTabSwitch.h"
#include "kit/Glimmets/GlimmetPicker.h"

#include <QWidget>
#include <optional>

namespace ui {
class ElidedLabel;
}
class PaletteList;
class QScrollArea;
class StyleSliderList;

namespace kit {
class GlimmetPickerModel;
}

// The customisation of one glimmet: a header with its name and the Palettes | Style switch,
// and the shown tab in a scroll area. It reads everything from the model and sends every change
// to it; it keeps only the shown tab and the name of the palette whose editor is open. Going
// away (hidden or destroyed) closes the colour dialog.
class CustomisePopover : public QWidget {
    Q_OBJECT

public:
    using Tab = CustomiseTabSwitch::Tab;

    CustomisePopover(kit::GlimmetPickerModel& model, kit::PickerGlimmet glimmet, QWidget* parent = nullptr);
    ~CustomisePopover() override;

    const kit::PickerGlimmet& glimmet() const { return glimmet_; }
    Tab tab() const { return tabs_->tab(); }
    void setTab(Tab tab) { tabs_->setTab(tab); }
    // The palette whose editor is open; kept while the tabs are switched.
    const std::optional<QString>& editing() const { return editing_; }
    void setEditing(std::optional<QString> name);

    // A style slider's value text.
    static QString format(double value, const QString& unit);

    ui::ElidedLabel* title() const { return title_; }
    CustomiseTabSwitch* tabSwitch() const { return tabs_; }
    QScrollArea* scrollArea() const { return scroll_; }
    PaletteList* paletteList() const { return palettes_; }
    StyleSliderList* styleSliderList() const { return style_; }

    QSize sizeHint() const override;

protected:
    bool focusNextPrevChild(bool next) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void render();
    void showTab(Tab tab);
    void fitToContent();

    kit::GlimmetPickerModel& model_;
    kit::PickerGlimmet glimmet_;
    std::optional<QString> editing_;
    QWidget* header_ = nullptr;
    ui::ElidedLabel* title_ = nullptr;
    CustomiseTabSwitch* tabs_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* content_ = nullptr;
    PaletteList* palettes_ = nullptr;
    StyleSliderList* style_ = nullptr;
};
