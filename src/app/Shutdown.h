#pragma once
// The end of the program: closing the main window ends the process at once, whatever worker
// threads still run (they are not waited for); only the profile saves still under way are let
// finish, within a bound.

namespace lunvex {

class MainWindow;

void EndProcessWhenClosed(MainWindow& window);

// Ends the process with exit code 0 without running destructors (workers may still be busy),
// once the profile files' pending saves are written (at most 10 s).
[[noreturn]] void EndProcessNow();

}  // namespace lunvex
