/*
 * Gathers members and screens in one ArrangementState through chained calls and makes an
 * ArrangementLayout from it on request. Nothing is checked on the way: a screen may name a device
 * that no member() call added, and a repeated id is appended again.
 */
#pragma once

#include "kit/Arrangement/ArrangementLayout.h"

namespace kit::testing {

// Small arrangements built in code: members, then screens with frames in millimetres.
struct ArrangementBuilder {
    ArrangementState state;

    ArrangementBuilder& member(const QString& id, const QString& name,
                               DeviceAvailability availability = DeviceAvailability::available)
    {
        state.members.append(ArrangementMember{NodeID{id}, name, availability});
        return *this;
    }
    ArrangementBuilder& screen(const QString& id, const QString& device, QRectF frame,
                               bool disconnected = false,
                               ScreenSizeSource source = ScreenSizeSource::reported)
    {
        ArrangedScreen a;
        a.screen.id = ScreenID{id};
        a.screen.deviceID = NodeID{device};
        a.screen.frame = frame;
        a.screen.sizeSource = source;
        // Four geometry units per millimetre: a frame of 600 by 340 gives 2400 by 1360.
        a.screen.geometry = ScreenGeometry{frame.width() * 4, frame.height() * 4, true};
        a.label = ScreenLabel::named(id);
        a.disconnected = disconnected;
        state.screens.append(a);
        return *this;
    }
    ArrangementLayout layout() const { return ArrangementLayout(state); }
};

}  // namespace kit::testing

using kit::testing::ArrangementBuilder;
