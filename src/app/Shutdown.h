#pragma once
// The end of the program: closing the main window ends the process at once, whatever worker
// threads still run (they are not waited for; nothing is saved).

namespace lunvex {

class MainWindow;

void EndProcessWhenClosed(MainWindow& window);

// Ends the process with exit code 0 without running destructors (workers may still be busy).
[[noreturn]] void EndProcessNow();

}  // namespace lunvex
