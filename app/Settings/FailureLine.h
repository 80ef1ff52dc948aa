#pragma once

#include <QWidget>

class QLabel;

// The page's failure: a warning triangle and the text, verbatim, in the error colour. The text
// wraps and is never cut off.
class FailureLine : public QWidget {
    Q_OBJECT

public:
    explicit FailureLine(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColors();

    QLabel* icon_ = nullptr;
    QLabel* text_ = nullptr;
};
