/*
 * Shows the tabs as a list with a status card below and reports the user's choice through
 * tabChosen. The badge count flows one way: refreshGroupBadge() computes it from the store's
 * deadlines and requests, writes it to the Group item under BadgeRole, and the delegate reads it
 * from there when painting. It is refreshed when either source changes and once a second while
 * setBadgeTicking() has the timer running. select() sets the row from outside without reporting it
 * back.
 */
#include "Shell/Sidebar.h"

#include "Appearance.h"
#include "StatusCard/StatusCard.h"
#include "Style.h"
#include "Symbol.h"
#include "kit/Link/NodeStore.h"
#include "kit/Link/SliceWatch.h"

#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Paints the rows in the sidebar look (a rounded selection inset from the edges) and the
// pending-request count at the trailing end of the Group row.
class SidebarDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Works on a copy of the option with the selected, focus and hover flags cleared, so that the
    // style draws none of its own marks over the rounded selection painted here.
    void paint(QPainter* painter, const QStyleOptionViewItem& given, const QModelIndex& index) const override
    {
        QStyleOptionViewItem option(given);
        const bool selected = option.state & QStyle::State_Selected;
        option.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver);
        if (selected) {
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(Qt::NoPen);
            painter->setBrush(option.palette.color(QPalette::Highlight));
            // A row of 200 by 28 gets a shape of 199 by 25, which leaves a gap of 3 between
            // neighbouring selections.
            painter->drawRoundedRect(QRectF(option.rect).adjusted(0.5, 1.5, -0.5, -1.5), 6, 6);
            painter->restore();
            // With the selected flag cleared, the base class draws in the normal text colour, so
            // the selected text's colour is put in its place.
            option.palette.setColor(QPalette::Text, option.palette.color(QPalette::HighlightedText));
            option.palette.setColor(QPalette::WindowText, option.palette.color(QPalette::HighlightedText));
        }
        // Moves only the content in by 6; the selection above is already painted at the row's full
        // width.
        option.rect.adjust(6, 0, 0, 0);
        QStyledItemDelegate::paint(painter, option, index);
        const int count = index.data(Sidebar::BadgeRole).toInt();
        if (count < 1)
            return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        QFont f = option.font;
        f.setPixelSize(11);
        f.setWeight(QFont::DemiBold);
        painter->setFont(f);
        const QFontMetrics fm(f);
        const QString text = QLocale().toString(count);
        const int h = fm.height() + 2;
        // The width is never below the height, so a short number gives a circle at least. With a
        // font height of 13, h is 15: a digit 4 wide would give 14 and is raised to 15, while text
        // 20 wide gives 30.
        const int w = std::max(h, fm.horizontalAdvance(text) + 10);
        // Where right() is 199, a capsule 17 wide starts at 174.
        const QRect capsule(option.rect.right() - 8 - w, option.rect.center().y() - h / 2, w, h);
        const QColor ink =
            selected ? option.palette.color(QPalette::HighlightedText) : option.palette.color(QPalette::Text);
        painter->setPen(Qt::NoPen);
        painter->setBrush(style::withAlpha(ink, selected ? 0.25 : 0.12));
        painter->drawRoundedRect(capsule, h / 2.0, h / 2.0);
        painter->setPen(style::withAlpha(ink, selected ? 1.0 : 0.7));
        painter->drawText(capsule, Qt::AlignCenter, text);
        painter->restore();
    }

    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // On the selection the symbol takes the selected text's colour.
        const auto* view = qobject_cast<const QAbstractItemView*>(option->widget);
        // paint() has already cleared the selected flag when the base class calls this, so the
        // selection is read from the view's selection model instead.
        if (view && view->selectionModel() && view->selectionModel()->isSelected(index))
            option->icon =
                Symbol::icon(MainTabs::symbol(static_cast<MainTab>(index.data(Sidebar::TabRole).toInt())),
                             option->palette.color(QPalette::HighlightedText));
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setHeight(std::max(s.height(), 28));
        return s;
    }
};

}  // namespace

Sidebar::Sidebar(const AppEnvironment& env, QWidget* parent) : QWidget(parent), env_(env)
{
    setObjectName(QStringLiteral("sidebar"));
    setFixedWidth(columnWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("sidebarList"));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setIconSize(QSize(16, 16));
    list_->setItemDelegate(new SidebarDelegate(list_));
    // The list and its viewport leave their background unpainted, so that the tint from
    // paintEvent() shows through behind the rows.
    list_->viewport()->setAutoFillBackground(false);
    list_->setAutoFillBackground(false);
    list_->setSpacing(0);
    list_->setMouseTracking(false);
    for (MainTab tab : MainTabs::all()) {
        auto* item = new QListWidgetItem(Symbol::icon(MainTabs::symbol(tab), Appearance::primary(this)),
                                         MainTabs::title(tab), list_);
        item->setData(TabRole, static_cast<int>(tab));
        item->setData(Qt::AccessibleTextRole, MainTabs::title(tab));
        item->setData(BadgeRole, 0);
    }
    // Reports changes made in the list itself; select() blocks this signal. With nothing selected
    // the tab sent is empty.
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> selected = list_->selectedItems();
        std::optional<MainTab> tab;
        if (!selected.isEmpty())
            tab = static_cast<MainTab>(selected.first()->data(TabRole).toInt());
        Q_EMIT tabChosen(tab);
    });
    auto* listInset = new QVBoxLayout;
    // The right margin is one pixel wider than the left, which makes up for the divider painted in
    // the last column.
    listInset->setContentsMargins(8, 8, 9, 0);
    listInset->addWidget(list_);
    column->addLayout(listInset, 1);

    statusCard_ = new StatusCard(env_, this);
    column->addWidget(statusCard_, 0);

    // Only set up here; setBadgeTicking() starts and stops it.
    badgeTimer_ = new QTimer(this);
    badgeTimer_->setObjectName(QStringLiteral("groupBadgeTimer"));
    badgeTimer_->setInterval(1000);
    connect(badgeTimer_, &QTimer::timeout, this, [this] { refreshGroupBadge(kit::MonotonicClock::now()); });

    kit::NodeStore& store = *env_.store;
    connect(&store, &kit::NodeStore::joinDeadlinesChanged, this,
            [this] { refreshGroupBadge(kit::MonotonicClock::now()); });
    kit::watchSlice(store, this, &kit::NodeSlices::requests,
                    [this] { refreshGroupBadge(kit::MonotonicClock::now()); });
    // Comes after the rows are added, because refreshGroupBadge() uses row 0 without checking that
    // it exists.
    refreshGroupBadge(kit::MonotonicClock::now());
}

void Sidebar::select(std::optional<MainTab> tab)
{
    // Without the blocker, clearing and setting the selection would each emit tabChosen, the first
    // time with an empty tab, and the main view would switch pages in between.
    const QSignalBlocker block(list_);
    list_->clearSelection();
    for (int row = 0; row < list_->count(); ++row) {
        QListWidgetItem* item = list_->item(row);
        if (tab && item->data(TabRole).toInt() == static_cast<int>(*tab)) {
            item->setSelected(true);
            // Moves the current row along, so that the arrow keys go on from the selected tab.
            // NoUpdate leaves the selection just made alone.
            list_->setCurrentItem(item, QItemSelectionModel::NoUpdate);
        }
    }
    list_->viewport()->update();
}

void Sidebar::setBadgeTicking(bool ticking)
{
    if (!ticking) {
        // While stopped, the count still follows changes in the store; only deadlines that merely
        // run out go unnoticed.
        badgeTimer_->stop();
    } else if (!badgeTimer_->isActive()) {
        // Counts at once instead of after the first second, as requests may have expired during
        // the pause. A timer already running is left alone, so repeated calls do not push its next
        // tick back.
        refreshGroupBadge(kit::MonotonicClock::now());
        badgeTimer_->start();
    }
}

void Sidebar::refreshGroupBadge(kit::Instant now)
{
    const kit::NodeStore& store = *env_.store;
    // The caller gives the instant, so the count can be taken for any moment and not just the
    // present.
    badgeCount_ = store.joinDeadlines().pendingCount(store.slices().requests, now);
    QListWidgetItem* item = list_->item(0);
    if (item->data(BadgeRole).toInt() != badgeCount_)
        item->setData(BadgeRole, badgeCount_);
    // The accessible name carries the count as well, since the badge itself is only painted.
    const QString name = MainTabs::groupRowAccessibleName(badgeCount_);
    if (item->data(Qt::AccessibleTextRole).toString() != name)
        item->setData(Qt::AccessibleTextRole, name);
}

void Sidebar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // A faint tint rather than a solid colour: white at 10 of 255, about 4 percent, in the dark
    // look and black at 8, about 3 percent, in the light one.
    p.fillRect(rect(), Appearance::isDark(this) ? QColor(255, 255, 255, 10) : QColor(0, 0, 0, 8));
    p.fillRect(QRect(width() - 1, 0, 1, height()),
               style::withAlpha(Appearance::primary(this), style::divider.alpha));
}
