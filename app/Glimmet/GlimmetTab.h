#pragma once

#include <QWidget>

struct AppEnvironment;

// The Glimmet page. Built afresh each time its tab is selected.
class GlimmetTab : public QWidget {
    Q_OBJECT

public:
    GlimmetTab(const AppEnvironment& env, QWidget* parent = nullptr);
};
