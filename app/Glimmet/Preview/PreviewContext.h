#pragma once

#include <QOffscreenSurface>
#include <QOpenGLContext>

#include <memory>

class QOpenGLExtraFunctions;

// The offscreen OpenGL 3.3 core context that every glimmet preview draws in, the live ones and
// the thumbnails alike. The window itself never takes OpenGL: pictures are read back and
// painted like any other. Made when the first holder asks and gone with the last one. GUI
// thread only.
class PreviewContext {
public:
    // Null when no such context can be made here.
    static std::shared_ptr<PreviewContext> acquire();

    bool makeCurrent() { return context_.makeCurrent(&surface_); }
    void doneCurrent() { context_.doneCurrent(); }
    QOpenGLExtraFunctions* functions() { return context_.extraFunctions(); }

    PreviewContext(const PreviewContext&) = delete;
    PreviewContext& operator=(const PreviewContext&) = delete;
    ~PreviewContext();

private:
    PreviewContext() = default;
    bool create();

    QOpenGLContext context_;
    QOffscreenSurface surface_;
};
