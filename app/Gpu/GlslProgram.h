#pragma once

#include <QByteArray>
#include <QString>
#include <qopengl.h>

class QOpenGLExtraFunctions;

// Building the app's GLSL programs in the current OpenGL 3.3 core context. Nothing here writes
// a word: what to report of a failure is the caller's choice, with the log in hand.
namespace glsl {

// The vertex stage of every full-target pass: one triangle over the whole target, from the
// vertex index alone. Draw it with drawFullTarget().
extern const QByteArray fullTargetVertex;

// A shader or program object, or 0 with the compiler's or linker's words (a driver may have
// none to give).
struct Built {
    GLuint id = 0;
    QString log;
    explicit operator bool() const { return id != 0; }
};

Built compile(QOpenGLExtraFunctions* gl, GLenum type, const QByteArray& source);
// The stages stay the caller's; they are detached from the program again.
Built link(QOpenGLExtraFunctions* gl, GLuint vertex, GLuint fragment);

// The three vertices of fullTargetVertex, with an empty vertex array of the current context.
void drawFullTarget(QOpenGLExtraFunctions* gl, GLuint emptyVertexArray);

}  // namespace glsl
