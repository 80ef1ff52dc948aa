#include "Glimmet/GlimmetTab.h"

#include "AppEnvironment.h"
#include "Glimmet/GlimmetPickerView.h"
#include "Glimmet/Preview/PreviewThumbnails.h"
#include "kit/Glimmets/GlimmetPickerModel.h"
#include "kit/Preview/PreviewPrograms.h"

#include <QVBoxLayout>

GlimmetTab::GlimmetTab(const AppEnvironment& env, QWidget* parent)
    : QWidget(parent), env_(env), thumbnails_(std::make_unique<PreviewThumbnails>())
{
    Q_ASSERT(env.store && env.lock);
    setObjectName(QStringLiteral("glimmetTab"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

GlimmetTab::~GlimmetTab()
{
    // The views go before the models they show.
    delete view_;
}

void GlimmetTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!model_)
        model_ = std::make_unique<kit::GlimmetPickerModel>(*env_.store, colorSendDelay);
    if (!programs_)
        programs_ = std::make_unique<kit::PreviewPrograms>(*env_.store);
    if (!view_) {
        view_ = new GlimmetPickerView(env_, *model_, *programs_, *thumbnails_, this);
        layout()->addWidget(view_);
        // At its size before it shows (a layout passes over a hidden widget), so the grid builds
        // its cards once, at their size and before they are on screen, instead of again on the
        // layout's next turn.
        view_->setGeometry(rect());
        view_->show();  // at once, not on the layout's next turn
    }
}
