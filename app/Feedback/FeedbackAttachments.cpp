#include "Feedback/FeedbackAttachments.h"

#include "Feedback/FeedbackText.h"
#include "Feedback/ScreenshotAddTile.h"
#include "Feedback/ScreenshotThumbnail.h"
#include "L10n.h"
#include "StatusCard/StatusColors.h"
#include "Style.h"
#include "kit/Feedback/FeedbackForm.h"
#include "kit/Feedback/FeedbackLimits.h"
#include "ui/Tone.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QStandardPaths>
#include <QVBoxLayout>

FeedbackAttachments::FeedbackAttachments(kit::FeedbackForm& form, QWidget* parent)
    : QWidget(parent), form_(form)
{
    setObjectName(QStringLiteral("feedbackAttachments"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(style::feedback.groupSpacing);
    row_ = new QHBoxLayout;
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(style::feedback.thumbnailSpacing);
    column->addLayout(row_);
    lines_ = new QVBoxLayout;
    lines_->setContentsMargins(0, 0, 0, 0);
    lines_->setSpacing(2);
    column->addLayout(lines_);

    tile_ = new ScreenshotAddTile(this);
    connect(tile_, &QAbstractButton::clicked, this, &FeedbackAttachments::openPicker);
    tile_->dropHandler = [this](const QList<QUrl>& urls) { return drop(urls); };

    connect(&form_, &kit::FeedbackForm::screenshotsChanged, this, &FeedbackAttachments::renderScreenshots);
    renderScreenshots();
}

FeedbackAttachments::~FeedbackAttachments() { closePicker(); }

void FeedbackAttachments::clearFailures() { setFailures({}); }

void FeedbackAttachments::attach(const QList<QUrl>& files)
{
    QStringList lines;
    for (const QUrl& file : files) {
        try {
            form_.attachScreenshot(file);
        } catch (const kit::FeedbackScreenshotFailure& failure) {
            lines.append(FeedbackText::message(failure.kind, file.fileName()));
        }
    }
    setFailures(lines);
}

bool FeedbackAttachments::drop(const QList<QUrl>& urls)
{
    QList<QUrl> files;
    for (const QUrl& url : urls) {
        if (url.isLocalFile())
            files.append(url);
    }
    if (files.isEmpty() || form_.state().kind() == kit::FeedbackSendState::Kind::sending)
        return false;
    attach(files);
    return true;
}

void FeedbackAttachments::openPicker()
{
    if (picker_) {
        picker_->raise();
        picker_->activateWindow();
        return;
    }
    // Window-modal, not blocking: the event loop and the other views keep running meanwhile.
    auto* dialog = new QFileDialog(window(), L10n::text(u"feedback.screenshot.add"));
    dialog->setObjectName(QStringLiteral("screenshotPicker"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // One filter for both kinds, so PNGs and JPEGs show and can be chosen together.
    dialog->setNameFilter(L10n::text(u"feedback.screenshot.images")
                          + QStringLiteral(" (*.png *.jpg *.jpeg)"));
    // A folder that does not exist would land in the name field as a file to open.
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    dialog->setDirectory(!pictures.isEmpty() && QFileInfo(pictures).isDir() ? pictures : QDir::homePath());
    // Asked when it closes: Qt's own dialog reports files, a desktop's may report URLs.
    connect(dialog, &QDialog::accepted, this, [this, dialog] { pickerChose(dialog->selectedUrls()); });
    picker_ = dialog;
    dialog->open();
}

void FeedbackAttachments::closePicker()
{
    if (picker_)
        picker_->reject();
}

void FeedbackAttachments::pickerChose(const QList<QUrl>& urls)
{
    // Qt's dialog reports no error of its own; a place that is not a local file (which a
    // desktop portal can hand back) is the one it can fail with.
    for (const QUrl& url : urls) {
        if (!url.isLocalFile()) {
            setFailures({L10n::text(u"feedback.screenshot.pickerError")});
            return;
        }
    }
    attach(urls);
}

void FeedbackAttachments::renderScreenshots()
{
    const QList<kit::FeedbackScreenshot> shots = form_.screenshots();
    // Later, not now: the remove button of one of them may be the one reporting its click.
    for (ScreenshotThumbnail* old : std::as_const(thumbnails_)) {
        old->hide();
        old->deleteLater();
    }
    thumbnails_.clear();
    while (row_->count() > 0)
        delete row_->takeAt(0);

    for (const kit::FeedbackScreenshot& shot : shots) {
        auto* thumbnail = new ScreenshotThumbnail(shot, this);
        connect(thumbnail, &ScreenshotThumbnail::removeRequested, this, [this](const QUuid& id) {
            form_.removeScreenshot(id);
            clearFailures();
        });
        thumbnails_.append(thumbnail);
        row_->addWidget(thumbnail, 0, Qt::AlignVCenter);
        thumbnail->show();
    }
    const bool wide = shots.isEmpty();
    const bool room = shots.size() < kit::feedbackLimits::maxScreenshots;
    tile_->setExpanded(wide);
    tile_->setVisible(room);
    if (room)
        row_->addWidget(tile_, wide ? 1 : 0, Qt::AlignVCenter);
    if (!wide)
        row_->addStretch(1);
}

void FeedbackAttachments::setFailures(QStringList lines)
{
    if (lines == failures_)
        return;
    failures_ = std::move(lines);
    renderFailures();
}

void FeedbackAttachments::renderFailures()
{
    while (QLayoutItem* item = lines_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const QString& text : failures_) {
        auto* line = new QLabel(text, this);
        line->setObjectName(QStringLiteral("attachmentFailure"));
        line->setTextFormat(Qt::PlainText);
        line->setWordWrap(true);
        line->setFont(style::font(style::feedback.captionPixels));
        ui::setTone(line, ui::Tone::error);
        lines_->addWidget(line);
    }
}
