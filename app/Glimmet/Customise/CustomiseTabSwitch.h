#pragma once

#include <QWidget>

class CustomiseTabSegment;

// The popover's two-way switch between its Palettes and Style tabs. A group to assistive
// technology, holding the two segments as checkable buttons named by their texts.
class CustomiseTabSwitch : public QWidget {
    Q_OBJECT

public:
    enum class Tab { palettes, style };

    explicit CustomiseTabSwitch(const QString& accessibleName, QWidget* parent = nullptr);
    Tab tab() const { return tab_; }
    void setTab(Tab tab);
    CustomiseTabSegment* segment(Tab tab) const;

Q_SIGNALS:
    void tabChanged(CustomiseTabSwitch::Tab tab);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CustomiseTabSegment* palettes_ = nullptr;
    CustomiseTabSegment* style_ = nullptr;
    Tab tab_ = Tab::palettes;
};
