#pragma once

#include <QLabel>
#include <QMargins>

#include <array>

namespace ui {

// A label that remembers its height for the last few widths: while a page's layouts settle
// they ask each wrapped label again and again, and every answer lays its whole text out anew.
class MeasuredLabel : public QLabel {
    Q_OBJECT

public:
    explicit MeasuredLabel(QWidget* parent = nullptr) : MeasuredLabel(QString(), parent) {}
    explicit MeasuredLabel(const QString& text, QWidget* parent = nullptr);

    int heightForWidth(int width) const override;

private:
    // What the height depends on besides the width.
    struct Look {
        QString text;
        QFont font;
        QMargins margins;
        int indent = 0;
        int margin = 0;
        Qt::Alignment alignment;
        Qt::TextFormat format = Qt::AutoText;
        bool wraps = false;
        bool operator==(const Look&) const = default;
    };
    Look look() const;

    mutable Look measured_;
    mutable std::array<std::pair<int, int>, 4> heights_{};  // width, height; the newest first
    mutable int known_ = 0;
};

}  // namespace ui
