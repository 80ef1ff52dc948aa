#pragma once

#include <QWidget>

class QVariantAnimation;

// Fades a widget in by laying the window's colour over it and taking that away: one fade that
// needs no graphics effect, so effects inside the widget (a dimmed card, the banner) are never
// nested in another. It lets every click through and removes itself when done.
class FadeCover : public QWidget {
    Q_OBJECT

public:
    // Starts the fade over `target`; a fade already running there starts again.
    static FadeCover* fadeIn(QWidget* target, int durationMs);
    // How much of the window's colour lies over the target now, 1 at the start and 0 at the end.
    qreal coverage() const { return coverage_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FadeCover(QWidget* target);

    qreal coverage_ = 1.0;
    QVariantAnimation* animation_ = nullptr;
};
