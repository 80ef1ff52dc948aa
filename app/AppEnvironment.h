#pragma once

namespace kit {
class NodeStore;
class ArrangementEditor;
class CrossingPreviewPublisher;
class FeedbackForm;
class OnboardingModel;
class SessionLock;
}  // namespace kit

// The application-wide models, owned by TrevaloApp and handed to every page at construction.
// Pages never create these models.
struct AppEnvironment {
    kit::NodeStore* store = nullptr;
    kit::ArrangementEditor* editor = nullptr;
    kit::CrossingPreviewPublisher* crossingPreview = nullptr;
    kit::OnboardingModel* onboarding = nullptr;
    kit::SessionLock* lock = nullptr;
    // The one feedback draft, shared by the Feedback page and the onboarding feedback sheet.
    kit::FeedbackForm* feedback = nullptr;
};
