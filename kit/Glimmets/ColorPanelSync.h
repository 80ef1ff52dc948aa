#pragma once

#include "kit/Preview/GlimmetDeclaration.h"

#include <optional>

namespace kit {

// Keeps the colour dialog and the slot it edits from echoing each other. It remembers the one
// colour both sides agree on: the last colour put into the dialog or picked in it.
// - show(c): the dialog now shows c.
// - pick(c): a colour the dialog reports; true (forward it, and the dialog now shows c) unless it
//   is the colour the dialog already shows, which is only the dialog repeating what it was given.
// - needsShowing(c): the slot's colour changed elsewhere; true (put it into the dialog) unless the
//   dialog shows it already, as it does when the change is the slot taking the user's own pick.
//   It records nothing: the caller shows c through show(c) when it answers true.
class ColorPanelSync {
public:
    void show(RGB8 color);
    bool pick(RGB8 color);
    bool needsShowing(RGB8 color);

private:
    std::optional<RGB8> shown_;
};

}  // namespace kit
