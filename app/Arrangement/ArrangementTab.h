#pragma once

#include <QWidget>

struct AppEnvironment;

// The Arrangement page. Built afresh each time its tab is selected.
class ArrangementTab : public QWidget {
    Q_OBJECT

public:
    ArrangementTab(const AppEnvironment& env, QWidget* parent = nullptr);
};
