#pragma once

#include "kit/Link/NodeSlices.h"

#include <QList>
#include <QRect>
#include <QWidget>
#include <optional>
#include <vector>

namespace kit {
class SessionLock;
}

// One other member of the group: its tile, name and subtitle, whether it is online and its
// input can be used, Remove (through the session lock) and the lock glyph beside it.
//
// The row paints its parts itself rather than holding a widget per part: a group of thousands
// of members builds, lays out and updates thousands of rows. Its accessibility interface lists
// the parts with their texts and the two buttons with their press actions; the row is one Tab
// stop, its Remove button (Space or Enter presses it).
class MemberRow : public QWidget {
    Q_OBJECT

public:
    enum class Part { name, subtitle, hint, status, remove, lock };

    MemberRow(kit::SessionLock& lock, QWidget* parent = nullptr);

    void render(const kit::MemberStatus& member, bool canRemove);
    const kit::MemberStatus& member() const { return member_; }
    // A line across the top, between this row and the one above.
    void setDividerAbove(bool shown);
    bool dividerAbove() const { return dividerAbove_; }

    // The parts shown now, in reading order, with their full texts and where they are drawn.
    QList<Part> shownParts() const;
    QString partText(Part part) const;
    QRect partRect(Part part) const;
    bool partEnabled(Part part) const;
    // The help text of a part (the subtitle's detail, the name while it is cut short).
    QString partToolTip(Part part) const;
    // What a click or the press action on a button part does.
    void pressPart(Part part);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

Q_SIGNALS:
    void removeRequested();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Geometry {
        int width = -1;
        int height = 0;
        QRect icon, name, subtitle, hint, dot, status, remove, lock;
    };

    Geometry layoutFor(int width) const;
    const Geometry& geometryFor(int width) const;
    QSize buttonSize() const;
    void relayout();
    void elideTexts();
    std::optional<Part> buttonAt(const QPoint& pos) const;

    kit::SessionLock& lock_;
    kit::MemberStatus member_;
    bool canRemove_ = false;
    bool rendered_ = false;
    bool dividerAbove_ = false;
    // What is drawn, worked out once per change of the member.
    QString name_;
    int nameWidth_ = 0;
    QString subtitle_;
    QString detail_;
    QString status_;
    bool offline_ = false;
    bool hinted_ = false;
    Geometry geometry_;
    // The name and subtitle as drawn, cut short to the geometry's width.
    int elidedFor_ = -1;
    QString elidedName_;
    QString elidedSubtitle_;
    mutable std::vector<Geometry> geometries_;  // the last few widths asked for
    mutable QSize buttonSize_;
    std::optional<Part> pressed_;
};
