#pragma once

#include "Glimmet/Preview/PreviewSubject.h"
#include "kit/Glimmets/GlimmetPicker.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class LivePreview;
class QFontMetrics;
class QMenu;
class PreviewThumbnails;
class StillPictures;
class QVariantAnimation;
class StarButton;

// One card of the grid: the glimmet's picture (its live preview while animated, else the cached
// thumbnail and a still pointer), its star and its name. The grid works out every input; the card
// only draws and calls back. The widget is a ring's width larger than the card on every side.
class GlimmetCard : public QWidget {
    Q_OBJECT

public:
    struct Inputs {
        kit::PickerGlimmet glimmet;
        std::optional<PreviewSubject> subject;
        bool selected = false;
        bool animated = false;
        bool keyboard = false;
        bool flashing = false;
        std::optional<bool> inPool;
        bool operator==(const Inputs&) const = default;
    };

    GlimmetCard(PreviewThumbnails& thumbnails, StillPictures& stills, QWidget* parent = nullptr);
    void set(const Inputs& inputs);
    const Inputs& inputs() const { return inputs_; }

    std::function<void()> choose;
    std::function<void()> star;

    // Name, favourite, pool and selected parts joined with ", ".
    static QString accessibilityText(const Inputs& inputs);
    QString accessibilityText() const { return accessibilityText(inputs_); }
    QString starActionName() const;

    // The picture area of a card `cardWidth` wide, in card coordinates.
    static QRectF pictureArea(double cardWidth);
    // The height of a card `cardWidth` wide.
    static int cardHeight(double cardWidth, const QFont& font);
    // Where the still pointer's tip stands in a picture area of that size, for a program window.
    static QPointF stillPointerTip(QSizeF area, const kit::PreviewWindow& window);
    // The card's rectangle inside the widget.
    QRect cardRect() const;

    StarButton* starButton() const { return star_; }
    LivePreview* livePreview() const;
    qreal flashOpacity() const { return flash_; }
    QMenu* makeMenu();

Q_SIGNALS:
    void hoverEntered();
    void hoverLeft();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // What the card itself paints, to tell whether new inputs need a repaint.
    struct Look {
        QString name;
        bool selected = false;
        bool animated = false;
        bool keyboard = false;
        kit::PreviewWindow window;
        qint64 left = 0;  // the thumbnail's images, 0 without one
        qint64 right = 0;
        bool operator==(const Look&) const = default;
    };
    Look look() const;
    void placeChildren();
    void requestThumbnail();
    double scale() const;
    // The name as drawn, elided to `width`; worked out again only when the name, the weight or
    // the width changes.
    const QString& shownName(const QFontMetrics& metrics, int width);

    PreviewThumbnails& thumbnails_;
    StillPictures& stills_;
    Inputs inputs_;
    StarButton* star_ = nullptr;
    QWidget* cover_ = nullptr;  // the flash and the live picture's corners, over the picture
    QPointer<LivePreview> live_;
    struct ShownName {
        QString name;
        bool selected = false;
        int width = -1;
        bool operator==(const ShownName&) const = default;
    };
    struct {
        ShownName key;
        QString text;
    } shownName_;
    QVariantAnimation* flashAnimation_ = nullptr;
    qreal flash_ = 0;
    bool pressed_ = false;
};
