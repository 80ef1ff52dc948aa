#pragma once

#include "kit/Arrangement/ArrangementValues.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

struct AppEnvironment;
class ArrangementCanvasState;
class ArrangementCanvasView;
class ArrangementInspector;
class FailureCapsule;
class QLabel;
#include <QMessageBox>
class QPushButton;
class ZoomControls;
namespace kit {
class ArrangementEditor;
class CrossingPreviewPublisher;
}  // namespace kit

// The Arrangement page: the canvas over a bar with the inspector, Reset Size, Forget, the zoom
// controls and Reset View. Shows the last failed edit in a capsule for 4 s, and publishes the
// selected screen's crossing preview while the page is on screen and its window visible.
// Built afresh each time its tab is selected.
class ArrangementTab : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds capsuleTime{4000};

    ArrangementTab(const AppEnvironment& env, QWidget* parent = nullptr);
    ~ArrangementTab() override;

    ArrangementCanvasState& canvasState() const { return *state_; }
    ArrangementCanvasView* canvas() const { return canvas_; }
    // The confirmation of Forget while it is open.
    QMessageBox* forgetConfirmation() const { return forgetBox_; }

protected:
    bool focusNextPrevChild(bool next) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::optional<kit::CrossingPreviewRequest> wantedPreview() const;
    void publishPreview();
    std::optional<kit::ScreenID> resettableSelection() const;
    std::optional<kit::ScreenID> disconnectedSelection() const;
    void refresh();
    void failureChanged();
    void placeOverlays();
    void askToForget();

    kit::ArrangementEditor& editor_;
    kit::CrossingPreviewPublisher& publisher_;
    ArrangementCanvasState* state_ = nullptr;
    QWidget* canvasArea_ = nullptr;
    ArrangementCanvasView* canvas_ = nullptr;
    QLabel* empty_ = nullptr;
    FailureCapsule* capsule_ = nullptr;
    ArrangementInspector* inspector_ = nullptr;
    QPushButton* resetSize_ = nullptr;
    QPushButton* forget_ = nullptr;
    ZoomControls* zoom_ = nullptr;
    QPushButton* reset_ = nullptr;
    QPointer<QMessageBox> forgetBox_;
    QTimer capsuleTimer_;
    bool errorHidden_ = false;
    bool tabShown_ = false;
    std::optional<std::optional<kit::CrossingPreviewRequest>> published_;  // outer: published once
};
