#pragma once

#include <QLabel>

// One line of the inspector: cuts its text short with an ellipsis instead of growing; then its
// tooltip shows the whole text.
class InspectorLine : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override;
    // Whether the text is cut short at the current width.
    bool isElided() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
};
