#pragma once

#include <QWidget>

struct AppEnvironment;

// The Group page. Built afresh each time its tab is selected.
class GroupTab : public QWidget {
    Q_OBJECT

public:
    GroupTab(const AppEnvironment& env, QWidget* parent = nullptr);
};
