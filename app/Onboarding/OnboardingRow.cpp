/*
 * Builds one checklist row from three parts side by side: a painted symbol tile, a column of
 * title, hint and failure text, and a trailing control that callers swap as the step advances.
 * Giving a control also clears the failure line and resets the accessible description, so a caller
 * that wants both a new control and a failure must set the control first.
 */
#include "Onboarding/OnboardingRow.h"

#include "Appearance.h"
#include "StatusCard/StatusColors.h"
#include "Style.h"
#include "Symbol.h"
#include "ui/Tone.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The step's symbol on a faint rounded tile.
class SymbolTile : public QWidget {
public:
    // The view is copied into an owned string, since painting happens after the caller's text may
    // be gone.
    SymbolTile(QStringView symbol, QWidget* parent) : QWidget(parent), symbol_(symbol.toString())
    {
        setFixedSize(style::onboarding.tileSize, style::onboarding.tileSize);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor primary = Appearance::primary(this);
        p.setPen(Qt::NoPen);
        p.setBrush(style::withAlpha(primary, style::onboarding.tileFillAlpha));
        p.drawRoundedRect(QRectF(rect()), style::onboarding.tileRadius, style::onboarding.tileRadius);
        const qreal glyph = style::onboarding.symbolPixels;
        // Centres the glyph's square: a glyph of 20 in a tile of 40, say, starts at (40 - 20) / 2
        // = 10 on both axes.
        const QRectF area((width() - glyph) / 2, (height() - glyph) / 2, glyph, glyph);
        Symbol::paint(p, area, symbol_, primary);
    }

private:
    QString symbol_;
};

}  // namespace

OnboardingRow::OnboardingRow(QStringView symbol, const QString& title, const QString& hint, QWidget* parent)
    : QWidget(parent), hint_(hint)
{
    const auto& s = style::onboarding;
    layout_ = new QHBoxLayout(this);
    layout_->setContentsMargins(s.row);
    layout_->setSpacing(s.rowSpacing);
    layout_->addWidget(new SymbolTile(symbol, this), 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(s.textSpacing);
    title_ = new QLabel(title, this);
    title_->setFont(style::font(style::type.body));
    title_->setWordWrap(true);
    hintLabel_ = new QLabel(hint, this);
    hintLabel_->setObjectName(QStringLiteral("hint"));
    hintLabel_->setFont(style::font(style::type.caption));
    hintLabel_->setWordWrap(true);
    ui::setTone(hintLabel_, ui::Tone::secondary);
    failure_ = new QLabel(this);
    failure_->setObjectName(QStringLiteral("rowFailure"));
    failure_->setTextFormat(Qt::PlainText);
    failure_->setFont(style::font(style::type.caption));
    failure_->setWordWrap(true);
    failure_->hide();
    ui::setTone(failure_, ui::Tone::error);
    texts->addWidget(title_);
    texts->addWidget(hintLabel_);
    texts->addWidget(failure_);
    layout_->addLayout(texts, 1);
    // The gap stays ahead of the control that setTrailing() appends, and the stretch of 1 on the
    // texts pushes that control to the right edge.
    layout_->addSpacing(s.trailingGap);

    setAccessibleName(title);
    setAccessibleDescription(hint);
}

QString OnboardingRow::title() const { return title_->text(); }

// The row owns the control it is given. Passing the current one again keeps it and only resets the
// failure line and description; null leaves the row without a control.
void OnboardingRow::setTrailing(QWidget* trailing, const QString& doneText)
{
    setFailure({});
    if (trailing_ != trailing) {
        delete trailing_;
        trailing_ = trailing;
        if (trailing_) {
            layout_->addWidget(trailing_, 0, Qt::AlignVCenter | Qt::AlignRight);
            trailing_->show();  // at once, also when the row is already on screen
        }
    }
    setAccessibleDescription(doneText.isEmpty() ? hint_ : doneText);
}

void OnboardingRow::setFailure(const QString& text)
{
    failure_->setText(text);
    failure_->setVisible(!text.isEmpty());
}

QString OnboardingRow::failure() const { return failure_->text(); }
