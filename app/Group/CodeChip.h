#pragma once

#include <QLabel>

// A verification code to compare with the other computer's: large monospaced letters on a
// faint rounded chip, readable as text by screen readers ("Code ABC DEF").
class CodeChip : public QLabel {
    Q_OBJECT

public:
    explicit CodeChip(QWidget* parent = nullptr);

    void setCode(const QString& code);
    QString code() const { return code_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString code_;
};
