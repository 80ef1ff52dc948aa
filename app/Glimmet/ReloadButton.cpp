/*
 * Puts a reload button beside a lock glyph and hands each click to the session lock as a task,
 * made of a condition and an action that both ask the model at the time they run. The button's
 * text and enabled state follow two model signals through render().
 */
#include "Glimmet/ReloadButton.h"

#include "L10n.h"
#include "SessionLock/SessionLockViews.h"
#include "Style.h"
#include "Tasks.h"
#include "kit/Glimmets/GlimmetPickerModel.h"
#include "kit/Link/SessionLock.h"
#include "ui/ButtonLook.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>

ReloadButton::ReloadButton(kit::SessionLock& lock, kit::GlimmetPickerModel& model, bool prominent,
                           QWidget* parent)
    : QWidget(parent), lock_(lock), model_(model), prominent_(prominent)
{
    setObjectName(prominent ? QStringLiteral("reloadProminent") : QStringLiteral("reloadSmall"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    button_ = new QPushButton(this);
    button_->setObjectName(QStringLiteral("reloadButton"));
    // In a dialog, an auto-default button could be pressed by Enter.
    button_->setAutoDefault(false);
    if (prominent)
        ui::makeProminent(button_);
    else
        button_->setFont(style::font(style::type.smallControl));
    glyph_ = new LockGlyph(lock, this);
    layout->addWidget(button_);
    layout->addWidget(glyph_);

    connect(button_, &QPushButton::clicked, this, [this] {
        kit::GlimmetPickerModel* model = &model_;
        // Turns null when the model is destroyed, so a lambda that runs later can tell; a plain
        // pointer would dangle.
        QPointer<kit::GlimmetPickerModel> alive(model);
        // Applies while no reload runs; the lock decides whether an unlock comes first.
        runTask(this, lock_.run([alive] { return alive && !alive->isReloading(); },
                                [alive]() -> QCoro::Task<void> {
                                    if (!alive)
                                        co_return;
                                    // The captured pointer lives in the lambda, not in the
                                    // coroutine's own frame, so nothing reads it after the await.
                                    auto task = alive->reload();
                                    co_await task;
                                }));
    });
    connect(&model_, &kit::GlimmetPickerModel::isReloadingChanged, this, &ReloadButton::render);
    connect(&model_, &kit::GlimmetPickerModel::canEditChanged, this, &ReloadButton::render);
    // The signals report changes only; the first text and state are set here.
    render();
}

void ReloadButton::render()
{
    const bool reloading = model_.isReloading();
    button_->setText(L10n::text(reloading ? u"glimmet.reload.running" : u"glimmet.reload.button"));
    button_->setEnabled(model_.canEdit() && !reloading);
}
