#pragma once

#include "PlaceholderPage.h"

struct AppEnvironment;

// The Glimmet page. Built afresh each time its tab is selected.
class GlimmetTab : public PlaceholderPage {
    Q_OBJECT

public:
    GlimmetTab(const AppEnvironment& env, QWidget* parent = nullptr);
};
