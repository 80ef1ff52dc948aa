#pragma once

#include "kit/Link/NodeSlices.h"
#include "kit/Link/NodeStore.h"

#include <QObject>
#include <functional>
#include <memory>

namespace kit {

// Calls `onChange` each time one slice of the store's snapshot changes (a push that leaves it
// equal is no change), for as long as `context` and the store live. Pages use it instead of
// keeping and comparing copies of the slices they show.
//
//   kit::watchSlice(store, this, &kit::NodeSlices::members, [this] { renderMembers(); });
template <typename Slice>
void watchSlice(NodeStore& store, QObject* context, Slice NodeSlices::*slice, std::function<void()> onChange)
{
    auto last = std::make_shared<Slice>(store.slices().*slice);
    QObject::connect(&store, &NodeStore::slicesChanged, context,
                     [&store, slice, last, onChange = std::move(onChange)] {
                         Slice now = store.slices().*slice;
                         if (now == *last)
                             return;
                         *last = std::move(now);
                         onChange();
                     });
}

}  // namespace kit
