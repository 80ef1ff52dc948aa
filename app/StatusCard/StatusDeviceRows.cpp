/*
 * Decides which computers the status card lists for an overview and builds the widget for each
 * line. devices() picks no row, this computer's row, or a source and target pair, and describes
 * each row as a DeviceRow::Content. A DeviceRow turns that into an icon, an optional tag, a name,
 * a tooltip and an accessible name. The content is fixed at construction, so a changed overview
 * needs new rows.
 */
#include "Style.h"
#include "StatusCard/StatusDeviceRows.h"

#include "Appearance.h"
#include "L10n.h"
#include "Symbol.h"
#include "ui/NodeText.h"
#include "ui/Tone.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <cmath>

namespace {

const QString emDash = QStringLiteral("\u2014");

// The tag before this computer's name: a small capsule of text on a faint fill.
class ThisMacTag : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The fill comes from the parent's foreground, so the tone set on the tag's own text does
        // not affect it. Without a parent the tag's own palette has to do.
        QColor fill =
            parentWidget() ? Appearance::primary(parentWidget()) : palette().color(QPalette::WindowText);
        fill.setAlphaF(float(style::statusCard.tagFillAlpha));
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(rect()), style::statusCard.tagRadius, style::statusCard.tagRadius);
        // Only one painter may be active on a widget, so this one must end before QLabel opens its
        // own. The text then lands on top of the capsule.
        p.end();
        QLabel::paintEvent(event);
    }
};

}  // namespace

// The parameter is moved into content_ here, so the body must read content_ and not content.
DeviceRow::DeviceRow(Content content, QWidget* parent) : QWidget(parent), content_(std::move(content))
{
    setObjectName(QStringLiteral("deviceRow"));
    auto* row = new QHBoxLayout(this);
    const auto& metrics = style::statusCard;
    row->setContentsMargins(metrics.deviceRow);
    row->setSpacing(metrics.deviceSpacing);

    icon_ = new QLabel(this);
    icon_->setObjectName(QStringLiteral("deviceRowIcon"));
    icon_->setFixedSize(metrics.deviceSymbol);
    icon_->setAlignment(Qt::AlignCenter);
    // Sits on the first line of the name, not in the middle of a wrapped one.
    row->addWidget(icon_, 0, Qt::AlignTop);

    // For other computers tag_ stays null, which is why it is tested again before its tone is set.
    if (content_.member.kind == Member::Kind::thisMac) {
        tag_ = new ThisMacTag(L10n::text(u"status.card.thisMacTag"), this);
        tag_->setObjectName(QStringLiteral("deviceRowTag"));
        tag_->setFont(style::font(metrics.tagPixels));
        tag_->setContentsMargins(metrics.tagPadding);
        // Fixed both ways, so the capsule keeps to its text and a long name wraps instead of
        // squeezing it.
        tag_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        row->addWidget(tag_, 0, Qt::AlignTop);
    }

    name_ = new QLabel(content_.member.name, this);
    name_->setObjectName(QStringLiteral("deviceRowName"));
    name_->setFont(style::font(style::type.caption));
    name_->setWordWrap(true);
    // A name is data: under QLabel's automatic format, one that looks like HTML would be rendered
    // as rich text.
    name_->setTextFormat(Qt::PlainText);
    name_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    row->addWidget(name_, 1);

    if (content_.tooltip)
        setToolTip(ui::plainToolTip(*content_.tooltip));
    setAccessibleName(accessibilityText(content_));
    if (tag_)
        ui::setTone(tag_, ui::Tone::secondary);
    ui::setTone(name_,
                content_.member.kind == Member::Kind::thisMac ? ui::Tone::primary : ui::Tone::secondary);
    // A symbol pixmap has its colour and pixel ratio baked in, so drawing it is a callback given
    // to Appearance::follow() and not a single step here. The callback reads content_ through
    // iconSymbol() and captures this.
    Appearance::follow(this, [this] {
        icon_->setPixmap(Symbol::pixmap(iconSymbol(), style::tertiary(this), style::statusCard.deviceGlyph,
                                        devicePixelRatioF()));
    });
}

QString DeviceRow::iconSymbol() const
{
    if (content_.symbol)
        return *content_.symbol;
    return StatusDeviceRows::kindSymbol(content_.member.deviceKind);
}

// Joins the parts into one phrase: role "Source", name "Studio" and tag "This Mac" would give
// "Source: Studio, This Mac". Without a role the phrase starts at the name.
QString DeviceRow::accessibilityText(const Content& content)
{
    QString base = content.member.name;
    if (content.member.kind == Member::Kind::thisMac)
        base += QStringLiteral(", ") + L10n::text(u"status.card.thisMacTag");
    if (content.role)
        return *content.role + QStringLiteral(": ") + base;
    return base;
}

namespace StatusDeviceRows {

QString kindSymbol(std::optional<kit::DeviceKind> kind)
{
    if (!kind)
        return Symbol::name(u"laptopcomputer").toString();
    switch (*kind) {
    case kit::DeviceKind::macMini:
        return Symbol::name(u"macmini").toString();
    case kit::DeviceKind::macStudio:
        return Symbol::name(u"macstudio").toString();
    case kit::DeviceKind::macPro:
        return Symbol::name(u"macpro.gen3").toString();
    case kit::DeviceKind::pc:
        return Symbol::name(u"pc").toString();
    case kit::DeviceKind::desktop:
        return Symbol::name(u"desktopcomputer").toString();
    case kit::DeviceKind::laptop:
    case kit::DeviceKind::other:
        break;
    }
    return Symbol::name(u"laptopcomputer").toString();
}

namespace {
std::optional<ThisMacIdentity> identity(const kit::StatusOverview& overview)
{
    if (!overview.thisMacName)
        return std::nullopt;
    return ThisMacIdentity{ui::nodeText(*overview.thisMacName), overview.thisMacKind};
}

// An absent device becomes a dash, while a device without a name means this computer. The tooltip
// uses the generic text for it, even where the row shows the real name from member().
QString flowName(const std::optional<kit::StatusDevice>& device)
{
    if (!device)
        return emDash;
    if (!device->name)
        return L10n::text(u"status.device.thisMac");
    return ui::nodeText(*device->name);
}
}  // namespace

// A device's own name wins. An unnamed device is this computer and takes both name and kind from
// thisMac, which also gives its row the tag. If that identity is missing too, the generic text is
// shown as an ordinary member, without a tag.
DeviceRow::Member member(const std::optional<kit::StatusDevice>& device,
                         const std::optional<ThisMacIdentity>& thisMac)
{
    if (!device)
        return DeviceRow::Member::other(emDash, std::nullopt);
    if (device->name)
        return DeviceRow::Member::other(ui::nodeText(*device->name), device->kind);
    if (thisMac)
        return DeviceRow::Member::thisMac(thisMac->name, thisMac->kind);
    return DeviceRow::Member::other(L10n::text(u"status.device.thisMac"), device->kind);
}

QString flowTooltip(const std::optional<kit::StatusDevice>& source,
                    const std::optional<kit::StatusDevice>& target)
{
    return L10n::text(u"status.popover.inputSource") + QStringLiteral(": ") + flowName(source)
           + QLatin1Char('\n') + L10n::text(u"status.popover.focusNode") + QStringLiteral(": ")
           + flowName(target);
}

QList<DeviceRow::Content> devices(const kit::StatusOverview& overview)
{
    const auto thisMac = identity(overview);
    const bool running = overview.running.value_or(false);
    // An absent running flag counts as stopped. Unavailable forces the single row even if a source
    // and target are present. Otherwise a stopped node with just a source still gets two rows, the
    // second showing a dash, and a running node with neither gets two dashes.
    const bool oneRow = overview.chip.kind == kit::StatusChip::Kind::unavailable
                        || (!running && !overview.inputSource && !overview.focusNode);
    if (oneRow) {
        if (!thisMac)
            return {};
        // With no symbol of its own, the row takes the icon of the computer's kind; it has no part
        // in a flow, so it gets no role or tooltip.
        return {DeviceRow::Content{DeviceRow::Member::thisMac(thisMac->name, thisMac->kind), {}, {}, {}}};
    }
    const QString tooltip = flowTooltip(overview.inputSource, overview.focusNode);
    // Source comes first, then target. Their fixed symbols show the role instead of the kind of
    // computer. Both rows appear even when source and target are the same device.
    return {
        DeviceRow::Content{member(overview.inputSource, thisMac), Symbol::name(u"keyboard").toString(),
                           tooltip, L10n::text(u"status.popover.inputSource")},
        DeviceRow::Content{member(overview.focusNode, thisMac),
                           Symbol::name(u"arrow.turn.down.right").toString(), tooltip,
                           L10n::text(u"status.popover.focusNode")},
    };
}

}  // namespace StatusDeviceRows
