#pragma once

#include <QIcon>

namespace Main {

// The application's icon (also installed as the hicolor theme icon "trevalo").
QIcon applicationIcon();

// Gives the application object its name and this build's version (feedback messages and crash
// reports carry it). The entry calls it first thing in application mode.
void identifyApplication();

}  // namespace Main
