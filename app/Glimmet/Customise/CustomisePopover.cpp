/*
 * Builds a fixed-width popover with a title, a tab switch and a scroll area holding the palette
 * list and the style sliders, of which one is shown at a time. Model signals re-render both lists,
 * while a tab change only swaps their visibility. When the content's layout changes, an event
 * filter recomputes the height up to a maximum, beyond which the content scrolls. The colour panel
 * is shared, so it is closed whenever the popover is hidden or destroyed.
 */
#include "Glimmet/Customise/CustomisePopover.h"

#include "Glimmet/Customise/PaletteList.h"
#include "Glimmet/Customise/SlotColorPanel.h"
#include "Glimmet/Customise/StyleSliderList.h"
#include "Glimmet/Customise/ValueText.h"
#include "ui/ElidedLabel.h"
#include "Glimmet/GlimmetStyle.h"
#include "L10n.h"
#include "Style.h"
#include "kit/Glimmets/GlimmetPickerModel.h"
#include "ui/Divider.h"
#include "ui/NodeText.h"
#include "ui/ReadingOrder.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

const auto& metrics = style::glimmet::customise;

}  // namespace

// The model is held by reference and must outlive the popover. The glimmet is moved into the
// member, so the body reads glimmet_ and not the emptied parameter.
CustomisePopover::CustomisePopover(kit::GlimmetPickerModel& model, kit::PickerGlimmet glimmet,
                                   QWidget* parent)
    : QWidget(parent), model_(model), glimmet_(std::move(glimmet))
{
    setObjectName(QStringLiteral("customisePopover"));
    setFixedWidth(metrics.width);
    const QString title = L10n::format(u"glimmet.customise.title", {ui::nodeText(glimmet_.name)});

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    header_ = new QWidget(this);
    header_->setObjectName(QStringLiteral("customiseHeader"));
    auto* header = new QHBoxLayout(header_);
    header->setContentsMargins(metrics.padding, metrics.padding, metrics.padding, metrics.padding);
    header->setSpacing(metrics.headerSpacing);
    title_ = new ui::ElidedLabel(header_);
    title_->setObjectName(QStringLiteral("customiseTitle"));
    title_->setFont(style::font(style::type.headline, QFont::DemiBold));
    title_->setFullText(title);
    // Ignoring the title's own width lets a long name give way to the tab switch instead of
    // widening the header.
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    tabs_ = new CustomiseTabSwitch(title, header_);
    // The spacing keeps the title clear of the switch, which keeps its full width.
    header->addWidget(title_, 1);
    header->addWidget(tabs_, 0);
    root->addWidget(header_);
    root->addWidget(new ui::Divider(this));

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("customiseScroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    // Its controls are the stops; focusing one scrolls to it.
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll_->setWidgetResizable(true);
    // Created without a parent; setWidget below hands its ownership to the scroll area.
    content_ = new QWidget;
    content_->setObjectName(QStringLiteral("customiseContent"));
    auto* content = new QVBoxLayout(content_);
    content->setContentsMargins(metrics.padding, metrics.padding, metrics.padding, metrics.padding);
    content->setSpacing(0);
    palettes_ = new PaletteList(model_, *this, content_);
    style_ = new StyleSliderList(model_, glimmet_, content_);
    content->addWidget(palettes_);
    content->addWidget(style_);
    scroll_->setWidget(content_);
    // The scroll area's viewport and content draw nothing of their own: the window shows through.
    scroll_->viewport()->setAutoFillBackground(false);
    // This has to come after setWidget, which turns the content's background filling on.
    content_->setAutoFillBackground(false);
    root->addWidget(scroll_, 1);
    content_->installEventFilter(this);

    connect(tabs_, &CustomiseTabSwitch::tabChanged, this, &CustomisePopover::showTab);
    connect(&model_, &kit::GlimmetPickerModel::pickerChanged, this, &CustomisePopover::render);
    connect(&model_, &kit::GlimmetPickerModel::editsChanged, this, &CustomisePopover::render);
    // Called directly because no tab change has been signalled yet; without it both lists would
    // start out visible.
    showTab(Tab::palettes);
    fitToContent();
}

// The explicit close is needed because a hide during QWidget's own destructor no longer reaches
// this class's hideEvent.
CustomisePopover::~CustomisePopover() { SlotColorPanel::shared().close(); }

// Takes the name being edited, or no value for none. Only the palette list is rendered again, and
// an unchanged name returns before that.
void CustomisePopover::setEditing(std::optional<QString> name)
{
    if (name == editing_)
        return;
    editing_ = std::move(name);
    palettes_->render();
}

QString CustomisePopover::format(double value, const QString& unit) { return valueText(value, unit); }

// The hidden list is rendered too, so showTab can reveal it without refreshing it first.
void CustomisePopover::render()
{
    palettes_->render();
    style_->render();
}

void CustomisePopover::showTab(Tab tab)
{
    palettes_->setVisible(tab == Tab::palettes);
    style_->setVisible(tab == Tab::style);
    // Both tabs share one scroll bar, so an offset left from one would otherwise carry over to the
    // other.
    scroll_->verticalScrollBar()->setValue(0);
}

QSize CustomisePopover::sizeHint() const
{
    // As tall as the shown tab needs, up to the most the popover may take; beyond that it scrolls.
    const int chrome = header_->sizeHint().height() + style::divider.thickness;
    const int contentWidth = metrics.width;
    QLayout* layout = content_->layout();
    // Wrapping content has a height that depends on its width, so it is measured at the popover's
    // width rather than by its plain hint.
    const int content = layout->hasHeightForWidth() ? layout->totalHeightForWidth(contentWidth)
                                                    : layout->totalSizeHint().height();
    // With a maximum of 400 and 50 for header and divider, content of 300 gives 350, while content
    // of 600 is capped at 400 and scrolls.
    return {metrics.width, std::min(metrics.maxHeight, chrome + content)};
}

void CustomisePopover::fitToContent()
{
    setFixedHeight(sizeHint().height());
    // The enclosing window must shrink or grow along with the popover. This is skipped when the
    // popover is itself the window, or while the window is not visible.
    if (QWidget* w = window(); w != this && w->isVisible())
        w->adjustSize();
}

bool CustomisePopover::eventFilter(QObject* watched, QEvent* event)
{
    // The content's layout changed (a tab switched, an editor opened, rows came or went).
    if (watched == content_ && event->type() == QEvent::LayoutRequest)
        fitToContent();
    return QWidget::eventFilter(watched, event);
}

void CustomisePopover::hideEvent(QHideEvent* event)
{
    SlotColorPanel::shared().close();
    QWidget::hideEvent(event);
}

bool CustomisePopover::focusNextPrevChild(bool next)
{
    // The default focus order is the fallback when the move in reading order reports false.
    return ui::moveFocusInReadingOrder(this, next) || QWidget::focusNextPrevChild(next);
}
