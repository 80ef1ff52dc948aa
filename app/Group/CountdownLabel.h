#pragma once

#include <QLabel>

// A one-line label for a countdown that changes every second. Its size is fixed to the widest
// text it has shown, so a new second repaints the label alone instead of laying out the card
// around it again (which a long text beside it makes slow).
class CountdownLabel : public QLabel {
    Q_OBJECT

public:
    explicit CountdownLabel(QWidget* parent = nullptr);

    void showText(const QString& text);

protected:
    void changeEvent(QEvent* event) override;

private:
    // Grows to the text, never shrinks: a shorter second must not move what stands beside it.
    void fitText();
};
