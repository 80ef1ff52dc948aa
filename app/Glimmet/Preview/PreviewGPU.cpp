/*
 * Draws one preview screen at a time into a framebuffer the caller names, and keeps the linked
 * programs that do it. The current context picks the share group's cache, the subject's id picks a
 * program there, and a missing one is compiled and linked on the spot. encodeScreen asks the scene
 * for a drawing and passes it to encodeDrawing, which clears the target first and draws only once
 * every input has been checked. Programs are held per share group, vertex arrays per context, and
 * refusals by id alone, across all groups.
 */
#include "Glimmet/Preview/PreviewGPU.h"

#include "Gpu/GlslProgram.h"
#include "kit/Preview/StyleBlock.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QRect>
#include <QSurfaceFormat>
#include <algorithm>
#include <cmath>

namespace {

// The pairs compare major version first: 3.2 is turned down, 4.0 is accepted although its minor is
// below 3.
bool usableContext(QOpenGLContext* context)
{
    if (!context)
        return false;
    const QSurfaceFormat format = context->format();
    return !context->isOpenGLES() && format.version() >= qMakePair(3, 3);
}

// An empty list passes, so callers check the length separately.
bool allFinite(const QList<float>& values)
{
    return std::all_of(values.cbegin(), values.cend(), [](float v) { return std::isfinite(v); });
}

// The scissor within the target, in GL's bottom-left origin; empty when nothing is left.
QRect glScissor(const kit::PreviewScene::Scissor& s, QSize target)
{
    // The sums are made in 64 bits, so a large x plus w cannot overflow before it is cut to the
    // target.
    const qint64 x0 = std::max<qint64>(s.x, 0);
    const qint64 y0 = std::max<qint64>(s.y, 0);
    const qint64 x1 = std::min<qint64>(qint64(s.x) + s.w, target.width());
    const qint64 y1 = std::min<qint64>(qint64(s.y) + s.h, target.height());
    if (s.w < 1 || s.h < 1 || x1 <= x0 || y1 <= y0)
        return {};
    // The top edge is flipped here. In a 100 by 80 target, x -10, y 20, w 50, h 30 is cut to x 0
    // to 40 and y 20 to 50, giving QRect(0, 30, 40, 30).
    return QRect(int(x0), int(target.height() - y1), int(x1 - x0), int(y1 - y0));
}

}  // namespace

// The objects of one share group. The names die with the group, so nothing is deleted when
// it goes; while it lives, dropped programs are deleted in one of its contexts.
struct PreviewGPU::Group {
    GLuint vertex = 0;
    // Set before the one attempt, so a vertex stage that fails is not compiled again for every
    // preview.
    bool vertexTried = false;
    QHash<kit::PreviewProgramID, Program> programs;
};

PreviewGPU::PreviewGPU() = default;
PreviewGPU::~PreviewGPU() = default;

PreviewGPU& PreviewGPU::shared()
{
    static PreviewGPU* gpu = new PreviewGPU;  // kept for the life of the process
    return *gpu;
}

void PreviewGPU::prepareApplication()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    QSurfaceFormat::setDefaultFormat(format);
}

PreviewGPU::Group* PreviewGPU::currentGroup()
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!usableContext(context))
        return nullptr;
    QOpenGLContextGroup* shareGroup = context->shareGroup();
    const void* key = shareGroup;
    auto it = groups_.find(key);
    if (it == groups_.end()) {
        it = groups_.insert(key, std::make_shared<Group>());
        // The key is an address that a later share group may be given again. Without this removal
        // that group would find program names that died with the old one.
        QObject::connect(shareGroup, &QObject::destroyed, [this, key] { groups_.remove(key); });
    }
    return it->get();
}

int PreviewGPU::cachedCount() const
{
    const QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context)
        return 0;
    // Looks only, unlike currentGroup(), so asking for the count never creates a group.
    const auto it = groups_.constFind(context->shareGroup());
    return it == groups_.cend() ? 0 : int((*it)->programs.size());
}

GLuint PreviewGPU::emptyVertexArray(QOpenGLContext* context)
{
    // Vertex arrays belong to one context, not to the share group.
    auto it = vertexArrays_.find(context);
    if (it != vertexArrays_.end())
        return *it;
    // A core profile context draws nothing without a bound vertex array, even when the vertices
    // need no attributes.
    GLuint vao = 0;
    context->extraFunctions()->glGenVertexArrays(1, &vao);
    QObject::connect(context, &QOpenGLContext::aboutToBeDestroyed,
                     [this, context] { vertexArrays_.remove(context); });
    vertexArrays_.insert(context, vao);
    return vao;
}

// The pointer returned points into the group's hash and holds only until the next program is
// stored, so use it at once and don't keep it.
const PreviewGPU::Program* PreviewGPU::program(const PreviewSubject& subject)
{
    Group* group = currentGroup();
    if (!group)
        return nullptr;
    // The cache is asked before the refusals: a program that linked in this group is still served
    // after failing in another.
    if (const auto it = group->programs.constFind(subject.id); it != group->programs.cend())
        return &*it;
    if (refused_.contains(subject.id))
        return nullptr;
    auto* gl = QOpenGLContext::currentContext()->extraFunctions();
    if (!group->vertexTried) {
        group->vertexTried = true;
        group->vertex = glsl::compile(gl, GL_VERTEX_SHADER, glsl::fullTargetVertex).id;
    }
    if (!group->vertex)
        return nullptr;  // not the program's fault: it is not refused

    // Counts attempts, so a fragment stage that then fails is included.
    ++builds_;
    const glsl::Built fragment = glsl::compile(gl, GL_FRAGMENT_SHADER, subject.program.source);
    if (!fragment) {
        refused_.insert(subject.id, fragment.log);
        return nullptr;
    }
    const glsl::Built linked = glsl::link(gl, group->vertex, fragment.id);
    // The linked program keeps its own executable, so the fragment shader can go whether or not
    // linking worked. The vertex shader stays for the group's next program.
    gl->glDeleteShader(fragment.id);
    if (!linked) {
        refused_.insert(subject.id, linked.log);
        return nullptr;
    }
    Program p;
    p.id = linked.id;
    // A uniform the program does not use gets location -1, and GL ignores values set there, so the
    // locations need no check.
    p.zarp = gl->glGetUniformLocation(p.id, "zarp");
    p.zarpCount = gl->glGetUniformLocation(p.id, "zarpCount");
    p.styleRows = gl->glGetUniformLocation(p.id, "styleRows");
    p.styleRowCount = gl->glGetUniformLocation(p.id, "styleRowCount");

    // Reached only after a successful link, so a refused program never empties the cache. With 48
    // programs held, the next one leaves a cache of one.
    if (group->programs.size() >= cacheLimit) {
        for (const Program& old : std::as_const(group->programs))
            gl->glDeleteProgram(old.id);
        group->programs.clear();
    }
    return &*group->programs.insert(subject.id, p);
}

GLuint PreviewGPU::pipeline(const PreviewSubject& subject)
{
    const Program* p = program(subject);
    return p ? p->id : 0;
}

bool PreviewGPU::encodeScreen(const PreviewTarget& target, const PreviewSubject* subject,
                              const kit::PreviewScene& scene, kit::PreviewScene::Screen screen, double time,
                              double scale, int loop)
{
    // The program is looked up first to spare the scene's work when nothing can run. With no
    // drawing, encodeDrawing still clears the target.
    std::optional<kit::PreviewScene::Drawing> drawing;
    if (subject && !target.pixelSize.isEmpty() && program(*subject))
        drawing = scene.draw(screen, time, subject->seed, scale, target.pixelSize.width(),
                             target.pixelSize.height());
    return encodeDrawing(target, subject, drawing ? &*drawing : nullptr, scale, loop);
}

bool PreviewGPU::encodeDrawing(const PreviewTarget& target, const PreviewSubject* subject,
                               const kit::PreviewScene::Drawing* drawing, double scale, int loop)
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!usableContext(context) || target.pixelSize.isEmpty())
        return false;
    auto* gl = context->extraFunctions();
    gl->glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    gl->glViewport(0, 0, target.pixelSize.width(), target.pixelSize.height());
    // The scissor and the colour mask also limit glClear. Left as an earlier draw set them, they
    // could keep parts of the old picture.
    gl->glDisable(GL_SCISSOR_TEST);
    gl->glDisable(GL_DEPTH_TEST);
    gl->glDisable(GL_STENCIL_TEST);
    gl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl->glClearColor(0, 0, 0, 0);
    gl->glClear(GL_COLOR_BUFFER_BIT);

    if (!subject || !drawing)
        return false;
    const Program* p = program(*subject);
    if (!p)
        return false;
    const QRect scissor = glScissor(drawing->scissor, target.pixelSize);
    if (scissor.isEmpty())
        return false;
    const QList<float>& zarp = drawing->zarp;
    if (zarp.size() != kit::PreviewScene::floatCount || !allFinite(zarp))
        return false;
    const QList<float> rows = subject->styleRows(loop, scale);
    // Four floats make one row: 12 floats are 3 rows, while 10 are turned down below.
    const qsizetype rowCount = rows.size() / 4;
    if (rows.isEmpty() || rows.size() % 4 != 0 || rowCount > kit::StyleBlock::maxRows || !allFinite(rows))
        return false;

    // State beyond the clear is touched only from here on, so the early returns above have nothing
    // to restore.
    gl->glUseProgram(p->id);
    gl->glUniform1fv(p->zarp, GLsizei(zarp.size()), zarp.constData());
    gl->glUniform1i(p->zarpCount, GLint(zarp.size()));
    gl->glUniform4fv(p->styleRows, GLsizei(rowCount), rows.constData());
    gl->glUniform1i(p->styleRowCount, GLint(rowCount));
    gl->glEnable(GL_SCISSOR_TEST);
    gl->glScissor(scissor.x(), scissor.y(), scissor.width(), scissor.height());
    gl->glEnable(GL_BLEND);
    // Colours already carry their alpha, so the source is added whole and the target is weighted
    // by one minus the source alpha. Over the cleared target the source comes through unchanged.
    gl->glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glsl::drawFullTarget(gl, emptyVertexArray(context));
    // Blending, scissor and program are put back, but the target stays bound as the framebuffer.
    gl->glDisable(GL_BLEND);
    gl->glDisable(GL_SCISSOR_TEST);
    gl->glUseProgram(0);
    return true;
}
