/*
 * Lays out a warning icon beside wrapping text and paints a faint rounded frame behind them. The
 * label holds the text, and text() reads it back from there.
 */
#include "Glimmet/Notice.h"

#include "Appearance.h"
#include "StatusCard/StatusColors.h"
#include "Style.h"
#include "Symbol.h"
#include "ui/Tone.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

Notice::Notice(const QString& text, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("notice"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(6);
    icon_ = new QLabel(this);
    icon_->setAlignment(Qt::AlignTop);
    icon_->setContentsMargins(0, 2, 0, 0);
    label_ = new QLabel(text, this);
    label_->setWordWrap(true);
    // Plain text keeps any markup in the message from being interpreted; it is shown as written.
    label_->setTextFormat(Qt::PlainText);
    label_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // Its height follows its width: a policy without that flag sizes the row for guessed lines.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    label_->setSizePolicy(policy);
    layout->addWidget(icon_);
    layout->addWidget(label_, 1);
    setAccessibleName(text);
    ui::setTone(label_, ui::Tone::warning);
    // A pixmap has its colour baked in, so it has to be made again when the appearance changes. It
    // is sized from the label's line height and rendered at the device's pixel ratio to stay
    // sharp.
    Appearance::follow(this, [this] {
        const int size = label_->fontMetrics().height();
        icon_->setPixmap(Symbol::pixmap(u"exclamationmark.triangle", StatusColors::warning().resolve(this),
                                        QSize(size, size), devicePixelRatioF()));
    });
}

QString Notice::text() const { return label_->text(); }

void Notice::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side, so the 1 px pen is not clipped at the widget's edge.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setBrush(style::withAlpha(Appearance::primary(this), 0.04));
    p.setPen(QPen(style::withAlpha(StatusColors::warning().resolve(this), 0.35), 1));
    p.drawRoundedRect(r, 8, 8);
}
