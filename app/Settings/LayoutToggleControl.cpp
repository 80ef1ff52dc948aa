#include "Settings/LayoutToggleControl.h"

#include "L10n.h"
#include "Settings/ChordRecorder.h"
#include "Settings/ControlRow.h"
#include "Style.h"
#include "ui/Tone.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QWheelEvent>

namespace {

// The wheel scrolls the page; over the picker it would otherwise change the chord in passing.
class ChordPicker : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    void wheelEvent(QWheelEvent* event) override { event->ignore(); }
};

}  // namespace

LayoutToggleControl::LayoutToggleControl(QWidget* parent) : QWidget(parent)
{
    auto* stack = controlRow(this, 0);
    const int spacing = 8;

    choosing_ = new QWidget(this);
    auto* choosing = controlRow(choosing_, spacing);
    picker_ = new ChordPicker(choosing_);
    picker_->setObjectName(QStringLiteral("layoutTogglePicker"));
    // Assistive technology names a picker by the item it shows; the description says what it picks.
    picker_->setAccessibleDescription(L10n::text(u"settings.keyboard.layoutToggle"));
    picker_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    picker_->setFocusPolicy(Qt::StrongFocus);
    picker_->addItem(L10n::text(u"settings.keyboard.useDetected"));
    picker_->addItem(QString());
    change_ = new QPushButton(L10n::text(u"settings.keyboard.change"), choosing_);
    change_->setObjectName(QStringLiteral("layoutToggleChange"));
    choosing->addWidget(picker_);
    choosing->addWidget(change_);

    recordingRow_ = new QWidget(this);
    auto* recording = controlRow(recordingRow_, spacing);
    prompt_ = new QLabel(L10n::text(u"settings.keyboard.recording"), recordingRow_);
    prompt_->setObjectName(QStringLiteral("layoutTogglePrompt"));
    ui::setTone(prompt_, ui::Tone::secondary);
    cancel_ = new QPushButton(L10n::text(u"app.cancel"), recordingRow_);
    cancel_->setObjectName(QStringLiteral("layoutToggleCancel"));
    recording->addWidget(prompt_);
    recording->addWidget(cancel_);

    stack->addWidget(choosing_);
    stack->addWidget(recordingRow_);

    connect(picker_, &QComboBox::activated, this, [this](int index) {
        pick(index == 0 ? Mode::detected : Mode::custom);
        // The picker shows what is in force, not what was clicked, until the node reports.
        render();
    });
    connect(change_, &QPushButton::clicked, this, [this] { setRecording(true); });
    connect(cancel_, &QPushButton::clicked, this, [this] { setRecording(false); });
    render();
}

LayoutToggleControl::~LayoutToggleControl() = default;

void LayoutToggleControl::setOverride(std::optional<kit::Chord> chord)
{
    if (override_ == chord)
        return;
    override_ = chord;
    render();
}

void LayoutToggleControl::setUsable(bool usable)
{
    if (usable_ == usable)
        return;
    usable_ = usable;
    render();
}

void LayoutToggleControl::pick(Mode mode)
{
    if (mode == Mode::detected) {
        // Already in use: nothing to ask for.
        if (override_)
            Q_EMIT changeRequested(std::nullopt);
        return;
    }
    if (!override_)
        setRecording(true);
}

void LayoutToggleControl::setRecording(bool recording)
{
    if (recording == isRecording())
        return;
    // Keyboard focus goes back to the picker with the prompt, instead of the next control.
    const bool promptHadFocus = recordingRow_->isAncestorOf(QApplication::focusWidget());
    if (recording) {
        recorder_ = new KeyRecorder([this](std::optional<kit::Chord> chord) { finish(chord); }, this);
    } else {
        // Deleted later: the recorder may be inside its own event filter right now.
        recorder_->deleteLater();
        recorder_ = nullptr;
    }
    render();
    if (!recording && promptHadFocus)
        picker_->setFocus(Qt::OtherFocusReason);
    Q_EMIT recordingChanged(recording);
}

void LayoutToggleControl::finish(std::optional<kit::Chord> chord)
{
    setRecording(false);
    if (chord)
        Q_EMIT changeRequested(chord);
}

void LayoutToggleControl::render()
{
    picker_->setItemText(1, override_ ? override_->displayName() : L10n::text(u"settings.keyboard.custom"));
    picker_->setCurrentIndex(override_ ? 1 : 0);
    change_->setVisible(override_.has_value());
    const bool recording = isRecording();
    choosing_->setVisible(!recording);
    recordingRow_->setVisible(recording);
    choosing_->setEnabled(usable_);
    // Cancel is never disabled while recording: with the node gone it would leave only Escape.
    recordingRow_->setEnabled(true);
    if (recording && !cancel_->hasFocus())
        cancel_->setFocus(Qt::OtherFocusReason);
}
