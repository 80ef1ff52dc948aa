#pragma once

#include <QPushButton>

// The page's main action: a push button filled with the accent colour, which follows the
// palette (light and dark).
class ProminentButton : public QPushButton {
    Q_OBJECT

public:
    explicit ProminentButton(const QString& text, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void takeAccent();
    bool taking_ = false;
};
