#include "support/SmtpSink.h"

#include <QDeadlineTimer>
#include <QFile>

#include "sim/http/Certificate.h"

namespace lunvex::testing {

SmtpSink::SmtpSink(bool implicitTls) {
    const sim::CertificateFiles& certificate = sim::SharedLoopbackCertificate();
    process_.start(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral(LUNVEX_SMTP_SINK),
                    implicitTls ? QStringLiteral("smtps") : QStringLiteral("starttls"),
                    QString::fromStdString(certificate.certFile),
                    QString::fromStdString(certificate.keyFile), folder_.path()});
    const std::string line = NextLine(20000);
    if (line.rfind("ready ", 0) == 0) {
        port_ = std::stoi(line.substr(6));
    }
}

SmtpSink::~SmtpSink() {
    process_.closeWriteChannel();
    if (!process_.waitForFinished(10000)) {
        process_.kill();
        process_.waitForFinished();
    }
}

std::string SmtpSink::NextLine(int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!process_.canReadLine()) {
        if (deadline.hasExpired() || process_.state() == QProcess::NotRunning ||
            !process_.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
            if (!process_.canReadLine()) {
                return {};
            }
        }
    }
    return process_.readLine().trimmed().toStdString();
}

std::string SmtpSink::NextMail(int timeoutMs) {
    const std::string line = NextLine(timeoutMs);
    if (line.rfind("mail ", 0) != 0) {
        return {};
    }
    QFile file(QString::fromStdString(line.substr(5)));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

}  // namespace lunvex::testing
