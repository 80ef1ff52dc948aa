#pragma once

#include "PlaceholderPage.h"

struct AppEnvironment;

namespace kit {
class FeedbackForm;
}

// The Feedback page, working only on the application's one feedback form. Built afresh each time its tab
// is selected, and inside the onboarding feedback sheet, always with the same form.
class FeedbackTab : public PlaceholderPage {
    Q_OBJECT

public:
    FeedbackTab(const AppEnvironment& env, QWidget* parent = nullptr);

    kit::FeedbackForm& form() const { return form_; }

private:
    kit::FeedbackForm& form_;
};
