#pragma once

#include <QWidget>

class QLabel;

// The common body of a page that is not filled in yet: its title, faint, in the centre.
class PlaceholderPage : public QWidget {
    Q_OBJECT

public:
    QLabel* titleLabel() const { return title_; }

protected:
    PlaceholderPage(const QString& objectName, const QString& title, QWidget* parent);

private:
    QLabel* title_ = nullptr;
};
