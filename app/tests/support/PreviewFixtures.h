#pragma once

#include "Glimmet/Preview/PreviewGPU.h"
#include "Glimmet/Preview/PreviewSubject.h"

#include "kit/Preview/ShippedGlimmets.h"

#include <QApplication>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QString>
#include <QTest>
#include <memory>
#include <optional>

// Shared fixtures of the preview tests.
namespace previewtest {

// The program identity of a shipped glimmet, declared as the kit ships it.
kit::PreviewProgramID shippedID(const QString& glimmet);

// The subject of a shipped glimmet, its program loaded through the kit's loader; its own
// palettes, default style and the given seed. Nothing when the load fails.
std::optional<PreviewSubject> shippedSubject(const QString& glimmet, double seed = 0.25);

// A subject of its own with a fragment body of the test's (wrapped in the kit's prelude and
// main), under a glimmet id of its own.
PreviewSubject customSubject(const QString& glimmet, const QByteArray& body);

// Pixels with some alpha, and the bounding box of those pixels.
int coveredPixels(const QImage& image, int minimumAlpha = 8);
QRect coveredBox(const QImage& image, int minimumAlpha = 8);

// A current context in the previews' share group with one framebuffer to draw into.
class OffscreenTarget {
public:
    explicit OffscreenTarget(QSize pixels);
    ~OffscreenTarget();
    bool isReady() const { return fbo_ && fbo_->isValid(); }
    PreviewTarget target() const { return {fbo_->handle(), fbo_->size()}; }
    // The pixels drawn, top row first.
    QImage read();

private:
    QOffscreenSurface surface_;
    QOpenGLContext context_;
    std::unique_ptr<QOpenGLFramebufferObject> fbo_;
};

// A test window that never takes the keyboard focus, so tests running beside it on the same
// display keep theirs.
void keepFocusElsewhere(QWidget& window);

// Writes a PNG under the build tree's screenshots/.
void saveShot(const QImage& image, const QString& name);

}  // namespace previewtest

// A test main whose application shares GL objects between contexts, as the application does.
#define PREVIEW_TEST_MAIN(TestClass)                                                                         \
    int main(int argc, char** argv)                                                                          \
    {                                                                                                        \
        PreviewGPU::prepareApplication();                                                                    \
        QApplication app(argc, argv);                                                                        \
        TestClass test;                                                                                      \
        return QTest::qExec(&test, argc, argv);                                                              \
    }
