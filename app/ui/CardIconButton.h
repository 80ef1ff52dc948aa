#pragma once

#include <QString>
#include <QToolButton>

namespace ui {

// The small icon button of cards and panels: a faint rounded fill on hover and press,
// secondary foreground unless hovered, half opacity when disabled. 24 x 22.
class CardIconButton : public QToolButton {
    Q_OBJECT

public:
    explicit CardIconButton(QWidget* parent = nullptr);

    void setSymbol(const QString& name);
    QString symbol() const { return symbol_; }
    bool isHovering() const { return hovering_; }
    // Off: the button takes the ordinary tool-button look of its surroundings (the toolbar).
    void setCardLook(bool on);
    bool cardLook() const { return cardLook_; }

    // The fill opacity and foreground the card look paints for a state.
    static qreal backgroundOpacity(bool pressed, bool hovering, bool enabled);
    static bool primaryForeground(bool hovering, bool enabled);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void refreshIcon();

    QString symbol_;
    bool hovering_ = false;
    bool cardLook_ = true;
};

}  // namespace ui
