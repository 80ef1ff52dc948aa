/*
 * Builds the settings page and keeps its controls in step with the node store. Data comes in one
 * way: changes of the store's slices, link, session lock and editors end in render(), which
 * redraws the controls from one snapshot. User actions go out the other way as tasks, past the
 * session lock where the action is protected. The switch rows come from a table read by index, and
 * the changes and the removal share one failure line that moves under the row concerned. The speed
 * and crash reporting editors are made when the page is first shown.
 */
#include "Settings/SettingsTab.h"

#include "AppEnvironment.h"
#include "L10n.h"
#include "SessionLock/ProtectedAction.h"
#include "SessionLock/SessionLockViews.h"
#include "Settings/LayoutToggleControl.h"
#include "Settings/ControlRow.h"
#include "ui/OptionRow.h"
#include "StatusCard/StatusColors.h"
#include "Style.h"
#include "Tasks.h"
#include "kit/Settings/CrashReportingSwitch.h"
#include "kit/Settings/CrossingSpeedEditor.h"
#include "kit/Link/NodeStore.h"
#include "kit/Onboarding/OnboardingModel.h"
#include "kit/Link/SessionLock.h"
#include "kit/Link/SliceWatch.h"
#include "ui/PageColumn.h"
#include "ui/ConfirmDestructive.h"
#include "ui/Divider.h"
#include "ui/Heading.h"
#include "ui/MeasuredLabel.h"
#include "ui/MoveSlider.h"
#include "ui/Panel.h"
#include "ui/Spinner.h"
#include "ui/StatusLine.h"
#include "ui/Switch.h"
#include "ui/ButtonLook.h"
#include "ui/ReadingOrder.h"
#include "ui/Tone.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QCoreApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <cmath>

using kit::NodeSlices;

// One of the seven switch rows: what it shows, when it can be used, whether it goes through
// the session lock, and what a flip sends.
struct SettingsTab::SwitchRow {
    // A translation id, which also serves as the row's object name and, with ".switch" added, as
    // the switch's.
    const char* title;
    const char* hint;
    // None while the slice is not reported; renderSwitches() then shows the switch off and
    // disabled.
    std::optional<bool> (*value)(const NodeSlices&);
    bool (*usable)(const NodeSlices&);          // besides a connected store and a known value
    // Asked with the store's slices at that moment. A non-null pointer also gives the row its lock
    // glyph, whatever the test answers.
    bool (*protectedWhile)(const NodeSlices&);  // none: not protected
    QCoro::Task<void> (*send)(kit::NodeStore&, bool);
};

namespace {

// The field is a template argument, so an instance is a plain function whose address fits
// SwitchRow::value. Absent settings give none, which keeps "unknown" apart from "off".
template <bool kit::NodeSettings::*Field>
std::optional<bool> settingsValue(const NodeSlices& s)
{
    if (!s.settings)
        return std::nullopt;
    return (*s.settings).*Field;
}

std::optional<bool> discoveryValue(const NodeSlices& s)
{
    if (!s.config)
        return std::nullopt;
    return s.config->discovery;
}

bool always(const NodeSlices&) { return true; }
bool settingsReported(const NodeSlices& s) { return s.settings.has_value(); }
// False when the settings are absent as well as when sharing is off; the concealed row is then
// neither usable nor protected.
bool relayOn(const NodeSlices& s) { return s.settings && s.settings->relay; }
bool configReported(const NodeSlices& s) { return s.config.has_value(); }

// Each sends exactly the one field it changes; the absent ones stay as they are.
template <std::optional<bool> kit::ZarpSettingsChange::*Field>
QCoro::Task<void> sendZarpSetting(kit::NodeStore& store, bool on)
{
    kit::ZarpSettingsChange change;
    change.*Field = on;
    return store.setZarpSettings(change);
}

template <std::optional<bool> kit::ClipboardSharingChange::*Field>
QCoro::Task<void> sendClipboardSetting(kit::NodeStore& store, bool on)
{
    kit::ClipboardSharingChange change;
    change.*Field = on;
    return store.setClipboardSharing(change);
}

QCoro::Task<void> sendDiscovery(kit::NodeStore& store, bool on)
{
    return store.perform(kit::IPCRequest::setDiscovery(on));
}

// The removal, with the registration held until it is over. A successful one has the
// onboarding model look again at once, even when the page is gone by then.
QCoro::Task<void> removeThisComputer(QPointer<kit::NodeStore> store,
                                     QPointer<kit::OnboardingModel> onboarding,
                                     std::shared_ptr<kit::ServiceRegistration> registration)
{
    // The parameters are copies kept in the coroutine's frame: the QPointer turns null if the
    // store is gone, and the shared pointer keeps the registration alive over the wait. If either
    // is missing, the error reaches the user as a failure under the uninstall row.
    if (!store || !registration)
        throw kit::NodeRemovalError::unexpected();
    auto removal = store->removeNode(*registration);
    co_await removal;
    // Tested after the wait, as the model may be gone by then. A failed removal throws from the
    // co_await and does not get here.
    if (onboarding)
        onboarding->refresh();
}

// Rethrowing is how the type behind an exception_ptr is reached. A NodeRemovalError keeps its own
// message; another exception, or a null pointer, falls through to the text for an unexpected
// failure.
QString removalText(std::exception_ptr error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const kit::NodeRemovalError& e) {
        return L10n::removalFailure(e);
    } catch (...) {
    }
    return L10n::removalFailure(kit::NodeRemovalError::unexpected());
}

QLabel* captionLabel(const QString& text, QWidget* parent)
{
    auto* label = new ui::MeasuredLabel(text, parent);
    label->setFont(style::font(style::type.caption));
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

// An entry's position is its identity: SwitchIndex, switches_ and switchRowWidgets_ use the same
// index, so a row added or moved here must be added or moved in the enum too. The table is static,
// so the returned span stays valid. QT_TRID_NOOP just marks the ids for extraction; toggleRow()
// looks the text up with qtTrId().
std::span<const SettingsTab::SwitchRow> SettingsTab::switchRows()
{
    // clang-format off
    static const SwitchRow rows[] = {
        {QT_TRID_NOOP("settings.moving.systemTransitions"), QT_TRID_NOOP("settings.moving.systemTransitions.hint"),
         settingsValue<&kit::NodeSettings::systemTransitions>, always, nullptr,
         sendZarpSetting<&kit::ZarpSettingsChange::systemTransitions>},
        {QT_TRID_NOOP("settings.moving.cornerDrift"), QT_TRID_NOOP("settings.moving.cornerDrift.hint"),
         settingsValue<&kit::NodeSettings::cornerDrift>, always, nullptr,
         sendZarpSetting<&kit::ZarpSettingsChange::cornerDrift>},
        {QT_TRID_NOOP("settings.experimental.cornerTilt"), QT_TRID_NOOP("settings.experimental.cornerTilt.hint"),
         settingsValue<&kit::NodeSettings::cornerTilt>, always, nullptr,
         sendZarpSetting<&kit::ZarpSettingsChange::cornerTilt>},
        {QT_TRID_NOOP("settings.experimental.physicalGlimmetSize"),
         QT_TRID_NOOP("settings.experimental.physicalGlimmetSize.hint"),
         settingsValue<&kit::NodeSettings::physicalGlimmetSize>, always, nullptr,
         sendZarpSetting<&kit::ZarpSettingsChange::physicalGlimmetSize>},
        {QT_TRID_NOOP("settings.clipboard.share"), QT_TRID_NOOP("settings.clipboard.share.hint"),
         settingsValue<&kit::NodeSettings::relay>, always, settingsReported,
         sendClipboardSetting<&kit::ClipboardSharingChange::relay>},
        {QT_TRID_NOOP("settings.clipboard.concealed"), QT_TRID_NOOP("settings.clipboard.concealed.hint"),
         settingsValue<&kit::NodeSettings::relayConcealed>, relayOn, relayOn,
         sendClipboardSetting<&kit::ClipboardSharingChange::relayConcealed>},
        {QT_TRID_NOOP("settings.advanced.discovery"), QT_TRID_NOOP("settings.advanced.discovery.hint"),
         discoveryValue, always, configReported, sendDiscovery},
    };
    // clang-format on
    return rows;
}

namespace {

// Where each switch row stands in the table above.
enum SwitchIndex : std::size_t {
    // Counts from 0 like the table, so relayRow is 4 and picks the fifth entry,
    // settings.clipboard.share. A mismatch would still compile and give a row another row's text
    // and action.
    systemTransitionsRow,
    cornerDriftRow,
    cornerTiltRow,
    physicalGlimmetSizeRow,
    relayRow,
    relayConcealedRow,
    discoveryRow,
};

}  // namespace

SettingsTab::SettingsTab(const AppEnvironment& env, QWidget* parent)
    : QWidget(parent), store_(env.store), onboarding_(env.onboarding), lock_(env.lock)
{
    Q_ASSERT(store_ && onboarding_ && lock_);
    setObjectName(QStringLiteral("settingsTab"));

    const ui::PageColumn page =
        ui::pageColumn(this, QStringLiteral("settings"), style::column.maxWidth, style::column.padding);
    scroll_ = page.scroll;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll_);
    QWidget* column = page.column;
    QVBoxLayout* stack = page.layout;
    stack->setSpacing(style::settingsPage.spacing);
    auto* title =
        ui::heading(L10n::text(u"tabs.settings"), style::font(style::type.largeTitle, QFont::Bold), column);
    title->setObjectName(QStringLiteral("settingsTitle"));
    title->setWordWrap(true);
    stack->addWidget(title);
    // Placed under the row whose action failed, where the user is looking, when it shows.
    failureLine_ = new ui::StatusLine(ui::StatusLine::Kind::failure, column);
    failureLine_->setObjectName(QStringLiteral("settingsFailure"));
    failureLine_->setContentsMargins(style::settingsPage.rowNoteInset, 0, style::settingsPage.rowNoteInset,
                                     style::settingsPage.rowNoteBottom);
    // Hidden and in no layout yet; setFailure() gives it a place under a row.
    failureLine_->hide();

    // The slots must exist before toggleRow() fills them by index, because the rows are not built
    // in table order: discoveryRow, 6, comes before cornerTiltRow, 2.
    for (std::size_t i = 0; i < switchRows().size(); ++i) {
        switches_.push_back(nullptr);
        switchRowWidgets_.push_back(nullptr);
    }

    // Crossing speed: the slider comes with its editor, when the page is shown.
    auto* speedRows = new QWidget(column);
    auto* speedColumn = new QVBoxLayout(speedRows);
    speedColumn->setContentsMargins(0, 0, 0, 0);
    speedColumn->setSpacing(0);
    // Starts with no control; makeEditors() hands over speedControl_ once there is an editor
    // behind it.
    speedRow_ = new ui::OptionRow(L10n::text(u"settings.moving.speed"), nullptr, speedRows);
    speedRow_->setObjectName(QStringLiteral("settings.moving.speed"));
    speedRow_->setCaption(L10n::text(u"settings.moving.speed.hint"));
    speedControl_ = new QWidget(speedRows);
    speedControl_->setObjectName(QStringLiteral("speedControl"));
    auto* speedGroup = controlRow(speedControl_, style::settingsPage.controlSpacing);
    auto* slow = captionLabel(L10n::text(u"settings.moving.speed.slow"), speedControl_);
    slow->setObjectName(QStringLiteral("speedSlow"));
    speedSlider_ = new ui::MoveSlider(speedControl_);
    speedSlider_->setObjectName(QStringLiteral("speedSlider"));
    speedSlider_->setAccessibleName(L10n::text(u"settings.moving.speed"));
    speedSlider_->setRange(int(kit::CrossingSpeedEditor::minimum), int(kit::CrossingSpeedEditor::maximum));
    speedSlider_->setSingleStep(50);
    speedSlider_->setPageStep(300);
    speedSlider_->setFixedWidth(style::settingsPage.sliderWidth);
    auto* fast = captionLabel(L10n::text(u"settings.moving.speed.fast"), speedControl_);
    fast->setObjectName(QStringLiteral("speedFast"));
    speedGroup->addWidget(slow);
    speedGroup->addWidget(speedSlider_);
    speedGroup->addWidget(fast);
    speedControl_->hide();
    speedFailure_ = captionLabel(QString(), speedRows);
    speedFailure_->setObjectName(QStringLiteral("speedFailure"));
    speedFailure_->setWordWrap(true);
    speedFailure_->setContentsMargins(style::settingsPage.rowNoteInset, 0, style::settingsPage.rowNoteInset,
                                      style::settingsPage.rowNoteBottom);
    speedFailure_->hide();
    speedColumn->addWidget(speedRow_);
    speedColumn->addWidget(speedFailure_);
    // A move just gives the editor the new value, while the release below yields a task to run.
    // Both do nothing before the first show, when speed_ is null.
    connect(speedSlider_, &ui::MoveSlider::moved, this, [this](int value) {
        if (speed_)
            speed_->drag(value);
    });
    connect(speedSlider_, &ui::MoveSlider::released, this, [this] {
        if (speed_)
            runTask(this, speed_->release());
    });

    // Keyboard.
    layoutToggle_ = new LayoutToggleControl;
    layoutToggle_->setObjectName(QStringLiteral("layoutToggle"));
    keyboardRow_ = new ui::OptionRow(L10n::text(u"settings.keyboard.layoutToggle"), layoutToggle_, column);
    keyboardRow_->setObjectName(QStringLiteral("settings.keyboard.layoutToggle"));
    // A chord and none are sent alike. The control goes on showing the chord in force until the
    // config slice brings the new one to renderKeyboard().
    connect(layoutToggle_, &LayoutToggleControl::changeRequested, this,
            [this](std::optional<kit::Chord> chord) {
                sendChange(store_->perform(kit::IPCRequest::setLayoutToggle(chord)), keyboardRow_);
            });

    // Crash reporting: the row, its restart note and its failure, shown once its switch exists.
    crashRows_ = new QWidget(column);
    crashRows_->setObjectName(QStringLiteral("crashReportingRows"));
    auto* crashColumn = new QVBoxLayout(crashRows_);
    crashColumn->setContentsMargins(0, 0, 0, 0);
    crashColumn->setSpacing(0);
    crashControl_ = new ui::Switch;
    crashControl_->setObjectName(QStringLiteral("settings.crashReporting.title.switch"));
    crashControl_->setAccessibleName(L10n::text(u"settings.crashReporting.title"));
    auto* crashRow =
        new ui::OptionRow(L10n::text(u"settings.crashReporting.title"), crashControl_, crashRows_);
    crashRow->setObjectName(QStringLiteral("settings.crashReporting.title"));
    crashRow->setCaption(L10n::text(u"settings.crashReporting.hint"));
    crashNote_ = captionLabel(L10n::text(u"settings.crashReporting.restart"), crashRows_);
    crashNote_->setObjectName(QStringLiteral("crashReportingRestart"));
    crashFailure_ = captionLabel(QString(), crashRows_);
    crashFailure_->setObjectName(QStringLiteral("crashReportingFailure"));
    for (QLabel* line : {crashNote_, crashFailure_}) {
        line->setWordWrap(true);
        line->setContentsMargins(style::settingsPage.rowNoteInset, 0, style::settingsPage.rowNoteInset,
                                 style::settingsPage.rowNoteBottom);
        line->hide();
    }
    crashColumn->addWidget(crashRow);
    crashColumn->addWidget(crashNote_);
    crashColumn->addWidget(crashFailure_);
    // The editor keeps its own failure, shown in crashFailure_, so this task bypasses sendChange()
    // and the page's failure line.
    connect(crashControl_, &ui::Switch::toggleRequested, this, [this](bool wanted) {
        if (crashSwitch_)
            runTask(this, crashSwitch_->set(wanted));
    });

    // Listen address.
    listenControl_ = new QWidget;
    listenControl_->setObjectName(QStringLiteral("listenControl"));
    auto* listen = controlRow(listenControl_, style::settingsPage.controlSpacing);
    addressField_ = new QLineEdit(listenControl_);
    addressField_->setObjectName(QStringLiteral("listenAddress"));
    addressField_->setPlaceholderText(L10n::text(u"settings.listen.placeholder"));
    addressField_->setAccessibleName(L10n::text(u"settings.listen.title"));
    addressField_->setFixedWidth(style::settingsPage.addressWidth);
    applyButton_ = new QPushButton(L10n::text(u"settings.listen.apply"), listenControl_);
    applyButton_->setObjectName(QStringLiteral("listenApply"));
    // In a dialog, an auto-default button would react to Return as well, and the address field
    // already applies on Return.
    applyButton_->setAutoDefault(false);
    listen->addWidget(addressField_);
    listen->addWidget(applyButton_);
    listen->addWidget(new LockGlyph(*lock_, listenControl_));
    listenRow_ = new ui::OptionRow(L10n::text(u"settings.listen.title"), listenControl_, column);
    listenRow_->setObjectName(QStringLiteral("settings.listen.title"));
    connect(addressField_, &QLineEdit::returnPressed, this, &SettingsTab::applyAddress);
    connect(addressField_, &QLineEdit::textChanged, this, &SettingsTab::render);
    connect(applyButton_, &QPushButton::clicked, this, &SettingsTab::applyAddress);

    // Uninstall: the button with its lock glyph, or a spinner while the removal runs.
    uninstallControl_ = new QStackedWidget;
    uninstallControl_->setObjectName(QStringLiteral("uninstallControl"));
    auto* uninstallIdle = new QWidget(uninstallControl_);
    auto* idle = controlRow(uninstallIdle, style::settingsPage.controlSpacing);
    uninstallButton_ = new QPushButton(L10n::text(u"settings.uninstall.button"), uninstallIdle);
    ui::makeDestructive(uninstallButton_);
    uninstallButton_->setObjectName(QStringLiteral("uninstallButton"));
    idle->addWidget(uninstallButton_);
    idle->addWidget(new LockGlyph(*lock_, uninstallIdle));
    auto* spinner = new ui::Spinner(uninstallControl_);
    spinner->setObjectName(QStringLiteral("uninstallSpinner"));
    // The order fixes the indexes renderUninstall() uses: 0 is the button, 1 the spinner.
    uninstallControl_->addWidget(uninstallIdle);
    uninstallControl_->addWidget(spinner);
    uninstallRow_ = new ui::OptionRow(L10n::text(u"settings.uninstall.title"), uninstallControl_, column);
    uninstallRow_->setObjectName(QStringLiteral("settings.uninstall.title"));
    uninstallRow_->setCaption(L10n::text(u"settings.uninstall.hint"));
    connect(uninstallButton_, &QPushButton::clicked, this, &SettingsTab::askToUninstall);

    const auto rows = [this](std::initializer_list<std::size_t> indexes) {
        QList<QWidget*> list;
        for (std::size_t i : indexes)
            list << toggleRow(i);
        return list;
    };
    QList<QWidget*> moving{speedRows};
    moving << rows({systemTransitionsRow, cornerDriftRow});
    QList<QWidget*> advanced = rows({discoveryRow});
    advanced << crashRows_ << listenRow_ << uninstallRow_;
    stack->addWidget(section(L10n::text(u"settings.moving.title"), Scope::group, moving));
    stack->addWidget(section(L10n::text(u"settings.experimental.title"), Scope::group,
                             rows({cornerTiltRow, physicalGlimmetSizeRow})));
    stack->addWidget(
        section(L10n::text(u"settings.clipboard.title"), Scope::group, rows({relayRow, relayConcealedRow})));
    stack->addWidget(section(L10n::text(u"settings.keyboard.title"), Scope::thisMac, {keyboardRow_}));
    stack->addWidget(section(L10n::text(u"settings.advanced.title"), Scope::thisMac, advanced));
    stack->addStretch(1);
    // Needs the divider that section() has recorded for this row; hidden earlier, the row would
    // leave a line behind. makeEditors() shows both again.
    setRowShown(crashRows_, false);
    for (QLabel* label : {slow, fast, crashNote_})
        ui::setTone(label, ui::Tone::secondary);
    ui::setTone(speedFailure_, ui::Tone::error);
    ui::setTone(crashFailure_, ui::Tone::error);

    kit::watchSlice(*store_, this, &NodeSlices::settings, [this] { render(); });
    kit::watchSlice(*store_, this, &NodeSlices::configurator, [this] { render(); });
    kit::watchSlice(*store_, this, &NodeSlices::config, [this] {
        // The field is brought up to date first, so that render() judges Apply by the new text.
        followConfiguredAddress();
        render();
    });
    connect(store_, &kit::NodeStore::linkChanged, this, &SettingsTab::render);
    connect(lock_, &kit::SessionLock::isLockedChanged, this, &SettingsTab::render);
    // Takes in what the store already holds, without relying on a later change to report it.
    followConfiguredAddress();
    render();
}

SettingsTab::~SettingsTab() = default;

QMessageBox* SettingsTab::uninstallAlert() const { return alert_; }

// Wraps rows in a titled card with a caption that tells their scope. A divider goes between two
// rows and is filed under the lower one, so setRowShown() can hide a row with the line above it.
// Discovery, crash reporting, listen and uninstall have three dividers; hiding crash reporting
// takes the first away and leaves one between discovery and listen. A card's first row has no
// divider, so hiding it would leave the next row's line on top.
QWidget* SettingsTab::section(const QString& title, Scope scope, const QList<QWidget*>& rows)
{
    auto* section = new QWidget;
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, style::settingsPage.sectionGap, 0, 0);
    column->setSpacing(style::settingsPage.sectionSpacing);
    auto* heading = ui::heading(title, style::font(style::type.headline, QFont::DemiBold), section);
    heading->setObjectName(QStringLiteral("sectionTitle"));
    heading->setWordWrap(true);
    column->addWidget(heading);

    auto* card = new ui::Panel(section);
    card->setObjectName(QStringLiteral("sectionCard"));
    card->body()->setContentsMargins(0, 0, 0, 0);
    card->body()->setSpacing(0);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (i > 0) {
            auto* divider = new ui::Divider(card);
            card->body()->addWidget(divider);
            dividerBefore_.insert(rows[i], divider);
        }
        rows[i]->setParent(card);
        card->body()->addWidget(rows[i]);
    }
    column->addWidget(card);

    auto* caption = captionLabel(scope == Scope::group ? L10n::text(u"settings.scope.group")
                                                       : L10n::text(u"settings.scope.thisMac"),
                                 section);
    caption->setObjectName(QStringLiteral("scopeCaption"));
    caption->setContentsMargins(style::settingsPage.scopeInset, 0, style::settingsPage.scopeInset, 0);
    caption->setWordWrap(true);
    ui::setTone(caption, ui::Tone::secondary);
    column->addWidget(caption);
    return section;
}

// Builds the row of one table entry and files the switch and the row under its index, where
// renderSwitches() and flip() find them. It must have run for every entry before the first
// render(), which dereferences each slot.
ui::OptionRow* SettingsTab::toggleRow(std::size_t index)
{
    const SwitchRow& spec = switchRows()[index];
    const QString title = qtTrId(spec.title);
    auto* control = new QWidget;
    auto* controls = controlRow(control, style::settingsPage.controlSpacing);
    auto* toggle = new ui::Switch(control);
    toggle->setObjectName(QString::fromLatin1(spec.title) + QStringLiteral(".switch"));
    toggle->setAccessibleName(title);
    controls->addWidget(toggle);
    if (spec.protectedWhile)
        controls->addWidget(new LockGlyph(*lock_, control));
    auto* row = new ui::OptionRow(title, control);
    row->setObjectName(QString::fromLatin1(spec.title));
    row->setCaption(qtTrId(spec.hint));
    switches_[index] = toggle;
    switchRowWidgets_[index] = row;
    // The handler sends a request and leaves the switch alone; renderSwitches() sets its value
    // from the store.
    connect(toggle, &ui::Switch::toggleRequested, this, [this, index](bool wanted) { flip(index, wanted); });
    return row;
}

// The lookup gives null for a row without a divider, so a card's first row can be passed too.
void SettingsTab::setRowShown(QWidget* row, bool shown)
{
    row->setVisible(shown);
    if (ui::Divider* divider = dividerBefore_.value(row))
        divider->setVisible(shown);
}

void SettingsTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    makeEditors();
}

// Called on every show. The null tests make each editor once and keep it, with its value and
// failure, while the page is hidden. The closing render() fills in the new controls and refreshes
// the page on later shows.
void SettingsTab::makeEditors()
{
    if (!speed_) {
        speed_ = std::make_unique<kit::CrossingSpeedEditor>(*store_);
        connect(speed_.get(), &kit::CrossingSpeedEditor::valueChanged, this, &SettingsTab::render);
        connect(speed_.get(), &kit::CrossingSpeedEditor::failureChanged, this, &SettingsTab::render);
        // The constructor hid it explicitly, and a layout does not bring back a widget hidden that
        // way.
        speedControl_->show();
        speedRow_->setControl(speedControl_);
    }
    if (!crashSwitch_) {
        crashSwitch_ = std::make_unique<kit::CrashReportingSwitch>(*store_);
        for (auto signal :
             {&kit::CrashReportingSwitch::isOnChanged, &kit::CrashReportingSwitch::showsRestartNoteChanged,
              &kit::CrashReportingSwitch::failureChanged})
            connect(crashSwitch_.get(), signal, this, &SettingsTab::render);
        setRowShown(crashRows_, true);
    }
    render();
}

// Works from the current state alone, so callers need not say what changed. The slices are copied
// once, so the parts of one pass agree with each other; the widgets must all exist by the first
// call.
void SettingsTab::render()
{
    const NodeSlices slices = store_->slices();
    const bool connected = store_->link() == kit::NodeLink::connected;
    renderSwitches(slices, connected);
    renderSpeed(slices, connected);
    renderKeyboard(slices, connected);
    renderCrashReporting(slices, connected);
    renderListen(slices, connected);
    renderUninstall(connected);
}

void SettingsTab::renderSwitches(const NodeSlices& slices, bool connected)
{
    // An unknown value shows as off, with the switch disabled as well. With sharing off, the
    // concealed switch still shows its own reported value and is disabled through relayOn().
    for (std::size_t i = 0; i < switches_.size(); ++i) {
        const SwitchRow& spec = switchRows()[i];
        const std::optional<bool> value = spec.value(slices);
        switches_[i]->setValue(value.value_or(false));
        switches_[i]->setEnabled(connected && value.has_value() && spec.usable(slices));
    }
}

void SettingsTab::renderSpeed(const NodeSlices& slices, bool connected)
{
    speedControl_->setEnabled(connected && slices.settings.has_value());
    if (!speed_)
        return;
    // While the user holds the handle, a render caused by something else must not pull it away.
    // The value is rounded, not cut: 812.6 gives 813, where a plain cast would give 812.
    if (!speedSlider_->isSliderDown())
        speedSlider_->setValue(int(std::lround(speed_->value())));
    const std::exception_ptr failure = speed_->failure();
    speedFailure_->setVisible(bool(failure));
    if (failure)
        speedFailure_->setText(L10n::settingsFailure(failure));
}

void SettingsTab::renderKeyboard(const NodeSlices& slices, bool connected)
{
    const std::optional<kit::Chord> detected =
        slices.configurator ? slices.configurator->detectedLayoutToggle : std::nullopt;
    keyboardRow_->setCaption(detected ? L10n::format(u"settings.keyboard.detected", {detected->displayName()})
                                      : L10n::text(u"settings.keyboard.notDetected"));
    // An unreported config looks the same as no override, so the next line makes the control
    // unusable until the config arrives.
    layoutToggle_->setOverride(slices.config ? slices.config->layoutToggle : std::nullopt);
    layoutToggle_->setUsable(connected && slices.config.has_value());
}

void SettingsTab::renderCrashReporting(const NodeSlices& slices, bool connected)
{
    crashControl_->setEnabled(connected && slices.config.has_value());
    if (!crashSwitch_)
        return;
    crashControl_->setValue(crashSwitch_->isOn());
    crashNote_->setVisible(crashSwitch_->showsRestartNote());
    const std::exception_ptr failure = crashSwitch_->failure();
    crashFailure_->setVisible(bool(failure));
    if (failure)
        crashFailure_->setText(L10n::settingsFailure(failure));
}

void SettingsTab::renderListen(const NodeSlices& slices, bool connected)
{
    // The address the configurator reports goes into the caption; the field and Apply work with
    // the configured one from the config slice.
    const std::optional<QString> listening =
        slices.configurator ? slices.configurator->listeningAddress : std::nullopt;
    listenRow_->setCaption(listening ? L10n::format(u"settings.listen.current", {*listening})
                                     : L10n::text(u"settings.listen.hint"));
    const bool locked = lock_->isLocked();
    // A disabled parent disables its children whatever their own state, so the settings below
    // count while this one is on.
    listenControl_->setEnabled(connected && slices.config.has_value());
    addressField_->setEnabled(!locked);
    // While locked Apply stays usable: the unlock comes first, and the text may be sent again.
    const bool unchanged = slices.config && addressField_->text() == slices.config->listenAddress;
    // When unlocked, Apply is off while the field equals the configured address, and one typed
    // character turns it on. Without a config `unchanged` is false, but the whole control is
    // disabled then.
    applyButton_->setEnabled(locked || !unchanged);
}

void SettingsTab::renderUninstall(bool connected)
{
    uninstallControl_->setCurrentIndex(uninstalling_ ? 1 : 0);
    uninstallButton_->setEnabled(connected);
}

// Copies the configured address into the field when the address itself changes, not on each config
// report. If the config changed because discovery was flipped, the two addresses are equal and
// text being typed is kept. A new address replaces such text.
void SettingsTab::followConfiguredAddress()
{
    const NodeSlices slices = store_->slices();
    // None and an empty address are kept apart: losing the config counts as a change and clears
    // the field.
    const std::optional<QString> configured =
        slices.config ? std::optional(slices.config->listenAddress) : std::nullopt;
    if (configured == configuredAddress_)
        return;
    configuredAddress_ = configured;
    addressField_->setText(configured.value_or(QString()));
}

namespace {

// The box layout that holds `widget`, searched from `layout` down.
QBoxLayout* layoutHolding(QLayout* layout, QWidget* widget)
{
    // A widget or spacer item has no layout, so the search below passes null for it and ends here.
    if (!layout)
        return nullptr;
    // indexOf() looks at the layout's own items, not into nested layouts. A holder that is not a
    // box layout gives null, as the caller inserts by index.
    if (layout->indexOf(widget) >= 0)
        return qobject_cast<QBoxLayout*>(layout);
    for (int i = 0; i < layout->count(); ++i) {
        if (QBoxLayout* found = layoutHolding(layout->itemAt(i)->layout(), widget))
            return found;
    }
    return nullptr;
}

}  // namespace

// Shows the page's one failure line under `row`, or hides it for none; an earlier failure is
// replaced, whichever row it stood under. `row` is needed even to clear, since its place in the
// viewport is what the scrolling keeps steady. It must have a parent and lie inside the scroll
// area.
void SettingsTab::setFailure(std::optional<QString> text, QWidget* row)
{
    QWidget* viewport = scroll_->viewport();
    const int before = row->mapTo(viewport, QPoint()).y();
    failure_ = std::move(text);
    if (failure_) {
        if (QBoxLayout* box = layoutHolding(row->parentWidget()->layout(), row)) {
            // Changing the parent hides the line; setVisible() below shows it again.
            if (failureLine_->parentWidget() != row->parentWidget())
                failureLine_->setParent(row->parentWidget());
            // Taken out before the row's index is read, as this can shift it: with the line at 2
            // and the row at 4, the row moves to 3 and the line goes back in at 4, right below it.
            box->removeWidget(failureLine_);
            box->insertWidget(box->indexOf(row) + 1, failureLine_);
        }
        failureLine_->setText(*failure_);
    }
    failureLine_->setVisible(failure_.has_value());

    // A line that comes or goes above the row would move the row under the pointer: the page
    // scrolls by as much, as far as it can. Laid out now, one enclosing layout a pass, so the
    // row is measured where it ends up, not where a half-done layout puts it.
    for (int pass = 0; pass < 8; ++pass)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const int after = row->mapTo(viewport, QPoint()).y();
    QScrollBar* bar = scroll_->verticalScrollBar();
    bar->setValue(bar->value() + after - before);
    // Only a row at the very bottom edge leaves its line out of view; then it is scrolled in.
    if (failure_)
        scroll_->ensureWidgetVisible(failureLine_, 0, 0);
}

// An unprotected row sends at once; a protected one hands its test and the change to
// runProtected(). The wanted state is fixed at the flip, whatever the switch shows by the time it
// is sent.
void SettingsTab::flip(std::size_t index, bool wanted)
{
    const SwitchRow& spec = switchRows()[index];
    // The sender, state and row are captured by value, as the change may run after flip() has
    // returned.
    const auto change = [this, send = spec.send, wanted, row = switchRowWidgets_[index]] {
        sendChange(send(*store_, wanted), row);
    };
    if (!spec.protectedWhile) {
        change();
        return;
    }
    // The test reads the store when it is asked, after any unlock, not as it was at the flip.
    runProtected(
        this, *lock_, [this, test = spec.protectedWhile] { return test(store_->slices()); }, change);
}

// Carries the changes of the switches, the keyboard row and the address. An old failure goes as
// the new attempt starts, and an error puts one under the row that sent it. Success draws nothing
// here; the store's new slices lead to render().
void SettingsTab::sendChange(QCoro::Task<void> change, QWidget* row)
{
    setFailure(std::nullopt, row);
    runTask(this, std::move(change), [this, row](std::exception_ptr error) {
        if (error)
            setFailure(L10n::settingsFailure(error), row);
    });
}

void SettingsTab::applyAddress()
{
    // Sent as it stands now, whatever the field holds after an unlock.
    const QString address = addressField_->text();
    // The control is disabled without a config, but the config may be lost while an unlock is
    // under way, so it is tested here too.
    runProtected(
        this, *lock_, [this] { return store_->slices().config.has_value(); },
        [this, address] { sendChange(store_->setListenAddress(address), listenRow_); });
}

// Three steps lead to the removal: this one opens the alert, the alert calls confirmUninstall(),
// and that calls uninstall(). The first two both go through the lock, since its state may change
// while the alert is open.
void SettingsTab::askToUninstall()
{
    runProtected(
        this, *lock_, [this] { return !uninstalling_; },
        [this] {
            // Two clicks may both get this far, so the flag keeps it to one alert at a time.
            if (confirmingUninstall_)
                return;
            confirmingUninstall_ = true;
            alert_ = ui::confirmDestructive(this, QStringLiteral("uninstallAlert"),
                                            {L10n::text(u"settings.uninstall.confirm.title"),
                                             L10n::text(u"settings.uninstall.confirm.message"),
                                             L10n::text(u"settings.uninstall.confirm.button")},
                                            [this] { confirmUninstall(); });
            // The signal comes for accept and reject alike, so a cancelled alert can be opened
            // again.
            connect(alert_, &QDialog::finished, this, [this] { confirmingUninstall_ = false; });
        });
}

void SettingsTab::confirmUninstall()
{
    runProtected(
        this, *lock_, [this] { return !uninstalling_; }, [this] { uninstall(); });
}

// The flag is raised before the removal starts: it brings up the spinner and makes the tests in
// askToUninstall() and confirmUninstall() refuse a second one. It drops on success and failure
// alike, so the button comes back either way.
void SettingsTab::uninstall()
{
    uninstalling_ = true;
    setFailure(std::nullopt, uninstallRow_);
    render();
    auto removal = removeThisComputer(store_, onboarding_, onboarding_->system().registration);
    runTask(this, std::move(removal), [this](std::exception_ptr error) {
        if (error)
            setFailure(removalText(error), uninstallRow_);
        uninstalling_ = false;
        render();
    });
}

bool SettingsTab::focusNextPrevChild(bool next)
{
    // Qt's own tab chain follows the order in which widgets were made and joined, which need not
    // be the order on the page. It serves as the fallback when the reading order does not move the
    // focus.
    return ui::moveFocusInReadingOrder(this, next) || QWidget::focusNextPrevChild(next);
}
