// Lunvex: start-up, the process-wide state, the message loop, and the end of the process when the
// main window closes.
#include <QApplication>
#include <QLineEdit>
#include <cstdio>
#include <memory>

#include "app/DemoService.h"
#include "app/ProfileStartup.h"
#include "app/Shutdown.h"
#include "away/ClientOrderList.h"
#include "client/PaymentDetails.h"
#include "grab/GrabSettingsFile.h"
#include "net/HttpExchange.h"
#include "net/ServiceSettings.h"
#include "ui/AppState.h"
#include "ui/FormFonts.h"
#include "ui/KeychainSecretStore.h"
#include "ui/MainWindow.h"
#include "ui/UiWait.h"
#include "util/AllocatorArenas.h"

namespace {

// The demo account of the built-in service, ready to sign in; the password stays in the
// password box only.
void FillDemoAccount(lunvex::MainWindow& window, const lunvex::DemoService& demo) {
    window.Controls().accountEdit->setText(QString::fromStdString(demo.DemoUserName()));
    window.Controls().passwordEdit->setText(QString::fromStdString(demo.DemoPassword()));
}

}  // namespace

int main(int argc, char* argv[]) {
    lunvex::UseOneAllocatorArena();
    // Read before the application object, so that a wrong option stops the program before it
    // needs a display.
    const lunvex::CommandLine commandLine = lunvex::ReadCommandLine(argc, argv);
    if (commandLine.help) {
        std::fputs(lunvex::CommandLineUsage().c_str(), stdout);
        return 0;
    }
    if (!commandLine.error.empty()) {
        std::fprintf(stderr, "lunvex: %s\n", commandLine.error.c_str());
        return 2;
    }
    QApplication app(argc, argv);
    lunvex::InstallCjkFallbackFont();
    lunvex::InstallPendingInputPump();

    lunvex::ServiceSettings settings = commandLine.settings;
    const bool demoMode = commandLine.demo;
    std::unique_ptr<lunvex::DemoService> demo;
    if (demoMode) {
        demo = std::make_unique<lunvex::DemoService>();
        if (!demo->Start()) {
            std::fputs("lunvex: the demo service could not be started\n", stderr);
            return 1;
        }
        settings.serviceBaseUrl = demo->BaseUrl();
        settings.caFile = demo->CaFile();
    }
    lunvex::TransportOptions transport = lunvex::GetTransportOptions();
    transport.caFile = settings.caFile;
    lunvex::SetTransportOptions(transport);

    auto* state = new lunvex::AppState(settings.serviceBaseUrl, demoMode);
    // The demo keeps its settings and grab list in a folder of its own, never in the user's.
    state->profileFolder = lunvex::ProfileFolder(demoMode);
    state->secrets = std::make_shared<lunvex::KeychainSecretStore>();
    state->away = std::make_shared<lunvex::AwayNotifier>(
        lunvex::UnfinishedOrderQuery(state->client),
        lunvex::UnfinishedOrderPageUrl(state->client.BaseUrl()));
    auto* window = lunvex::OpenMainWindow(*state);
    if (demo) {
        FillDemoAccount(*window, *demo);
    }
    lunvex::EndProcessWhenClosed(*window);
    window->show();
    app.exec();
    lunvex::EndProcessNow();
}
