#include "Glimmet/Preview/PreviewContext.h"

#include <QSurfaceFormat>

std::shared_ptr<PreviewContext> PreviewContext::acquire()
{
    static std::weak_ptr<PreviewContext> held;
    static bool unavailable = false;  // asked once: every frame would try again otherwise
    if (auto context = held.lock())
        return context;
    if (unavailable)
        return nullptr;
    std::shared_ptr<PreviewContext> context(new PreviewContext);
    if (!context->create()) {
        unavailable = true;
        return nullptr;
    }
    held = context;
    return context;
}

bool PreviewContext::create()
{
    // In the share group of every other context, so the programs built for one serve all.
    context_.setShareContext(QOpenGLContext::globalShareContext());
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    context_.setFormat(format);
    if (!context_.create() || context_.isOpenGLES() || context_.format().version() < qMakePair(3, 3))
        return false;
    surface_.setFormat(context_.format());
    surface_.create();
    return surface_.isValid();
}

PreviewContext::~PreviewContext()
{
    if (QOpenGLContext::currentContext() == &context_)
        context_.doneCurrent();
}
