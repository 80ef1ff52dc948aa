/*
 * Keeps one row widget per style slider in step with the model. render() reads the sliders, reuses
 * or creates a row by slider id, retires rows whose id is gone, and rebuilds the layout order only
 * when it differs. The constructor calls it once; nothing here subscribes to the model, so a later
 * change shows after another render() call. The layout holds the display order, since the row map
 * is sorted by id.
 */
#include "Glimmet/Customise/StyleSliderList.h"

#include "Glimmet/Customise/StyleSliderRow.h"
#include "Glimmet/GlimmetStyle.h"
#include "L10n.h"
#include "Style.h"
#include "Tasks.h"
#include "kit/Glimmets/GlimmetPickerModel.h"
#include "ui/Tone.h"

#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace {

const auto& metrics = style::glimmet::customise;

}  // namespace

StyleSliderList::StyleSliderList(kit::GlimmetPickerModel& model, kit::PickerGlimmet glimmet, QWidget* parent)
    : QWidget(parent), model_(model), glimmet_(std::move(glimmet))
{
    setObjectName(QStringLiteral("styleSliderList"));
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(metrics.styleSpacing);
    none_ = new QLabel(L10n::text(u"glimmet.style.none"), this);
    none_->setObjectName(QStringLiteral("styleNone"));
    none_->setWordWrap(true);
    ui::setTone(none_, ui::Tone::secondary);
    reset_ = new QPushButton(L10n::text(u"glimmet.style.reset"), this);
    reset_->setObjectName(QStringLiteral("styleReset"));
    reset_->setAutoDefault(false);
    layout_->addWidget(none_);
    layout_->addWidget(reset_, 0, Qt::AlignLeft);
    layout_->addStretch(1);
    connect(reset_, &QPushButton::clicked, this, [this] { runTask(this, model_.resetStyle(glimmet_.id)); });
    render();
}

bool StyleSliderList::isCustomised(const kit::GlimmetSettings& settings,
                                   const QList<kit::PickerSlider>& sliders)
{
    // A saved value counts even where it equals the default, so Reset stays enabled until the
    // overrides themselves are gone.
    if (!settings.styleValues.isEmpty())
        return true;
    // `!=` is true when either side is not a number.
    return std::any_of(sliders.begin(), sliders.end(),
                       [](const kit::PickerSlider& s) { return s.value != s.defaultValue; });
}

// Reads the order from the layout, not from rows_, whose keys are sorted. The two fixed widgets
// and the stretch fail the cast and drop out.
QList<StyleSliderRow*> StyleSliderList::rows() const
{
    QList<StyleSliderRow*> ordered;
    for (int i = 0; i < layout_->count(); ++i)
        if (auto* row = qobject_cast<StyleSliderRow*>(layout_->itemAt(i)->widget()))
            ordered.append(row);
    return ordered;
}

void StyleSliderList::render()
{
    const QList<kit::PickerSlider> sliders = model_.style(glimmet_);
    none_->setVisible(sliders.isEmpty());
    QList<StyleSliderRow*> order;
    QSet<QString> shown;
    for (const kit::PickerSlider& slider : sliders) {
        // The first slider with an id wins. A repeat would put the same row into the order twice,
        // which the layout could not match.
        if (shown.contains(slider.id))
            continue;
        shown.insert(slider.id);
        StyleSliderRow* row = rows_.value(slider.id);
        if (row)
            row->setSlider(slider);
        else
            rows_.insert(slider.id, row = new StyleSliderRow(model_, glimmet_.id, slider, this));
        order.append(row);
    }
    for (auto it = rows_.begin(); it != rows_.end();) {
        if (shown.contains(it.key())) {
            ++it;
            continue;
        }
        // Later, not now: a slider's own signal may have led here.
        it.value()->hide();
        // Taken out at once, so rows() below no longer counts it although the widget lives on
        // until the event loop deletes it.
        layout_->removeWidget(it.value());
        it.value()->deleteLater();
        it = rows_.erase(it);
    }
    if (rows() != order) {
        for (StyleSliderRow* row : order)
            layout_->removeWidget(row);
        // After the none text, before Reset.
        for (qsizetype i = 0; i < order.size(); ++i) {
            // Index 0 is the none text: for the order b, a, row b goes in at 1 and row a at 2,
            // pushing Reset and the stretch down.
            layout_->insertWidget(int(i) + 1, order[i]);
            order[i]->show();
        }
    }
    reset_->setEnabled(isCustomised(model_.picker().settings(glimmet_.id), sliders));
}
