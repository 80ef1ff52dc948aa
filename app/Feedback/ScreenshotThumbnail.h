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

// One attached screenshot: the picture scaled to fit its frame, with the remove button over
// its top-trailing corner. The picture is decoration; the button names the file.
class ScreenshotThumbnail : public QWidget {
    Q_OBJECT

public:
    ScreenshotThumbnail(const kit::FeedbackScreenshot& screenshot, QWidget* parent = nullptr);

    QUuid id() const { return id_; }
    ScreenshotRemoveButton* removeButton() const { return remove_; }

Q_SIGNALS:
    void removeRequested(const QUuid& id);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QUuid id_;
    QImage image_;
    ScreenshotRemoveButton* remove_ = nullptr;
};
