#pragma once

#include "StatusCard/StatusColors.h"

#include <QList>
#include <QString>
#include <QWidget>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// The tinted card of a join request or of this computer's own join: an icon, a column of texts
// and a row of controls. The controls stand beside the texts when the texts fit at their whole
// width, else under them at the trailing edge, the texts then wrapping. Decided on every resize.
class GroupCard : public QWidget {
    Q_OBJECT

public:
    GroupCard(QString symbol, AdaptiveColor color, QWidget* parent = nullptr);

    // Adds a text to the column; wrapping labels wrap only while the card is stacked.
    void addText(QLabel* label);
    QHBoxLayout* controls() const { return controls_; }

    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return highlighted_; }
    // The controls stand under the texts.
    bool isStacked() const { return stacked_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Whether the texts at their whole width and the controls fit in one row of `width`.
    bool fitsInOneRow(int width) const;
    int idealTextWidth() const;
    void arrange(bool stacked);

    QString symbol_;
    AdaptiveColor color_;
    bool highlighted_ = false;
    bool stacked_ = false;
    QLabel* icon_ = nullptr;
    QWidget* textBox_ = nullptr;
    QVBoxLayout* texts_ = nullptr;
    QWidget* controlBox_ = nullptr;
    QHBoxLayout* controls_ = nullptr;
    QGridLayout* body_ = nullptr;
    QList<QLabel*> labels_;
    QList<QLabel*> wrapping_;
};
