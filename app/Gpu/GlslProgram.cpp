/*
 * Compiles GLSL stages, links a pair of them into a program and draws the triangle for full-target
 * passes. The calls need the context of the given functions to be current. When a build succeeds,
 * the caller owns the returned object and must delete it; when it fails, the object is deleted
 * here and only its log goes back.
 */
#include "Gpu/GlslProgram.h"

#include <QOpenGLExtraFunctions>
#include <algorithm>

namespace glsl {

// Vertices 0, 1 and 2 land on (-1, -1), (3, -1) and (-1, 3). The visible square from -1 to 1 fits
// inside, its corner (1, 1) just touching the long edge.
const QByteArray fullTargetVertex = QByteArrayLiteral(R"(#version 330 core
void main()
{
    vec2 corner = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    gl_Position = vec4(corner, 0.0, 1.0);
}
)");

namespace {

// Shaders and programs keep their logs alike, behind functions of their own.
using Parameter = void (QOpenGLExtraFunctions::*)(GLuint, GLenum, GLint*);
using InfoLog = void (QOpenGLExtraFunctions::*)(GLuint, GLsizei, GLsizei*, char*);

QString logOf(QOpenGLExtraFunctions* gl, GLuint object, Parameter parameter, InfoLog infoLog)
{
    GLint size = 0;
    (gl->*parameter)(object, GL_INFO_LOG_LENGTH, &size);
    // The length GL reports includes the closing zero. At least one zero byte is kept, so a
    // missing log reads as an empty string.
    QByteArray buffer(std::max(size, 1), '\0');
    (gl->*infoLog)(object, GLsizei(buffer.size()), nullptr, buffer.data());
    return QString::fromUtf8(buffer.constData()).trimmed();
}

}  // namespace

Built compile(QOpenGLExtraFunctions* gl, GLenum type, const QByteArray& source)
{
    const GLuint shader = gl->glCreateShader(type);
    if (!shader)
        return {0, QStringLiteral("no shader object could be made")};
    const char* text = source.constData();
    const GLint length = GLint(source.size());
    gl->glShaderSource(shader, 1, &text, &length);
    gl->glCompileShader(shader);
    GLint ok = 0;
    gl->glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok)
        return {shader, {}};
    // The log belongs to the shader and has to be read before the deletion.
    const QString log =
        logOf(gl, shader, &QOpenGLExtraFunctions::glGetShaderiv, &QOpenGLExtraFunctions::glGetShaderInfoLog);
    gl->glDeleteShader(shader);
    return {0, log};
}

Built link(QOpenGLExtraFunctions* gl, GLuint vertex, GLuint fragment)
{
    const GLuint program = gl->glCreateProgram();
    if (!program)
        return {0, QStringLiteral("no program object could be made")};
    gl->glAttachShader(program, vertex);
    gl->glAttachShader(program, fragment);
    gl->glLinkProgram(program);
    // Detached whether or not linking worked. A linked program keeps its executable, and a shader
    // the caller deletes is not held back by an attachment.
    gl->glDetachShader(program, vertex);
    gl->glDetachShader(program, fragment);
    GLint ok = 0;
    gl->glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok)
        return {program, {}};
    const QString log = logOf(gl, program, &QOpenGLExtraFunctions::glGetProgramiv,
                              &QOpenGLExtraFunctions::glGetProgramInfoLog);
    gl->glDeleteProgram(program);
    return {0, log};
}

void drawFullTarget(QOpenGLExtraFunctions* gl, GLuint emptyVertexArray)
{
    // The core profile draws nothing without a bound vertex array, even though this vertex stage
    // reads no attributes. Afterwards none is bound, whatever was bound before.
    gl->glBindVertexArray(emptyVertexArray);
    gl->glDrawArrays(GL_TRIANGLES, 0, 3);
    gl->glBindVertexArray(0);
}

}  // namespace glsl
