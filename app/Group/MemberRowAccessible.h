#pragma once

// A member row in the accessibility tree: the row named by the member's name, with one child
// per part it shows (the name, subtitle, hint and status as texts; Remove and the lock glyph
// as buttons with their press actions).
void installMemberRowAccessibility();
