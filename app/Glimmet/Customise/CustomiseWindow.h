#pragma once

#include <QPointer>
#include <QWidget>

// The window the Customise button opens below itself: frameless and kept above the main window,
// but not a popup, so that the colour dialog it may open does not close it. It closes on Escape,
// on a press elsewhere in its parent window, and with its anchor.
class CustomiseWindow : public QWidget {
    Q_OBJECT

public:
    CustomiseWindow(QWidget* anchor, QWidget* content);
    ~CustomiseWindow() override;
    QWidget* content() const { return content_; }
    void showBelowAnchor();

Q_SIGNALS:
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPoint onScreen(QPoint at) const;

    QPointer<QWidget> anchor_;
    QWidget* content_ = nullptr;
};
