// Lunvex: start-up, the process-wide state, the message loop, and the end of the process when the
// main window closes.
#include <QApplication>
#include <QStandardPaths>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "app/DemoAccount.h"
#include "app/DemoService.h"
#include "app/ProfileOwner.h"
#include "app/ProfileStartup.h"
#include "app/SessionBusProbe.h"
#include "app/Shutdown.h"
#include "away/ClientOrderList.h"
#include "client/PaymentDetails.h"
#include "client/StationListCache.h"
#include "grab/GrabSettingsFile.h"
#include "net/HttpExchange.h"
#include "net/ServiceSettings.h"
#include "ui/AppState.h"
#include "ui/FirstPaint.h"
#include "ui/FormFonts.h"
#include "ui/KeychainSecretStore.h"
#include "ui/MainWindow.h"
#include "ui/MessageBox.h"
#include "ui/QtTranslations.h"
#include "util/AllocatorArenas.h"
#include "util/ProfileStore.h"

namespace {

lunvex::ProfileOwner* profileOwner = nullptr;

// Takes the profile folder for this process; false when another Lunvex owns it (it was asked to
// come to the front, or said why not, on standard error and in a message box) and this one is to
// end with `status`. `withoutLock` is set when the profile is this process's without its lock
// file.
bool TakeProfile(const std::string& folder, int& status, bool& withoutLock) {
    profileOwner = new lunvex::ProfileOwner(folder);
    const lunvex::ProfileOwner::Claim claim = lunvex::TakeProfileAndTell(*profileOwner);
    withoutLock = claim == lunvex::ProfileOwner::Claim::NoLock;
    if (claim == lunvex::ProfileOwner::Claim::Raised ||
        claim == lunvex::ProfileOwner::Claim::HeldByOther) {
        status = claim == lunvex::ProfileOwner::Claim::Raised ? 0 : 1;
        return false;
    }
    // The process ends with quick_exit: the lock goes then.
    std::at_quick_exit([] { profileOwner->Release(); });
    return true;
}

void BringToFront(QWidget& window) {
    window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window.show();
    window.raise();
    window.activateWindow();
    QApplication::alert(&window);
}

}  // namespace

int main(int argc, char* argv[]) {
    lunvex::UseTwoAllocatorArenas();
    // Read before the application object, so that a wrong option stops the program before it
    // needs a display.
    const lunvex::CommandLine commandLine = lunvex::ReadCommandLine(argc, argv);
    // The demo's service is started beside the window; its thread is made before any other.
    std::unique_ptr<lunvex::DemoService> demo;
    if (commandLine.demo && commandLine.error.empty() && !commandLine.help) {
        demo = std::make_unique<lunvex::DemoService>();
        demo->PrepareStart();
    }
    lunvex::HideProxyPasswords(argc, argv);
    if (commandLine.help) {
        std::fputs(lunvex::CommandLineUsage().c_str(), stdout);
        return 0;
    }
    if (!commandLine.error.empty()) {
        std::fprintf(stderr, "lunvex: %s\n", commandLine.error.c_str());
        return 2;
    }
    // Before the toolkit reaches the session bus: one that hangs would hold the window back.
    if (const std::string bus = lunvex::LeaveOutAHangingSessionBus(std::chrono::seconds(3));
        !bus.empty()) {
        std::fprintf(stderr, "lunvex: %s\n", bus.c_str());
    }
    QApplication app(argc, argv);
    lunvex::InstallCjkFallbackFont();
    if (!lunvex::InstallQtChineseTranslations()) {
        std::fputs(
            "lunvex: Qt's Chinese translations are not installed (qt6-translations-l10n); "
            "its standard buttons speak English\n",
            stderr);
    }

    lunvex::ServiceSettings settings = commandLine.settings;
    const bool demoMode = commandLine.demo;
    // The demo keeps its settings and grab list in a folder of its own, never in the user's,
    // and so has its own owner.
    const std::string profileFolder = lunvex::ProfileFolder(demoMode);
    bool withoutLock = false;
    if (int status = 0; !TakeProfile(profileFolder, status, withoutLock)) {
        return status;
    }
    // A save cut short by a kill left its temporary, which may hold names and ID numbers; one
    // younger than a minute may belong to a save of a program that just ended.
    lunvex::ProfileStore(profileFolder).RemoveStaleTemporaries(std::chrono::minutes(1));
    // The demo's address is known at once; its certificate and account once it has started,
    // which it does while the window is built.
    if (demo) {
        if (!demo->StartInBackground()) {
            std::fputs("lunvex: the demo service could not be started\n", stderr);
            return 1;
        }
        settings.serviceBaseUrl = demo->BaseUrl();
    }

    auto* state = new lunvex::AppState(settings.serviceBaseUrl, demoMode);
    state->profileFolder = profileFolder;
    // The station list kept from an earlier run; a newer one is fetched in the background, once
    // the window is on screen, and used as soon as it is kept. Neither waits for the network nor
    // holds up the first query.
    const std::string stationFolder =
        lunvex::KeptStationListFolder(settings.serviceBaseUrl, demoMode);
    state->client.UseKeptStationTable(stationFolder);
    std::jthread stationRefresh;
    state->secrets = std::make_shared<lunvex::KeychainSecretStore>();
    state->away = std::make_shared<lunvex::AwayNotifier>(
        lunvex::UnfinishedOrderQuery(state->client),
        lunvex::UnfinishedOrderPageUrl(state->client.BaseUrl()));
    auto* window = lunvex::OpenMainWindow(*state);
    QObject::connect(profileOwner, &lunvex::ProfileOwner::raiseRequested, window,
                     [window] { BringToFront(*window); });
    if (demo) {
        if (!demo->WaitUntilStarted()) {
            std::fputs("lunvex: the demo service could not be started\n", stderr);
            return 1;
        }
        // The demo's service is trusted, and so is the user's own CA, for the away channels.
        settings.caFile = demo->TrustedCaFile(settings.caFile);
        lunvex::ShowDemoAccount(*window, *demo);
    }
    // Set before the first exchange, which comes from the event loop.
    lunvex::TransportOptions transport = lunvex::GetTransportOptions();
    transport.caFile = settings.caFile;
    transport.proxy = settings.proxy;
    // The in-process demo service is on this machine: only a proxy set for Lunvex is used.
    transport.environmentProxy = !settings.noProxy && !demoMode;
    lunvex::SetTransportOptions(transport);
    lunvex::EndProcessWhenClosed(*window);
    window->show();
    lunvex::RunAfterFirstPaint(*window, [&stationRefresh, &client = state->client, stationFolder] {
        stationRefresh = std::jthread(
            [&client, stationFolder] { lunvex::RefreshStationsInUse(client, stationFolder); });
    });
    if (withoutLock) {
        QTimer::singleShot(0, window, [window, profileFolder] {
            lunvex::ShowMessage(
                window, QStringLiteral("无法在配置文件夹中建立锁文件（磁盘已满或不可写？）：") +
                            QString::fromStdString(profileFolder) +
                            QStringLiteral("。抢票列表和设置可能无法保存；另一个 Lunvex "
                                           "仍不能同时使用此配置。"));
        });
    }
    app.exec();
    lunvex::EndProcessNow();
}
