#pragma once

#include "kit/OnboardingSystem.h"

#include <QObject>
#include <QProperty>
#include <chrono>
#include <memory>

namespace kit {

class NodeStore;

// Decides when the onboarding flow shows and whether the unreachable banner is up. Main thread only.
class OnboardingModel : public QObject {
    Q_OBJECT

public:
    OnboardingModel(NodeStore& store, OnboardingSystem system, std::chrono::milliseconds startupGrace,
                    QObject* parent = nullptr);
    ~OnboardingModel() override;

    const OnboardingSystem& system() const;

    bool presented() const { return presented_.value(); }
    QBindable<bool> bindablePresented() { return &presented_; }
    // Only after the start-up grace, while the node cannot be reached.
    bool showsUnreachableBanner() const { return showsUnreachableBanner_.value(); }
    QBindable<bool> bindableShowsUnreachableBanner() { return &showsUnreachableBanner_; }

    void update();          // re-evaluates the model
    void fixPermissions();  // asks for the missing permissions

Q_SIGNALS:
    void presentedChanged();
    void showsUnreachableBannerChanged();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    friend struct Impl;

    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(OnboardingModel, bool, presented_, false, &OnboardingModel::presentedChanged)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(OnboardingModel, bool, showsUnreachableBanner_, false,
                                         &OnboardingModel::showsUnreachableBannerChanged)
};

}  // namespace kit
