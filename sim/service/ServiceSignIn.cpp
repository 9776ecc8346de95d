// The sign-in endpoints: the sign-in page, the captcha and its check, login, user login and
// the signed-in check.
#include "sim/service/JsonText.h"
#include "sim/service/Service.h"
#include "sim/service/ServicePages.h"
#include "sim/service/ServiceTexts.h"

namespace lunvex::sim {
namespace {

// The fifth wrong password in a row locks the account; a correct one sets the count back to zero.
constexpr int kPasswordTries = 5;
constexpr std::chrono::minutes kLockTime{20};

std::string CaptchaResult(bool accepted) {
    return JsonObject()
        .Text("result", accepted ? "1" : "0")
        .Text("msg", accepted ? "TRUE" : "FALSE")
        .Done();
}

}  // namespace

void Service::LoginInit(Exchange& exchange) {
    exchange.reply.AddHeader("Set-Cookie", "current_captcha_type=Z; Path=/");
    // An expiry in the past makes the browser delete the cookie. It does so only if the path
    // matches the one the cookie was set with, hence /passport here.
    exchange.reply.AddHeader("Set-Cookie",
                             "_passport_ct=deleted; Expires=Thu, 01-Jan-1970 00:00:10 GMT; "
                             "Path=/passport");
    Html(exchange, LoginPage());
}

void Service::CaptchaImage(Exchange& exchange) {
    if (exchange.form.Get("module") != "login" || exchange.form.Get("rand") != "sjrand" ||
        !exchange.picture) {
        exchange.reply.status = 400;
        Html(exchange, ErrorPage(400));
        return;
    }
    // The new picture's answer replaces the old one and any earlier pass is cleared, so a captcha
    // solved before cannot be used for login after another picture was fetched.
    exchange.session.captchaCells = exchange.picture->answerCells;
    exchange.session.passedCaptcha.clear();
    exchange.reply.AddHeader("Content-Type", "image/png");
    exchange.reply.AddHeader("Cache-Control", "no-cache");
    // The image is moved out, so the exchange's picture must not be read for its bytes after this.
    exchange.reply.body = std::move(exchange.picture->png);
}

void Service::CheckCaptcha(Exchange& exchange) {
    Session& session = exchange.session;
    const std::string answer = exchange.form.Get("randCode");
    const bool accepted =
        exchange.form.Get("rand") == "sjrand" && CaptchaAnswerMatches(answer, session.captchaCells);
    if (accepted) {
        // The answer text itself is kept, not just a flag, because Login compares its own randCode
        // with it.
        session.passedCaptcha = answer;
    } else {
        session.captchaCells.clear();  // a wrong answer spends the picture
        session.passedCaptcha.clear();
    }
    Json(exchange, Envelope(true, CaptchaResult(accepted), {}));
}

void Service::Login(Exchange& exchange) {
    Session& session = exchange.session;
    const auto refuse = [&](const std::string& message) {
        Json(exchange, Envelope(true, "{}", {message}));
    };
    const std::string randCode = exchange.form.Get("randCode");
    if (session.passedCaptcha.empty() || randCode != session.passedCaptcha) {
        refuse(texts::CaptchaNotChecked);
        return;
    }
    const auto account = accounts_.find(exchange.form.Get("loginUserDTO.user_name"));
    if (account == accounts_.end()) {
        refuse(texts::UnknownUser);
        return;
    }
    const std::string refusal =
        RefusedLogin(account->second, exchange.form.Get("userDTO.password"));
    if (!refusal.empty()) {
        refuse(refusal);
        return;
    }
    session.SignIn(account->first);
    Json(exchange,
         Envelope(true, JsonObject().Text("otherMsg", "").Text("loginCheck", "Y").Done(), {}));
}

// Empty when the password opens the account; otherwise why not.
std::string Service::RefusedLogin(Account& account, const std::string& password) {
    const SysSeconds now = clock_.Now();
    // While the lock lasts even the right password is refused and no try is counted. It ends at
    // the exact second stored in lockedUntil.
    if (account.lockedUntil && *account.lockedUntil > now) {
        return texts::AccountLocked;
    }
    if (account.password.Matches(password)) {
        account.wrongPasswords = 0;
        account.lockedUntil.reset();
        return {};
    }
    // Tries one to four report 4, 3, 2 and 1 left. The fifth locks for kLockTime and clears the
    // count, so five fresh tries follow once the lock ends.
    if (++account.wrongPasswords >= kPasswordTries) {
        account.wrongPasswords = 0;
        account.lockedUntil = now + kLockTime;
        return texts::AccountLocked;
    }
    return texts::WrongPassword(kPasswordTries - account.wrongPasswords);
}

void Service::UserLogin(Exchange& exchange) {
    if (SignedIn(exchange.session) == nullptr) {
        Redirect(exchange, "/otn/login/init");
        return;
    }
    exchange.reply.AddHeader("Set-Cookie",
                             "uamtk=deleted; Expires=Thu, 01-Jan-1970 00:00:10 GMT; "
                             "Path=/passport");
    Redirect(exchange, "/otn/index/initMy12306");
}

void Service::MyAccountPage(Exchange& exchange) {
    const Account* account = SignedIn(exchange.session);
    if (account == nullptr) {
        Redirect(exchange, "/otn/login/init");
        return;
    }
    Html(exchange, MyPage(account->userName));
}

// Being signed out is a regular answer here, flag false in a successful envelope, not a refusal or
// a redirect.
void Service::CheckUser(Exchange& exchange) {
    const bool signedIn = SignedIn(exchange.session) != nullptr;
    Json(exchange, Envelope(true, JsonObject().Bool("flag", signedIn).Done(), {}));
}

}  // namespace lunvex::sim
