#pragma once
// The process-wide state, created once by main and handed to the screens. Values shared with
// worker threads carry their own locks; the rest belongs to the UI thread.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "away/AwayNotifier.h"
#include "away/SecretStore.h"
#include "client/Records.h"
#include "client/TicketClient.h"
#include "grab/GrabListModel.h"
#include "grab/UserSession.h"
#include "net/CookieJar.h"
#include "ui/grab/JourneyOffer.h"
#include "util/Guarded.h"

namespace lunvex {

struct AppState {
    explicit AppState(std::string serviceBaseUrl, bool demo = false)
        : client(std::move(serviceBaseUrl), cookieJar), isDemo(demo) {}

    CookieJar cookieJar;  // shared by every exchange; guarded by itself
    TicketClient client;  // the one service client
    // The ticked captcha cells: a cell's point while it is ticked, empty otherwise (UI thread
    // only).
    std::array<std::string, 8> captchaPoints;
    // Both set on the UI thread when their loader's result is delivered there, and read there.
    Guarded<std::string> payDeadlineText;                 // order list -> countdown
    Guarded<std::vector<PassengerRecord>> passengerList;  // passenger list -> booking dialog
    GrabListModel grabList;                               // booking dialog -> grab workers
    bool isDemo = false;
    UserSession session;  // the sign-in, set by the sign-in screen, read by grabbing and the pages
    // The service's presale period in days, as set: the booking dialog's last date on sale.
    int presaleDays = kDefaultPresaleDays;
    std::string profileFolder;  // where settings are kept across runs; empty: nowhere
    // Away mode: null when the program runs without it (most tests).
    std::shared_ptr<AwayNotifier> away;
    std::shared_ptr<SecretStore> secrets;  // the desktop's secret store (or a test's double)
};

}  // namespace lunvex
