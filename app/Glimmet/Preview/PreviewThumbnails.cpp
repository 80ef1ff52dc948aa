/*
 * Renders thumbnails one after another without blocking the event loop, and keeps the pictures by
 * key. A request waits in a queue until drawNext() takes it; two posted events later startRender()
 * submits both screens with a fence, and a timer polls that fence until the pixels can be read
 * back. Success and failure both end in finish(), which stores a picture if there is one and moves
 * on to the next request. drawing_ stays true from drawNext() to finish(), which keeps the
 * renderer's single fence and pair of framebuffers to one render at a time.
 */
#include "Glimmet/Preview/PreviewThumbnails.h"

#include "Glimmet/Preview/PreviewContext.h"
#include "Glimmet/Preview/PreviewGPU.h"

#include "kit/Preview/PreviewScene.h"

#include <QCoreApplication>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFramebufferObject>
#include <cmath>

namespace {

// The card's pointer path for a thumbnail screen: 82 points of a screen 80 points (150 scene
// units) high is 153.75 units.
const kit::PreviewPath thumbnailPath{38.4375, 52.5, 230.625, 93, 153.75, 1};
// 0.5333 points to a scene unit. Times the display scale it gives pixels to a unit: at scale 2
// that is 1.0667, and 150 units fill the 160 pixels of height.
constexpr double unitsPerPoint = 80.0 / 150.0;

}  // namespace

// The two screen images of the previews' offscreen context and the fence of the render in flight.
class PreviewThumbnails::Renderer {
public:
    // Fences and framebuffers are freed with their context current, and before context_ is let go,
    // since this may be its last holder.
    ~Renderer()
    {
        if (context_ && context_->makeCurrent()) {
            auto* gl = context_->functions();
            if (fence_)
                gl->glDeleteSync(fence_);
            screens_[0].reset();
            screens_[1].reset();
            context_->doneCurrent();
        }
    }

    bool ready()
    {
        // Taken at the first render and then held, so the context lives on between thumbnails.
        if (!context_)
            context_ = PreviewContext::acquire();
        return context_ != nullptr;
    }

    // Encodes both screens and sets a fence; false when nothing could be started.
    bool begin(const PreviewSubject& subject, double scale)
    {
        const QSize pixels = PreviewThumbnails::pixelSize(scale);
        if (pixels.isEmpty() || !ready() || !context_->makeCurrent())
            return false;
        const kit::PreviewScene scene(subject.program.window, thumbnailPath);
        const kit::PreviewScene::Screen screens[2] = {kit::PreviewScene::Screen::left,
                                                      kit::PreviewScene::Screen::right};
        for (int i = 0; i < 2; ++i) {
            // The framebuffers are reused from one thumbnail to the next and made again only when
            // the pixel size changes.
            if (!screens_[i] || screens_[i]->size() != pixels)
                screens_[i] = std::make_unique<QOpenGLFramebufferObject>(
                    pixels, QOpenGLFramebufferObject::NoAttachment, GL_TEXTURE_2D, GL_RGBA8);
            if (!screens_[i]->isValid()) {
                screens_[i].reset();
                context_->doneCurrent();
                return false;
            }
            // The result is not looked at: a subject whose program is refused leaves cleared
            // screens, which are stored as a transparent picture and so not rendered again while
            // kept. Loop 0 matches the first palette in the key.
            PreviewGPU::shared().encodeScreen({screens_[i]->handle(), pixels}, &subject, scene, screens[i],
                                              scene.thumbnailTime(), scale * unitsPerPoint, 0);
        }
        auto* gl = context_->functions();
        fence_ = gl->glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        // poll() waits without asking for a flush, so without this one the fence might never reach
        // the GPU and never signal.
        gl->glFlush();
        context_->doneCurrent();
        return fence_ != nullptr;
    }

    enum class State { running, done, failed };

    State poll()
    {
        if (!fence_ || !context_->makeCurrent())
            return State::failed;
        auto* gl = context_->functions();
        // A timeout of zero only asks and returns at once, so the GUI thread does not wait for the
        // GPU.
        const GLenum result = gl->glClientWaitSync(fence_, 0, 0);
        context_->doneCurrent();
        if (result == GL_TIMEOUT_EXPIRED)
            return State::running;
        return result == GL_WAIT_FAILED ? State::failed : State::done;
    }

    // The pictures of the finished render; the fence is gone afterwards.
    std::optional<PreviewThumbnails::Picture> read()
    {
        if (!context_->makeCurrent())
            return std::nullopt;
        auto* gl = context_->functions();
        gl->glDeleteSync(fence_);
        fence_ = nullptr;
        PreviewThumbnails::Picture picture;
        QImage* images[2] = {&picture.left, &picture.right};
        for (int i = 0; i < 2; ++i) {
            const QSize size = screens_[i]->size();
            QImage image(size, QImage::Format_RGBA8888_Premultiplied);
            if (image.isNull()) {
                context_->doneCurrent();
                return std::nullopt;
            }
            gl->glBindFramebuffer(GL_FRAMEBUFFER, screens_[i]->handle());
            // Rows of 4-byte pixels are multiples of 4, as are QImage's lines, so both layouts
            // agree: 82 pixels are 328 bytes with no padding.
            gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
            gl->glReadPixels(0, 0, size.width(), size.height(), GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
            *images[i] = image.mirrored(false, true);  // GL rows run bottom-up
        }
        gl->glBindFramebuffer(GL_FRAMEBUFFER, 0);
        context_->doneCurrent();
        return picture;
    }

    void abandon()
    {
        if (fence_ && context_ && context_->makeCurrent()) {
            context_->functions()->glDeleteSync(fence_);
            context_->doneCurrent();
        }
        // Cleared even when the context cannot be made current. The framebuffers stay for the next
        // render.
        fence_ = nullptr;
    }

private:
    std::shared_ptr<PreviewContext> context_;
    std::unique_ptr<QOpenGLFramebufferObject> screens_[2];
    GLsync fence_ = nullptr;
};

PreviewThumbnails::Key PreviewThumbnails::Key::of(const PreviewSubject& subject, double scale)
{
    // No palettes and an empty first palette give the same key, rightly: styleRows() falls back to
    // the program's colours in both cases.
    return {subject.id, subject.style,
            subject.palettes.isEmpty() ? kit::SlotColors() : subject.palettes.first(), scale};
}

size_t qHash(const PreviewThumbnails::Key& key, size_t seed)
{
    // Each hash seeds the next, over the same four fields that equality compares. A field added to
    // Key belongs here too.
    seed = kit::qHash(key.id, seed);
    seed = kit::hashOf(key.style, seed);
    seed = kit::hashOf(key.palette, seed);
    return ::qHash(key.scale, seed);
}

PreviewThumbnails::PreviewThumbnails(QObject* parent)
    : QObject(parent), renderer_(std::make_unique<Renderer>())
{
    poll_.setInterval(1);
    connect(&poll_, &QTimer::timeout, this, &PreviewThumbnails::poll);
}

PreviewThumbnails::~PreviewThumbnails()
{
    poll_.stop();
    renderer_.reset();
}

QSize PreviewThumbnails::pixelSize(double scale)
{
    if (!std::isfinite(scale) || scale <= 0 || scale > 64)
        return {};
    // At scale 1.25 the width 102.5 becomes 103 and the height is 100. Scales outside the range
    // give an empty size, which begin() turns down.
    return {int(std::lround(screenPoints.width() * scale)), int(std::lround(screenPoints.height() * scale))};
}

std::optional<PreviewThumbnails::Picture> PreviewThumbnails::picture(const PreviewSubject& subject,
                                                                     double scale) const
{
    // Looking a picture up does not renew its place in order_: the oldest stored goes first,
    // however often it is shown.
    const auto it = pictures_.constFind(Key::of(subject, scale));
    if (it == pictures_.cend())
        return std::nullopt;
    return *it;
}

void PreviewThumbnails::request(const PreviewSubject& subject, double scale)
{
    const Key key = Key::of(subject, scale);
    if (pictures_.contains(key))
        return;
    // A request for the picture being drawn now is answered by that render.
    if (current_ && current_->key == key)
        return;
    for (const Request& r : std::as_const(waiting_))
        if (r.key == key)
            return;
    // A failed render leaves no record, so the same request can be queued again later.
    waiting_.append({key, subject});
    drawNext();
}

void PreviewThumbnails::drawNext()
{
    if (drawing_ || waiting_.isEmpty())
        return;
    current_ = waiting_.takeFirst();
    drawing_ = true;
    // Behind any repaint already asked for, and then on a later pass of the event loop: the
    // page's frame is painted and sent out before the thumbnails render.
    QCoreApplication::postEvent(this, new QEvent(paintedTurn()), Qt::LowEventPriority - 1);
}

QEvent::Type PreviewThumbnails::paintedTurn()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

QEvent::Type PreviewThumbnails::renderTurn()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

void PreviewThumbnails::customEvent(QEvent* event)
{
    // An event posted while posted events are delivered waits for the next pass.
    if (event->type() == paintedTurn())
        QCoreApplication::postEvent(this, new QEvent(renderTurn()), Qt::LowEventPriority - 1);
    else if (event->type() == renderTurn())
        startRender();
}

void PreviewThumbnails::startRender()
{
    if (!current_ || !renderer_->begin(current_->subject, current_->key.scale)) {
        // finish() only posts an event for the next request, so a run of failures does not nest
        // calls.
        finish(std::nullopt);
        return;
    }
    poll_.start();
}

void PreviewThumbnails::poll()
{
    switch (renderer_->poll()) {
    case Renderer::State::running:
        return;
    case Renderer::State::failed:
        poll_.stop();
        renderer_->abandon();
        finish(std::nullopt);
        return;
    case Renderer::State::done:
        // Stopped before the fence is used up: a further tick would find none, report failure and
        // end the next request without a picture.
        poll_.stop();
        finish(renderer_->read());
        return;
    }
}

void PreviewThumbnails::finish(std::optional<Picture> picture)
{
    // Stored while drawing_ is still true: a slot of picturesChanged that asks for more only adds
    // to the queue, and finds this picture already there.
    if (picture && current_)
        store(current_->key, std::move(*picture));
    current_.reset();
    drawing_ = false;
    Q_EMIT renderFinished();
    drawNext();
}

void PreviewThumbnails::store(const Key& key, Picture picture)
{
    pictures_.insert(key, std::move(picture));
    // A key stored again moves to the end instead of standing twice, which would let its older
    // entry drop the newer picture.
    order_.removeOne(key);
    order_.append(key);
    // One key is added per call, so dropping one is enough: the 161st picture pushes out the
    // oldest.
    if (order_.size() > capacity)
        pictures_.remove(order_.takeFirst());
    Q_EMIT picturesChanged();
}
