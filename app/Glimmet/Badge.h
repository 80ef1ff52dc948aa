#pragma once

#include <QWidget>

// A small capsule with a one-line text, never shortened.
class Badge : public QWidget {
    Q_OBJECT

public:
    enum class Tone { accent, neutral, error };

    explicit Badge(QWidget* parent = nullptr);
    // `key`: the string-table key of the text.
    void set(const QString& key, Tone tone);
    QString key() const { return key_; }
    QString text() const;
    Tone tone() const { return tone_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString key_;
    Tone tone_ = Tone::neutral;
};
