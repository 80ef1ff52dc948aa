#pragma once

#include "kit/Link/StatusOverview.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QWidget>
#include <optional>

class QLabel;

// This computer's identity as the overview gives it; present only with a name.
struct ThisMacIdentity {
    QString name;
    std::optional<kit::DeviceKind> kind;
    bool operator==(const ThisMacIdentity&) const = default;
};

// One line of the card's device section: a symbol and a computer's name.
class DeviceRow : public QWidget {
    Q_OBJECT

public:
    struct Member {
        enum class Kind { thisMac, other };
        Kind kind = Kind::other;
        QString name;
        std::optional<kit::DeviceKind> deviceKind;
        bool operator==(const Member&) const = default;

        static Member thisMac(QString name, std::optional<kit::DeviceKind> kind)
        {
            return {Kind::thisMac, std::move(name), kind};
        }
        static Member other(QString name, std::optional<kit::DeviceKind> kind)
        {
            return {Kind::other, std::move(name), kind};
        }
    };

    struct Content {
        Member member;
        std::optional<QString> symbol;  // replaces the kind's symbol
        std::optional<QString> tooltip;
        std::optional<QString> role;  // what the row stands for
        bool operator==(const Content&) const = default;
    };

    explicit DeviceRow(Content content, QWidget* parent = nullptr);

    const Content& content() const { return content_; }
    // The symbol the icon shows: the row's own, else the one of the member's kind.
    QString iconSymbol() const;
    static QString accessibilityText(const Content& content);

private:
    Content content_;
    QLabel* icon_ = nullptr;
    QLabel* tag_ = nullptr;
    QLabel* name_ = nullptr;
};

namespace StatusDeviceRows {
// Symbol of a device kind; absent and unknown kinds are shown as a laptop.
QString kindSymbol(std::optional<kit::DeviceKind> kind);
// Which rows the card shows for an overview: none, this computer's row, or the two flow rows.
QList<DeviceRow::Content> devices(const kit::StatusOverview& overview);
// The member a flow row shows for a device.
DeviceRow::Member member(const std::optional<kit::StatusDevice>& device,
                         const std::optional<ThisMacIdentity>& thisMac);
// The tooltip shared by both flow rows.
QString flowTooltip(const std::optional<kit::StatusDevice>& source,
                    const std::optional<kit::StatusDevice>& target);
}  // namespace StatusDeviceRows
