#pragma once

#include "PlaceholderPage.h"

struct AppEnvironment;

// The Arrangement page. Built afresh each time its tab is selected.
class ArrangementTab : public PlaceholderPage {
    Q_OBJECT

public:
    ArrangementTab(const AppEnvironment& env, QWidget* parent = nullptr);
};
