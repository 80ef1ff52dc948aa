#pragma once

#include <QAbstractButton>
#include <QTimer>

// Copies one of this computer's addresses as plain text. A green checkmark confirms it until
// 1.5 s after the last click.
class CopyAddressButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit CopyAddressButton(QWidget* parent = nullptr);

    static constexpr int confirmationMs = 1500;

    void setAddress(const QString& address);
    QString address() const { return address_; }
    // The checkmark shows.
    bool isConfirming() const { return confirmation_.isActive(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void copy();

    QString address_;
    bool hovering_ = false;
    // Runs from a click until the checkmark goes; a later click starts it again.
    QTimer confirmation_;
};
