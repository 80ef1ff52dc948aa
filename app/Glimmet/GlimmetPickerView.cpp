/*
 * Builds the picker page and keeps it in step with the model and the link. The header and footer
 * live as long as the page, while the middle is swapped by status between an empty space, an error
 * state and a grid. Each pickerChanged runs render, which hands the new picker to the parts;
 * failures and the link state have their own paths. The customise window is opened from the name
 * row and closed when the selection goes.
 */
#include "Glimmet/GlimmetPickerView.h"

#include "AppEnvironment.h"
#include "Glimmet/Customise/CustomisePopover.h"
#include "Glimmet/Customise/CustomiseWindow.h"
#include "Glimmet/GlimmetErrorState.h"
#include "Glimmet/GlimmetFooter.h"
#include "Glimmet/GlimmetGrid.h"
#include "Glimmet/GlimmetModeRow.h"
#include "Glimmet/GlimmetNameRow.h"
#include "Glimmet/GlimmetStage.h"
#include "Glimmet/PickerFocus.h"
#include "L10n.h"
#include "StatusCard/StatusColors.h"
#include "Style.h"
#include "Symbol.h"
#include "kit/Glimmets/GlimmetPickerModel.h"
#include "kit/Link/NodeStore.h"
#include "kit/Link/SliceWatch.h"
#include "ui/Divider.h"
#include "ui/ReadingOrder.h"
#include "ui/Tone.h"

#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

GlimmetPickerView::GlimmetPickerView(const AppEnvironment& env, kit::GlimmetPickerModel& model,
                                     kit::PreviewPrograms& programs, PreviewThumbnails& thumbnails,
                                     QWidget* parent)
    : QWidget(parent), env_(env), model_(model), programs_(programs), thumbnails_(thumbnails)
{
    // A precondition: both pointers are dereferenced without another test.
    Q_ASSERT(env.store && env.lock);
    setObjectName(QStringLiteral("glimmetPickerView"));
    focus_ = new PickerFocus(this);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("glimmetContent"));
    outer->addWidget(content_);
    contentLayout_ = new QVBoxLayout(content_);
    contentLayout_->setContentsMargins(0, 0, 0, 0);
    contentLayout_->setSpacing(0);

    auto* header = new QWidget(content_);
    header->setObjectName(QStringLiteral("glimmetHeader"));
    auto* headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(20, 12, 20, 10);
    headerLayout->setSpacing(10);
    stage_ = new GlimmetStage(model, programs, header);
    nameRow_ = new GlimmetNameRow(model, header);
    modeRow_ = new GlimmetModeRow(model, *focus_, header);
    failure_ = new QLabel(header);
    failure_->setObjectName(QStringLiteral("glimmetFailure"));
    failure_->setWordWrap(true);
    failure_->setTextFormat(Qt::RichText);
    failure_->setFont(style::font(style::type.callout));
    ui::setTone(failure_, ui::Tone::error);
    headerLayout->addWidget(stage_);
    headerLayout->addWidget(nameRow_);
    headerLayout->addWidget(modeRow_);
    headerLayout->addWidget(failure_);
    contentLayout_->addWidget(header);
    contentLayout_->addWidget(new ui::Divider(content_));
    // Fills the stretch between the divider and the footer while loading, in the place the grid or
    // the error state takes otherwise.
    loadingSpace_ = new QWidget(content_);
    loadingSpace_->setObjectName(QStringLiteral("glimmetLoadingSpace"));
    contentLayout_->addWidget(loadingSpace_, 1);
    footer_ = new GlimmetFooter(*env.lock, model, content_);
    contentLayout_->addWidget(footer_);

    // Outside the disabled part, so it works wherever the focus is in the window.
    auto* find = new QShortcut(QKeySequence::Find, this);
    find->setObjectName(QStringLiteral("glimmetFindShortcut"));
    find->setContext(Qt::WindowShortcut);
    connect(find, &QShortcut::activated, this, [this] { focus_->set(PickerFocus::Target::search); });

    connect(modeRow_, &GlimmetModeRow::searchChanged, this, [this](const QString& text) {
        // Kept here because the grid comes and goes; a new one is given the text typed so far.
        search_ = text;
        if (grid_)
            grid_->setSearch(text);
    });
    connect(nameRow_, &GlimmetNameRow::customiseRequested, this, [this] { setCustomising(true); });
    connect(&model_, &kit::GlimmetPickerModel::pickerChanged, this, &GlimmetPickerView::render);
    connect(&model_, &kit::GlimmetPickerModel::failureChanged, this, &GlimmetPickerView::renderFailure);
    connect(env.store, &kit::NodeStore::linkChanged, this, &GlimmetPickerView::renderEnabled);
    // Each change of the catalogue, not the one current when the page appears.
    kit::watchSlice(*env.store, this, &kit::NodeSlices::catalogue, [this] { model_.settle(); });
    // The connections above bring later changes; these calls set the first state.
    render();
    renderFailure();
    renderEnabled();
}

GlimmetPickerView::~GlimmetPickerView()
{
    // The window was given the name row's button as its anchor, so it goes before content_ takes
    // that button down.
    if (customiseWindow_)
        delete customiseWindow_.data();
    // The parts go first, while this view is still whole for anything they report on the way.
    delete content_;
}

GlimmetGrid* GlimmetPickerView::grid() const { return grid_; }
GlimmetErrorState* GlimmetPickerView::errorState() const { return errorState_; }
bool GlimmetPickerView::customising() const { return customiseWindow_ != nullptr; }
CustomiseWindow* GlimmetPickerView::customiseWindow() const { return customiseWindow_; }

// One copy of the picker feeds all parts, so they agree with each other. When a ready catalogue
// goes back to loading, for example, the grid is deleted and loadingSpace_ shown; once ready
// again, a new grid gets search_ first and then the picker.
void GlimmetPickerView::render()
{
    const kit::GlimmetPicker picker = model_.picker();
    stage_->setPicker(picker);
    nameRow_->setPicker(picker);
    modeRow_->setPicker(picker);
    footer_->setPicker(picker);

    const auto status = picker.status();
    const bool unavailable = status == kit::GlimmetCatalogueStatus::unavailable;
    const bool loading = status == kit::GlimmetCatalogueStatus::loading;
    if (unavailable && !errorState_) {
        errorState_ = new GlimmetErrorState(*env_.lock, model_, content_);
        // Inserting at the footer's index puts it just above the footer. A child added to a parent
        // already on screen stays hidden until it is shown, hence the show() that follows.
        contentLayout_->insertWidget(contentLayout_->indexOf(footer_), errorState_, 1);
        errorState_->show();
    } else if (!unavailable && errorState_) {
        // The pointer is tested again further down and in the next pass, so the code relies on it
        // turning null with its object.
        delete errorState_.data();
    }
    // A grid made anew each time the catalogue becomes ready again.
    if (!unavailable && !loading && !grid_) {
        grid_ = new GlimmetGrid(model_, programs_, thumbnails_, *focus_, content_);
        grid_->setSearch(search_);
        contentLayout_->insertWidget(contentLayout_->indexOf(footer_), grid_, 1);
        grid_->show();
    } else if ((unavailable || loading) && grid_) {
        delete grid_.data();
    }
    loadingSpace_->setVisible(loading);
    if (errorState_)
        errorState_->setPicker(picker);
    if (grid_)
        grid_->setPicker(picker);
    // The popover was made for a selected glimmet, so its window closes when there is none.
    if (!picker.selected() && customiseWindow_)
        setCustomising(false);
}

void GlimmetPickerView::renderFailure()
{
    const std::exception_ptr failure = model_.failure();
    failure_->setVisible(failure != nullptr);
    if (!failure)
        return;
    // The label reads rich text, so markup characters in the message must be escaped to appear as
    // typed. The accessible name below gets the plain text.
    failure_->setText(L10n::settingsFailure(failure).toHtmlEscaped());
    // At most two lines.
    failure_->setMaximumHeight(2 * failure_->fontMetrics().lineSpacing() + 2);
    failure_->setAccessibleName(L10n::settingsFailure(failure));
}

void GlimmetPickerView::renderEnabled()
{
    // Disabling this one parent covers all parts inside it, even a grid or error state made later,
    // since Qt passes the state on to new children.
    content_->setEnabled(env_.store->link() == kit::NodeLink::connected);
}

void GlimmetPickerView::setCustomising(bool on)
{
    if (on == customising())
        return;
    // This only asks the window to close; customising() stays true until the pointer is null.
    if (!on) {
        customiseWindow_->close();
        return;
    }
    // The popover needs a glimmet to work on, so without a selection no window is made.
    const auto selected = model_.picker().selected();
    if (!selected)
        return;
    auto* window = new CustomiseWindow(nameRow_->customiseButton(), new CustomisePopover(model_, *selected));
    customiseWindow_ = window;
    window->showBelowAnchor();
}

bool GlimmetPickerView::focusNextPrevChild(bool next)
{
    // The reading order is tried first; Qt's own tab order serves when that returns false.
    return ui::moveFocusInReadingOrder(this, next) || QWidget::focusNextPrevChild(next);
}
