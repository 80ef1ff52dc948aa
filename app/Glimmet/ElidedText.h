#pragma once

#include <QWidget>

// One line of text that is cut at its tail with an ellipsis when it is given less room than it
// needs. Accessible as a label with the whole text.
class ElidedText : public QWidget {
    Q_OBJECT

public:
    explicit ElidedText(QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const { return text_; }
    // The text as drawn at the current width.
    QString shownText() const;
    void setTextFont(const QFont& font);
    // Secondary: the faint foreground; otherwise the primary one.
    void setSecondary(bool secondary);
    int naturalWidth() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    bool secondary_ = false;
};
