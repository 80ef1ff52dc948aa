#pragma once

#include "PlaceholderPage.h"

struct AppEnvironment;

// The Group page. Built afresh each time its tab is selected.
class GroupTab : public PlaceholderPage {
    Q_OBJECT

public:
    GroupTab(const AppEnvironment& env, QWidget* parent = nullptr);
};
