/*
 * Draws a bar with a notice count, or a label saying there are none, and a reload button, and
 * opens the full list of notices in a popover. New pickers and lock changes go through render(),
 * while clicks and the popover's own dismissal go through setOpen(). Both reach showNotices(),
 * which builds the popover on first use and later only updates it. open_ is the one record of
 * whether the list is open, and the button and the popover follow it.
 */
#include "Glimmet/GlimmetFooter.h"

#include "Appearance.h"
#include "Glimmet/GlimmetNotices.h"
#include "Glimmet/Notice.h"
#include "Glimmet/NoticesButton.h"
#include "Glimmet/ReloadButton.h"
#include "L10n.h"
#include "Style.h"
#include "kit/Link/SessionLock.h"
#include "ui/Popover.h"
#include "ui/Tone.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

GlimmetFooter::GlimmetFooter(kit::SessionLock& lock, kit::GlimmetPickerModel& model, QWidget* parent)
    : QWidget(parent), lock_(lock), model_(model)
{
    setObjectName(QStringLiteral("glimmetFooter"));
    auto* layout = new QHBoxLayout(this);
    // The extra pixel at the top makes room for the line that paintEvent() draws there.
    layout->setContentsMargins(20, 7 + 1, 20, 7);
    layout->setSpacing(10);
    none_ = new QLabel(L10n::text(u"glimmet.notices.none"), this);
    none_->setObjectName(QStringLiteral("noNotices"));
    ui::setTone(none_, ui::Tone::secondary);
    notices_ = new NoticesButton(this);
    reload_ = new ReloadButton(lock, model, false, this);
    layout->addWidget(none_);
    layout->addWidget(notices_);
    layout->addSpacing(8);
    layout->addStretch(1);
    layout->addWidget(reload_);
    connect(notices_, &QAbstractButton::clicked, this, [this] { setOpen(!open_); });
    connect(&lock_, &kit::SessionLock::isLockedChanged, this, &GlimmetFooter::render);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    render();
}

// The popover's dismissed handler uses this class's members, so the popover goes while they still
// exist. It is null when the list was never opened.
GlimmetFooter::~GlimmetFooter()
{
    if (popover_)
        delete popover_.data();
}

ui::Popover* GlimmetFooter::noticesPopover() const { return popover_; }

void GlimmetFooter::setPicker(const kit::GlimmetPicker& picker)
{
    picker_ = picker;
    render();
}

// With no notices and a locked session there is nothing to show, and the whole bar hides. With 2
// notices and a locked session only the notices button stays; with none and an unlocked session,
// the label and the reload button.
void GlimmetFooter::render()
{
    const int count = noticeCount(picker_);
    const bool locked = lock_.isLocked();
    setVisible(!(count == 0 && locked));
    none_->setVisible(count == 0);
    notices_->setVisible(count > 0);
    notices_->set(count, open_);
    reload_->setVisible(!locked);
    // Closing comes before the check below, which reads open_ again: a list that has just run
    // empty is closed and not refreshed.
    if (count == 0 && open_)
        setOpen(false);
    if (open_)
        showNotices();
}

void GlimmetFooter::setOpen(bool open)
{
    if (open == open_)
        return;
    // Stored before the popover is hidden: if hiding reports back through dismissed, the nested
    // setOpen(false) finds nothing to change and returns.
    open_ = open;
    notices_->set(noticeCount(picker_), open_);
    if (open)
        showNotices();
    else if (popover_)
        popover_->hide();
}

void GlimmetFooter::showNotices()
{
    // One popover for the footer's life: an open list is updated in place, not built again.
    if (!popover_) {
        auto* popover = new ui::Popover(notices_);
        popover->setObjectName(QStringLiteral("noticesPopover"));
        auto* column = new QWidget(popover);
        column->setObjectName(QStringLiteral("noticesColumn"));
        column->setFixedWidth(420);
        auto* layout = new QVBoxLayout(column);
        layout->setContentsMargins(12, 12, 12, 12);
        layout->setSpacing(8);
        auto* hint = new QLabel(L10n::text(u"glimmet.notices.hint"), column);
        hint->setObjectName(QStringLiteral("noticesHint"));
        hint->setWordWrap(true);
        hint->setFont(style::font(style::type.callout));
        ui::setTone(hint, ui::Tone::secondary);
        layout->addWidget(hint);
        popover->setContent(column);
        connect(popover, &ui::Popover::dismissed, this, [this] { setOpen(false); });
        popover_ = popover;
    }
    const QStringList texts = noticeTexts(picker_);
    QWidget* column = popover_->content();
    // The hint is a direct child of the column too, but is no Notice, so it survives a rebuild.
    const QList<Notice*> shown = column->findChildren<Notice*>(Qt::FindDirectChildrenOnly);
    QStringList shownTexts;
    for (const Notice* notice : shown)
        shownTexts << notice->text();
    // Order counts: the same texts in another order also rebuild the list. Equal lists keep their
    // widgets.
    if (texts != shownTexts) {
        qDeleteAll(shown);
        for (const QString& text : texts)
            column->layout()->addWidget(new Notice(text, column));
    }
    // Needed even when the texts are unchanged, since this call also brings back a popover that
    // was hidden.
    popover_->showBelowAnchor();
}

void GlimmetFooter::paintEvent(QPaintEvent*)
{
    // A bar in the window's own shade, a faint line along its top.
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    p.fillRect(QRect(0, 0, width(), 1), style::withAlpha(Appearance::primary(this), style::divider.alpha));
}
