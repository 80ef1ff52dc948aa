#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <optional>

class QWidget;

// Which control of the Glimmet page has the keyboard focus: the mode control, the search field
// or the grid. Shared by the mode row and the grid; it follows the window's focus, and set()
// moves the focus.
class PickerFocus : public QObject {
    Q_OBJECT

public:
    enum class Target { modes, search, grid };

    explicit PickerFocus(QObject* parent = nullptr);

    std::optional<Target> value() const { return value_; }
    // Gives the keyboard focus to the control bound to `target`.
    void set(Target target);
    void bind(Target target, QWidget* widget);

Q_SIGNALS:
    void changed();

private:
    void follow(QWidget* now);

    QHash<int, QPointer<QWidget>> widgets_;
    std::optional<Target> value_;
};
