#include "ui/KeychainSecretStore.h"

#include <qt6keychain/keychain.h>

#include <QTimer>
#include <memory>
#include <utility>

#include "ui/UiWait.h"

namespace lunvex {

namespace {

const QString kService = QStringLiteral("lunvex");

// What a finished job's error means. QtKeychain's libsecret backend gives most failures as
// OtherError with the store's own words: those are read here, tolerantly, and nowhere else.
SecretAnswer AnswerOf(const QKeychain::Job& job) {
    switch (job.error()) {
        case QKeychain::NoError:
        case QKeychain::EntryNotFound:
            return SecretAnswer::kDone;
        case QKeychain::NoBackendAvailable:
        case QKeychain::NotImplemented:
            return SecretAnswer::kNoStore;
        case QKeychain::AccessDeniedByUser:
            return SecretAnswer::kRefused;
        case QKeychain::AccessDenied:
            return SecretAnswer::kLocked;
        default:
            break;
    }
    const QString words = job.errorString();
    const auto says = [&words](const char* text) {
        return words.contains(QLatin1String(text), Qt::CaseInsensitive);
    };
    if (says("locked")) {
        return SecretAnswer::kLocked;
    }
    if (says("ServiceUnknown") || says("not provided by any") || says("connect") ||
        says("autolaunch") || says("No such file")) {
        return SecretAnswer::kNoStore;
    }
    return SecretAnswer::kRefused;  // dismissed, cancelled, or refused in other words
}

// One job's wait: the answer once it finished, and who is told of an answer that came late.
struct JobWait {
    bool finished = false;
    SecretAnswer answer = SecretAnswer::kAsking;
    bool found = false;  // a read found the secret
    QString text;        // a read's secret
    std::function<void()> done;
    SecretStore::Settled settled;
};

// Starts `job` (which deletes itself once finished) and waits for it, at most `limit`.
std::shared_ptr<JobWait> RunJob(QKeychain::Job* job, std::chrono::milliseconds limit) {
    auto wait = std::make_shared<JobWait>();
    job->setAutoDelete(true);
    QObject::connect(job, &QKeychain::Job::finished, [wait](QKeychain::Job* finished) {
        wait->finished = true;
        wait->answer = AnswerOf(*finished);
        wait->found = finished->error() == QKeychain::NoError;
        if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(finished)) {
            wait->text = read->textData();
        }
        if (wait->done) {
            std::exchange(wait->done, {})();
        } else if (wait->settled) {
            std::exchange(wait->settled, {})(wait->answer);
        }
    });
    WaitInLocalLoop([&](std::function<void()> done) {
        wait->done = std::move(done);
        QTimer::singleShot(limit, [wait] {
            if (wait->done) {
                std::exchange(wait->done, {})();
            }
        });
        job->start();
    });
    wait->done = nullptr;
    return wait;
}

}  // namespace

KeychainSecretStore::KeychainSecretStore(std::chrono::milliseconds answerLimit)
    : answerLimit_(answerLimit) {}

std::optional<std::string> KeychainSecretStore::Read(const std::string& key, SecretAnswer* why) {
    auto* job = new QKeychain::ReadPasswordJob(kService);
    job->setKey(QString::fromStdString(key));
    const std::shared_ptr<JobWait> wait = RunJob(job, answerLimit_);
    const SecretAnswer answer = wait->finished ? wait->answer : SecretAnswer::kAsking;
    if (answer != SecretAnswer::kDone) {
        if (why != nullptr) {
            *why = answer;
        }
        return std::nullopt;
    }
    return wait->found ? wait->text.toStdString() : std::string();
}

SecretAnswer KeychainSecretStore::Write(const std::string& key, const std::string& value,
                                        Settled settled) {
    QKeychain::Job* job = nullptr;
    if (value.empty()) {
        job = new QKeychain::DeletePasswordJob(kService);
    } else {
        auto* write = new QKeychain::WritePasswordJob(kService);
        write->setTextData(QString::fromStdString(value));
        job = write;
    }
    job->setKey(QString::fromStdString(key));
    const std::shared_ptr<JobWait> wait = RunJob(job, answerLimit_);
    if (wait->finished) {
        return wait->answer;
    }
    wait->settled = std::move(settled);
    return SecretAnswer::kAsking;
}

}  // namespace lunvex
