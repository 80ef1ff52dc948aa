#pragma once

#include <QFileDialog>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QWidget>

class QHBoxLayout;
class QVBoxLayout;
class ScreenshotAddTile;
class ScreenshotThumbnail;

namespace kit {
class FeedbackForm;
}

// The screenshots of the message: a thumbnail for each one the form holds, the tile that
// adds more by the file picker or by dropping files, and one line for each file of the last
// pick or drop that the form refused. The lines belong to this view; the screenshots to the form.
class FeedbackAttachments : public QWidget {
    Q_OBJECT

public:
    explicit FeedbackAttachments(kit::FeedbackForm& form, QWidget* parent = nullptr);
    ~FeedbackAttachments() override;

    QStringList failures() const { return failures_; }
    void clearFailures();
    bool isChoosingScreenshots() const { return picker_ != nullptr; }
    // The open file picker, if any.
    QFileDialog* picker() const { return picker_; }
    void closePicker();

    // Hands the files to the form one by one; each refused file gets its line, and a refusal
    // never keeps the others out.
    void attach(const QList<QUrl>& files);
    // A drop: only its local files count; nothing at all, or a send under way, refuses it
    // and leaves the lines as they are.
    bool drop(const QList<QUrl>& urls);
    // The picker's completion with what was chosen.
    void pickerChose(const QList<QUrl>& urls);

private:
    void openPicker();
    void renderScreenshots();
    void renderFailures();
    void setFailures(QStringList lines);

    kit::FeedbackForm& form_;
    QStringList failures_;
    QPointer<QFileDialog> picker_;
    QHBoxLayout* row_ = nullptr;
    QVBoxLayout* lines_ = nullptr;
    ScreenshotAddTile* tile_ = nullptr;
    QList<ScreenshotThumbnail*> thumbnails_;
};
