/*
 * Lets the user pick the mode of choice and type a search, and turns both into signals. A click or
 * an arrow key makes the control emit modeRequested, which the row hands to the model as a task.
 * The checked segment moves only when setPicker brings a picker with the new mode, so what is
 * shown follows the model. Search text takes its own path: changes in the field leave through
 * searchChanged, and the row keeps no copy.
 */
#include "Glimmet/GlimmetModeRow.h"

#include "Appearance.h"
#include "Glimmet/PickerFocus.h"
#include "L10n.h"
#include "Style.h"
#include "Tasks.h"
#include "kit/Glimmets/GlimmetPickerModel.h"
#include "ui/Segmented.h"
#include "ui/Tone.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

// The order of this table is the order of the segments on screen and of the arrow-key steps. It
// holds text keys only; the words are looked up when a segment is built.
const QList<GlimmetModeControl::Entry>& GlimmetModeControl::modes()
{
    static const QList<Entry> table{
        {kit::GlimmetChoiceMode::same, QT_TRID_NOOP("glimmet.mode.same"),
         QT_TRID_NOOP("glimmet.mode.same.help")},
        {kit::GlimmetChoiceMode::randomFavourite, QT_TRID_NOOP("glimmet.mode.randomFavourite"),
         QT_TRID_NOOP("glimmet.mode.randomFavourite.help")},
        {kit::GlimmetChoiceMode::randomAll, QT_TRID_NOOP("glimmet.mode.randomAll"),
         QT_TRID_NOOP("glimmet.mode.randomAll.help")},
    };
    return table;
}

ModeSegment::ModeSegment(kit::GlimmetChoiceMode mode, QWidget* parent) : QAbstractButton(parent), mode_(mode)
{
    setCheckable(true);
    // The segments take no focus themselves, so the control stays one focus stop and gets the
    // arrow keys.
    setFocusPolicy(Qt::NoFocus);
    for (const auto& entry : GlimmetModeControl::modes()) {
        if (entry.mode == mode) {
            setText(L10n::text(QString::fromLatin1(entry.titleKey)));
            setToolTip(L10n::text(QString::fromLatin1(entry.helpKey)));
            setAccessibleDescription(toolTip());
        }
    }
    setObjectName(QStringLiteral("modeSegment_") + kit::rawValue(mode));
}

QSize ModeSegment::sizeHint() const { return ui::segmentSize(text()); }

void ModeSegment::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    ui::paintSegment(p, this, text(), isChecked());
}

GlimmetModeControl::GlimmetModeControl(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("modeControl"));
    setAccessibleName(L10n::text(u"glimmet.mode.label"));
    auto* layout = new QHBoxLayout(this);
    const int padding = style::segmented.trackPadding;
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(0);
    for (const Entry& entry : modes()) {
        auto* segment = new ModeSegment(entry.mode, this);
        // Checked by the published mode only: a click is a request, not a change.
        connect(segment, &QAbstractButton::clicked, this, [this, segment] {
            // A checkable button toggles itself before clicked is emitted, so the check is put
            // back first. With same published, a click on randomAll checks it, this line clears
            // it, and setMode checks it once a picker with that mode arrives. A click on the
            // published segment would otherwise leave it unchecked.
            segment->setChecked(segment->mode() == mode_);
            Q_EMIT modeRequested(segment->mode());
        });
        layout->addWidget(segment);
        segments_.append(segment);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    setMode(mode_);
}

void GlimmetModeControl::setMode(kit::GlimmetChoiceMode mode)
{
    mode_ = mode;
    // The segments are not exclusive among themselves, so each one is set here. setChecked does
    // not emit clicked, so this makes no new request.
    for (ModeSegment* s : segments_)
        s->setChecked(s->mode() == mode);
    update();
}

ModeSegment* GlimmetModeControl::segment(kit::GlimmetChoiceMode mode) const
{
    for (ModeSegment* s : segments_)
        if (s->mode() == mode)
            return s;
    return nullptr;
}

void GlimmetModeControl::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Other keys, and arrows while disabled, go to the base class, which leaves them for a parent
    // to take.
    if (!isEnabled() || (key != Qt::Key_Left && key != Qt::Key_Right)) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Steps from the published mode, so quick repeats step from the same place.
    const auto& table = modes();
    qsizetype current = 0;
    for (qsizetype i = 0; i < table.size(); ++i)
        if (table[i].mode == mode_)
            current = i;
    // Stops at the ends without wrapping: from index 2 of three, right gives min(3, 2) = 2, so the
    // mode already published is requested again.
    const qsizetype next = key == Qt::Key_Left ? std::max<qsizetype>(current - 1, 0)
                                               : std::min<qsizetype>(current + 1, table.size() - 1);
    Q_EMIT modeRequested(table[next].mode);
    event->accept();
}

void GlimmetModeControl::changeEvent(QEvent* event)
{
    // This also arrives when a parent is disabled, since Qt passes that state down to its
    // children.
    if (event->type() == QEvent::EnabledChange)
        setFocusPolicy(isEnabled() ? Qt::StrongFocus : Qt::NoFocus);
    QWidget::changeEvent(event);
}

void GlimmetModeControl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    ui::paintSegmentTrack(p, this, hasFocus());
}

GlimmetSearchField::GlimmetSearchField(QWidget* parent) : QLineEdit(parent)
{
    setObjectName(QStringLiteral("glimmetSearch"));
    setPlaceholderText(L10n::text(u"glimmet.search.prompt"));
    setAccessibleName(L10n::text(u"glimmet.search.label"));
    setMinimumWidth(minimumWidth);
    setMaximumWidth(idealWidth);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize GlimmetSearchField::sizeHint() const { return {idealWidth, QLineEdit::sizeHint().height()}; }

void GlimmetSearchField::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        if (text().isEmpty()) {
            event->ignore();
            return;
        }
        // clear() emits textChanged, so the search filter is emptied along with the field.
        clear();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

GlimmetModeRow::GlimmetModeRow(kit::GlimmetPickerModel& model, PickerFocus& focus, QWidget* parent)
    : QWidget(parent), model_(model)
{
    setObjectName(QStringLiteral("glimmetModeRow"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    label_ = new QLabel(L10n::text(u"glimmet.mode.label"), this);
    label_->setObjectName(QStringLiteral("modeLabel"));
    ui::setTone(label_, ui::Tone::secondary);
    label_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    control_ = new GlimmetModeControl(this);
    search_ = new GlimmetSearchField(this);
    layout->addWidget(label_);
    layout->addWidget(control_);
    layout->addSpacing(8);
    // The stretch takes the spare width, which keeps the search field at the right end.
    layout->addStretch(1);
    layout->addWidget(search_);
    focus.bind(PickerFocus::Target::modes, control_);
    focus.bind(PickerFocus::Target::search, search_);

    connect(control_, &GlimmetModeControl::modeRequested, this,
            [this](kit::GlimmetChoiceMode mode) { runTask(this, model_.setMode(mode)); });
    connect(search_, &QLineEdit::textChanged, this, &GlimmetModeRow::searchChanged);
}

void GlimmetModeRow::setPicker(const kit::GlimmetPicker& picker)
{
    control_->setMode(picker.mode());
    // A mode can be chosen only from a ready catalogue, while the search field stays visible
    // through loading.
    control_->setEnabled(picker.status() == kit::GlimmetCatalogueStatus::ready);
    search_->setVisible(picker.status() != kit::GlimmetCatalogueStatus::unavailable);
}
