#pragma once

#include "Glimmet/Preview/PreviewSubject.h"

#include "kit/Preview/PreviewScene.h"

#include <QHash>
#include <QString>
#include <QSize>
#include <qopengl.h>

#include <memory>
#include <optional>

class QOpenGLContext;

// One screen image to draw into: a framebuffer of the current context and its size in pixels.
struct PreviewTarget {
    GLuint framebuffer = 0;
    QSize pixelSize;
};

// The drawing core of every glimmet preview: one cache of linked programs for all previews,
// the refused set, and the per-screen step. The previews draw in one offscreen context
// (PreviewContext) whose objects every other context shares (Qt::AA_ShareOpenGLContexts, set
// by prepareApplication()), so the cache serves them all; a context outside that share group
// gets a cache of its own. GUI thread only; every call needs
// a current OpenGL 3.3 core context.
class PreviewGPU {
public:
    static PreviewGPU& shared();

    // Before the application object exists: contexts share objects and are 3.3 core.
    static void prepareApplication();

    static constexpr int cacheLimit = 48;

    // The linked program of the subject in the current context, or 0: when it is refused,
    // when there is no usable context or the vertex stage did not build. A program that fails
    // to compile or link is refused for good, without a word; its log is kept. At the limit the cache is
    // emptied whole before the new program is stored.
    GLuint pipeline(const PreviewSubject& subject);

    // One screen: binds the target, clears it to transparent and, when the subject's program
    // builds and the scene draws something usable, runs the program inside the scissor with
    // premultiplied blending. A scissor outside the target, scene floats or style rows of the
    // wrong length, past their bounds or not finite leave the screen cleared. True when the
    // program ran, false when the screen was only cleared (or not even that).
    bool encodeScreen(const PreviewTarget& target, const PreviewSubject* subject,
                      const kit::PreviewScene& scene, kit::PreviewScene::Screen screen, double time,
                      double scale, int loop);
    // The same step for a drawing already made (none: the screen is only cleared).
    bool encodeDrawing(const PreviewTarget& target, const PreviewSubject* subject,
                       const kit::PreviewScene::Drawing* drawing, double scale, int loop);

    // For checks: programs held for the current context's share group, whether an id is
    // refused and the compiler's or linker's words then, and how many fragment programs have
    // been compiled so far.
    int cachedCount() const;
    bool isRefused(const kit::PreviewProgramID& id) const { return refused_.contains(id); }
    QString refusalLog(const kit::PreviewProgramID& id) const { return refused_.value(id); }
    int builds() const { return builds_; }

    PreviewGPU(const PreviewGPU&) = delete;
    PreviewGPU& operator=(const PreviewGPU&) = delete;

private:
    PreviewGPU();
    ~PreviewGPU();

    struct Program {
        GLuint id = 0;
        GLint zarp = -1;
        GLint zarpCount = -1;
        GLint styleRows = -1;
        GLint styleRowCount = -1;
    };
    struct Group;

    Group* currentGroup();
    const Program* program(const PreviewSubject& subject);
    GLuint emptyVertexArray(QOpenGLContext* context);

    QHash<const void*, std::shared_ptr<Group>> groups_;
    QHash<QOpenGLContext*, GLuint> vertexArrays_;
    QHash<kit::PreviewProgramID, QString> refused_;
    int builds_ = 0;
};
