#pragma once

#include "Glimmet/Preview/PreviewSubject.h"

#include <QEvent>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QTimer>

#include <memory>
#include <optional>

// The still pictures of a Glimmet page's cards: rendered offscreen one at a time in the order
// asked for, each in its own turn of the event loop, and the last 160 kept. GUI thread only.
// The bound in memory: 160 pictures of two screens of screenPoints at 4 bytes a pixel, about
// 8 MB at scale 1 and four times that at scale 2; the page owns the cache, so it goes with it.
class PreviewThumbnails : public QObject {
    Q_OBJECT

public:
    // One screen of the thumbnail is 82 × 80 points.
    static constexpr QSize screenPoints{82, 80};
    static constexpr int capacity = 160;

    struct Picture {
        QImage left;  // premultiplied
        QImage right;
    };

    // Subjects that differ only in their seed or in palettes after the first share a picture:
    // thumbnails are drawn at loop 0.
    struct Key {
        kit::PreviewProgramID id;
        kit::StyleValues style;
        kit::SlotColors palette;
        double scale = 0;
        bool operator==(const Key&) const = default;
        static Key of(const PreviewSubject& subject, double scale);
    };

    explicit PreviewThumbnails(QObject* parent = nullptr);
    ~PreviewThumbnails() override;

    // Queues a render unless the picture is stored, waiting or being rendered.
    void request(const PreviewSubject& subject, double scale);
    std::optional<Picture> picture(const PreviewSubject& subject, double scale) const;

    // Pixels of one screen picture at a display scale (halves away from zero).
    static QSize pixelSize(double scale);

    // For checks.
    bool isDrawing() const { return drawing_; }
    int waitingCount() const { return int(waiting_.size()); }
    const QList<Key>& order() const { return order_; }

Q_SIGNALS:
    // A picture was stored or dropped.
    void picturesChanged();
    // A render ended, with or without a picture.
    void renderFinished();

protected:
    void customEvent(QEvent* event) override;

private:
    static QEvent::Type paintedTurn();
    static QEvent::Type renderTurn();

    struct Request {
        Key key;
        PreviewSubject subject;
    };
    class Renderer;

    void drawNext();
    void startRender();
    void poll();
    void finish(std::optional<Picture> picture);
    void store(const Key& key, Picture picture);

    QHash<Key, Picture> pictures_;
    QList<Key> order_;
    QList<Request> waiting_;
    bool drawing_ = false;
    std::optional<Request> current_;
    std::unique_ptr<Renderer> renderer_;
    QTimer poll_;
};

size_t qHash(const PreviewThumbnails::Key& key, size_t seed = 0);
