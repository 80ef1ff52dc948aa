#pragma once

#include <QFrame>

// The rounded field behind the message editor and the e-mail field: a faint fill and border
// in the primary colour, so it follows light and dark. Clicks go to what it holds.
class FeedbackField : public QFrame {
    Q_OBJECT

public:
    explicit FeedbackField(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
