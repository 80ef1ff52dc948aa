#pragma once

#include <QWidget>

struct AppEnvironment;
class ChecklistCard;
class MoveToApplicationsCard;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpacerItem;
class QShortcut;

namespace kit {
class NodeStore;
class OnboardingModel;
}  // namespace kit

// The first-run flow, shown instead of the tabs while the onboarding model asks for it: the
// application's icon with a welcome, the move card while a move comes first, the checklist of
// the service, input access and crash data, the last failure, and Quit and Continue. It keeps
// no state: everything shown is read from the model, every action goes to it (Resume alone
// goes to the store), and it asks the model to refresh whenever the application becomes active.
class OnboardingView : public QWidget {
    Q_OBJECT

public:
    OnboardingView(const AppEnvironment& env, QWidget* parent = nullptr);

protected:
    bool focusNextPrevChild(bool next) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* header();
    QWidget* checklistCard();
    QWidget* buttons();

    void render();
    void centreColumn();
    void continueToTabs();
    void resumeSharing();

    kit::OnboardingModel& onboarding_;
    kit::NodeStore& store_;

    QScrollArea* scroll_ = nullptr;
    QWidget* column_ = nullptr;
    QSpacerItem* topSpace_ = nullptr;
    MoveToApplicationsCard* moveCard_ = nullptr;
    ChecklistCard* checklistCard_ = nullptr;
    QLabel* subtitle_ = nullptr;
    QLabel* failure_ = nullptr;
    QPushButton* continue_ = nullptr;
    QShortcut* returnKey_ = nullptr;
    QShortcut* enterKey_ = nullptr;
};
