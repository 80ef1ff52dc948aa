#pragma once

#include <QWidget>

struct AppEnvironment;

// The Settings page. Built afresh each time its tab is selected.
class SettingsTab : public QWidget {
    Q_OBJECT

public:
    SettingsTab(const AppEnvironment& env, QWidget* parent = nullptr);
};
