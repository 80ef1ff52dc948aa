/*
 * Shows one glimmet large in a live preview, with a capsule over it while the pool is empty and a
 * top layer that rounds the corners. A new picker snapshot, an edit in the model, a change of
 * programs and the widget being shown all lead to render(), which sets the preview's subject,
 * toggles the capsule, starts a program load if one is due and lays out the children. The model
 * and the programs are held by reference and must outlive the stage. Until the program is there
 * the subject is none, and the preview draws no screens.
 */
#include "Glimmet/GlimmetStage.h"

#include "Glimmet/Customise/SlotColorPanel.h"
#include "Glimmet/GlimmetStyle.h"
#include "Glimmet/RoundedCorners.h"
#include "Glimmet/GlimmetSubjects.h"
#include "Glimmet/Preview/LivePreview.h"
#include "L10n.h"
#include "Style.h"
#include "Symbol.h"
#include "Tasks.h"
#include "kit/Glimmets/GlimmetPickerModel.h"
#include "kit/Preview/PreviewPrograms.h"
#include "ui/RegisterAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {

namespace g = style::glimmet;

// Covers the stage: rounds its corners off in the window's colour and anchors the colour dialog.
class StageCorners : public QWidget {
public:
    explicit StageCorners(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("stageAnchor"));
        // This widget lies over the whole stage, so without the attribute it would take the mouse
        // events meant for what is below.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        paintCornersOutside(p, rect(), g::stageRadius, palette().color(QPalette::Window));
    }
};

// The empty-pool capsule in its fixed colours.
class EmptyPoolWarning : public QWidget {
public:
    explicit EmptyPoolWarning(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("emptyPoolWarning"));
        setAccessibleName(L10n::text(u"glimmet.stage.emptyPool"));
        setFont(style::font(style::type.callout, QFont::Medium));
    }
    QSize sizeHint() const override
    {
        const QFontMetrics m(font());
        // Side padding of 10, an icon slot one line high, a gap of 4 and the text. With a 16 px
        // line and 100 px of text that is 140 by 24.
        return {10 + m.height() + 4 + m.horizontalAdvance(accessibleName()) + 10, m.height() + 8};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = rect();
        const qreal radius = r.height() / 2;
        p.setPen(Qt::NoPen);
        p.setBrush(g::emptyPoolFill);
        p.drawRoundedRect(r, radius, radius);
        p.setPen(QPen(g::emptyPoolBorder, 1));
        p.setBrush(Qt::NoBrush);
        // Inset by half the pen width, so the 1 px border falls wholly inside the widget instead
        // of being cut at its edge.
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
        const QFontMetrics m(font());
        const qreal icon = m.height() - 2;
        Symbol::paint(p, QRectF(10, (r.height() - icon) / 2, icon, icon), u"exclamationmark.triangle",
                      g::emptyPoolText);
        p.setPen(g::emptyPoolText);
        // The 24 is both paddings plus the gap. The icon is drawn 2 px smaller than its slot in
        // sizeHint(), so at the hinted width the text has 2 px to spare.
        p.drawText(QRectF(10 + icon + 4, 0, r.width() - icon - 24, r.height()),
                   Qt::AlignVCenter | Qt::AlignLeft, accessibleName());
    }
};

// One image element for assistive technology, its parts hidden.
class StageAccessible : public QAccessibleWidget {
public:
    explicit StageAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Graphic) {}
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? L10n::text(u"glimmet.stage.label") : QAccessibleWidget::text(t);
    }
    // These three overrides must agree: no count, no child and no index, or a screen reader could
    // still reach the parts.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
};

}  // namespace

GlimmetStage::GlimmetStage(kit::GlimmetPickerModel& model, kit::PreviewPrograms& programs, QWidget* parent)
    : QWidget(parent), model_(model), programs_(programs)
{
    ui::registerAccessible<GlimmetStage, StageAccessible>();
    setObjectName(QStringLiteral("glimmetStage"));
    setFixedHeight(g::stageHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    preview_ = new LivePreview(LivePreview::Role::stage, this);
    preview_->setObjectName(QStringLiteral("stagePreview"));
    emptyPool_ = new EmptyPoolWarning(this);
    anchor_ = new StageCorners(this);
    SlotColorPanel::shared().stage = anchor_;
    connect(&programs_, &kit::PreviewPrograms::programsChanged, this, &GlimmetStage::render);
    // The stage plays the style being dragged and the colours being picked as they change.
    connect(&model_, &kit::GlimmetPickerModel::editsChanged, this, &GlimmetStage::render);
    render();
}

QSize GlimmetStage::sizeHint() const { return {600, g::stageHeight}; }

std::optional<kit::PickerGlimmet> GlimmetStage::shownGlimmet(const kit::GlimmetPicker& picker)
{
    // A selection wins before the status is looked at, so it stays on the stage even while the
    // catalogue is not ready. The fallback needs a ready catalogue, and the result is empty if
    // that has no "spiral".
    if (auto selected = picker.selected())
        return selected;
    if (picker.status() != kit::GlimmetCatalogueStatus::ready)
        return std::nullopt;
    for (const kit::PickerGlimmet& glimmet : picker.glimmets())
        if (glimmet.id == QLatin1String("spiral"))
            return glimmet;
    return std::nullopt;
}

void GlimmetStage::setPicker(const kit::GlimmetPicker& picker)
{
    picker_ = picker;
    render();
}

void GlimmetStage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // render() starts loads only while visible, so a picker set before the stage was shown gets
    // its load started here.
    render();
}

void GlimmetStage::render()
{
    const auto shown = shownGlimmet(picker_);
    preview_->setSubject(shown ? GlimmetSubjects::subject(*shown, programs_, model_, kit::PreviewPlace::stage)
                               : std::nullopt);
    emptyPool_->setVisible(picker_.poolIsEmpty());
    // One load per program identity, started while the stage is on screen.
    const std::optional<kit::PreviewProgramID> identity =
        shown ? std::optional(shown->programID()) : std::nullopt;
    // loading_ holds the last identity handled, whether or not it needed a load, so repeated
    // renders of one glimmet start nothing new. It is set before load() is called, so a render
    // arriving meanwhile finds it equal. Showing nothing resets it, and the same program may then
    // be asked for again.
    if (isVisible() && identity != loading_) {
        loading_ = identity;
        if (identity && !programs_.program(*identity)) {
            ++loadsStarted_;
            runTask(this, programs_.load(*identity));
        }
    }
    placeChildren();
}

void GlimmetStage::resizeEvent(QResizeEvent*) { placeChildren(); }

void GlimmetStage::placeChildren()
{
    preview_->setGeometry(rect());
    anchor_->setGeometry(rect());
    const QSize warning = emptyPool_->sizeHint();
    // Pinned 8 px from the top and right edges: on a 600 px stage a 140 px capsule starts at x =
    // 452.
    emptyPool_->setGeometry(width() - 8 - warning.width(), 8, warning.width(), warning.height());
    emptyPool_->raise();
    // Raised last, so the corner mask lies above both the preview and the capsule.
    anchor_->raise();
}
