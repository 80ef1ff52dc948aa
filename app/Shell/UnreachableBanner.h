#pragma once

#include <QWidget>

class QLabel;

// The strip shown above the content while the background service cannot be reached.
class UnreachableBanner : public QWidget {
    Q_OBJECT

public:
    explicit UnreachableBanner(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* icon_ = nullptr;
    QLabel* text_ = nullptr;
};
