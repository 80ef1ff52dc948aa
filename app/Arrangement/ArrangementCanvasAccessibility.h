#pragma once

// The canvas in the accessibility tree: the canvas itself, and one child per screen named by
// its label, described by its computer and physical size, selectable through its press action.
void installArrangementCanvasAccessibility();
