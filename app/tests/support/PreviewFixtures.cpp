/*
 * Builds preview subjects, either from a shipped glimmet through the real loader or from a shader
 * body given by the test, and provides an offscreen framebuffer to draw them into. A drawn image
 * read back from it can be measured by its covered pixels or saved as a screenshot.
 */
#include "PreviewFixtures.h"

#include "kit/Link/NodeStore.h"
#include "kit/Preview/PreviewPrograms.h"

#include <QDir>
#include <qcoro/qcorotask.h>

namespace previewtest {

kit::PreviewProgramID shippedID(const QString& glimmet)
{
    const kit::ShippedGlimmet* shipped = kit::findShippedGlimmet(glimmet);
    // An unknown name gives an empty declaration here, not an error.
    return {glimmet, shipped ? shipped->declaration : kit::GlimmetDeclaration{}};
}

std::optional<PreviewSubject> shippedSubject(const QString& glimmet, double seed)
{
    kit::NodeStore store(kit::ReconnectPolicy::standard());
    kit::PreviewPrograms programs(store);
    const kit::PreviewProgramID id = shippedID(glimmet);
    auto load = programs.load(id);
    // Runs an event loop until the load is done, so the program can be looked up on the next line.
    QCoro::waitFor(load);
    const auto program = programs.program(id);
    if (!program)
        return std::nullopt;
    QList<kit::SlotColors> palettes;
    for (const kit::DeclaredPalette& p : program->palettes)
        palettes << p.colors;
    return PreviewSubject{id, *program, {}, palettes, seed};
}

PreviewSubject customSubject(const QString& glimmet, const QByteArray& body)
{
    kit::GlimmetDeclaration declaration;
    declaration.colorSlots = {{QStringLiteral("main"), QStringLiteral("Main")}};
    declaration.palettes = {{QStringLiteral("One"), {{QStringLiteral("main"), kit::RGB8{255, 255, 255}}}}};
    kit::GlimmetPreviewProgram program{declaration.sliders, declaration.colorSlots, declaration.palettes,
                                       kit::PreviewWindow::defaults(),
                                       kit::GlimmetPreviewProgram::assemble(body)};
    // The declaration and the program share the same slots and palettes, while the subject's own
    // palette list stays empty and its seed is 0.
    return PreviewSubject{{glimmet, declaration}, program, {}, {}, 0};
}

int coveredPixels(const QImage& image, int minimumAlpha)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) >= minimumAlpha)
                ++n;
    return n;
}

QRect coveredBox(const QImage& image, int minimumAlpha)
{
    // Starts as a null rectangle, which a union ignores: pixels at (2, 3) and (5, 4) give a box at
    // (2, 3), 4 wide and 2 high. With no covered pixel it stays null.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) >= minimumAlpha)
                box |= QRect(x, y, 1, 1);
    return box;
}

OffscreenTarget::OffscreenTarget(QSize pixels)
{
    // Sharing and format take effect in create(), so both are set before it. When a step fails the
    // constructor returns early, fbo_ stays null and isReady() is false.
    context_.setShareContext(QOpenGLContext::globalShareContext());
    context_.setFormat(QSurfaceFormat::defaultFormat());
    if (!context_.create())
        return;
    surface_.setFormat(context_.format());
    surface_.create();
    if (!context_.makeCurrent(&surface_))
        return;
    fbo_ = std::make_unique<QOpenGLFramebufferObject>(pixels, QOpenGLFramebufferObject::NoAttachment,
                                                      GL_TEXTURE_2D, GL_RGBA8);
}

OffscreenTarget::~OffscreenTarget()
{
    if (context_.makeCurrent(&surface_)) {
        // Deleting the framebuffer needs its context current, so it goes before doneCurrent().
        fbo_.reset();
        context_.doneCurrent();
    }
}

QImage OffscreenTarget::read()
{
    context_.makeCurrent(&surface_);
    // Needs isReady(). The flip puts the top row first, as OpenGL counts rows from the bottom.
    return fbo_->toImage(true).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void keepFocusElsewhere(QWidget& window)
{
    window.setAttribute(Qt::WA_ShowWithoutActivating);
    // Changing a window flag hides a window already shown, so call this before show().
    window.setWindowFlag(Qt::WindowDoesNotAcceptFocus);
}

void saveShot(const QImage& image, const QString& name)
{
    const QString dir = QStringLiteral(TREVALO_BINARY_DIR "/screenshots");
    QDir().mkpath(dir);
    image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

}  // namespace previewtest
