/*
 * Lays out two buttons around a percentage and keeps that percentage in step with the canvas
 * state. A click only asks the state to zoom; the new number comes back through viewportChanged
 * and refresh(), so zooming by other means updates it too.
 */
#include "Arrangement/ZoomControls.h"

#include "Appearance.h"
#include "Arrangement/ArrangementCanvasState.h"
#include "Arrangement/SteadyWidth.h"
#include "L10n.h"
#include "Style.h"
#include "Symbol.h"
#include "ui/Tone.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QToolButton>
#include <cmath>

namespace {

QToolButton* zoomButton(QWidget* parent, const char* objectName, const QString& label)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(objectName));
    b->setAutoRaise(true);
    b->setAccessibleName(label);
    b->setToolTip(label);
    return b;
}

}  // namespace

ZoomControls::ZoomControls(ArrangementCanvasState& state, QWidget* parent) : QWidget(parent), state_(state)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    out_ = zoomButton(this, "zoomOut", L10n::text(u"arrangement.zoom.out"));
    in_ = zoomButton(this, "zoomIn", L10n::text(u"arrangement.zoom.in"));
    percent_ = new QLabel(this);
    percent_->setObjectName(QStringLiteral("zoomPercent"));
    percent_->setAlignment(Qt::AlignCenter);
    ui::setTone(percent_, ui::Tone::secondary);
    row->addWidget(out_);
    row->addWidget(percent_);
    row->addWidget(in_);
    // The two steps are inverses, 0.8 * 1.25 = 1, so one click out and one in lead back to the
    // same zoom where no limit cuts in.
    connect(out_, &QToolButton::clicked, this, [this] { state_.zoom(outStep); });
    connect(in_, &QToolButton::clicked, this, [this] { state_.zoom(inStep); });
    connect(&state_, &ArrangementCanvasState::viewportChanged, this, &ZoomControls::refresh);
    Appearance::follow(this, [this] {
        out_->setIcon(Symbol::icon(u"minus", Appearance::primary(this)));
        in_->setIcon(Symbol::icon(u"plus", Appearance::primary(this)));
    });
    refresh();
}

QString ZoomControls::percentText() const
{
    const kit::Viewport v = state_.viewport();
    // A scale of 3 with a fitted scale of 2 gives 1.5, shown as 150.
    return percentText(v.scale / v.fitScale);
}

QString ZoomControls::percentText(double zoom)
{
    // Rounded rather than cut off, since a product such as 0.29 * 100 can fall just below the
    // whole number.
    return L10n::format(u"arrangement.zoom.percent", {qint64(std::llround(zoom * 100))});
}

void ZoomControls::refresh()
{
    // As wide as the widest zoom reads, so the bar does not shift while zooming.
    const QFontMetricsF metrics(percent_->font());
    // Measured for the largest zoom with every digit at its widest, then rounded up with 4 pixels
    // to spare; minimumPercentWidth is the lower bound.
    percent_->setFixedWidth(
        std::max(minimumPercentWidth,
                 int(std::ceil(steadyWidth(metrics, percentText(ArrangementCanvasState::maxZoom)))) + 4));
    percent_->setText(percentText());
    percent_->setAccessibleName(percent_->text());
}

void ZoomControls::changeEvent(QEvent* event)
{
    // The percentage's width and digits follow the locale and the font.
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::FontChange)
        refresh();
    QWidget::changeEvent(event);
}
