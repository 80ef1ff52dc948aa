#pragma once

#include "kit/Feedback/FeedbackScreenshot.h"

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>
#include <variant>

namespace kit {

class FeedbackForm;

// One image file being read for the form on a pool thread (FeedbackScreenshot::read), so a
// large picture never blocks the window. It reports once, on the thread it was made on: the
// form holds the screenshot, or the file was refused. Deleting it cancels the read; a decode
// already under way ends on its own, bounded in time and memory, and its result is dropped.
class FeedbackScreenshotReading : public QObject {
    Q_OBJECT

public:
    // What the pool thread hands back.
    using Outcome = std::variant<FeedbackScreenshot, FeedbackScreenshotFailure::Kind>;

    FeedbackScreenshotReading(FeedbackForm& form, const QString& path);
    ~FeedbackScreenshotReading() override;

    // The file's name with its extension, as the refusal texts name it.
    QString fileName() const { return fileName_; }
    bool isFinished() const { return finished_; }

Q_SIGNALS:
    // None when the form took the screenshot.
    void finished(std::optional<kit::FeedbackScreenshotFailure::Kind> refusal);

private:
    void land();

    QPointer<FeedbackForm> form_;
    QString fileName_;
    bool finished_ = false;
    QFutureWatcher<Outcome> watcher_;
};

}  // namespace kit
