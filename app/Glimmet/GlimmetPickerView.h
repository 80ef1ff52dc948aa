#pragma once

#include "kit/Glimmets/GlimmetPicker.h"

#include <QPointer>
#include <QWidget>

struct AppEnvironment;
class CustomiseWindow;
class GlimmetErrorState;
class GlimmetFooter;
class GlimmetGrid;
class GlimmetModeRow;
class GlimmetNameRow;
class GlimmetStage;
class PickerFocus;
class PreviewThumbnails;
class QLabel;
class QVBoxLayout;

namespace kit {
class GlimmetPickerModel;
class PreviewPrograms;
}  // namespace kit

// The whole picker: stage, name row, mode row and failure line, then the grid (or the error
// screen, or nothing while loading), then the footer. Every part shows the same picker snapshot.
// Disabled while the store is not connected; Ctrl+F moves to the search field from anywhere.
class GlimmetPickerView : public QWidget {
    Q_OBJECT

public:
    GlimmetPickerView(const AppEnvironment& env, kit::GlimmetPickerModel& model,
                      kit::PreviewPrograms& programs, PreviewThumbnails& thumbnails,
                      QWidget* parent = nullptr);
    ~GlimmetPickerView() override;

    QWidget* content() const { return content_; }
    GlimmetStage* stage() const { return stage_; }
    GlimmetNameRow* nameRow() const { return nameRow_; }
    GlimmetModeRow* modeRow() const { return modeRow_; }
    GlimmetGrid* grid() const;
    GlimmetErrorState* errorState() const;
    GlimmetFooter* footer() const { return footer_; }
    QLabel* failureLine() const { return failure_; }
    PickerFocus& focus() const { return *focus_; }
    QString search() const { return search_; }
    bool customising() const;
    CustomiseWindow* customiseWindow() const;

protected:
    bool focusNextPrevChild(bool next) override;

private:
    void render();
    void renderFailure();
    void renderEnabled();
    void setCustomising(bool on);

    const AppEnvironment& env_;
    kit::GlimmetPickerModel& model_;
    kit::PreviewPrograms& programs_;
    PreviewThumbnails& thumbnails_;
    PickerFocus* focus_ = nullptr;
    QString search_;

    QWidget* content_ = nullptr;
    QVBoxLayout* contentLayout_ = nullptr;
    GlimmetStage* stage_ = nullptr;
    GlimmetNameRow* nameRow_ = nullptr;
    GlimmetModeRow* modeRow_ = nullptr;
    QLabel* failure_ = nullptr;
    QWidget* loadingSpace_ = nullptr;
    QPointer<GlimmetGrid> grid_;
    QPointer<GlimmetErrorState> errorState_;
    GlimmetFooter* footer_ = nullptr;
    QPointer<CustomiseWindow> customiseWindow_;
};
