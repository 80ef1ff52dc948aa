#pragma once

#include "PlaceholderPage.h"

namespace kit {
class FeedbackForm;
}

// The Feedback page, working only on the form it is given. Built afresh each time its tab
// is selected, and inside the onboarding feedback sheet, always with the same form.
class FeedbackTab : public PlaceholderPage {
    Q_OBJECT

public:
    FeedbackTab(kit::FeedbackForm& form, QWidget* parent = nullptr);

    kit::FeedbackForm& form() const { return form_; }

private:
    kit::FeedbackForm& form_;
};
