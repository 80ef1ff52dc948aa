/*
 * Shows the onboarding checklist as three rows whose trailing controls are replaced to match the
 * state they are given. Each render hands one checklist to three helpers, which remember what they
 * last showed and build a new control just when the look has to change. Clicks on the install
 * button and the crash data switch go to the onboarding model, the buttons that open system pages
 * call through the model's system hooks, and the resume button is passed on as a signal. No click
 * moves a step forward here, so a step's new state becomes visible only with the next render.
 */
#include "Onboarding/ChecklistCard.h"

#include "Appearance.h"
#include "L10n.h"
#include "Onboarding/DoneMark.h"
#include "Onboarding/OnboardingRow.h"
#include "StatusCard/StatusColors.h"
#include "Style.h"
#include "ui/Divider.h"
#include "ui/Spinner.h"
#include "ui/Switch.h"

#include "kit/Onboarding/OnboardingModel.h"
#include "ui/Tone.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The parent may be null, but then the caller has to give the label one, as noteAbove does with
// its caption.
QLabel* note(const QString& text, ui::Tone tone, qreal pixels, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(style::font(pixels));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ui::setTone(label, tone);
    return label;
}

QPushButton* button(const QString& text, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Inside a QDialog, an auto-default button can become the one that Enter presses. With this
    // off, Enter pressed elsewhere in the dialog does not start an install or open a system page.
    b->setAutoDefault(false);
    return b;
}

// A note above a button, both at the trailing edge.
QWidget* noteAbove(QLabel* caption, QPushButton* action, const char* name)
{
    auto* box = new QWidget;
    box->setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(style::onboarding.trailingSpacing);
    // The caption and the button arrive without a parent. From here the box owns them and deletes
    // them along with itself.
    caption->setParent(box);
    action->setParent(box);
    layout->addWidget(caption, 0, Qt::AlignRight);
    layout->addWidget(action, 0, Qt::AlignRight);
    return box;
}

// A spinner beside what is going on, and maybe a button after them.
QWidget* busy(const QString& text, QPushButton* action, const char* name)
{
    auto* box = new QWidget;
    box->setObjectName(QString::fromLatin1(name));
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(style::onboarding.spinnerSpacing);
    layout->addWidget(new ui::Spinner(box), 0, Qt::AlignVCenter);
    layout->addWidget(note(text, ui::Tone::secondary, style::type.body, box), 0, Qt::AlignVCenter);
    // The action may be null: the starting service has nothing to press, while the accessibility
    // check passes its help button.
    if (action) {
        action->setParent(box);
        layout->addWidget(action, 0, Qt::AlignVCenter);
    }
    return box;
}

DoneMark* doneMark(const QString& text, const char* name)
{
    auto* mark = new DoneMark(text);
    mark->setObjectName(QString::fromLatin1(name));
    return mark;
}

}  // namespace

// Builds the rows and dividers but sets no trailing control; the first render does that. The model
// is held by reference and used by later clicks, so it must outlive the card.
ChecklistCard::ChecklistCard(kit::OnboardingModel& onboarding, QWidget* parent)
    : QWidget(parent), onboarding_(onboarding)
{
    setObjectName(QStringLiteral("checklistCard"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    serviceRow_ = new OnboardingRow(u"gearshape.2", L10n::text(u"onboarding.service.title"),
                                    L10n::text(u"onboarding.service.hint"), this);
    serviceRow_->setObjectName(QStringLiteral("serviceRow"));
    accessibilityRow_ = new OnboardingRow(u"accessibility", L10n::text(u"onboarding.accessibility.title"),
                                          L10n::text(u"onboarding.accessibility.hint"), this);
    accessibilityRow_->setObjectName(QStringLiteral("accessibilityRow"));
    crashDataRow_ = new OnboardingRow(u"ladybug", L10n::text(u"onboarding.crashData.title"),
                                      L10n::text(u"onboarding.crashData.hint"), this);
    crashDataRow_->setObjectName(QStringLiteral("crashDataRow"));
    layout->addWidget(serviceRow_);
    layout->addWidget(new ui::Divider(this));
    layout->addWidget(accessibilityRow_);
    layout->addWidget(new ui::Divider(this));
    layout->addWidget(crashDataRow_);
}

void ChecklistCard::render(const kit::OnboardingChecklist& checklist)
{
    showService(checklist.service);
    // Both arguments come from the same checklist, so the accessibility row cannot show a wait for
    // a service that the row above it marks as done.
    showAccessibility(checklist.accessibility, checklist.serviceDone());
    showCrashData(checklist);
}

void ChecklistCard::paintEvent(QPaintEvent*)
{
    // A faint rounded fill with a faint edge.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor primary = Appearance::primary(this);
    // The one-pixel pen is centred on the outline, so half of it would fall outside the widget.
    // For a card 200 wide, the outline runs from 0.5 to 199.5 and the stroke covers exactly the
    // first and the last pixel column.
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(style::withAlpha(primary, style::onboarding.cardBorderAlpha), 1));
    p.setBrush(style::withAlpha(primary, style::onboarding.cardFillAlpha));
    p.drawRoundedRect(shape, style::onboarding.cardRadius, style::onboarding.cardRadius);
}

// Replaces the service row's control when its key differs from the remembered one. The buttons are
// built without a parent and handed straight to the row or to a box.
void ChecklistCard::showService(kit::ServiceRow service)
{
    using Row = kit::ServiceRow;
    // Both finished cases look alike.
    const int key = service == Row::doneLegacySocket ? int(Row::done) : int(service);
    // A move from doneLegacySocket to done gives the same key twice and returns here, so the mark
    // is not rebuilt. A move from starting to done gives a new key and goes on.
    if (key == serviceCase_)
        return;
    serviceCase_ = key;
    switch (service) {
    case Row::notInstalled: {
        QPushButton* install = button(L10n::text(u"onboarding.service.install"), "installButton", nullptr);
        connect(install, &QPushButton::clicked, this, [this] { onboarding_.install(); });
        serviceRow_->setTrailing(install);
        return;
    }
    case Row::needsApproval: {
        QPushButton* open =
            button(L10n::text(u"onboarding.service.openLoginItems"), "openLoginItemsButton", nullptr);
        // The registration is looked up at the click, not when the button is built. If there is
        // none by then, the click does nothing.
        connect(open, &QPushButton::clicked, this, [this] {
            if (const auto& registration = onboarding_.system().registration)
                registration->openLoginItems();
        });
        serviceRow_->setTrailing(noteAbove(note(L10n::text(u"onboarding.service.allowInLoginItems"),
                                                ui::Tone::warning, style::type.caption, nullptr),
                                           open, "allowInLoginItems"));
        return;
    }
    case Row::starting:
        serviceRow_->setTrailing(
            busy(L10n::text(u"onboarding.service.starting"), nullptr, "serviceStarting"));
        return;
    case Row::done:
    case Row::doneLegacySocket: {
        const QString done = L10n::text(u"onboarding.service.done");
        serviceRow_->setTrailing(doneMark(done, "serviceDone"), done);
        return;
    }
    }
}

// Works like showService, with one more input: serviceDone matters in the pending case alone and
// is ignored in the others.
void ChecklistCard::showAccessibility(kit::AccessibilityRow accessibility, bool serviceDone)
{
    using Row = kit::AccessibilityRow;
    // The pending case reads differently before and after the service is done.
    const int key = accessibility == Row::pending && serviceDone ? 100 : int(accessibility);
    // The 100 keeps the two pending looks apart and must stay different from every value of the
    // enum. When the service finishes while access is still pending, the key goes from
    // int(pending) to 100 and the row is rebuilt; without it, the note about waiting for the
    // service would stay.
    if (key == accessibilityCase_)
        return;
    accessibilityCase_ = key;
    // Builds a new help button at each call, since both the missing case and the checking case
    // need one. The other cases never call it, so no button is left without an owner.
    const auto openHelp = [this] {
        QPushButton* open =
            button(L10n::text(u"onboarding.accessibility.open"), "openAccessibilityButton", nullptr);
        connect(open, &QPushButton::clicked, this, [this] {
            // Nothing visible happens when the page cannot be opened: the row says so.
            const auto& openHelp = onboarding_.system().openAccessibilitySettings;
            // Inside this handler openHelp is the model's hook, not the lambda around it. A hook
            // that is not set counts as a failure, just like one that returns false, and the test
            // before the call keeps an empty function from being called.
            const bool opened = openHelp && openHelp();
            // A successful click passes an empty text, which replaces the message left by an
            // earlier failed click.
            accessibilityRow_->setFailure(opened ? QString()
                                                 : L10n::text(u"onboarding.accessibility.helpFailed"));
        });
        return open;
    };
    switch (accessibility) {
    case Row::granted: {
        const QString done = L10n::text(u"onboarding.accessibility.done");
        accessibilityRow_->setTrailing(doneMark(done, "accessibilityDone"), done);
        return;
    }
    case Row::missing:
        accessibilityRow_->setTrailing(openHelp());
        return;
    case Row::paused: {
        QPushButton* resume = button(L10n::text(u"status.popover.resume"), "resumeButton", nullptr);
        // The card does not resume anything itself; whoever is connected to resumeRequested has
        // to.
        connect(resume, &QPushButton::clicked, this, &ChecklistCard::resumeRequested);
        accessibilityRow_->setTrailing(noteAbove(note(L10n::text(u"onboarding.accessibility.paused"),
                                                      ui::Tone::secondary, style::type.caption, nullptr),
                                                 resume, "accessibilityPaused"));
        return;
    }
    case Row::pending:
        // Once the service is done, the row shows a running check with the help button beside it.
        // Before that, it can only tell the user to wait for the step above.
        if (serviceDone) {
            accessibilityRow_->setTrailing(
                busy(L10n::text(u"onboarding.accessibility.checking"), openHelp(), "accessibilityChecking"));
        } else {
            QLabel* after = note(L10n::text(u"onboarding.accessibility.afterService"), ui::Tone::secondary,
                                 style::type.caption, nullptr);
            after->setObjectName(QStringLiteral("accessibilityAfterService"));
            accessibilityRow_->setTrailing(after);
        }
        return;
    }
}

// Has two looks, the finished mark and the switch. The mark is built once on entering done, while
// the switch is brought up to date at every call.
void ChecklistCard::showCrashData(const kit::OnboardingChecklist& checklist)
{
    if (checklist.crashData == kit::CrashDataRow::done) {
        if (crashDataCase_ != int(kit::CrashDataRow::done)) {
            crashDataCase_ = int(kit::CrashDataRow::done);
            // The mark takes the switch's place in the row, so the pointer is dropped first. If
            // the step ever leaves done, the null pointer makes the code below build a new switch.
            crashDataSwitch_ = nullptr;
            const QString done = L10n::text(u"onboarding.crashData.done");
            crashDataRow_->setTrailing(doneMark(done, "crashDataDone"), done);
        }
        return;
    }
    // Locked and choosing share the switch; it stays, so it keeps its focus across pushes.
    if (!crashDataSwitch_) {
        // Locked is recorded as choosing too, because this field only has to tell done from not
        // done. Overwriting an earlier done here lets the mark be built again later.
        crashDataCase_ = int(kit::CrashDataRow::choosing);
        crashDataSwitch_ = new ui::Switch;
        crashDataSwitch_->setObjectName(QStringLiteral("crashDataSwitch"));
        crashDataSwitch_->setAccessibleName(L10n::text(u"onboarding.crashData.title"));
        connect(crashDataSwitch_, &ui::Switch::toggleRequested, this,
                [this](bool wanted) { onboarding_.setCrashDataChoice(wanted); });
        crashDataRow_->setTrailing(crashDataSwitch_);
    }
    // The position comes from the model's stored choice rather than from the checklist, and is set
    // even when the switch already existed.
    crashDataSwitch_->setValue(onboarding_.crashDataChoice());
    // Whether the user may choose yet is expressed by enabling alone, so going from locked to
    // choosing does not replace the switch.
    crashDataSwitch_->setEnabled(checklist.isReady());
}
