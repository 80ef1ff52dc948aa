/*
 * Draws the current status as a toolbar button made of a coloured dot and a short label. A change
 * of the store's overview runs render, which keeps the label and the dot's colour in members;
 * sizeHint and paintEvent read those members and not the store. An overview whose chip is hidden
 * hides the button, and the next visible one brings it back.
 */
#include "Shell/TitlebarStatus.h"

#include "Appearance.h"
#include "L10n.h"
#include "StatusCard/StatusWarningTexts.h"
#include "StatusCard/StatusChipPresentation.h"
#include "StatusCard/StatusDeviceRows.h"
#include "kit/Link/NodeStore.h"
#include "ui/NodeText.h"

#include <QPainter>
#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace {
// Shared by sizeHint and paintEvent, so the room asked for and the room painted stay in step.
constexpr int horizontalPadding = 4;
constexpr int dotSize = 8;
constexpr int spacing = 6;

QString deviceName(const kit::StatusDevice& device)
{
    return device.name ? ui::nodeText(*device.name) : L10n::text(u"status.device.thisMac");
}
}  // namespace

TitlebarStatus::TitlebarStatus(kit::NodeStore& store, std::function<void()> showSidebar, QWidget* parent)
    : QToolButton(parent), store_(store), showSidebar_(std::move(showSidebar))
{
    setObjectName(QStringLiteral("titlebarStatus"));
    setAutoRaise(true);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleDescription(L10n::text(u"status.titlebar.showSidebar"));
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Calling an empty std::function throws, so a button built without a callback does nothing
        // when pressed.
        if (showSidebar_)
            showSidebar_();
    });
    connect(&store_, &kit::NodeStore::overviewChanged, this, &TitlebarStatus::render);
    render();
}

QString TitlebarStatus::tooltip(const kit::StatusOverview& overview)
{
    QStringList lines;
    if (overview.thisMacName)
        lines << ui::nodeText(*overview.thisMacName);
    // With the chip unavailable the counts and devices are left out; the name above and the
    // warnings below still appear.
    if (overview.chip.kind != kit::StatusChip::Kind::unavailable) {
        if (!overview.uncounted)
            lines << L10n::text(u"status.popover.devicesOnline") + QStringLiteral(": ")
                         + L10n::format(u"status.popover.devicesOnline.value",
                                        {overview.online, overview.total});
        // The two lines come as a pair: if either device is unknown, neither is shown.
        if (overview.inputSource && overview.focusNode) {
            lines << L10n::text(u"status.popover.inputSource") + QStringLiteral(": ")
                         + deviceName(*overview.inputSource);
            lines << L10n::text(u"status.popover.focusNode") + QStringLiteral(": ")
                         + deviceName(*overview.focusNode);
        }
    }
    for (const kit::StatusWarning& w : overview.warnings)
        lines << StatusWarningTexts::full(w);
    return lines.join(QLatin1Char('\n'));
}

void TitlebarStatus::render()
{
    const kit::StatusOverview overview = store_.overview();
    if (overview.chip.kind == kit::StatusChip::Kind::hidden) {
        hide();
        // Remembers that the hiding was done here, so that the end of render does not show a
        // button somebody else has hidden.
        chipHidden_ = true;
        return;
    }
    label_ = StatusChipPresentation::text(overview.chip);
    dotColor_ = StatusChipPresentation::dotColor(overview.chip, this);
    setText(label_);
    setAccessibleName(label_);
    setToolTip(ui::plainToolTip(tooltip(overview)));
    // sizeHint depends on the label just set, so the layout has to ask for it again.
    updateGeometry();
    update();
    if (chipHidden_) {
        chipHidden_ = false;
        // Without a parent, show() would open the button as a window of its own.
        if (parentWidget())
            show();
    }
}

QSize TitlebarStatus::sizeHint() const
{
    const QFontMetrics fm(font());
    // A label 100 pixels wide gives 4 + 8 + 6 + 100 + 4 + 8 = 130.
    const int w =
        horizontalPadding + dotSize + spacing + fm.horizontalAdvance(label_) + horizontalPadding + 8;
    return QSize(w, std::max(fm.height() + 8, 24));
}

void TitlebarStatus::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    // The toolbar's own button look behind our label.
    QStyleOptionToolButton opt;
    initStyleOption(&opt);
    // initStyleOption copies the text set in render; left in, the style would paint it as well as
    // the drawText below.
    opt.text.clear();
    opt.icon = QIcon();
    p.drawComplexControl(QStyle::CC_ToolButton, opt);

    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics fm(font());
    const int contentWidth = dotSize + spacing + fm.horizontalAdvance(label_);
    // Centres dot and label as one block: at width 130 with a 100 pixel label the block is 114
    // wide and starts at 8, the text at 22.
    const int x0 = (width() - contentWidth) / 2;
    const qreal cy = height() / 2.0;
    p.setPen(Qt::NoPen);
    p.setBrush(dotColor_);
    p.drawEllipse(QRectF(x0, cy - dotSize / 2.0, dotSize, dotSize));
    p.setPen(Appearance::secondary(this));
    p.drawText(QRect(x0 + dotSize + spacing, 0, width() - x0 - dotSize - spacing, height()),
               Qt::AlignLeft | Qt::AlignVCenter, label_);
}
