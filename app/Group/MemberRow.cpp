/*
 * Draws a whole member row in a single widget, with no child widgets for its texts or its two
 * buttons. render turns the member into texts and flags and calls relayout, which works out one
 * rectangle for each part. Painting, clicks and tooltips all read those rectangles from geometry_,
 * so what is seen and what is hit agree. Mouse and keyboard presses both end in pressPart, and the
 * state of the lock is read from lock_ when needed instead of being copied.
 */
#include "Group/MemberRow.h"

#include "Appearance.h"
#include "Group/DeviceIcon.h"
#include "Group/GroupPresentation.h"
#include "Group/MemberRowAccessible.h"
#include "L10n.h"
#include "SessionLock/SessionLockViews.h"
#include "Style.h"
#include "kit/Group/MemberSubtitle.h"
#include "kit/Link/SessionLock.h"
#include "ui/NodeText.h"

#include <QAccessible>
#include <QEvent>
#include <QHash>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolTip>

namespace {

constexpr int lockWidth = 14;
constexpr int actionSpacing = 6;
// Height of the rectangle a text is wrapped in, large enough that the width alone shapes the
// result.
constexpr int unlimited = 1 << 20;

QString removeText() { return L10n::text(u"group.members.remove"); }
QString hintText() { return L10n::text(u"group.members.inputUnavailable.hint"); }

// A line's height in `font`, asked for each row.
int lineHeight(const QFont& font)
{
    // Holds one entry for each distinct font and is not emptied, as few fonts are in use.
    static QHash<QFont, int> heights;
    const auto it = heights.constFind(font);
    return it != heights.cend() ? *it : heights[font] = QFontMetrics(font).height();
}

// The height of `text` wrapped to `width`. Layouts ask every row for its height at several
// widths and rows share their few texts (the status texts, the hint), so the shaped heights
// are kept; the cache starts over once it holds many widths.
struct Wrapped {
    // All three fields decide the height, so all three take part in both the comparison and the
    // hash.
    QFont font;
    int width;
    QString text;
    bool operator==(const Wrapped&) const = default;
};

size_t qHash(const Wrapped& w, size_t seed = 0) { return qHashMulti(seed, w.font, w.width, w.text); }

int wrappedHeight(const QFont& font, const QString& text, int width)
{
    static QHash<Wrapped, int> heights;
    Wrapped key{font, width, text};
    if (const auto it = heights.constFind(key); it != heights.cend())
        return *it;
    // Checked before inserting, so the cache grows to 513 entries at most and the next new key
    // then starts it afresh.
    if (heights.size() > 512)
        heights.clear();
    // A narrow row can leave no width for the text, or even a negative one; the wrap rectangle
    // still gets at least one pixel.
    const QRect bounds(0, 0, std::max(1, width), unlimited);
    return heights[std::move(key)] = QFontMetrics(font).boundingRect(bounds, Qt::TextWordWrap, text).height();
}

// One line of text on the painter's font's baseline, centred in `line` by that font alone. A
// line laid out in a box is centred by the tallest font its characters use (the isolation marks
// around text from the node come from a fallback font), which moved it down and the box then
// cut off the bottom of its descenders.
void drawLine(QPainter& p, const QRect& line, const QString& text)
{
    const QFontMetrics metrics = p.fontMetrics();
    // Half the spare height goes above the text, and the ascent leads down to the baseline. A line
    // with top 10 and height 20, in a font of height 16 and ascent 12, gets its baseline at 10 + 2
    // + 12 = 24.
    const int baseline = line.top() + (line.height() - metrics.height()) / 2 + metrics.ascent();
    p.drawText(QPoint(line.left(), baseline), text);
}

// Centres vertically only: x is used as given and the column's own left edge is ignored. A size 20
// high in a column with top 10 and height 40 starts at 20.
QRect centredIn(const QRect& column, QSize size, int x)
{
    return {QPoint(x, column.top() + (column.height() - size.height()) / 2), size};
}

}  // namespace

MemberRow::MemberRow(kit::SessionLock& lock, QWidget* parent) : QWidget(parent), lock_(lock)
{
    installMemberRowAccessibility();
    setObjectName(QStringLiteral("memberRow"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The hint and the status may wrap, so the row's height depends on its width and the layout
    // has to ask heightForWidth.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Neither signal changes the size of anything, so repainting the glyph's rectangle is enough.
    connect(&lock_, &kit::SessionLock::isLockedChanged, this, [this] { update(geometry_.lock); });
    connect(&lock_, &kit::SessionLock::canToggleChanged, this, [this] { update(geometry_.lock); });
}

void MemberRow::render(const kit::MemberStatus& member, bool canRemove)
{
    // A push re-renders every row; only a row whose member changed has anything to do.
    if (rendered_ && member == member_ && canRemove == canRemove_)
        return;
    // Without this flag, a first member equal to the default values could pass for one already
    // shown and leave the texts unset.
    rendered_ = true;
    member_ = member;
    canRemove_ = canRemove;
    const group::MemberState state = group::memberStateOf(member);
    offline_ = state == group::MemberState::offline;
    hinted_ = state == group::MemberState::inputUnavailable;
    name_ = ui::nodeText(member.name);
    // Width of the full name, measured on the very string that is painted. It sets the preferred
    // width and tells whether the name is cut off.
    nameWidth_ = QFontMetrics(style::group.name()).horizontalAdvance(name_);
    const QString subtitle = kit::memberSubtitle(member.model, member.os);
    subtitle_ = subtitle.isEmpty() ? QString() : ui::nodeText(subtitle);
    detail_ = ui::nodeText(member.detail);
    status_ = group::memberStateText(state);
    // The row's focus stands for the focus of Remove, so a member that cannot be removed is left
    // out of the Tab order.
    setFocusPolicy(canRemove_ ? Qt::StrongFocus : Qt::NoFocus);
    setAccessibleName(name_);
    relayout();
}

// The divider is painted inside the row's top inset and adds no height, so a repaint of that strip
// does and no layout is needed.
void MemberRow::setDividerAbove(bool shown)
{
    if (dividerAbove_ == shown)
        return;
    dividerAbove_ = shown;
    update(0, 0, width(), style::divider.thickness);
}

// --- parts

QList<MemberRow::Part> MemberRow::shownParts() const
{
    QList<Part> parts{Part::name};
    if (!subtitle_.isEmpty())
        parts.append(Part::subtitle);
    if (hinted_)
        parts.append(Part::hint);
    // Remove and the lock are listed even while they cannot be used; partEnabled tells the two
    // cases apart.
    parts.append({Part::status, Part::remove, Part::lock});
    return parts;
}

QString MemberRow::partText(Part part) const
{
    switch (part) {
    case Part::name:
        return name_;
    case Part::subtitle:
        return subtitle_;
    case Part::hint:
        return hinted_ ? hintText() : QString();
    case Part::status:
        return status_;
    case Part::remove:
        return removeText();
    case Part::lock:
        return LockPresentation::of(lock_.isLocked()).text();
    }
    return {};
}

QRect MemberRow::partRect(Part part) const
{
    switch (part) {
    case Part::name:
        return geometry_.name;
    case Part::subtitle:
        return geometry_.subtitle;
    case Part::hint:
        return geometry_.hint;
    case Part::status:
        return geometry_.status;
    case Part::remove:
        return geometry_.remove;
    case Part::lock:
        return geometry_.lock;
    }
    return {};
}

bool MemberRow::partEnabled(Part part) const
{
    if (part == Part::remove)
        return canRemove_;
    if (part == Part::lock)
        return lock_.canToggle();
    return true;
}

QString MemberRow::partToolTip(Part part) const
{
    switch (part) {
    case Part::name:
        // The full name is offered only when the painted one is shortened; a name that fits
        // exactly gets no tooltip.
        return nameWidth_ > geometry_.name.width() ? name_ : QString();
    case Part::subtitle:
        return detail_;
    case Part::lock:
        return partText(Part::lock);
    default:
        return {};
    }
}

void MemberRow::pressPart(Part part)
{
    // Keys come here without a check of their own, so a disabled part has to be refused at this
    // point. Parts that are plain text fall through and do nothing.
    if (!partEnabled(part))
        return;
    if (part == Part::remove)
        Q_EMIT removeRequested();
    else if (part == Part::lock)
        startLockToggle(lock_);
}

// --- geometry

QSize MemberRow::buttonSize() const
{
    // A default QSize is invalid, so the size is worked out at the first request and again after
    // changeEvent has reset it.
    if (!buttonSize_.isValid()) {
        QStyleOptionButton option;
        option.initFrom(this);
        option.text = removeText();
        const QSize text = fontMetrics().size(Qt::TextShowMnemonic, option.text);
        buttonSize_ = style()->sizeFromContents(QStyle::CT_PushButton, &option, text, this);
    }
    return buttonSize_;
}

// Works from the right edge inwards: the action and status columns have fixed widths and the texts
// take what remains. The height comes from the tallest content plus the inset above and below.
// Nothing is stored here, so any width can be tried.
MemberRow::Geometry MemberRow::layoutFor(int width) const
{
    const auto& look = style::group;
    Geometry g;
    g.width = width;
    const int inset = look.rowInset;
    const int spacing = look.rowSpacing;
    const int right = width - inset;
    const QRect action(right - look.actionColumnWidth, 0, look.actionColumnWidth, 0);
    const QRect statusColumn(action.left() - spacing - look.statusColumnWidth, 0, look.statusColumnWidth, 0);
    const int textLeft = inset + look.deviceTile + spacing;
    // For example, with width 600, inset and spacing 10, an action column of 100, a status column
    // of 120 and a tile of 30, the status starts at 360 and the text at 50, which leaves 360 - 10
    // - 50 = 300.
    const int textWidth = std::max(0, statusColumn.left() - spacing - textLeft);
    const int statusTextLeft = statusColumn.left() + look.dotSize + look.statusSpacing;
    // QRect::right() is the last pixel inside the rectangle, one less than left plus width, hence
    // the + 1.
    const int statusTextWidth = statusColumn.right() + 1 - statusTextLeft;

    const int nameHeight = lineHeight(look.name());
    const int subtitleHeight = subtitle_.isEmpty() ? 0 : lineHeight(look.callout());
    const int hintHeight = hinted_ ? wrappedHeight(look.caption(), hintText(), textWidth) : 0;
    int textHeight = nameHeight;
    // Only a line that is present adds its height and the gap before it. A name of 18, a subtitle
    // of 16, no hint and a gap of 2 make 18 + 2 + 16 = 36.
    for (const int line : {subtitleHeight, hintHeight})
        if (line > 0)
            textHeight += look.rowTextSpacing + line;
    const int statusHeight = wrappedHeight(font(), status_, statusTextWidth);
    const QSize button = buttonSize();
    const int content = std::max({look.deviceTile, textHeight, statusHeight, button.height()});
    g.height = content + 2 * inset;

    const QRect column(0, inset, width, content);
    g.icon = centredIn(column, QSize(look.deviceTile, look.deviceTile), inset);
    // The block of texts is centred as a whole, so a name without a subtitle stands in the middle
    // of the row.
    int y = column.top() + (content - textHeight) / 2;
    g.name = QRect(textLeft, y, textWidth, nameHeight);
    y += nameHeight + look.rowTextSpacing;
    // A missing subtitle or hint keeps its empty rectangle, which contains no point and so gets no
    // tooltip.
    if (subtitleHeight > 0) {
        g.subtitle = QRect(textLeft, y, textWidth, subtitleHeight);
        y += subtitleHeight + look.rowTextSpacing;
    }
    if (hintHeight > 0)
        g.hint = QRect(textLeft, y, textWidth, hintHeight);
    g.status = centredIn(column, QSize(statusTextWidth, statusHeight), statusTextLeft);
    // The dot sits on the middle of the status text's first line.
    const int firstLine = lineHeight(font());
    g.dot = QRect(statusColumn.left(), g.status.top() + (firstLine - look.dotSize) / 2, look.dotSize,
                  look.dotSize);
    // The lock can be clicked over the full height of the content, not just where its symbol is
    // drawn.
    g.lock = QRect(right - lockWidth, column.top(), lockWidth, content);
    g.remove = centredIn(column, button, g.lock.left() - actionSpacing - button.width());
    return g;
}

const MemberRow::Geometry& MemberRow::geometryFor(int width) const
{
    // Layouts ask again and again at the few widths they try, and the row is then resized to
    // one of them; the geometries hold until the member changes.
    if (geometry_.width == width)
        return geometry_;
    for (const Geometry& g : geometries_)
        if (g.width == width)
            return g;
    // At most four tried widths are kept, and the oldest makes room. The reference returned below
    // may be gone after a later call, so callers copy it or read it at once.
    if (geometries_.size() >= 4)
        geometries_.erase(geometries_.begin());
    geometries_.push_back(layoutFor(width));
    return geometries_.back();
}

int MemberRow::heightForWidth(int width) const { return geometryFor(width).height; }

QSize MemberRow::sizeHint() const
{
    const auto& look = style::group;
    // The three spacings lie between tile, texts, status and actions. layoutFor subtracts these
    // same widths, so at the preferred width the text column is exactly as wide as the name; a
    // longer subtitle is shortened instead of widening the row.
    const int fixed = 2 * look.rowInset + look.deviceTile + 3 * look.rowSpacing + look.statusColumnWidth
                      + look.actionColumnWidth;
    const int width = fixed + nameWidth_;
    return {width, heightForWidth(width)};
}

QSize MemberRow::minimumSizeHint() const
{
    const auto& look = style::group;
    const int fixed = 2 * look.rowInset + look.deviceTile + 3 * look.rowSpacing + look.statusColumnWidth
                      + look.actionColumnWidth;
    // At its narrowest the row still has room for the ellipsis of a shortened name.
    const int width = fixed + QFontMetrics(look.name()).horizontalAdvance(QStringLiteral("…"));
    return {width, heightForWidth(width)};
}

void MemberRow::relayout()
{
    const int before = geometry_.height;
    geometries_.clear();
    // No real width matches -1, so geometryFor cannot hand back the outdated geometry; the list of
    // tried widths is emptied for the same reason.
    geometry_.width = -1;
    geometry_ = geometryFor(width());
    // The texts may have changed at an unchanged width, so the next paint has to shorten them
    // again.
    elidedFor_ = -1;
    // Only a row whose height changed asks the panel for a new layout.
    if (geometry_.height != before)
        updateGeometry();
    update();
}

void MemberRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The geometry depends on the width alone, so a change of height keeps it.
    if (width() != geometry_.width)
        geometry_ = geometryFor(width());
}

// --- painting

void MemberRow::elideTexts()
{
    // Repaints (a hover, the focus, a neighbour changing) mostly find the width unchanged.
    if (elidedFor_ == geometry_.width)
        return;
    elidedFor_ = geometry_.width;
    elidedName_ = QFontMetrics(style::group.name()).elidedText(name_, Qt::ElideRight, geometry_.name.width());
    elidedSubtitle_ = subtitle_.isEmpty()
                          ? QString()
                          : QFontMetrics(style::group.callout())
                                .elidedText(subtitle_, Qt::ElideRight, geometry_.subtitle.width());
}

void MemberRow::paintEvent(QPaintEvent*)
{
    const auto& look = style::group;
    QPainter p(this);
    if (dividerAbove_)
        p.fillRect(QRect(0, 0, width(), style::divider.thickness),
                   style::withAlpha(Appearance::primary(this), style::divider.alpha));

    DeviceIcon::paint(p, QRectF(geometry_.icon), offline_, this);

    const QColor secondary = Appearance::secondary(this);
    p.setFont(look.name());
    p.setPen(Appearance::primary(this));
    // Only the name is faded for an offline member here. The opacity goes back to 1 right after
    // it, or the subtitle, status and buttons would fade too.
    p.setOpacity(offline_ ? look.offlineOpacity : 1.0);
    elideTexts();
    drawLine(p, geometry_.name, elidedName_);
    p.setOpacity(1.0);
    p.setPen(secondary);
    if (!subtitle_.isEmpty()) {
        p.setFont(look.callout());
        drawLine(p, geometry_.subtitle, elidedSubtitle_);
    }
    if (hinted_) {
        p.setFont(look.caption());
        p.drawText(geometry_.hint, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, hintText());
    }

    // The dot needs no pen, but the status text after it does: restore brings back the secondary
    // pen, without which that text would not show.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(group::memberDotColor(group::memberStateOf(member_), this));
    p.drawEllipse(QRectF(geometry_.dot));
    p.restore();
    // Must be the font layoutFor measured the status with, or the wrapped lines would not fit
    // their rectangle.
    p.setFont(font());
    p.drawText(geometry_.status, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, status_);

    QStyleOptionButton button;
    button.initFrom(this);
    button.rect = geometry_.remove;
    button.text = removeText();
    // initFrom describes the whole row, so the button would look hovered wherever the pointer is
    // over the row. Hover is dropped, and the focus is put back below from hasFocus().
    button.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
    if (!canRemove_)
        button.state &= ~QStyle::State_Enabled;
    // An empty pressed_ equals no part, so the button is drawn raised while nothing is held down.
    button.state |= pressed_ == Part::remove ? QStyle::State_Sunken : QStyle::State_Raised;
    if (hasFocus())
        button.state |= QStyle::State_HasFocus;
    style()->drawControl(QStyle::CE_PushButton, &button, &p, this);

    LockGlyph::paint(p, geometry_.lock, LockPresentation::of(lock_.isLocked()).symbol,
                     LockGlyph::Look{lock_.canToggle(), pressed_ == Part::lock, false}, palette());
}

// --- input

std::optional<MemberRow::Part> MemberRow::buttonAt(const QPoint& pos) const
{
    // A disabled button is not found, so a press on it is treated like one on the bare row.
    for (const Part part : {Part::remove, Part::lock})
        if (partRect(part).contains(pos) && partEnabled(part))
            return part;
    return std::nullopt;
}

void MemberRow::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton ? buttonAt(event->position().toPoint()) : std::nullopt;
    if (!pressed_) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Only Remove takes the focus on a click, since the row's focus is drawn on Remove and its
    // keys act there.
    if (*pressed_ == Part::remove)
        setFocus(Qt::MouseFocusReason);
    update(partRect(*pressed_));
}

void MemberRow::mouseReleaseEvent(QMouseEvent* event)
{
    // Cleared before anything else, so the repaint shows the part released and whatever the press
    // sets off finds nothing held down.
    const std::optional<Part> pressed = std::exchange(pressed_, std::nullopt);
    if (!pressed) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    update(partRect(*pressed));
    // The press counts only if the pointer is still over the same part and that part is still
    // enabled; pressing Remove and letting go over the lock does nothing.
    if (buttonAt(event->position().toPoint()) == pressed)
        pressPart(*pressed);
}

void MemberRow::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The keys act on Remove alone, never on the lock. They are consumed even when the member
        // cannot be removed.
        pressPart(Part::remove);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

bool MemberRow::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        for (const Part part : shownParts())
            if (partRect(part).contains(help->pos())) {
                const QString tip = partToolTip(part);
                if (!tip.isEmpty()) {
                    // Passing the part's rectangle makes the tip vanish once the pointer leaves
                    // that part, so the next part can show its own.
                    QToolTip::showText(help->globalPos(), ui::plainToolTip(tip), this, partRect(part));
                    return true;
                }
            }
        // Reached when no part lies under the pointer or the part has nothing to tell, so a tip
        // left from another part is taken down.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        update(geometry_.remove);
    const bool handled = QWidget::event(event);
    // Screen readers hear that Remove took the focus, not the row.
    if (event->type() == QEvent::FocusIn && QAccessible::isActive())
        if (QAccessibleInterface* remove = QAccessible::queryAccessibleInterface(this)->focusChild()) {
            QAccessibleEvent focus(remove, QAccessible::Focus);
            QAccessible::updateAccessibility(&focus);
        }
    return handled;
}

void MemberRow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Sizes follow the font and the style; colours are read when painting.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // Has to come before relayout, which asks for the button's size and would otherwise build
        // the row around the old one.
        buttonSize_ = QSize();
        relayout();
    }
}
