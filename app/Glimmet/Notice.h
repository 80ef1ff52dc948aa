#pragma once

#include <QWidget>

class QLabel;

// One warning row of the notices and the error screen.
class Notice : public QWidget {
    Q_OBJECT

public:
    explicit Notice(const QString& text, QWidget* parent = nullptr);
    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* icon_ = nullptr;
    QLabel* label_ = nullptr;
};
