/*
 * Keeps two exclusive segments and the current tab in agreement, and paints the track behind them.
 * A click checks a segment, whose toggled signal leads to setTab(); a setTab() call from code
 * checks the segment and so comes back to itself through the same signal. Either way a change of
 * tab is announced once, because a repeated pass finds the tab already current.
 */
#include "Glimmet/Customise/TabSwitch.h"

#include "Appearance.h"
#include "Glimmet/Customise/TabSegment.h"
#include "Glimmet/GlimmetStyle.h"
#include "L10n.h"
#include "Style.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QPainter>

namespace {

const auto& metrics = style::glimmet::customise;

QAccessibleInterface* tabSwitchFactory(const QString& className, QObject* object)
{
    // A null result lets Qt go on to its other factories for objects that are not this switch.
    if (className == QLatin1String("TabSwitch") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Grouping);
    return nullptr;
}

}  // namespace

TabSwitch::TabSwitch(const QString& accessibleName, QWidget* parent) : QWidget(parent)
{
    // The initialiser of a local static runs once, so the factory is installed with the first
    // switch and not again.
    static const bool installed = [] {
        QAccessible::installFactory(tabSwitchFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setObjectName(QStringLiteral("customiseTabs"));
    setAccessibleName(accessibleName);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(metrics.switchPadding, metrics.switchPadding, metrics.switchPadding,
                               metrics.switchPadding);
    layout->setSpacing(0);
    palettes_ = new TabSegment(L10n::text(u"glimmet.customise.palettes"), this);
    palettes_->setObjectName(QStringLiteral("palettesTab"));
    style_ = new TabSegment(L10n::text(u"glimmet.customise.style"), this);
    style_->setObjectName(QStringLiteral("styleTab"));
    layout->addWidget(palettes_);
    layout->addWidget(style_);
    // Agrees with the starting value of tab_. Connecting afterwards keeps this first check from
    // calling setTab().
    palettes_->setChecked(true);
    connect(palettes_, &QAbstractButton::toggled, this, [this](bool on) {
        if (on)
            setTab(Tab::palettes);
    });
    connect(style_, &QAbstractButton::toggled, this, [this](bool on) {
        if (on)
            setTab(Tab::style);
    });
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TabSwitch::setTab(Tab tab)
{
    // If this changes the check, toggled runs setTab() again inside the call; that inner pass
    // stores and emits, and the outer one stops at the comparison. After a click the segment is
    // already checked, so this pass does the work itself.
    segment(tab)->setChecked(true);
    if (tab == tab_)
        return;
    // Stored before the signal, so a listener that calls tab() gets the new one.
    tab_ = tab;
    Q_EMIT tabChanged(tab);
}

TabSegment* TabSwitch::segment(Tab tab) const { return tab == Tab::palettes ? palettes_ : style_; }

void TabSwitch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor primary = Appearance::primary(this);
    p.setBrush(style::withAlpha(primary, 0.07));
    p.setPen(QPen(style::withAlpha(primary, 0.10), 1));
    p.drawRoundedRect(r, metrics.switchRadius, metrics.switchRadius);
}
