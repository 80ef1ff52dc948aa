#pragma once

#include <QWidget>

class TabSegment;

// The popover's two-way switch between its Palettes and Style tabs. A group to assistive
// technology, holding the two segments as checkable buttons named by their texts.
class TabSwitch : public QWidget {
    Q_OBJECT

public:
    enum class Tab { palettes, style };

    explicit TabSwitch(const QString& accessibleName, QWidget* parent = nullptr);
    Tab tab() const { return tab_; }
    void setTab(Tab tab);
    TabSegment* segment(Tab tab) const;

Q_SIGNALS:
    void tabChanged(TabSwitch::Tab tab);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TabSegment* palettes_ = nullptr;
    TabSegment* style_ = nullptr;
    Tab tab_ = Tab::palettes;
};
