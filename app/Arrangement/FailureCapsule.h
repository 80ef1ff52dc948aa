#pragma once

#include <QWidget>

// The capsule over the canvas that names the last failed edit; it lets every click through.
class FailureCapsule : public QWidget {
    Q_OBJECT

public:
    explicit FailureCapsule(QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const { return text_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};
