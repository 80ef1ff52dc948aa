#include "Feedback/FeedbackAttachments.h"

#include "Feedback/FeedbackText.h"
#include "Feedback/ScreenshotAddTile.h"
#include "Feedback/ScreenshotThumbnail.h"
#include "L10n.h"
#include "StatusCard/StatusColors.h"
#include "Style.h"
#include "kit/Feedback/FeedbackForm.h"
#include "kit/Feedback/FeedbackLimits.h"
#include "kit/Feedback/FeedbackScreenshotReading.h"
#include "ui/Tone.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <algorithm>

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
    // Reads of the other view of the form take room too.
    connect(&form_, &kit::FeedbackForm::readingScreenshotsChanged, this,
            &FeedbackAttachments::renderScreenshots);
    renderScreenshots();
}

FeedbackAttachments::~FeedbackAttachments()
{
    closePicker();
    disconnect(&form_, nullptr, this, nullptr);
}

void FeedbackAttachments::clearFailures()
{
    if (failures_.isEmpty())
        return;
    failures_.clear();
    renderFailures();
}

void FeedbackAttachments::startBatch()
{
    ++batch_;
    clearFailures();
}

void FeedbackAttachments::attach(const QList<QUrl>& files)
{
    startBatch();
    for (const QUrl& file : files)
        pending_.push_back({file, nextPlace_++, batch_, nullptr});
    readNext();
    renderScreenshots();
}

void FeedbackAttachments::readNext()
{
    while (!pending_.empty() && !pending_.front().reading) {
        PendingFile& next = pending_.front();
        try {
            next.reading = form_.attachScreenshot(next.file);
        } catch (const kit::FeedbackScreenshotFailure& failure) {
            refused(next, failure.kind);
            pending_.pop_front();
            continue;
        }
        connect(next.reading.get(), &kit::FeedbackScreenshotReading::finished, this,
                &FeedbackAttachments::readingFinished);
    }
}

void FeedbackAttachments::refused(const PendingFile& file, kit::FeedbackScreenshotFailure::Kind kind)
{
    if (file.batch != batch_)
        return;
    failures_.insert(file.place, FeedbackText::message(kind, file.file.fileName()));
    renderFailures();
}

void FeedbackAttachments::readingFinished(std::optional<kit::FeedbackScreenshotFailure::Kind> refusal)
{
    // Only the first is ever read.
    PendingFile done = std::move(pending_.front());
    pending_.pop_front();
    // Later, not now: it is the one reporting.
    done.reading.release()->deleteLater();
    if (refusal)
        refused(done, *refusal);
    readNext();
    renderScreenshots();
}

void FeedbackAttachments::cancelReading(int place)
{
    const auto it = std::find_if(pending_.begin(), pending_.end(),
                                 [place](const PendingFile& file) { return file.place == place; });
    if (it == pending_.end())
        return;
    // Out of the list before it goes: its end is announced, and the view renders the list then.
    PendingFile cancelled = std::move(*it);
    pending_.erase(it);
    cancelled.reading.reset();
    clearFailures();
    readNext();
    renderScreenshots();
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
            startBatch();
            failures_.insert(nextPlace_++, L10n::text(u"feedback.screenshot.pickerError"));
            renderFailures();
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
        connect(thumbnail, &ScreenshotThumbnail::removeRequested, this, [this, id = shot.id] {
            form_.removeScreenshot(id);
            clearFailures();
        });
        addThumbnail(thumbnail);
    }
    for (const PendingFile& file : pending_) {
        auto* thumbnail = new ScreenshotThumbnail(file.file.fileName(), this);
        connect(thumbnail, &ScreenshotThumbnail::removeRequested, this,
                [this, place = file.place] { cancelReading(place); });
        addThumbnail(thumbnail);
    }
    const bool wide = shots.isEmpty() && pending_.empty();
    // The other view of the form may be reading too.
    const qsizetype reading = std::max<qsizetype>(qsizetype(pending_.size()), form_.readingScreenshots());
    const bool room = shots.size() + reading < kit::feedbackLimits::maxScreenshots;
    tile_->setExpanded(wide);
    tile_->setVisible(room);
    if (room)
        row_->addWidget(tile_, wide ? 1 : 0, Qt::AlignVCenter);
    if (!wide)
        row_->addStretch(1);
}

void FeedbackAttachments::addThumbnail(ScreenshotThumbnail* thumbnail)
{
    thumbnails_.append(thumbnail);
    row_->addWidget(thumbnail, 0, Qt::AlignVCenter);
    thumbnail->show();
}

void FeedbackAttachments::renderFailures()
{
    while (QLayoutItem* item = lines_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const QString& text : std::as_const(failures_)) {
        auto* line = new QLabel(text, this);
        line->setObjectName(QStringLiteral("attachmentFailure"));
        line->setTextFormat(Qt::PlainText);
        line->setWordWrap(true);
        line->setFont(style::font(style::type.caption));
        ui::setTone(line, ui::Tone::error);
        lines_->addWidget(line);
    }
}
