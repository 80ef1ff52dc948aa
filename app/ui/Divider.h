#pragma once

#include <QWidget>

namespace ui {

// A one-pixel horizontal rule in the faint primary colour.
class Divider : public QWidget {
    Q_OBJECT

public:
    explicit Divider(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace ui
