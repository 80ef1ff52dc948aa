#pragma once

#include <QWidget>

class QLabel;

namespace ui {

// One line of state under a control or at the foot of a page: a warning triangle and the text
// in the state's colour (a failure red, a warning orange). The text wraps and is never cut
// off; the triangle stands on its first line's baseline. Follows light and dark.
class StatusLine : public QWidget {
    Q_OBJECT

public:
    enum class Kind { failure, warning };

    explicit StatusLine(Kind kind, QWidget* parent = nullptr);

    // Plain text; node text comes through nodeText().
    void setText(const QString& text);
    QString text() const;
    void setTextFont(const QFont& font);
    // The colour the text is shown in, for the widget's appearance.
    QColor color() const;

private:
    void paintSymbol();

    Kind kind_;
    QLabel* symbol_ = nullptr;
    QLabel* text_ = nullptr;
};

}  // namespace ui
