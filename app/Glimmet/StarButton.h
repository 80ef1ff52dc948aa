#pragma once

#include <QAbstractButton>

// The favourite star: filled while the glimmet is a favourite. It shows only the flag it is
// given; a click asks for the change and the new flag comes back from the model.
class StarButton : public QAbstractButton {
    Q_OBJECT

public:
    enum class Style { row, card };

    StarButton(Style style, QWidget* parent = nullptr);
    void set(bool favourite, const QString& name);
    bool favourite() const { return favourite_; }
    Style starStyle() const { return style_; }
    QString symbol() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    void apply();
    Style style_;
    bool favourite_ = false;
    QString name_;
};
