#pragma once

#include <QPushButton>

// A push button in the small control size: the small font and as wide as its text needs, not the
// style's usual minimum width.
class SmallButton : public QPushButton {
    Q_OBJECT

public:
    explicit SmallButton(const QString& text = {}, QWidget* parent = nullptr);
    // Keeps the width of the widest of these texts, so changing between them moves nothing.
    void reserveWidthFor(const QStringList& texts);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    int textWidth(const QString& text) const;
    QStringList reserved_;
};
