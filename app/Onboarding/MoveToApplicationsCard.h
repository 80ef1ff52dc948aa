#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

namespace kit {
class OnboardingModel;
}

// The red card above the checklist while the application must first be moved into
// ~/Applications: where it runs from, and the Move button. The move and what follows it are
// the model's; a failed move shows on the page's failure line.
class MoveToApplicationsCard : public QFrame {
    Q_OBJECT

public:
    explicit MoveToApplicationsCard(kit::OnboardingModel& onboarding, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void render();

    kit::OnboardingModel& onboarding_;
    QLabel* symbol_ = nullptr;
    QLabel* hint_ = nullptr;
    QPushButton* move_ = nullptr;
};
