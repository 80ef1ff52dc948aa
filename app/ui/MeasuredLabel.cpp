/*
 * Answers heightForWidth() from a small cache of width and height pairs that belong to one Look;
 * when the Look differs, setting known_ to 0 drops them together.
 */
#include "ui/MeasuredLabel.h"

#include <algorithm>

namespace ui {

MeasuredLabel::MeasuredLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

MeasuredLabel::Look MeasuredLabel::look() const
{
    return Look{text(), font(), contentsMargins(), indent(), margin(), alignment(), textFormat(), wordWrap()};
}

int MeasuredLabel::heightForWidth(int width) const
{
    Look now = look();
    if (!(now == measured_)) {
        measured_ = std::move(now);
        known_ = 0;
    }
    const auto end = heights_.begin() + known_;
    const auto found =
        std::find_if(heights_.begin(), end, [width](const auto& entry) { return entry.first == width; });
    if (found != end)
        return found->second;
    const int height = QLabel::heightForWidth(width);
    // The last slot, unused or the oldest, comes round to the front and is overwritten: with 400,
    // 300, 200 and 100 stored, asking for 500 drops 100.
    std::rotate(heights_.begin(), heights_.end() - 1, heights_.end());
    heights_.front() = {width, height};
    known_ = std::min<int>(known_ + 1, int(heights_.size()));
    return height;
}

}  // namespace ui
