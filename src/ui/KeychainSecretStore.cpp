/*
 * Runs one QtKeychain job per call and turns its error code into the store's result, keeping a
 * missing entry apart from a failure.
 */
#include "ui/KeychainSecretStore.h"

#include <qt6keychain/keychain.h>

#include "ui/UiWait.h"

namespace lunvex {

namespace {

const QString kService = QStringLiteral("lunvex");

// Starts `job` and waits until it has finished.
void RunJob(QKeychain::Job& job) {
    // The jobs live on the caller's stack, so they must not delete themselves when finished.
    job.setAutoDelete(false);
    WaitInLocalLoop([&job](std::function<void()> done) {
        // Connected before the start, so that the finish cannot be missed.
        QObject::connect(&job, &QKeychain::Job::finished, [done](QKeychain::Job*) { done(); });
        job.start();
    });
}

}  // namespace

std::optional<std::string> KeychainSecretStore::Read(const std::string& key) {
    QKeychain::ReadPasswordJob job(kService);
    job.setKey(QString::fromStdString(key));
    RunJob(job);
    if (job.error() == QKeychain::EntryNotFound) {
        // No entry reads as an empty string; nullopt is kept for a store that failed.
        return std::string();
    }
    if (job.error() != QKeychain::NoError) {
        return std::nullopt;
    }
    return job.textData().toStdString();
}

bool KeychainSecretStore::Write(const std::string& key, const std::string& value) {
    // An empty value deletes the entry, and one already gone counts as success.
    if (value.empty()) {
        QKeychain::DeletePasswordJob job(kService);
        job.setKey(QString::fromStdString(key));
        RunJob(job);
        return job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound;
    }
    QKeychain::WritePasswordJob job(kService);
    job.setKey(QString::fromStdString(key));
    job.setTextData(QString::fromStdString(value));
    RunJob(job);
    return job.error() == QKeychain::NoError;
}

}  // namespace lunvex
