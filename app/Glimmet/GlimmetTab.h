#pragma once

#include <QWidget>
#include <memory>

struct AppEnvironment;
class GlimmetPickerView;
class PreviewThumbnails;

namespace kit {
class GlimmetPickerModel;
class PreviewPrograms;
}  // namespace kit

// The Glimmet page. Built afresh each time its tab is selected; the thumbnail cache comes with
// it, the picker model and the program loader when it first comes on screen, and all three go
// with it.
class GlimmetTab : public QWidget {
    Q_OBJECT

public:
    GlimmetTab(const AppEnvironment& env, QWidget* parent = nullptr);
    ~GlimmetTab() override;

    kit::GlimmetPickerModel* model() const { return model_.get(); }
    kit::PreviewPrograms* programs() const { return programs_.get(); }
    PreviewThumbnails* thumbnails() const { return thumbnails_.get(); }
    GlimmetPickerView* pickerView() const { return view_; }

    static constexpr std::chrono::milliseconds colorSendDelay{250};

protected:
    void showEvent(QShowEvent* event) override;

private:
    const AppEnvironment& env_;
    std::unique_ptr<PreviewThumbnails> thumbnails_;
    std::unique_ptr<kit::PreviewPrograms> programs_;
    std::unique_ptr<kit::GlimmetPickerModel> model_;
    GlimmetPickerView* view_ = nullptr;
};
