/*
 * Keeps two exclusive segments and the current tab in step, whichever of them changes first. A
 * click checks a segment, whose toggled handler calls setTab(); a call from code checks the
 * segment itself and so comes back through the same handler. Comparing with the stored tab makes
 * tabChanged go out once per real change.
 */
#include "Glimmet/Customise/CustomiseTabSwitch.h"

#include "Glimmet/Customise/CustomiseTabSegment.h"
#include "L10n.h"
#include "Style.h"
#include "ui/AccessibleRole.h"
#include "ui/Segmented.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QPainter>

CustomiseTabSwitch::CustomiseTabSwitch(const QString& accessibleName, QWidget* parent) : QWidget(parent)
{
    ui::setAccessibleRole(this, QAccessible::Grouping);
    setObjectName(QStringLiteral("customiseTabs"));
    setAccessibleName(accessibleName);
    auto* layout = new QHBoxLayout(this);
    const int padding = style::segmented.trackPadding;
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(0);
    palettes_ = new CustomiseTabSegment(L10n::text(u"glimmet.customise.palettes"), this);
    palettes_->setObjectName(QStringLiteral("palettesTab"));
    style_ = new CustomiseTabSegment(L10n::text(u"glimmet.customise.style"), this);
    style_->setObjectName(QStringLiteral("styleSliderList"));
    layout->addWidget(palettes_);
    layout->addWidget(style_);
    // Done before the handlers are connected, so it emits no tabChanged; it matches the initial
    // value of tab_.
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

void CustomiseTabSwitch::setTab(Tab tab)
{
    // When this checks another segment, the toggled handler runs a nested setTab() that stores the
    // tab and emits. The outer call then finds tab equal to tab_ and returns.
    segment(tab)->setChecked(true);
    if (tab == tab_)
        return;
    tab_ = tab;
    Q_EMIT tabChanged(tab);
}

CustomiseTabSegment* CustomiseTabSwitch::segment(Tab tab) const
{
    return tab == Tab::palettes ? palettes_ : style_;
}

void CustomiseTabSwitch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    ui::paintSegmentTrack(p, this, false);
}
