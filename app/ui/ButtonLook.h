#pragma once

class QPushButton;

// The two marked looks of a push button. Both colour the enabled groups only, follow light,
// dark and a new accent, and leave a disabled button looking like any disabled button.
namespace ui {

// The one main action of a page or card: filled with the accent colour.
void makeProminent(QPushButton* button);
// A step that removes or gives something up (Leave, Remove, Uninstall, Delete): its title in
// the error colour.
void makeDestructive(QPushButton* button);

}  // namespace ui
