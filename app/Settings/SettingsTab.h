#pragma once

#include "PlaceholderPage.h"

struct AppEnvironment;

// The Settings page. Built afresh each time its tab is selected.
class SettingsTab : public PlaceholderPage {
    Q_OBJECT

public:
    SettingsTab(const AppEnvironment& env, QWidget* parent = nullptr);
};
