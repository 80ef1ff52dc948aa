#pragma once

#include "Glimmet/Preview/PreviewSubject.h"

#include "kit/Preview/PreviewTimeline.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class PreviewContext;
class QOpenGLFramebufferObject;
namespace ui {
class FrameGate;
}

// A live glimmet preview: paints the backdrop, the two screens the glimmet's program draws
// offscreen, and the pointer on top, like any other widget (the window never turns to OpenGL).
// A 60 Hz timer runs only while the widget is visible in a window that is exposed and not
// minimised; otherwise frames are drawn only on resizes and subject changes, and the next
// frame catches the timeline up in one step. Hidden, it lets go of its offscreen pictures.
class LivePreview : public QWidget {
    Q_OBJECT

public:
    // stage: the tab's large preview; its timeline has a random seed and it publishes its loop
    // index to PreviewClock. card: a grid card's preview, no seed, publishes nothing.
    enum class Role { stage, card };

    explicit LivePreview(Role role, QWidget* parent = nullptr);
    ~LivePreview() override;

    Role role() const { return role_; }
    const std::optional<PreviewSubject>& subject() const { return subject_; }
    // Nothing happens when the subject equals the one shown (both absent included).
    void setSubject(std::optional<PreviewSubject> subject);

    // The media clock in seconds; a test hands in its own.
    using Clock = std::function<double()>;
    void setClock(Clock clock);

    bool isTicking() const;
    int framesDrawn() const { return framesDrawn_; }
    const kit::PreviewTimeline& timeline() const { return timeline_; }
    // Whether it holds offscreen pictures now (for checks).
    bool holdsPictures() const;

    static constexpr int framesPerSecond = 60;

Q_SIGNALS:
    // After each frame drawn.
    void frameDrawn();

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void drawScreens(const kit::PreviewTimeline::Frame& frame, int leg, double pixelScale, QSize pixels);
    const QPixmap& backdrop(double dpr);
    void release();

    Role role_;
    std::optional<PreviewSubject> subject_;
    kit::PreviewTimeline timeline_;
    Clock clock_;
    ui::FrameGate* frames_ = nullptr;
    std::shared_ptr<PreviewContext> context_;
    std::unique_ptr<QOpenGLFramebufferObject> target_;  // one screen, drawn in turn
    QImage screens_[2];                                 // premultiplied, in device pixels
    bool shown_[2] = {false, false};                    // the screen shows more than the backdrop
    QPixmap backdrop_;
    int framesDrawn_ = 0;
};
