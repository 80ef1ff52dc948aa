#include "Glimmet/Customise/CustomiseWindow.h"

#include "Appearance.h"
#include "Style.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

CustomiseWindow::CustomiseWindow(QWidget* anchor, QWidget* content)
    : QWidget(anchor ? anchor->window() : nullptr, Qt::Tool | Qt::FramelessWindowHint),
      anchor_(anchor),
      content_(content)
{
    setObjectName(QStringLiteral("customiseWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    content->setParent(this);
    layout->addWidget(content);
    qApp->installEventFilter(this);
    if (anchor)
        connect(anchor, &QObject::destroyed, this, &QWidget::close);
}

CustomiseWindow::~CustomiseWindow() { qApp->removeEventFilter(this); }

void CustomiseWindow::showBelowAnchor()
{
    adjustSize();
    QPoint at;
    if (anchor_) {
        const QRect a(anchor_->mapToGlobal(QPoint(0, 0)), anchor_->size());
        at = QPoint(a.center().x() - width() / 2, a.bottom() + 6);
    }
    move(onScreen(at));
    show();
    raise();
    activateWindow();
}

QPoint CustomiseWindow::onScreen(QPoint at) const
{
    const QScreen* screen = anchor_ ? anchor_->screen() : this->screen();
    if (!screen)
        return at;
    const QRect area = screen->availableGeometry();
    // Across, it stays over the main window where it fits there, as a popover of the button would;
    // up and down, on the screen.
    QRect across = area;
    if (const QWidget* main = parentWidget() ? parentWidget()->window() : nullptr) {
        const QRect frame = main->frameGeometry().intersected(area);
        if (frame.width() >= width())
            across = frame;
    }
    return {std::clamp(at.x(), across.left(), std::max(across.left(), across.right() + 1 - width())),
            std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - height()))};
}

void CustomiseWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // It grows as editors open; near the screen's bottom it moves up rather than run off it.
    if (isVisible())
        move(onScreen(pos()));
}

bool CustomiseWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        // A press in the main window outside this one closes it; other windows (the colour dialog) do not.
        if (parentWidget() && widget->window() == parentWidget()->window() && !isAncestorOf(widget)
            && widget != this)
            close();
    }
    return false;
}

void CustomiseWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CustomiseWindow::closeEvent(QCloseEvent* event)
{
    Q_EMIT closed();
    QWidget::closeEvent(event);
}

void CustomiseWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    p.setPen(style::withAlpha(Appearance::primary(this), 0.2));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
