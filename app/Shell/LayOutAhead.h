#pragma once

class QWidget;

// Lays out a hidden page at its size now, down to the widgets inside its scroll areas: a
// hidden widget keeps its resize events until it is shown, and the layouts below them wait
// with them. Showing the page later then only has to paint it.
void layOutAhead(QWidget* page);
