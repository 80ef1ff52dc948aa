#pragma once

#include <QFileDialog>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include "kit/Feedback/FeedbackScreenshot.h"

#include <deque>
#include <memory>
#include <optional>

class QHBoxLayout;
class QVBoxLayout;
class ScreenshotAddTile;
class ScreenshotThumbnail;

namespace kit {
class FeedbackForm;
class FeedbackScreenshotReading;
}  // namespace kit

// The screenshots of the message: a thumbnail for each one the form holds and for each file
// this view is still reading, the tile that adds more by the file picker or by dropping files,
// and one line for each file of the last pick or drop that the form refused, in the order of
// the pick. The lines and the reads belong to this view (removing a read, or the view going,
// cancels it); the screenshots to the form.
class FeedbackAttachments : public QWidget {
    Q_OBJECT

public:
    explicit FeedbackAttachments(kit::FeedbackForm& form, QWidget* parent = nullptr);
    ~FeedbackAttachments() override;

    QStringList failures() const { return failures_.values(); }
    void clearFailures();
    bool isChoosingScreenshots() const { return picker_ != nullptr; }
    // The open file picker, if any.
    QFileDialog* picker() const { return picker_; }
    void closePicker();

    // Hands the files to the form one by one to be read; each refused file gets its line, when
    // its refusal is known, and a refusal never keeps the others out.
    void attach(const QList<QUrl>& files);
    // A drop: only its local files count; nothing at all, or a send under way, refuses it
    // and leaves the lines as they are.
    bool drop(const QList<QUrl>& urls);
    // The picker's completion with what was chosen.
    void pickerChose(const QList<QUrl>& urls);

private:
    void openPicker();
    void renderScreenshots();
    void addThumbnail(ScreenshotThumbnail* thumbnail);
    void renderFailures();
    // A new set of lines: refusals of the files of earlier picks no longer show.
    void startBatch();
    // A file of a pick, waiting for its turn or being read. One file is read at a time, in the
    // order of the picks, so the form counts and refuses them as it would one after another.
    struct PendingFile {
        QUrl file;
        // In the picks, so lines keep the pick's order whenever reads end.
        int place = 0;
        int batch = 0;
        // Null until its turn.
        std::unique_ptr<kit::FeedbackScreenshotReading> reading;
    };
    void readNext();
    void readingFinished(std::optional<kit::FeedbackScreenshotFailure::Kind> refusal);
    void refused(const PendingFile& file, kit::FeedbackScreenshotFailure::Kind kind);
    void cancelReading(int place);

    kit::FeedbackForm& form_;
    QMap<int, QString> failures_;
    int batch_ = 0;
    int nextPlace_ = 0;
    std::deque<PendingFile> pending_;
    QPointer<QFileDialog> picker_;
    QHBoxLayout* row_ = nullptr;
    QVBoxLayout* lines_ = nullptr;
    ScreenshotAddTile* tile_ = nullptr;
    QList<ScreenshotThumbnail*> thumbnails_;
};
