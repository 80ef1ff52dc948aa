/*
 * Renders a glowing band with an OpenGL fragment shader into an offscreen buffer and paints the
 * resulting image in a widget. AuroraCurtain holds the parameters and a frame gate; each paint
 * picks a time and asks the shared AuroraRenderer for an image at device pixel size. The renderer
 * sets up its context on first use, draws, reads the pixels back and turns them upright.
 * AuroraMath::shade() computes the same band for one pixel on the CPU, so a change to the shader's
 * maths has to be made in both.
 */
#include "Aurora/AuroraCurtain.h"

#include "Gpu/GlslProgram.h"
#include "ui/FrameGate.h"
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFramebufferObject>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <memory>

// Scales each channel from 0–255 to 0–1, so 51 becomes 0.2; values outside that range are not
// clamped.
AuroraColors AuroraColors::fromBytes(std::array<int, 3> glow, std::array<int, 3> base,
                                     std::array<int, 3> crown)
{
    auto f = [](std::array<int, 3> c) {
        return RGB{float(c[0]) / 255.0f, float(c[1]) / 255.0f, float(c[2]) / 255.0f};
    };
    return AuroraColors{f(glow), f(base), f(crown)};
}

// ---------------------------------------------------------------------------------------------
// The band's maths in C++ (32-bit floats), step for step as in shaders/aurora.frag.

namespace AuroraMath {

namespace {

struct V2 {
    float x, y;
};

float fract(float x) { return x - std::floor(x); }
float mix(float a, float b, float t) { return a + (b - a) * t; }
float smoothstep(float e0, float e1, float x)
{
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// A repeatable pseudo-random value from 0 to 1 for a point: equal inputs give equal results, which
// lets neighbouring cells in noise() agree on their shared corners.
float hash(V2 p)
{
    const float u = fract(p.x * 123.34f);
    const float v = fract(p.y * 456.21f);
    const float d = u * (u + 45.32f) + v * (v + 45.32f);
    return fract((u + d) * (v + d));
}

// Blends the hashes of the four surrounding whole-number corners. The weights in w have zero slope
// at the cell borders, so no creases show where cells meet.
float noise(V2 p)
{
    const V2 i{std::floor(p.x), std::floor(p.y)};
    const V2 f{fract(p.x), fract(p.y)};
    const V2 w{f.x * f.x * (3.0f - 2.0f * f.x), f.y * f.y * (3.0f - 2.0f * f.y)};
    const float a = hash(i);
    const float b = hash({i.x + 1.0f, i.y});
    const float c = hash({i.x, i.y + 1.0f});
    const float d = hash({i.x + 1.0f, i.y + 1.0f});
    return mix(mix(a, b, w.x), mix(c, d, w.x), w.y);
}

// Adds four layers of noise, each at about twice the frequency and half the strength of the one
// before. The weights sum to 0.5 + 0.25 + 0.125 + 0.0625 = 0.9375, which bounds the result. The
// offsets keep the layers' grids from lining up at the origin.
float fbm(V2 p)
{
    float amplitude = 0.5f;
    float sum = 0.0f;
    for (int octave = 0; octave < 4; ++octave) {
        sum += amplitude * noise(p);
        p = {p.x * 2.03f + 17.1f, p.y * 2.03f + 9.2f};
        amplitude *= 0.5f;
    }
    return sum;
}

// A narrow peak centred at 1.7 points on top of a wide, faint tail; at x = 1.7 it gives 1 + 0.3 *
// exp(−0.283), about 1.23.
float hemGlow(float x)
{
    const float core = (x - 1.7f) / 2.0f;
    return std::exp(-core * core) + 0.3f * std::exp(-std::fabs(x) / 6.0f);
}

using RGB = AuroraColors::RGB;
RGB mix3(const RGB& a, const RGB& b, float t)
{
    return {mix(a[0], b[0], t), mix(a[1], b[1], t), mix(a[2], b[2], t)};
}
const RGB white{1.0f, 1.0f, 1.0f};

}  // namespace

// Computes the colour of one pixel, with lengths converted to points first so that the band looks
// alike at every pixel ratio. The result is a body of moving rays plus a bright hem along the
// edge, mixed by their shares and faded at the borders. scale must be above zero.
std::array<float, 4> shade(const AuroraParameters& params, float time, float scale, float widthPixels,
                           float heightPixels, float pixelX, float pixelY)
{
    const V2 size{widthPixels / scale, heightPixels / scale};
    const V2 p{pixelX / scale, pixelY / scale};

    const float fromEdge = (params.mirrored ? p.x : size.x - p.x) - 4.0f;
    const float strip = size.x - 4.0f;
    const float depth = 1.3f * strip;
    // Runs from −1 at one end of the band to 1 at the other, with 0 in the middle.
    const float along = 2.0f * p.y / size.y - 1.0f;
    const float inward = fromEdge / depth;
    const float noiseAlong = 0.45f * along;

    // Three fades multiplied: towards both ends from 55% of the half length, over the innermost
    // 35% of the strip, and over the 4 points outside the hem line. Each reaches 0 at the border,
    // so the band has no hard cut.
    const float lateral = (1.0f - smoothstep(0.55f, 1.0f, std::fabs(along)))
                          * smoothstep(0.0f, 0.35f * strip, strip - fromEdge)
                          * smoothstep(-4.0f, 0.0f, fromEdge);

    const float reach = 0.75f * 1.5f;
    const float drift = time;
    // Moves the place where the noise is sampled, so that bands with different seeds do not look
    // the same.
    const V2 shift{97.0f * params.seed, 97.0f * fract(7.13f * params.seed)};

    const float column = fbm({2.0f * noiseAlong + 0.7f * drift + shift.x, 0.4f * drift + shift.y});
    // Depth relative to the local height of the curtain: 0 at the hem line, 1 where the body ends.
    // With column at 0.5 the height is 1.125 * 0.9 = 1.0125.
    const float h = std::max(inward, 0.0f) / (reach * (0.45f + 0.9f * column));
    const float r =
        fbm({10.0f * noiseAlong - 1.5f * drift + shift.y, 1.5f * inward - 2.0f * drift + shift.x});
    // Squaring deepens the contrast between rays: r = 0.25 gives about 0.14, r = 0.5 gives 0.55.
    const float rays = 2.2f * r * r;
    float body = std::exp(-2.2f * h) * (1.0f - smoothstep(0.7f, 1.0f, h)) * (0.35f + rays);
    // Outside the hem line the body drops by a factor of e per point, to about 0.018 at −4.
    if (inward < 0.0f)
        body *= std::exp(fromEdge);
    const float hem = hemGlow(fromEdge);

    // The small constant keeps the division defined where hem and body both fade to almost
    // nothing.
    const float share = hem / (hem + body + 0.001f);
    const auto& c = params.colors;
    RGB colour;
    float alpha;
    if (params.dark) {
        const RGB tint = mix3(mix3(c.base, white, 0.25f), c.crown, smoothstep(0.15f, 0.9f, h));
        colour = mix3(tint, mix3(c.glow, white, 0.35f), share);
        alpha = (0.8f * body + 0.6f * hem) * lateral * 1.25f;
    } else {
        const RGB tint =
            mix3(mix3(c.glow, c.base, smoothstep(0.0f, 0.3f, h)), c.crown, smoothstep(0.25f, 0.75f, h));
        colour = mix3(tint, c.glow, 0.7f * share);
        alpha = (1.0f * body + 0.5f * hem) * lateral * 1.25f;
    }
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    // Premultiplied by alpha, the form that the image in render() declares.
    return {colour[0] * alpha, colour[1] * alpha, colour[2] * alpha, alpha};
}

// Wraps the time to one hour because a float cannot hold fine steps in large values: near 800
// million seconds its neighbours are 64 seconds apart, below 3600 less than a millisecond. The
// noise jumps once when the hour wraps.
float shaderTime(double seconds)
{
    if (!std::isfinite(seconds))
        return 0.0f;
    double t = std::fmod(seconds, 3600.0);
    if (t < 0)
        t += 3600.0;  // a clock before 2001 still gives a time in [0, 3600)
    return float(t);
}

double secondsSinceReferenceDate()
{
    constexpr qint64 referenceDateMSecs = 978307200000LL;  // 2001-01-01T00:00:00Z
    return double(QDateTime::currentMSecsSinceEpoch() - referenceDateMSecs) / 1000.0;
}

}  // namespace AuroraMath

// ---------------------------------------------------------------------------------------------

struct AuroraRenderer::Impl {
    QByteArray fragmentSource;
    // Says that setup was tried, while usable says that it succeeded.
    bool initialised = false;
    bool usable = false;
    std::unique_ptr<QOpenGLContext> context;
    std::unique_ptr<QOffscreenSurface> surface;
    std::unique_ptr<QOpenGLFramebufferObject> fbo;
    GLuint program = 0;
    GLuint vao = 0;
    GLint uFrame = -1, uFlags = -1, uGlow = -1, uBase = -1, uCrown = -1;

    // GL objects can be deleted only with their context current, so the framebuffer is released
    // here by hand instead of being left to the members' own destruction.
    ~Impl()
    {
        if (context && surface && context->makeCurrent(surface.get())) {
            fbo.reset();
            auto* gl = context->extraFunctions();
            if (program)
                gl->glDeleteProgram(program);
            if (vao)
                gl->glDeleteVertexArrays(1, &vao);
            context->doneCurrent();
        }
    }

    // Sets the flag before anything can fail, so a machine without suitable GL is not probed again
    // at each paint. Every early return leaves usable false, and those after makeCurrent() release
    // the context first.
    void initialise()
    {
        initialised = true;
        QSurfaceFormat format;
        format.setRenderableType(QSurfaceFormat::OpenGL);
        format.setVersion(3, 3);
        format.setProfile(QSurfaceFormat::CoreProfile);
        context = std::make_unique<QOpenGLContext>();
        context->setFormat(format);
        // A context may be created with a lower version than the one asked for, hence the check of
        // the actual format.
        if (!context->create() || context->format().version() < qMakePair(3, 3))
            return;  // no GL here: bands stay empty, nothing to report
        surface = std::make_unique<QOffscreenSurface>();
        surface->setFormat(context->format());
        surface->create();
        if (!surface->isValid() || !context->makeCurrent(surface.get()))
            return;
        auto* gl = context->extraFunctions();
        // Compiled without Qt's own shader warnings: the only line written is ours.
        const glsl::Built vs = glsl::compile(gl, GL_VERTEX_SHADER, glsl::fullTargetVertex);
        const glsl::Built fs = vs ? glsl::compile(gl, GL_FRAGMENT_SHADER, fragmentSource) : glsl::Built{};
        if (!vs || !fs) {
            const QString log = vs ? fs.log : vs.log;
            qWarning("The aurora curtain shader did not compile: %s",
                     qPrintable(log.isEmpty() ? QStringLiteral("unknown error") : log));
            if (vs)
                gl->glDeleteShader(vs.id);
            context->doneCurrent();
            return;
        }
        const glsl::Built linked = glsl::link(gl, vs.id, fs.id);
        gl->glDeleteShader(vs.id);
        gl->glDeleteShader(fs.id);
        if (!linked) {
            context->doneCurrent();
            return;
        }
        program = linked.id;
        uFrame = gl->glGetUniformLocation(program, "uFrame");
        uFlags = gl->glGetUniformLocation(program, "uFlags");
        uGlow = gl->glGetUniformLocation(program, "uGlow");
        uBase = gl->glGetUniformLocation(program, "uBase");
        uCrown = gl->glGetUniformLocation(program, "uCrown");
        // The core profile refuses to draw without a bound vertex array object, even when no
        // vertex attributes are used.
        gl->glGenVertexArrays(1, &vao);
        context->doneCurrent();
        usable = true;
    }
};

static QByteArray readResource(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

AuroraRenderer::AuroraRenderer() : d(new Impl)
{
    d->fragmentSource = readResource(QStringLiteral(":/shaders/aurora.frag"));
}

AuroraRenderer::AuroraRenderer(QByteArray fragmentSource) : d(new Impl)
{
    d->fragmentSource = std::move(fragmentSource);
}

AuroraRenderer::~AuroraRenderer() { delete d; }

namespace {
AuroraRenderer* sharedRenderer = nullptr;
// Clearing the pointer matters as much as the delete: shared() tests it before handing the
// renderer out.
void dropSharedRenderer()
{
    delete sharedRenderer;
    sharedRenderer = nullptr;
}
}  // namespace

AuroraRenderer& AuroraRenderer::shared()
{
    // Kept for the life of the application; its GL objects go while the platform still exists.
    if (!sharedRenderer) {
        sharedRenderer = new AuroraRenderer;
        qAddPostRoutine(dropSharedRenderer);
    }
    return *sharedRenderer;
}

bool AuroraRenderer::ready()
{
    if (!d->initialised)
        d->initialise();
    return d->usable;
}

// Returns a null image on an empty size, a bad ratio or any GL failure, which the caller must
// expect. The context is current only between makeCurrent() and doneCurrent(), and the image is
// read back in between.
QImage AuroraRenderer::render(const AuroraParameters& params, float time, float pixelsPerPoint,
                              QSize pixelSize)
{
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // ratios.
    if (pixelSize.isEmpty() || !(pixelsPerPoint > 0) || !ready())
        return {};
    if (!d->context->makeCurrent(d->surface.get()))
        return {};
    auto* gl = d->context->extraFunctions();
    // The buffer is kept between calls of the same size. Bands of different sizes share this
    // renderer, so alternating between them allocates anew each time.
    if (!d->fbo || d->fbo->size() != pixelSize) {
        d->fbo.reset();
        d->fbo = std::make_unique<QOpenGLFramebufferObject>(pixelSize, QOpenGLFramebufferObject::NoAttachment,
                                                            GL_TEXTURE_2D, GL_RGBA8);
        if (!d->fbo->isValid()) {
            d->fbo.reset();
            d->context->doneCurrent();
            return {};
        }
    }
    d->fbo->bind();
    gl->glViewport(0, 0, pixelSize.width(), pixelSize.height());
    // The shader's output must replace the cleared pixels as it is, so blending and depth testing
    // are off.
    gl->glDisable(GL_BLEND);
    gl->glDisable(GL_DEPTH_TEST);
    gl->glClearColor(0, 0, 0, 0);
    gl->glClear(GL_COLOR_BUFFER_BIT);
    gl->glUseProgram(d->program);
    gl->glUniform4f(d->uFrame, float(pixelSize.width()), float(pixelSize.height()), time, params.seed);
    gl->glUniform4f(d->uFlags, pixelsPerPoint, params.mirrored ? 1.0f : 0.0f, params.dark ? 1.0f : 0.0f,
                    0.0f);
    const auto& c = params.colors;
    gl->glUniform3f(d->uGlow, c.glow[0], c.glow[1], c.glow[2]);
    gl->glUniform3f(d->uBase, c.base[0], c.base[1], c.base[2]);
    gl->glUniform3f(d->uCrown, c.crown[0], c.crown[1], c.crown[2]);
    glsl::drawFullTarget(gl, d->vao);

    QImage image(pixelSize, QImage::Format_RGBA8888_Premultiplied);
    // Rows of four-byte pixels have no padding at this alignment, which matches the image's scan
    // lines.
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl->glReadPixels(0, 0, pixelSize.width(), pixelSize.height(), GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
    d->fbo->release();
    d->context->doneCurrent();
    // GL rows run bottom-up.
    return image.mirrored(false, true);
}

// ---------------------------------------------------------------------------------------------

AuroraCurtain::AuroraCurtain(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    m_frames = new ui::FrameGate(this, framesPerSecond);
    // Stays off until setParameters() brings animated parameters.
    m_frames->setWanted(false);
}

AuroraCurtain::~AuroraCurtain() = default;

bool AuroraCurtain::isTicking() const { return m_frames->isRunning(); }

void AuroraCurtain::setParameters(const AuroraParameters& params)
{
    // Without m_hasParams, a first call with parameters equal to the defaults would be ignored and
    // the band would stay empty.
    if (m_hasParams && params == m_params)
        return;
    m_params = params;
    m_hasParams = true;
    m_frames->setWanted(m_params.animated);
    update();
}

void AuroraCurtain::paintEvent(QPaintEvent*)
{
    // Four logical pixels or less, or nothing to draw yet: the band stays empty.
    if (!m_hasParams || width() <= 4 || height() <= 4) {
        m_frame = QImage();
        return;
    }
    const qreal dpr = devicePixelRatioF();
    // Rounds to whole device pixels, at least one each way: 101 points at a ratio of 1.5 are
    // 151.5, so 152.
    const QSize pixels(std::max(1L, std::lround(width() * dpr)), std::max(1L, std::lround(height() * dpr)));
    // Animated bands read the wall clock rather than count frames, so dropped frames do not slow
    // them down and separate bands keep the same time.
    const float time = m_params.animated ? AuroraMath::shaderTime(AuroraMath::secondsSinceReferenceDate())
                                         : AuroraMath::stillTime;
    m_frame = AuroraRenderer::shared().render(m_params, time, float(dpr), pixels);
    if (m_frame.isNull())
        return;
    ++m_framesDrawn;
    // The ratio is set on a copy, so m_frame keeps its plain pixel dimensions.
    QImage shown = m_frame;
    shown.setDevicePixelRatio(dpr);
    QPainter painter(this);
    painter.drawImage(QRectF(rect()), shown);
}
