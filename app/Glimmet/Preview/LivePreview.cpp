#include "Glimmet/Preview/LivePreview.h"

#include "ui/FrameGate.h"
#include "Glimmet/Preview/PreviewClock.h"
#include "Glimmet/Preview/PreviewGPU.h"
#include "Glimmet/Preview/SceneBackdrop.h"
#include "Glimmet/Preview/SceneLayout.h"
#include "Glimmet/Preview/ScenePointer.h"

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFramebufferObject>
#include <QOpenGLTextureBlitter>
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

}  // namespace

LivePreview::LivePreview(Role role, QWidget* parent)
    : QOpenGLWidget(parent), role_(role), clock_(steadySeconds)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    if (role_ == Role::stage)
        timeline_.seed = QRandomGenerator::global()->generate64();
    timeline_.start = clock_();
    frames_ = new ui::FrameGate(this, framesPerSecond);
}

LivePreview::~LivePreview()
{
    // The base class destroys the context after this object is gone: release now, once.
    if (QOpenGLContext* own = context())
        disconnect(own, nullptr, this, nullptr);
    releaseGL();
}

void LivePreview::releaseGL()
{
    if (!screens_[0] && !screens_[1] && !blitter_)
        return;
    if (!isValid())
        return;
    makeCurrent();
    screens_[0].reset();
    screens_[1].reset();
    if (blitter_)
        blitter_->destroy();
    blitter_.reset();
    doneCurrent();
}

bool LivePreview::isTicking() const { return frames_->isRunning(); }

void LivePreview::setClock(Clock clock)
{
    clock_ = std::move(clock);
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

void LivePreview::initializeGL()
{
    // The context's objects go before the context does.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &LivePreview::releaseGL,
            Qt::DirectConnection);
}

void LivePreview::resizeGL(int, int)
{
    // Screen images change size only here; they are made again at the next frame.
    screens_[0].reset();
    screens_[1].reset();
}

void LivePreview::paintGL()
{
    auto* gl = context()->extraFunctions();
    gl->glClearColor(0, 0, 0, 0);
    gl->glClear(GL_COLOR_BUFFER_BIT);
    if (width() <= 8 || height() <= 8)
        return;

    const SceneLayout layout = SceneLayout::of(QSizeF(size()));
    const double dpr = devicePixelRatioF();
    const double pixelScale = dpr * layout.zoom;
    const kit::PreviewWindow window = subject_ ? subject_->program.window : kit::PreviewWindow::defaults();
    const kit::PreviewTimeline::Frame frame = timeline_.advance(clock_(), window, layout.screenWidthUnits());
    const int leg = timeline_.leg;
    if (role_ == Role::stage)
        PreviewClock::shared().setStageLeg(leg);

    QPainter painter(this);
    SceneBackdrop::paint(painter, QRectF(rect()));

    painter.beginNativePainting();
    const QSize screenPixels(std::max(1, int(std::lround(layout.screenWidth * dpr))),
                             std::max(1, int(std::lround(layout.height * dpr))));
    const QSize viewPixels(std::max(1, int(std::lround(width() * dpr))),
                           std::max(1, int(std::lround(height() * dpr))));
    if (!blitter_) {
        blitter_ = std::make_unique<QOpenGLTextureBlitter>();
        blitter_->create();
    }
    for (int i = 0; i < 2; ++i) {
        if (!screens_[i] || screens_[i]->size() != screenPixels)
            screens_[i] = std::make_unique<QOpenGLFramebufferObject>(
                screenPixels, QOpenGLFramebufferObject::NoAttachment, GL_TEXTURE_2D, GL_RGBA8);
        if (!screens_[i]->isValid())
            continue;
        PreviewGPU::shared().encodeScreen({screens_[i]->handle(), screenPixels},
                                          subject_ ? &*subject_ : nullptr, frame.scene, bothScreens[i],
                                          frame.time, pixelScale, leg);
    }
    gl->glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
    gl->glViewport(0, 0, viewPixels.width(), viewPixels.height());
    if (blitter_->isCreated()) {
        gl->glEnable(GL_BLEND);
        gl->glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        blitter_->bind();
        for (int i = 0; i < 2; ++i) {
            if (!screens_[i] || !screens_[i]->isValid())
                continue;
            const QRectF area = layout.screen(bothScreens[i]);
            const QRectF pixels(area.x() * dpr, area.y() * dpr, screenPixels.width(), screenPixels.height());
            blitter_->blit(screens_[i]->texture(),
                           QOpenGLTextureBlitter::targetTransform(pixels, QRect(QPoint(0, 0), viewPixels)),
                           QOpenGLTextureBlitter::OriginBottomLeft);
        }
        blitter_->release();
        gl->glDisable(GL_BLEND);
    }
    painter.endNativePainting();

    ScenePointer::paint(painter, layout.tip(frame.scene.pointer(frame.time)), layout.zoom);
    painter.end();
    ++framesDrawn_;
    Q_EMIT frameDrawn();
}
