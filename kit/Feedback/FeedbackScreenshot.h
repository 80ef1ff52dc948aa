#pragma once

#include "kit/Link/Errors.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QUuid>
#include <optional>

namespace kit {

// Why a file could not be attached as a screenshot. The order of the kinds is fixed.
class FeedbackScreenshotFailure : public KitError {
public:
    enum class Kind { tooMany, tooLarge, unsupported, unreadable };
    explicit FeedbackScreenshotFailure(Kind k) : kind(k) {}
    Kind kind;
    bool operator==(const FeedbackScreenshotFailure& o) const { return kind == o.kind; }
    const char* what() const noexcept override { return "screenshot refused"; }
};

enum class FeedbackImageType { png, jpeg };

// The MIME type a request declares for the type.
QString feedbackImageMimeType(FeedbackImageType type);
// The type the bytes begin like, judged by their signature alone; none for anything else.
std::optional<FeedbackImageType> sniffFeedbackImageType(const QByteArray& bytes);

// One attached screenshot. Made once and never changed: its id names it.
struct FeedbackScreenshot {
    QUuid id;
    // The file's name with its extension.
    QString name;
    // The picture for showing, at most previewMaxSide pixels a side (larger ones are scaled
    // down while decoding); the request carries `bytes`, as the file held them.
    QImage image;
    QByteArray bytes;
    FeedbackImageType type = FeedbackImageType::png;
    // The picture's own size in pixels, before any scaling for `image`.
    QSize pixelSize;

    static constexpr int previewMaxSide = 1024;

    // Reads one image file. A file that is not a regular file, or is too large, is refused
    // from its metadata before anything is read, so a FIFO, a device or a huge file never
    // blocks the caller. The type comes from the content, never from the name. Throws
    // FeedbackScreenshotFailure (tooLarge, unsupported or unreadable).
    static FeedbackScreenshot read(const QString& path);
    // The same for bytes already read, as the file `name` held them.
    static FeedbackScreenshot fromBytes(QByteArray bytes, const QString& name);

    bool operator==(const FeedbackScreenshot& other) const { return id == other.id; }
};

}  // namespace kit
