#pragma once

#include "Glimmet/Preview/PreviewThumbnails.h"
#include "kit/Preview/PreviewWindow.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QSizeF>
#include <optional>

class QPainter;

// The cards' pictures while they do not play: the backdrop, the thumbnail's two screens when
// there is one, and the still pointer, clipped to the picture's rounded corners. Each is
// painted once into an image that every card showing the same picture draws, so repainting the
// grid draws one image per card instead of a clip path, three images and a pointer. Owned by the
// grid, so they go with it; at most `capacity` are kept, the oldest dropped first.
class StillPictures {
public:
    struct Content {
        QSizeF size;  // of the picture area, in points
        qreal scale = 1;
        qreal opacity = 1;  // each layer's, as painted straight onto the card
        std::optional<PreviewThumbnails::Picture> thumbnail;
        kit::PreviewWindow window;
    };

    static constexpr int capacity = 64;

    // Draws the picture with its top-left corner at `at`.
    void paint(QPainter& painter, QPointF at, const Content& content);
    int count() const { return int(images_.size()); }

    struct Key {
        QSizeF size;
        qreal scale = 0;
        qreal opacity = 0;
        qint64 left = 0;  // the thumbnail's images, 0 without one
        qint64 right = 0;
        kit::PreviewWindow window;
        bool operator==(const Key&) const = default;
    };

private:
    static Key keyOf(const Content& content);
    static QImage draw(const Content& content);

    QHash<Key, QImage> images_;
    QList<Key> order_;
};

size_t qHash(const StillPictures::Key& key, size_t seed = 0);
