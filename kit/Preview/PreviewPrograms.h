#pragma once

#include "kit/Preview/GlimmetPreviewProgram.h"
#include "kit/Preview/PreviewProgramID.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <qcoro/qcorotask.h>

#include <optional>

namespace kit {

class NodeStore;

// The preview-program loader of one Glimmet page. Main thread only.
class PreviewPrograms : public QObject {
    Q_OBJECT

public:
    explicit PreviewPrograms(NodeStore& store, QObject* parent = nullptr);
    ~PreviewPrograms() override;

    // The loaded program of that glimmet, or nothing until its load has succeeded.
    std::optional<GlimmetPreviewProgram> program(const PreviewProgramID& id) const;
    // True once a load of that glimmet has failed; it is not tried again.
    bool hasFailed(const PreviewProgramID& id) const { return failed_.contains(id); }

    // Finds the shipped program of a built-in glimmet and checks it against the glimmet's
    // declaration (the same sliders and slots, in the same order). Returns when the program
    // has loaded or the load has failed; never throws. Safe to drop unfinished, and to
    // outlive the loader.
    QCoro::Task<void> load(PreviewProgramID id);

Q_SIGNALS:
    // A load has succeeded: program() gives something new.
    void programsChanged();

private:
    QHash<PreviewProgramID, GlimmetPreviewProgram> programs_;
    QSet<PreviewProgramID> failed_;
};

}  // namespace kit
