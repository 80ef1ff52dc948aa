/*
 * Lays out one settings row: the title over the caption on the left, taking the spare width, and a
 * control on the right that setControl() can exchange. An empty caption is hidden, so it takes no
 * space.
 */
#include "Settings/SettingsRow.h"

#include "Style.h"
#include "ui/Tone.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

QHBoxLayout* controlRow(QWidget* owner, int spacing)
{
    auto* row = new QHBoxLayout(owner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    return row;
}

SettingsRow::SettingsRow(const QString& title, QWidget* control, QWidget* parent) : QWidget(parent)
{
    layout_ = new QHBoxLayout(this);
    layout_->setContentsMargins(style::settingsRow.padding);
    layout_->setSpacing(style::settingsRow.spacing);

    auto* text = new QVBoxLayout;
    text->setContentsMargins(0, 0, 0, 0);
    text->setSpacing(style::settingsRow.captionSpacing);
    title_ = new QLabel(title, this);
    title_->setObjectName(QStringLiteral("rowTitle"));
    title_->setFont(style::font(style::type.body));
    title_->setWordWrap(true);
    caption_ = new QLabel(this);
    caption_->setObjectName(QStringLiteral("rowCaption"));
    caption_->setFont(style::font(style::type.caption));
    caption_->setWordWrap(true);
    caption_->setTextFormat(Qt::PlainText);
    ui::setTone(caption_, ui::Tone::secondary);
    caption_->hide();
    text->addWidget(title_);
    text->addWidget(caption_);
    layout_->addLayout(text, 1);
    layout_->addSpacing(style::settingsRow.spacing);

    setMinimumHeight(style::settingsRow.minimumHeight);
    setControl(control);
}

void SettingsRow::setCaption(const QString& text)
{
    caption_->setText(text);
    caption_->setVisible(!text.isEmpty());
}

// Asks whether the caption is hidden within the row, so the answer holds even while the page is
// off screen.
QString SettingsRow::caption() const { return caption_->isVisibleTo(this) ? caption_->text() : QString(); }

QString SettingsRow::title() const { return title_->text(); }

void SettingsRow::setControl(QWidget* control)
{
    // Without this test, passing the current control again would delete it and then lay out a
    // dangling pointer.
    if (control_ == control)
        return;
    // The row owns its control, so the former one dies here. Null leaves the row without a
    // control.
    delete control_;
    control_ = control;
    if (control_)
        layout_->addWidget(control_, 0, Qt::AlignVCenter);
}
