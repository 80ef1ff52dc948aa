#pragma once

#include "kit/Preview/GlimmetDeclaration.h"

#include <functional>

namespace kit {

// Identity of a glimmet's preview program: the glimmet's id and its declaration, field for
// field. A changed declaration is a new identity. Keys the program and thumbnail caches.
struct PreviewProgramID {
    QString glimmet;
    GlimmetDeclaration declaration;
    bool operator==(const PreviewProgramID&) const = default;
};

inline size_t qHash(const PreviewProgramID& id, size_t seed = 0)
{
    return qHash(id.declaration, ::qHash(id.glimmet, seed));
}

}  // namespace kit

template <>
struct std::hash<kit::PreviewProgramID> {
    size_t operator()(const kit::PreviewProgramID& id) const noexcept { return kit::qHash(id); }
};
