#pragma once

#include <QWidget>

class ArrangementCanvasState;
class QLabel;
class QToolButton;

// Zoom out and in by fixed steps around the centre of the canvas, with the zoom shown as a
// percentage of the fitted scale.
class ZoomControls : public QWidget {
    Q_OBJECT

public:
    static constexpr double outStep = 0.8;
    static constexpr double inStep = 1.25;

    ZoomControls(ArrangementCanvasState& state, QWidget* parent = nullptr);
    // The percentage as the locale writes it, for the current zoom and for any zoom factor.
    QString percentText() const;
    static QString percentText(double zoom);
    static constexpr int minimumPercentWidth = 44;

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    ArrangementCanvasState& state_;
    QToolButton* out_ = nullptr;
    QLabel* percent_ = nullptr;
    QToolButton* in_ = nullptr;
};
