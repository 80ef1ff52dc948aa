#pragma once

#include <QHash>
#include <QString>

namespace kit {

// Identifiers wrap text and compare by it.
struct NodeID {
    QString text;
    bool operator==(const NodeID&) const = default;
};

inline size_t qHash(const NodeID& id, size_t seed = 0) { return ::qHash(id.text, seed); }

}  // namespace kit
