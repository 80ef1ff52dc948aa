#pragma once

#include "kit/Preview/GlimmetDeclaration.h"

#include <QList>
#include <QWidget>

// A palette's colour strip: its first six colours side by side in a small capsule. Decoration
// only, hidden from assistive technology (the row names the palette).
class Swatch : public QWidget {
    Q_OBJECT

public:
    explicit Swatch(QWidget* parent = nullptr);
    void setColors(const QList<kit::RGB8>& colors);
    const QList<kit::RGB8>& colors() const { return colors_; }
    // The colours drawn: the first six at most.
    QList<kit::RGB8> shownColors() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<kit::RGB8> colors_;
};
