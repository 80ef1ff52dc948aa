#pragma once

#include "kit/Link/StatusOverview.h"

#include <QToolButton>
#include <functional>

namespace kit {
class NodeStore;
}

// The compact status in the toolbar while the sidebar is hidden: the dot and the chip's text.
// Its tooltip sums up what the card would show; pressing it brings the sidebar back.
class TitlebarStatus : public QToolButton {
    Q_OBJECT

public:
    TitlebarStatus(kit::NodeStore& store, std::function<void()> showSidebar, QWidget* parent = nullptr);

    static QString tooltip(const kit::StatusOverview& overview);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void render();

    kit::NodeStore& store_;
    std::function<void()> showSidebar_;
    QString label_;
    QColor dotColor_;
    bool chipHidden_ = false;
};
