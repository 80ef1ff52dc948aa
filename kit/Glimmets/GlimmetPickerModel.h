#pragma once

#include "kit/Glimmets/GlimmetPicker.h"
#include "kit/Glimmets/PaletteEdit.h"

#include <QMap>
#include <QObject>
#include <QPair>
#include <QProperty>
#include <QTimer>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <exception>
#include <memory>

namespace kit {

class NodeStore;

// The Glimmet page's model: the picker snapshot and the commands that change the user's choices.
// One per page, main thread only.
//
// - picker follows the store's catalogue slice when settle() is called (and once when made).
// - Commands never throw. They are sent one after the other in call order, each once the one
//   before it has been answered or has failed, so a later action always wins. One whose turn
//   comes while the link is being brought back waits for it, until the store's command deadline
//   from the call, then fails. A failure lands in failure(), which the next command that
//   succeeds clears.
// - reload() counts as running (isReloading) until the node has answered and its catalogue is
//   no longer loading, or the link is gone.
// - canEdit: connected and the node reports a catalogue.
// - Customisation: drag() takes a slider's value at once and it wins over the node's pushes until
//   commitStyle() for that slider has been answered; pick() takes a slot's colour at once (the
//   latest per slot wins) and sends the picks of a palette together colorSendDelay after the last
//   one; edit() sends the picks waiting for that glimmet first. Picks still waiting when the model
//   goes are sent, not dropped. pick() for a palette the glimmet does not have does nothing.
//   editsChanged() tells that style(of:) or palettes(of:) changed without the picker changing.
class GlimmetPickerModel : public QObject {
    Q_OBJECT

public:
    using NewerBuiltin = kit::NewerBuiltin;
    using Skipped = kit::SkippedGlimmet;

    GlimmetPickerModel(NodeStore& store, std::chrono::milliseconds colorSendDelay, QObject* parent = nullptr);
    ~GlimmetPickerModel() override;

    GlimmetPicker picker() const { return picker_.value(); }
    QBindable<GlimmetPicker> bindablePicker() { return &picker_; }
    // Null while nothing failed.
    std::exception_ptr failure() const { return failure_.value(); }
    QBindable<std::exception_ptr> bindableFailure() { return &failure_; }
    bool isReloading() const { return isReloading_.value(); }
    QBindable<bool> bindableIsReloading() { return &isReloading_; }
    bool canEdit() const { return canEdit_.value(); }
    QBindable<bool> bindableCanEdit() { return &canEdit_; }
    QList<NewerBuiltin> newerBuiltins() const { return picker_.value().newerBuiltins(); }
    QList<Skipped> skipped() const { return picker_.value().skipped(); }
    std::chrono::milliseconds colorSendDelay() const { return colorSendDelay_; }

    // Takes the store's current catalogue into the picker.
    void settle();
    GlimmetLook look(const PickerGlimmet& glimmet, PreviewPlace place) const;

    // The picker's values with the drags and picks not yet settled by the node laid over them.
    QList<PickerSlider> style(const PickerGlimmet& glimmet) const;
    QList<PickerPalette> palettes(const PickerGlimmet& glimmet) const;

    void drag(const QString& glimmet, const QString& slider, double value);
    QCoro::Task<void> commitStyle(QString glimmet, QString slider);
    QCoro::Task<void> resetStyle(QString glimmet);
    QCoro::Task<void> edit(QString glimmet, PaletteEdit edit);
    void pick(const PickerGlimmet& glimmet, const QString& palette, const QString& slot, RGB8 color);

    QCoro::Task<void> choose(QString id);
    QCoro::Task<void> setFavourite(QString id, bool favourite);
    QCoro::Task<void> setMode(GlimmetChoiceMode mode);
    QCoro::Task<void> reload();

Q_SIGNALS:
    void pickerChanged();
    void failureChanged();
    void isReloadingChanged();
    void canEditChanged();
    // settle() ran (whether or not the picker changed).
    void settled();
    void editsChanged();

private:
    using Key = QPair<QString, QString>;  // (glimmet id, slider id or palette name)
    // `evenWhenGone`: sent also when the model goes before its turn comes.
    QCoro::Task<void> send(QString name, QJsonObject args, bool evenWhenGone = false);
    QCoro::Task<void> sendColors(Key palette, SlotColors colors, bool evenWhenGone);
    // Sends the picks waiting for one glimmet, or for all with an empty id.
    void flushPicks(const QString& glimmet, bool evenWhenGone = false);
    void updateCanEdit();

    struct Line;
    NodeStore& store_;
    std::chrono::milliseconds colorSendDelay_;
    std::shared_ptr<Line> line_;
    QMap<Key, double> drags_;        // values dragged to, until their commit is answered
    QMap<Key, quint64> dragCounts_;  // drags so far, to tell a new drag from the committed one
    QMap<Key, SlotColors> picks_;    // picked colours waiting to be sent
    QMap<Key, SlotColors> sending_;  // sent colours not answered yet
    QTimer pickTimer_;

    Q_OBJECT_BINDABLE_PROPERTY(GlimmetPickerModel, GlimmetPicker, picker_, &GlimmetPickerModel::pickerChanged)
    Q_OBJECT_BINDABLE_PROPERTY(GlimmetPickerModel, std::exception_ptr, failure_,
                               &GlimmetPickerModel::failureChanged)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(GlimmetPickerModel, bool, isReloading_, false,
                                         &GlimmetPickerModel::isReloadingChanged)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(GlimmetPickerModel, bool, canEdit_, false,
                                         &GlimmetPickerModel::canEditChanged)
};

}  // namespace kit
