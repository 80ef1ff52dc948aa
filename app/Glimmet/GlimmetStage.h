#pragma once

#include "kit/Glimmets/GlimmetPicker.h"

#include <QSet>
#include <QWidget>
#include <optional>

class LivePreview;
class QLabel;

namespace kit {
class GlimmetPickerModel;
class PreviewPrograms;
}  // namespace kit

// The large live preview at the top of the page: plays the selected glimmet (or "spiral"
// while nothing is selected), warns when the rotation pool is empty, and is the area the
// colour dialog keeps clear of.
class GlimmetStage : public QWidget {
    Q_OBJECT

public:
    GlimmetStage(kit::GlimmetPickerModel& model, kit::PreviewPrograms& programs, QWidget* parent = nullptr);
    void setPicker(const kit::GlimmetPicker& picker);

    // Selected, or "spiral" while ready; none otherwise.
    static std::optional<kit::PickerGlimmet> shownGlimmet(const kit::GlimmetPicker& picker);
    LivePreview* preview() const { return preview_; }
    QWidget* emptyPoolWarning() const { return emptyPool_; }
    // The transparent child over the whole stage that the colour dialog keeps clear of.
    QWidget* anchor() const { return anchor_; }
    // Program loads started, one per program identity.
    int loadsStarted() const { return loadsStarted_; }

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void render();
    void placeChildren();

    kit::GlimmetPickerModel& model_;
    kit::PreviewPrograms& programs_;
    kit::GlimmetPicker picker_;
    LivePreview* preview_ = nullptr;
    QWidget* anchor_ = nullptr;
    QWidget* emptyPool_ = nullptr;
    std::optional<kit::PreviewProgramID> loading_;
    int loadsStarted_ = 0;
};
