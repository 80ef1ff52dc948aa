#pragma once

#include "kit/Onboarding/OnboardingChecklist.h"

#include <QWidget>

class OnboardingRow;

namespace kit {
class OnboardingModel;
}

namespace ui {
class Switch;
}

// The checklist of the onboarding flow: the service, input access and crash data, each a row
// whose trailing control follows its step's case, in a faint rounded card. Actions go to the
// model; Resume, which goes to the store, is asked for by a signal.
class ChecklistCard : public QWidget {
    Q_OBJECT

public:
    ChecklistCard(kit::OnboardingModel& onboarding, QWidget* parent = nullptr);
    void render(const kit::OnboardingChecklist& checklist);

Q_SIGNALS:
    void resumeRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Each sets its row's trailing control for the step's case; a case that did not change
    // keeps its control (and its keyboard focus).
    void showService(kit::ServiceRow service);
    void showAccessibility(kit::AccessibilityRow accessibility, bool serviceDone);
    void showCrashData(const kit::OnboardingChecklist& checklist);

    kit::OnboardingModel& onboarding_;
    OnboardingRow* serviceRow_ = nullptr;
    OnboardingRow* accessibilityRow_ = nullptr;
    OnboardingRow* crashDataRow_ = nullptr;
    int serviceCase_ = -1;
    int accessibilityCase_ = -1;
    int crashDataCase_ = -1;
    ui::Switch* crashDataSwitch_ = nullptr;
};
