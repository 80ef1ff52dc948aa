#pragma once

#include <QWidget>

class QLabel;

// A finished step's mark: a filled check and a short text, both in the success colour.
class DoneMark : public QWidget {
    Q_OBJECT

public:
    explicit DoneMark(const QString& text, QWidget* parent = nullptr);
    QString text() const;

private:
    QLabel* icon_ = nullptr;
    QLabel* text_ = nullptr;
};
