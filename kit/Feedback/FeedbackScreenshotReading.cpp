/*
 * Reads one image on a pool thread and hands the result to the form on the thread that made the
 * object. The constructor tells the form that a reading has started, and while the form lives one
 * readingEnded() answers it, from land() or from the destructor, with finished_ deciding which.
 * The pool task holds only the shared promise and the path, so it can outlive this object and the
 * form.
 */
#include "kit/Feedback/FeedbackScreenshotReading.h"

#include "kit/Feedback/FeedbackForm.h"

#include <QFileInfo>
#include <QPromise>
#include <QThreadPool>

#include <memory>

namespace kit {

namespace {

FeedbackScreenshotReading::Outcome readOutcome(const QString& path)
{
    try {
        return FeedbackScreenshot::read(path);
    } catch (const FeedbackScreenshotFailure& failure) {
        return failure.kind;
    } catch (...) {
        // Out of memory or any other surprise of the decoder: the file is not attached.
        return FeedbackScreenshotFailure::Kind::unreadable;
    }
}

}  // namespace

FeedbackScreenshotReading::FeedbackScreenshotReading(FeedbackForm& form, const QString& path)
    : form_(&form), fileName_(QFileInfo(path).fileName())
{
    form.readingStarted();
    auto promise = std::make_shared<QPromise<Outcome>>();
    watcher_.setFuture(promise->future());
    // Connected before the promise starts, so the finish cannot come too early to be seen.
    connect(&watcher_, &QFutureWatcherBase::finished, this, &FeedbackScreenshotReading::land);
    promise->start();
    QThreadPool::globalInstance()->start([promise, path] {
        // Not even begun when it was cancelled while waiting for a thread.
        if (!promise->isCanceled())
            promise->addResult(readOutcome(path));
        promise->finish();
    });
}

FeedbackScreenshotReading::~FeedbackScreenshotReading()
{
    watcher_.disconnect(this);
    watcher_.cancel();
    if (!finished_ && form_)
        form_->readingEnded();
}

void FeedbackScreenshotReading::land()
{
    // A cancelled future finishes as well, but without a result, and takeResult() needs one.
    if (finished_ || watcher_.future().resultCount() == 0)
        return;
    // Set first, so the destructor does not end the same reading a second time.
    finished_ = true;
    Outcome outcome = watcher_.future().takeResult();
    if (!form_)
        return;
    form_->readingEnded();
    std::optional<FeedbackScreenshotFailure::Kind> refusal;
    if (auto* kind = std::get_if<FeedbackScreenshotFailure::Kind>(&outcome)) {
        refusal = *kind;
    } else {
        try {
            form_->addScreenshot(std::move(std::get<FeedbackScreenshot>(outcome)));
        } catch (const FeedbackScreenshotFailure& failure) {
            refusal = failure.kind;
        }
    }
    Q_EMIT finished(refusal);
}

}  // namespace kit
