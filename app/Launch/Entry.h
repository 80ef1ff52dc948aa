#pragma once

namespace Main {

// The whole entry: command mode or the application. Returns the process status.
int run(int argc, char** argv);

}  // namespace Main
