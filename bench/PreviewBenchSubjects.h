/*
 * Loads the program of each shipped glimmet, one after another, and returns them as preview
 * subjects with their palettes. The store and the program cache live only for the call.
 */
#pragma once

// The shipped glimmets as preview subjects, for the preview benchmarks.

#include "Glimmet/Preview/PreviewSubject.h"

#include "kit/Link/NodeStore.h"
#include "kit/Preview/PreviewPrograms.h"
#include "kit/Preview/ShippedGlimmets.h"

#include <qcoro/qcorotask.h>

inline QList<PreviewSubject> shippedPreviewSubjects()
{
    kit::NodeStore store(kit::ReconnectPolicy::standard());
    kit::PreviewPrograms programs(store);
    QList<PreviewSubject> subjects;
    for (const kit::ShippedGlimmet& g : kit::shippedGlimmets()) {
        const kit::PreviewProgramID id{g.id, g.declaration};
        auto load = programs.load(id);
        // Runs an event loop until the load finishes, so an application object must exist before
        // this is called.
        QCoro::waitFor(load);
        // A glimmet with no program after loading is left out, so the list can be shorter than the
        // shipped one.
        if (const auto program = programs.program(id)) {
            QList<kit::SlotColors> palettes;
            for (const kit::DeclaredPalette& p : program->palettes)
                palettes << p.colors;
            subjects << PreviewSubject{id, *program, {}, palettes, 0.42};
        }
    }
    return subjects;
}
