#pragma once

#include <QAbstractButton>

// The mark that chooses a palette while random rotation is off: a filled ring for the palette in
// use, an empty circle otherwise. It shows only what it is given; a press is a request, also on
// the mark already filled. A radio button to assistive technology, checked and selected while
// its palette is in use.
class RadioMark : public QAbstractButton {
    Q_OBJECT

public:
    explicit RadioMark(QWidget* parent = nullptr);
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool selected_ = false;
};
