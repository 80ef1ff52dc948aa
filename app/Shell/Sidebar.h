#pragma once

#include "AppEnvironment.h"
#include "Shell/MainTabs.h"
#include "kit/Link/JoinDeadlines.h"

#include <QWidget>
#include <optional>

class QListWidget;
class QTimer;
class StatusCard;

// The sidebar column: one row per tab (the Group row with its pending-request badge) above the
// status card, on a faint tint with a hairline along its trailing edge.
class Sidebar : public QWidget {
    Q_OBJECT

public:
    // Item data of the rows: the number of pending join requests (Group row) and the tab.
    static constexpr int BadgeRole = Qt::UserRole + 1;
    static constexpr int TabRole = Qt::UserRole + 2;
    static constexpr int columnWidth = 190;

    explicit Sidebar(const AppEnvironment& env, QWidget* parent = nullptr);

    // Shows the tab as selected without reporting it as chosen.
    void select(std::optional<MainTab> tab);
    // The badge counts down only while its row can be seen; turned on, it catches up at once.
    void setBadgeTicking(bool ticking);
    // Recounts the pending join requests for the Group row's badge at the given instant.
    void refreshGroupBadge(kit::Instant now);
    int groupBadgeCount() const { return badgeCount_; }

Q_SIGNALS:
    // The user selected a row, or cleared the selection.
    void tabChosen(std::optional<MainTab> tab);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppEnvironment env_;
    QListWidget* list_ = nullptr;
    StatusCard* statusCard_ = nullptr;
    QTimer* badgeTimer_ = nullptr;
    int badgeCount_ = 0;
};
