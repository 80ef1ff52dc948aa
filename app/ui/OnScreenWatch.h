#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace ui {

// Tells an animated widget when it may have come on or gone off screen: shown or hidden, moved
// to another window, or its window shown, hidden, minimised, (un)exposed or made anew natively.
// Animations run only while onScreen(), so nothing ticks for a window nobody sees.
class OnScreenWatch : public QObject {
    Q_OBJECT

public:
    explicit OnScreenWatch(QWidget* widget);

    // Visible, in a window that is shown, exposed and not minimised.
    bool onScreen() const;

Q_SIGNALS:
    // Right after the change and once more from the event loop, since exposure may follow it.
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchWindow();
    void report();

    QWidget* widget_;
    QPointer<QWidget> watchedTop_;
    QPointer<QWindow> watchedHandle_;
};

}  // namespace ui
