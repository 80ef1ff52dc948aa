#pragma once

#include <QAbstractButton>
#include <QList>
#include <QUrl>
#include <functional>

class QLabel;

// The tile that adds screenshots: pressed, it asks for the file picker; files dragged onto it
// are handed to the drop handler. Wide (symbol, title and hint) while there is no screenshot,
// compact (a plus) beside the thumbnails. Highlighted while a drag hovers over it.
class ScreenshotAddTile : public QAbstractButton {
    Q_OBJECT

public:
    explicit ScreenshotAddTile(QWidget* parent = nullptr);

    void setExpanded(bool expanded);
    bool isExpanded() const { return expanded_; }
    bool isDropTargeted() const { return dropTargeted_; }

    // Gets the dropped URLs; true when the drop is taken.
    std::function<bool(const QList<QUrl>&)> dropHandler;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void setDropTargeted(bool targeted);
    void renderSymbol();
    // The collapsed tile is one thumbnail wide and shows only its symbol.
    void renderSize();

    bool expanded_ = true;
    bool dropTargeted_ = false;
    QLabel* symbol_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* hint_ = nullptr;
};
