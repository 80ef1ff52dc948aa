#pragma once

#include <QLabel>

// One line of the inspector: cuts its text short with an ellipsis instead of growing.
class InspectorLine : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
