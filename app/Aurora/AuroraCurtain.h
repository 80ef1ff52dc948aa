#pragma once

#include <QImage>
#include <QWidget>
#include <array>

namespace ui {
class FrameGate;
}

// Three colours of an aurora band, sRGB components 0 to 1.
struct AuroraColors {
    using RGB = std::array<float, 3>;
    RGB glow{};
    RGB base{};
    RGB crown{};
    // From 0-255 triples.
    static AuroraColors fromBytes(std::array<int, 3> glow, std::array<int, 3> base, std::array<int, 3> crown);
    bool operator==(const AuroraColors&) const = default;
};

// What a band draws.
struct AuroraParameters {
    AuroraColors colors;
    bool animated = false;
    float seed = 0;
    bool mirrored = false;  // false: the hem stands at the right end; true: at the left end
    bool dark = false;
    bool operator==(const AuroraParameters&) const = default;
};

// The band's maths on the CPU, the same steps as the fragment shader; used to check the GPU
// output and by nothing else. Returns premultiplied red, green, blue, alpha.
namespace AuroraMath {
std::array<float, 4> shade(const AuroraParameters& params, float time, float pixelsPerPoint,
                           float widthPixels, float heightPixels, float pixelX, float pixelY);
// Seconds since 1 January 2001 reduced below 3600, as handed to the shader.
float shaderTime(double secondsSinceReferenceDate);
// The time an animated band draws now.
double secondsSinceReferenceDate();
constexpr float stillTime = 40.0f;
}  // namespace AuroraMath

// Renders bands offscreen with its own OpenGL 3.3 core context and program, shared by every band
// and by nothing else. GUI thread only.
class AuroraRenderer {
public:
    static AuroraRenderer& shared();
    // A renderer of its own with the given fragment stage (the shared one reads the shipped one).
    explicit AuroraRenderer(QByteArray fragmentSource);
    ~AuroraRenderer();
    AuroraRenderer(const AuroraRenderer&) = delete;
    AuroraRenderer& operator=(const AuroraRenderer&) = delete;
    // False when no context could be made or the shader did not compile (logged once).
    bool ready();
    // One frame of pixelSize, premultiplied; a null image when it cannot draw.
    QImage render(const AuroraParameters& params, float time, float pixelsPerPoint, QSize pixelSize);

private:
    AuroraRenderer();
    struct Impl;
    Impl* d;
};

// A decorative aurora band. It paints the offscreen frame into itself, so it composites over the
// toolbar like any widget. A 20 fps timer runs only while animated, visible, in an exposed window
// that is not minimised; otherwise one still frame is drawn on each change.
class AuroraCurtain : public QWidget {
    Q_OBJECT
public:
    explicit AuroraCurtain(QWidget* parent = nullptr);
    ~AuroraCurtain() override;

    const AuroraParameters& parameters() const { return m_params; }
    // Redraws once, and only when the value differs.
    void setParameters(const AuroraParameters& params);

    bool isTicking() const;
    int framesDrawn() const { return m_framesDrawn; }
    // The image of the last frame drawn (premultiplied), for checks.
    const QImage& lastFrame() const { return m_frame; }

    static constexpr int framesPerSecond = 20;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AuroraParameters m_params;
    bool m_hasParams = false;
    ui::FrameGate* m_frames = nullptr;
    QImage m_frame;
    int m_framesDrawn = 0;
};
