/*
 * Shows one choosable card with a picture, a name, a star and rings for selection and keyboard
 * position. set() compares the new inputs with the old ones, then updates the star, the live
 * preview, the flash, the thumbnail request and the children's places. Painting is split: the card
 * draws the fill, still picture, name and rings, and a cover child draws what must lie over a live
 * preview. Clicks, menu entries and accessibility actions all end in the choose and star
 * callbacks, either of which may be unset.
 */
#include "Glimmet/GlimmetCard.h"

#include "Appearance.h"
#include "Glimmet/GlimmetStyle.h"
#include "Glimmet/RoundedCorners.h"
#include "Glimmet/Preview/LivePreview.h"
#include "Glimmet/Preview/PreviewThumbnails.h"
#include "Glimmet/Preview/SceneLayout.h"
#include "Glimmet/StarButton.h"
#include "Glimmet/StillPictures.h"
#include "L10n.h"
#include "Style.h"
#include "kit/Preview/PreviewScene.h"
#include "ui/NodeText.h"
#include "ui/RegisterAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <QWindow>

namespace {

namespace g = style::glimmet;
constexpr int outset = g::keyboardRingOutset;
constexpr int pad = g::cardPadding;

QFont nameFont(bool selected)
{
    return style::font(style::type.body, selected ? QFont::DemiBold : QFont::Normal);
}

// A card is one button for assistive technology: its label, choose as the press, and star.
class CardAccessible : public QAccessibleWidget {
public:
    explicit CardAccessible(GlimmetCard* card) : QAccessibleWidget(card, QAccessible::Button) {}

    GlimmetCard* card() const { return static_cast<GlimmetCard*>(widget()); }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return card()->accessibilityText();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.selectable = true;
        s.selected = card()->inputs().selected;
        return s;
    }
    // The child widgets are kept out of the accessible tree; the star is offered as an action of
    // the card instead.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    // The star action's name depends on whether the glimmet is a favourite, so doAction() compares
    // with the name current at that moment.
    QStringList actionNames() const override { return {pressAction(), card()->starActionName()}; }
    QString localizedActionDescription(const QString& name) const override { return name; }
    void doAction(const QString& name) override
    {
        if (name == pressAction()) {
            if (card()->choose)
                card()->choose();
        } else if (name == card()->starActionName()) {
            if (card()->star)
                card()->star();
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

// Laid over the card's picture and under its star: the flash, and, while the live preview plays,
// the picture's rounded corners in the colour behind them. The live preview is a GL view that
// the card's own painting cannot reach over, so what must show on top of it is painted here.
class CardCover : public QWidget {
public:
    explicit CardCover(GlimmetCard* card) : QWidget(card), card_(card)
    {
        setObjectName(QStringLiteral("cardCover"));
        // Presses pass through to the card, whose handlers decide what counts as a click.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF card = card_->cardRect();
        const QColor accent = palette().color(QPalette::Highlight);
        if (card_->livePreview()) {
            const QRectF picture = GlimmetCard::pictureArea(card.width()).translated(card.topLeft());
            // The corners have to match what surrounds the picture: the window colour, or, on a
            // selected card, the accent tint laid over it. The blend is computed to an opaque
            // colour, because a translucent one would let the preview's square corners show
            // through.
            QColor behind = palette().color(QPalette::Window);
            if (card_->inputs().selected)
                behind = over(style::withAlpha(accent, g::selectedFillAlpha), behind);
            paintCornersOutside(p, picture, g::pictureRadius, behind);
        }
        if (card_->flashOpacity() > 0) {
            p.setPen(Qt::NoPen);
            p.setBrush(style::withAlpha(accent, g::flashAlpha * card_->flashOpacity()));
            p.drawRoundedRect(card, g::cardRadius, g::cardRadius);
        }
    }

private:
    // `top` laid over the opaque `base`.
    static QColor over(const QColor& top, const QColor& base)
    {
        // Per channel, a top of 1.0 with alpha 0.25 over a base of 0.6 gives 0.25 + 0.45 = 0.7.
        const float a = top.alphaF();
        return QColor::fromRgbF(top.redF() * a + base.redF() * (1 - a),
                                top.greenF() * a + base.greenF() * (1 - a),
                                top.blueF() * a + base.blueF() * (1 - a));
    }

    GlimmetCard* card_;
};

}  // namespace

GlimmetCard::GlimmetCard(PreviewThumbnails& thumbnails, StillPictures& stills, QWidget* parent)
    : QWidget(parent), thumbnails_(thumbnails), stills_(stills)
{
    ui::registerAccessible<GlimmetCard, CardAccessible>();
    setObjectName(QStringLiteral("glimmetCard"));
    setMouseTracking(true);
    // The card takes no focus itself; its keyboard ring follows the keyboard flag in the inputs.
    setFocusPolicy(Qt::NoFocus);
    cover_ = new CardCover(this);
    star_ = new StarButton(StarButton::Style::card, this);
    star_->setFocusPolicy(Qt::NoFocus);
    // The click only calls the callback. inputs_ keeps its favourite state until set() brings a
    // new one.
    connect(star_, &QAbstractButton::clicked, this, [this] {
        if (star)
            star();
    });
    flashAnimation_ = new QVariantAnimation(this);
    flashAnimation_->setDuration(600);
    flashAnimation_->setEasingCurve(QEasingCurve::OutCubic);
    connect(flashAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        flash_ = v.toReal();
        cover_->update();
    });
    connect(&thumbnails_, &PreviewThumbnails::picturesChanged, this, [this] {
        // An animated card paints no still picture, so a new thumbnail changes nothing in its own
        // painting.
        if (!inputs_.animated)
            update();
    });
}

void GlimmetCard::set(const Inputs& inputs)
{
    if (inputs == inputs_)
        return;
    // Taken before inputs_ is replaced, so the comparison at the end has the old look to compare
    // with.
    const Look before = look();
    const bool subjectChanged = inputs.subject != inputs_.subject;
    const bool flashChanged = inputs.flashing != inputs_.flashing;
    inputs_ = inputs;
    star_->set(inputs.glimmet.isFavourite, inputs.glimmet.name);
    if (inputs.animated) {
        if (!live_) {
            live_ = new LivePreview(LivePreview::Role::card, this);
            live_->setAttribute(Qt::WA_TransparentForMouseEvents);
            live_->show();
            // A new child is stacked on top of its siblings. Raising the cover and then the star
            // puts both over the preview, with the star uppermost.
            cover_->raise();
            star_->raise();
        }
        live_->setSubject(inputs.subject);
    } else if (live_) {
        delete live_.data();
    }
    if (flashChanged) {
        flashAnimation_->stop();
        // Starts from the current opacity, so a flash turned off at 0.4 fades from 0.4 to 0
        // without a jump.
        flashAnimation_->setStartValue(flash_);
        flashAnimation_->setEndValue(inputs.flashing ? 1.0 : 0.0);
        flashAnimation_->start();
    }
    // The request reads the subject from inputs_, so it has to follow the assignment above. It is
    // made for an animated card too.
    if (subjectChanged)
        requestThumbnail();
    placeChildren();
    // A program that arrives changes nothing painted until its thumbnail does.
    if (look() != before)
        update();
}

// Gathers the input-dependent values that painting uses, so set() can skip the repaint when they
// are all unchanged. Pictures are compared by cache key, not by pixels, with 0 for no picture; a
// thumbnail that arrives therefore changes the look although the inputs are the same.
GlimmetCard::Look GlimmetCard::look() const
{
    const auto picture = inputs_.subject ? thumbnails_.picture(*inputs_.subject, scale()) : std::nullopt;
    return {inputs_.glimmet.name,
            inputs_.selected,
            inputs_.animated,
            inputs_.keyboard,
            inputs_.subject ? inputs_.subject->program.window : kit::PreviewWindow::defaults(),
            picture ? picture->left.cacheKey() : 0,
            picture ? picture->right.cacheKey() : 0};
}

// Elides again only when the name, the selection or the width differs from the last call.
// Selection is in the key because it decides the font's weight; the metrics themselves are not
// compared, so the caller has to pass those of the font for the current selection. The returned
// reference is to the cached text, which a later call may replace.
const QString& GlimmetCard::shownName(const QFontMetrics& metrics, int width)
{
    const ShownName key{inputs_.glimmet.name, inputs_.selected, width};
    if (key != shownName_.key) {
        shownName_.key = key;
        shownName_.text = metrics.elidedText(ui::nodeText(key.name), Qt::ElideRight, width);
    }
    return shownName_.text;
}

double GlimmetCard::scale() const
{
    // A child widget often has no native window of its own, so the top-level window's ratio is
    // used. Until that window has been created, the widget's own ratio serves.
    if (const QWindow* w = window() ? window()->windowHandle() : nullptr)
        return w->devicePixelRatio();
    return devicePixelRatioF();
}

void GlimmetCard::requestThumbnail()
{
    if (inputs_.subject)
        thumbnails_.request(*inputs_.subject, scale());
}

QString GlimmetCard::accessibilityText(const Inputs& inputs)
{
    QStringList parts{ui::nodeText(inputs.glimmet.name)};
    if (inputs.glimmet.isFavourite)
        parts << L10n::text(u"glimmet.card.favourite");
    // Two questions in one: no value says nothing about the pool, while true and false each add
    // their own text. A selected favourite in the pool thus reads as four parts, the name first.
    if (inputs.inPool)
        parts << L10n::text(*inputs.inPool ? u"glimmet.badge.inPool" : u"glimmet.badge.notInPool");
    if (inputs.selected)
        parts << L10n::text(u"glimmet.card.selected");
    return parts.join(QStringLiteral(", "));
}

QString GlimmetCard::starActionName() const
{
    return L10n::text(inputs_.glimmet.isFavourite ? u"glimmet.star.remove" : u"glimmet.star.add");
}

// The result is relative to the card's top left corner, not the widget's, so callers translate it
// by cardRect(). A card narrower than its two paddings gives a width of 0, not a negative one.
QRectF GlimmetCard::pictureArea(double cardWidth)
{
    const double w = std::max(0.0, cardWidth - 2 * pad);
    return {double(pad), double(pad), w, w / g::pictureAspect};
}

int GlimmetCard::cardHeight(double cardWidth, const QFont& font)
{
    const QFontMetrics m(font);
    // The gap of 5 is repeated where paintEvent() places the name, so the two have to change
    // together. The outset around cardRect() is not included.
    return int(std::ceil(pictureArea(cardWidth).bottom() + 5 + m.height() + pad));
}

// Uses no state of the card: the layout follows from the area, the scene gives the pointer at its
// thumbnail time, and the layout turns that into a point.
QPointF GlimmetCard::stillPointerTip(QSizeF area, const kit::PreviewWindow& window)
{
    const SceneLayout layout = SceneLayout::of(area);
    const double w = layout.screenWidthUnits();
    const kit::PreviewScene scene(window, kit::PreviewPath{0.25 * w, 52.5, 1.5 * w, 93, w, 1});
    return layout.tip(scene.pointer(scene.thumbnailTime()));
}

LivePreview* GlimmetCard::livePreview() const { return live_; }

// The margin left around the card is for the keyboard ring, which runs along the widget's edge.
// Clicks in that margin do not count.
QRect GlimmetCard::cardRect() const { return rect().adjusted(outset, outset, -outset, -outset); }

void GlimmetCard::resizeEvent(QResizeEvent*) { placeChildren(); }

void GlimmetCard::placeChildren()
{
    const QRect card = cardRect();
    const QRectF picture = pictureArea(card.width()).translated(card.topLeft());
    const QSize s = star_->sizeHint();
    star_->setGeometry(int(picture.right()) - 5 - s.width(), int(picture.top()) + 5, s.width(), s.height());
    // The aligned rectangle rounds outwards, so the preview also fills pixels the picture covers
    // only in part.
    if (live_)
        live_->setGeometry(picture.toAlignedRect());
    // The cover spans the whole widget, so cardRect() means the same place in its coordinates as
    // in the card's.
    cover_->setGeometry(rect());
}

void GlimmetCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Disabled, the picture and the rings fade; the name takes the palette's disabled colour.
    const qreal strength = isEnabled() ? 1.0 : g::disabledCardOpacity;
    p.setOpacity(strength);
    const QRectF card = cardRect();
    const QColor accent = palette().color(QPalette::Highlight);
    const QColor primary = Appearance::primary(this);
    if (inputs_.selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(style::withAlpha(accent, g::selectedFillAlpha));
        p.drawRoundedRect(card, g::cardRadius, g::cardRadius);
    }

    const QRectF picture = pictureArea(card.width()).translated(card.topLeft());
    if (!inputs_.animated) {
        stills_.paint(p, picture.topLeft(),
                      {picture.size(), p.device()->devicePixelRatioF(), strength,
                       inputs_.subject ? thumbnails_.picture(*inputs_.subject, scale()) : std::nullopt,
                       inputs_.subject ? inputs_.subject->program.window : kit::PreviewWindow::defaults()});
    }

    const QFont font = nameFont(inputs_.selected);
    p.setFont(font);
    p.setPen(primary);
    const QFontMetrics m(font);
    const QRectF nameRect(card.left() + pad + 2, picture.bottom() + 5, card.width() - 2 * pad - 4,
                          m.height());
    p.setOpacity(1.0);
    p.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter, shownName(m, int(nameRect.width())));
    p.setOpacity(strength);

    if (inputs_.selected) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(accent, 2.5));
        // An inset of half the 2.5 pen puts the line's outer edge on the card's edge. The radius
        // shrinks by the same 1.25, which keeps the curves concentric.
        p.drawRoundedRect(card.adjusted(1.25, 1.25, -1.25, -1.25), 10 - 1.25, 10 - 1.25);
    }
    if (inputs_.keyboard) {
        QPen ring(style::withAlpha(primary, 0.75), 1.5, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
        // Qt counts dash lengths in pen widths, so dividing by the width of 1.5 gives dashes 4
        // long and gaps of 3.
        ring.setDashPattern({4 / 1.5, 3 / 1.5});
        p.setBrush(Qt::NoBrush);
        p.setPen(ring);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 12, 12);
    }
}

void GlimmetCard::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton && cardRect().contains(event->position().toPoint());
    event->accept();
}

void GlimmetCard::mouseReleaseEvent(QMouseEvent* event)
{
    // Both ends of the click have to be inside the card with the left button; dragging out before
    // letting go cancels it.
    const bool click =
        pressed_ && event->button() == Qt::LeftButton && cardRect().contains(event->position().toPoint());
    // Cleared before the callback runs, so no press is still pending while it does.
    pressed_ = false;
    if (click && choose)
        choose();
}

QMenu* GlimmetCard::makeMenu()
{
    // The card is the menu's parent, but a caller that is done with the menu sooner has to delete
    // it.
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("cardMenu"));
    QAction* starAction = menu->addAction(starActionName());
    starAction->setObjectName(QStringLiteral("cardMenuStar"));
    connect(starAction, &QAction::triggered, this, [this] {
        if (star)
            star();
    });
    QAction* use = menu->addAction(L10n::text(u"glimmet.card.use"));
    use->setObjectName(QStringLiteral("cardMenuUse"));
    // The entry is off for a selected card, whereas a click on such a card still calls choose.
    use->setEnabled(!inputs_.selected);
    connect(use, &QAction::triggered, this, [this] {
        if (choose)
            choose();
    });
    return menu;
}

void GlimmetCard::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = makeMenu();
    // popup() returns while the menu is still open, so the menu deletes itself on closing.
    // Otherwise one more would stay with the card after each use.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void GlimmetCard::enterEvent(QEnterEvent*) { Q_EMIT hoverEntered(); }

void GlimmetCard::leaveEvent(QEvent*) { Q_EMIT hoverLeft(); }
