#pragma once
// The demo account in the main window: the account boxes hold it, ready to sign in, and the
// sign-in controls' tool tips show it, so a mistyped password can be typed again.

namespace lunvex {

class DemoService;
class MainWindow;

void ShowDemoAccount(MainWindow& window, const DemoService& demo);

}  // namespace lunvex
