/*
 * Shows a red-tinted card that offers to move the application and names the path it has now. The
 * constructor builds the fixed parts, while render fills in the path, once at the end of
 * construction and again whenever the model reports a changed location. The button only passes the
 * click to the model, which is held by reference and must outlive the card.
 */
#include "Onboarding/MoveToApplicationsCard.h"

#include "Appearance.h"
#include "L10n.h"
#include "StatusCard/StatusColors.h"
#include "Style.h"
#include "Symbol.h"

#include "kit/Onboarding/OnboardingModel.h"
#include "ui/ButtonLook.h"
#include "ui/Tone.h"

#include <QPushButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The system red, the same in both appearances.
QColor systemRed() { return StatusColors::error().dark; }

}  // namespace

MoveToApplicationsCard::MoveToApplicationsCard(kit::OnboardingModel& onboarding, QWidget* parent)
    : QFrame(parent), onboarding_(onboarding)
{
    const auto& s = style::onboarding;
    setObjectName(QStringLiteral("moveToApplicationsCard"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(s.row);
    layout->setSpacing(s.rowSpacing);

    symbol_ = new QLabel(this);
    symbol_->setFixedSize(s.tileSize, s.tileSize);
    symbol_->setAlignment(Qt::AlignCenter);
    layout->addWidget(symbol_, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(s.textSpacing);
    auto* title = new QLabel(L10n::text(u"onboarding.move.title"), this);
    title->setObjectName(QStringLiteral("moveTitle"));
    title->setFont(style::font(style::type.body, QFont::DemiBold));
    title->setWordWrap(true);
    hint_ = new QLabel(this);
    hint_->setObjectName(QStringLiteral("moveHint"));
    hint_->setFont(style::font(style::type.caption));
    hint_->setWordWrap(true);
    // The hint contains a path from the file system. As plain text, a folder named "<b>" is shown
    // as written instead of being read as markup.
    hint_->setTextFormat(Qt::PlainText);
    ui::setTone(hint_, ui::Tone::secondary);
    texts->addWidget(title);
    texts->addWidget(hint_);
    // The stretch of 1 gives spare width to the texts, so the symbol and the button keep their
    // sizes while the texts wrap.
    layout->addLayout(texts, 1);
    layout->addSpacing(s.trailingGap);

    move_ = new QPushButton(L10n::text(u"onboarding.move.button"), this);
    ui::makeProminent(move_);
    move_->setObjectName(QStringLiteral("moveButton"));
    layout->addWidget(move_, 0, Qt::AlignVCenter);
    connect(move_, &QPushButton::clicked, this, [this] { onboarding_.moveToApplications(); });

    connect(&onboarding_, &kit::OnboardingModel::locationChanged, this, &MoveToApplicationsCard::render);
    Appearance::follow(this, [this] {
        const int glyph = int(style::onboarding.symbolPixels);
        symbol_->setPixmap(Symbol::pixmap(u"folder.badge.questionmark", Appearance::primary(this),
                                          QSize(glyph, glyph), devicePixelRatioF()));
    });
    // The signal only tells of later changes, so the present location has to be read once here.
    // This must come after hint_ is created, because render uses it.
    render();
}

void MoveToApplicationsCard::render()
{
    const kit::AppLocation location = onboarding_.location();
    // With no path there is nothing to name, so the hint is emptied and hidden, leaving the title
    // alone beside the button.
    const bool hasPath = !location.path.isEmpty();
    // Filled once, in one pass: a "%1" in the path stays as it is.
    hint_->setText(hasPath ? L10n::format(u"onboarding.move.hint", {location.path}) : QString());
    hint_->setVisible(hasPath);
}

void MoveToApplicationsCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Moved in by half the pen's width so that the border is not cut off at the widget's edges.
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(style::withAlpha(systemRed(), style::onboarding.moveBorderAlpha), 1));
    p.setBrush(style::withAlpha(systemRed(), style::onboarding.moveFillAlpha));
    p.drawRoundedRect(shape, style::onboarding.cardRadius, style::onboarding.cardRadius);
}
