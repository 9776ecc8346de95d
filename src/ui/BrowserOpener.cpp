#include "ui/BrowserOpener.h"

#include <QDesktopServices>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <memory>
#include <utility>

namespace lunvex {

void OpenInBrowser(const QUrl& url, QObject& owner, std::function<void()> failed) {
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    // In a sandbox the desktop portal opens pages; without xdg-open, Qt knows the other ways.
    if (opener.isEmpty() || QFile::exists(QStringLiteral("/.flatpak-info"))) {
        if (!QDesktopServices::openUrl(url)) {
            failed();
        }
        return;
    }
    auto* process = new QProcess(&owner);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    auto report = std::make_shared<std::function<void()>>(std::move(failed));
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, report](QProcess::ProcessError error) {
                         if (error == QProcess::FailedToStart) {
                             (*report)();
                             process->deleteLater();
                         }
                     });
    QObject::connect(process, &QProcess::finished, process,
                     [process, report](int exitCode, QProcess::ExitStatus status) {
                         if (status != QProcess::NormalExit || exitCode != 0) {
                             (*report)();
                         }
                         process->deleteLater();
                     });
    process->start(opener, {url.toString(QUrl::FullyEncoded)});
}

}  // namespace lunvex
