#pragma once

// Whether the user asked the desktop for no animations.
namespace ReduceMotion {

// TREVALO_REDUCE_MOTION=1 or 0 decides when set (read at every call). Otherwise the desktop's
// setting: GNOME's org.gnome.desktop.interface enable-animations, else gtk-enable-animations in
// the GTK settings file; read once and cached. Off when neither can be read.
bool enabled();

// The desktop's answer alone, parsed from what gsettings or the GTK file say; exposed for tests.
// Nothing when the text does not say.
int parseGsettingsAnswer(const char* text);  // 1 animations off, 0 on, -1 unknown
int parseGtkSettings(const char* text);      // same meaning

}  // namespace ReduceMotion
