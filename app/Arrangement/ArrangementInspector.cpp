/*
 * Turns the current layout and selection into three strings and puts them into elided labels. The
 * widget keeps no copy of its input: refresh() asks the editor and the canvas state again after a
 * signal from either, and on a locale change, then hands both values to textsFor(). An id that
 * does not resolve in the layout falls back to the hint, so a stale selection leads to no
 * half-filled line.
 */
#include "Arrangement/ArrangementInspector.h"

#include "ui/ElidedLabel.h"
#include "ui/Tone.h"

#include "Arrangement/ArrangementCanvasState.h"
#include "Arrangement/ArrangementTexts.h"
#include "L10n.h"
#include "Style.h"
#include "kit/Arrangement/ArrangementEditor.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLocale>
#include <QVBoxLayout>

using namespace kit;

namespace {

const QString separator = QStringLiteral(" \u00B7 ");

QString sizeSummary(const ArrangedScreen& s)
{
    return s.screen.sizeSummary(ArrangementTexts::resolution(s.screen), QLocale());
}

QString crossingText(const ArrangementLayout& layout, const ArrangedScreen& screen)
{
    // A disconnected, offline or input-less screen shows its reason in place of crossings, and the
    // layout is not asked for targets.
    if (const auto reason = ArrangementTexts::excludedReason(screen))
        return *reason;
    QStringList entries;
    for (const CrossingTarget& target : layout.crossingTargets(screen.screen.id)) {
        // Either lookup can come back null, and the device is looked up only once the screen is
        // found. Such a target is dropped, not printed with a name missing.
        const ArrangedScreen* s = layout.screen(target.screen);
        const ArrangedDevice* d = s ? layout.device(s->screen.deviceID) : nullptr;
        if (!s || !d)
            continue;
        entries << L10n::format(u"arrangement.inspector.crossing",
                                {ArrangementTexts::screenLabel(s->label), ArrangementTexts::deviceName(*d),
                                 ArrangementTexts::edge(target.edge)});
    }
    // Reached also when the layout gave targets but each was dropped above.
    if (entries.isEmpty())
        return L10n::text(u"arrangement.inspector.noCrossings");
    // Each entry holds a comma of its own: a stronger separator keeps them apart.
    return L10n::format(u"arrangement.inspector.crossesTo",
                        {entries.join(L10n::text(u"arrangement.inspector.crossingSeparator"))});
}

ArrangementInspector::Texts hint()
{
    return {QString(), L10n::text(u"arrangement.inspector.hint"), QString()};
}

}  // namespace

ArrangementInspector::Texts
ArrangementInspector::textsFor(const std::optional<ArrangementLayout>& layout,
                               const std::optional<ArrangementSelection>& selection)
{
    if (!layout || !selection)
        return hint();
    if (const auto id = selection->deviceID()) {
        const ArrangedDevice* d = layout->device(*id);
        if (!d)
            return hint();
        QStringList displays;
        // Ids the layout does not know are skipped, so the list of displays can be shorter than
        // screenIDs.
        for (const ScreenID& sid : d->screenIDs)
            if (const ArrangedScreen* s = layout->screen(sid))
                displays << ArrangementTexts::screenLabel(s->label) + QStringLiteral(" (") + sizeSummary(*s)
                                + QLatin1Char(')');
        return {ArrangementTexts::deviceName(*d),
                ArrangementTexts::badge(d->availability).value_or(QString()),
                L10n::format(u"arrangement.inspector.displays", {displays.join(separator)})};
    }
    // A selection without a device id is taken to hold a screen id, hence the dereference without
    // a check.
    const ArrangedScreen* s = layout->screen(*selection->screenID());
    const ArrangedDevice* d = s ? layout->device(s->screen.deviceID) : nullptr;
    if (!s || !d)
        return hint();
    // The badge goes first when there is one. Otherwise the line starts with the computer's name,
    // with no stray separator.
    QStringList parts;
    if (const auto badge = ArrangementTexts::badge(*s))
        parts << *badge;
    parts << ArrangementTexts::deviceName(*d) << sizeSummary(*s);
    QString detail = crossingText(*layout, *s);
    // This looks at the computer's availability, while the reason above puts the screen's own
    // disconnection first. A disconnected screen of an offline computer therefore gets the
    // disconnected text followed by this sentence.
    if (d->availability == DeviceAvailability::offline)
        detail += separator + L10n::text(u"arrangement.inspector.offlineScreensMoveTogether");
    return {ArrangementTexts::screenLabel(s->label), parts.join(separator), detail};
}

ArrangementInspector::ArrangementInspector(ArrangementEditor& editor, ArrangementCanvasState& state,
                                           QWidget* parent)
    : QWidget(parent), editor_(editor), state_(state)
{
    setObjectName(QStringLiteral("arrangementInspector"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    auto* first = new QHBoxLayout;
    first->setSpacing(6);
    title_ = new ui::ElidedLabel(this);
    title_->setObjectName(QStringLiteral("inspectorTitle"));
    // Set before the fixed height below is computed, as that height is taken from this font.
    title_->setFont(style::font(13, QFont::Bold));
    titleDetail_ = new ui::ElidedLabel(this);
    titleDetail_->setObjectName(QStringLiteral("inspectorTitleDetail"));
    detail_ = new ui::ElidedLabel(this);
    detail_->setObjectName(QStringLiteral("inspectorDetail"));
    ui::setTone(titleDetail_, ui::Tone::secondary);
    ui::setTone(detail_, ui::Tone::secondary);
    first->addWidget(title_);
    // The stretch gives the line's spare width to this label and not to the title.
    first->addWidget(titleDetail_, 1);
    column->addLayout(first);
    column->addWidget(detail_);
    // Two lines whatever is selected, so the bar keeps its height.
    setFixedHeight(QFontMetrics(title_->font()).height() + QFontMetrics(detail_->font()).height() + 3);
    connect(&editor_, &ArrangementEditor::layoutChanged, this, &ArrangementInspector::refresh);
    connect(&state_, &ArrangementCanvasState::pickingChanged, this, &ArrangementInspector::refresh);
    // The signals report later changes only, so the first texts are filled in here.
    refresh();
}

ArrangementInspector::Texts ArrangementInspector::texts() const
{
    // Read from the labels, not computed again: the result is what the last refresh() left there.
    return {title_->text(), titleDetail_->text(), detail_->text()};
}

void ArrangementInspector::refresh()
{
    const Texts t = textsFor(editor_.layout(), state_.picking().selection);
    title_->setFullText(t.title);
    // The hint has no title. Hiding the empty label also drops its spacing, so the hint starts at
    // the left edge.
    title_->setVisible(!t.title.isEmpty());
    title_->setAccessibleName(t.title);
    titleDetail_->setFullText(t.titleDetail);
    titleDetail_->setAccessibleName(t.titleDetail);
    detail_->setFullText(t.detail);
    detail_->setAccessibleName(t.detail);
}

void ArrangementInspector::changeEvent(QEvent* event)
{
    // The labels hold finished strings with translated words and locale-formatted sizes, so a new
    // locale needs them built again.
    if (event->type() == QEvent::LocaleChange)
        refresh();
    QWidget::changeEvent(event);
}
