/*
 * Draws an animated two-screen scene in a plain QWidget: the screens are rendered by OpenGL off
 * screen, read back into images and painted over a cached backdrop, with the pointer on top. A
 * paint advances the timeline, renders the screens, then composes the widget. setSubject() changes
 * what is played, and the frame gate drives the repaints while it runs. The context, framebuffer
 * and images are made on demand while painting and dropped on hiding, so a hidden preview keeps
 * none of them.
 */
#include "Glimmet/Preview/LivePreview.h"

#include "ui/FrameGate.h"
#include "Glimmet/Preview/PreviewClock.h"
#include "Glimmet/Preview/PreviewContext.h"
#include "Glimmet/Preview/PreviewGPU.h"
#include "Glimmet/Preview/SceneBackdrop.h"
#include "Glimmet/Preview/SceneLayout.h"
#include "Glimmet/Preview/ScenePointer.h"

#include <QOpenGLExtraFunctions>
#include <QOpenGLFramebufferObject>
#include <QPainter>
#include <QRandomGenerator>
#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

double steadySeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

using Screen = kit::PreviewScene::Screen;
constexpr Screen bothScreens[2] = {Screen::left, Screen::right};

int pixels(double points, double dpr) { return std::max(1, int(std::lround(points * dpr))); }

}  // namespace

LivePreview::LivePreview(Role role, QWidget* parent) : QWidget(parent), role_(role), clock_(steadySeconds)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);  // the backdrop covers every pixel
    setFocusPolicy(Qt::NoFocus);
    if (role_ == Role::stage)
        timeline_.seed = QRandomGenerator::global()->generate64();
    timeline_.start = clock_();
    frames_ = new ui::FrameGate(this, framesPerSecond);
}

LivePreview::~LivePreview() { release(); }

bool LivePreview::isTicking() const { return frames_->isRunning(); }

bool LivePreview::holdsPictures() const { return context_ || !screens_[0].isNull() || !screens_[1].isNull(); }

void LivePreview::setClock(Clock clock)
{
    clock_ = std::move(clock);
    // The new clock may count from another origin, so the start is taken from it again; a start
    // from the old clock would give a meaningless elapsed time.
    timeline_.start = clock_();
}

void LivePreview::setSubject(std::optional<PreviewSubject> subject)
{
    if (subject == subject_)
        return;
    subject_ = std::move(subject);
    // With the timer running the next tick shows it; paused, the frame is drawn as soon as
    // the window can show it.
    if (!frames_->isRunning())
        update();
}

void LivePreview::hideEvent(QHideEvent*) { release(); }

void LivePreview::release()
{
    // The framebuffer is deleted while its context is current, and the context is let go only
    // afterwards. The next paint acquires both again.
    if (target_ && context_ && context_->makeCurrent()) {
        target_.reset();
        context_->doneCurrent();
    }
    target_.reset();  // without a current context its name goes with the next one of its group
    context_.reset();
    screens_[0] = screens_[1] = QImage();
    shown_[0] = shown_[1] = false;
    backdrop_ = QPixmap();
}

const QPixmap& LivePreview::backdrop(double dpr)
{
    const QSize size(pixels(width(), dpr), pixels(height(), dpr));
    // The ratio is compared as well as the size, since equal pixel sizes at different ratios cover
    // different areas in points.
    if (backdrop_.size() != size || backdrop_.devicePixelRatio() != dpr) {
        backdrop_ = QPixmap(size);
        backdrop_.setDevicePixelRatio(dpr);
        QPainter painter(&backdrop_);
        SceneBackdrop::paint(painter, QRectF(QPointF(0, 0), QSizeF(this->size())));
    }
    return backdrop_;
}

void LivePreview::drawScreens(const kit::PreviewTimeline::Frame& frame, int leg, double pixelScale,
                              QSize pixelSize)
{
    // Cleared first, so each early return below leaves the old images unpainted instead of showing
    // a stale frame.
    shown_[0] = shown_[1] = false;
    if (!subject_)
        return;  // the screens are clear: only the backdrop shows
    if (!context_)
        context_ = PreviewContext::acquire();
    if (!context_ || !context_->makeCurrent())
        return;
    if (!target_ || target_->size() != pixelSize)
        target_ = std::make_unique<QOpenGLFramebufferObject>(
            pixelSize, QOpenGLFramebufferObject::NoAttachment, GL_TEXTURE_2D, GL_RGBA8);
    auto* gl = context_->functions();
    if (target_->isValid()) {
        // Both screens share one framebuffer, so each is read back before the next is drawn over
        // it.
        for (int i = 0; i < 2; ++i) {
            if (!PreviewGPU::shared().encodeScreen({target_->handle(), pixelSize}, &*subject_, frame.scene,
                                                   bothScreens[i], frame.time, pixelScale, leg))
                continue;  // cleared only: nothing to read back
            QImage& image = screens_[i];
            if (image.size() != pixelSize)
                image = QImage(pixelSize, QImage::Format_ARGB32_Premultiplied);
            gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
            // BGRA packed as reversed 8888 is one 0xAARRGGBB word per pixel, the layout of
            // QImage's ARGB32 formats, so the bytes need no conversion. Four bytes per pixel also
            // keep the rows at the 4-byte alignment set above.
            gl->glReadPixels(0, 0, pixelSize.width(), pixelSize.height(), GL_BGRA,
                             GL_UNSIGNED_INT_8_8_8_8_REV, image.bits());
            image.mirror();  // GL rows run bottom-up
            shown_[i] = true;
        }
        gl->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    context_->doneCurrent();
}

void LivePreview::paintEvent(QPaintEvent*)
{
    // Too small to lay out a scene: the timeline does not advance, and no frame is counted or
    // announced.
    if (width() <= 8 || height() <= 8)
        return;

    const SceneLayout layout = SceneLayout::of(QSizeF(size()));
    const double dpr = devicePixelRatioF();
    const kit::PreviewWindow window = subject_ ? subject_->program.window : kit::PreviewWindow::defaults();
    // Advanced even without a subject, using the default window, because the pointer is still
    // drawn and moves with it.
    const kit::PreviewTimeline::Frame frame = timeline_.advance(clock_(), window, layout.screenWidthUnits());
    const int leg = timeline_.leg;
    if (role_ == Role::stage)
        PreviewClock::shared().setStageLeg(leg);

    // The scale joins the display's ratio and the layout's zoom: a ratio of 2 at zoom 0.5 draws at
    // 1 pixel per scene unit.
    drawScreens(frame, leg, dpr * layout.zoom,
                QSize(pixels(layout.screenWidth, dpr), pixels(layout.height, dpr)));

    QPainter painter(this);
    painter.drawPixmap(QPointF(0, 0), backdrop(dpr));
    for (int i = 0; i < 2; ++i) {
        if (!shown_[i])
            continue;
        // The image is in device pixels; with the ratio set it is drawn at its size in points, not
        // enlarged.
        screens_[i].setDevicePixelRatio(dpr);
        painter.drawImage(layout.screen(bothScreens[i]).topLeft(), screens_[i]);
    }
    ScenePointer::paint(painter, layout.tip(frame.scene.pointer(frame.time)), layout.zoom);
    painter.end();
    ++framesDrawn_;
    Q_EMIT frameDrawn();
}
