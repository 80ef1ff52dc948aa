#pragma once

#include "kit/Feedback/FeedbackScreenshot.h"

#include <QAbstractButton>
#include <QWidget>

// The round button over a thumbnail's corner that removes the screenshot.
class ScreenshotRemoveButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit ScreenshotRemoveButton(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// One screenshot: the picture scaled to fit its frame, with the remove button over its
// top-trailing corner. The picture is decoration; the button names the file. While the file is
// still being read the frame holds a turning wheel instead, and the thumbnail itself reads as
// the file being read.
class ScreenshotThumbnail : public QWidget {
    Q_OBJECT

public:
    ScreenshotThumbnail(const kit::FeedbackScreenshot& screenshot, QWidget* parent = nullptr);
    // The file of that name being read.
    explicit ScreenshotThumbnail(const QString& readingName, QWidget* parent = nullptr);

    bool isReading() const { return image_.isNull(); }
    ScreenshotRemoveButton* removeButton() const { return remove_; }

Q_SIGNALS:
    void removeRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ScreenshotThumbnail(const QString& name, QImage image, QWidget* parent);

    QImage image_;
    ScreenshotRemoveButton* remove_ = nullptr;
};
