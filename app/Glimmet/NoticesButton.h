#pragma once

#include <QAbstractButton>

// The face of the notices button: warning, count, and a chevron pointing down while open.
class NoticesButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit NoticesButton(QWidget* parent = nullptr);
    void set(int count, bool open);
    QString chevron() const { return open_ ? QStringLiteral("chevron.down") : QStringLiteral("chevron.up"); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool open_ = false;
};
