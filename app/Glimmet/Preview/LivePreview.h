#pragma once

#include "Glimmet/Preview/PreviewSubject.h"

#include "kit/Preview/PreviewTimeline.h"

#include <QOpenGLWidget>

#include <functional>
#include <memory>
#include <optional>

class QOpenGLFramebufferObject;
class QOpenGLTextureBlitter;
namespace ui {
class FrameGate;
}

// A live glimmet preview: one GL widget that paints the backdrop, draws the two screens with
// the glimmet's program and puts the pointer on top. A 60 Hz timer runs only while the widget
// is visible in a window that is exposed and not minimised; otherwise frames are drawn only
// on resizes and subject changes, and the next frame catches the timeline up in one step.
class LivePreview : public QOpenGLWidget {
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

    static constexpr int framesPerSecond = 60;

Q_SIGNALS:
    // After each frame drawn.
    void frameDrawn();

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private:
    void releaseGL();

    Role role_;
    std::optional<PreviewSubject> subject_;
    kit::PreviewTimeline timeline_;
    Clock clock_;
    ui::FrameGate* frames_ = nullptr;
    std::unique_ptr<QOpenGLFramebufferObject> screens_[2];
    std::unique_ptr<QOpenGLTextureBlitter> blitter_;
    int framesDrawn_ = 0;
};
