#pragma once

#include <QLabel>

// A one-line label that cuts its text short with an ellipsis instead of growing.
class ElidedLabel : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
