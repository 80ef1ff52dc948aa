#pragma once

#include <QWidget>

struct AppEnvironment;

// The onboarding page. Built afresh each time its tab is selected.
class OnboardingView : public QWidget {
    Q_OBJECT

public:
    OnboardingView(const AppEnvironment& env, QWidget* parent = nullptr);
};
