/*
 * Runs a Python script as a mail server in a child process and follows it through pipes. The
 * child's output is read as lines: first "ready " with the port, later "mail " with the path of a
 * file holding the message. NextLine buffers that output for both the constructor and NextMail, so
 * lines are handed out in order, each once.
 */
#include "support/SmtpSink.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QFile>
#include <vector>

#include "sim/http/Certificate.h"

extern char** environ;

namespace lunvex::testing {

SmtpSink::SmtpSink(bool implicitTls, const Login& login) {
    const sim::CertificateFiles& certificate = sim::SharedLoopbackCertificate();
    int toChild[2];
    int fromChild[2];
    // Close-on-exec keeps the parent's pipe ends out of the child; the dup2 copies lose the flag,
    // so standard input and output stay open there.
    if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0) {
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
    std::vector<std::string> arguments{
        "/usr/bin/python3",   LUNVEX_SMTP_SINK,    implicitTls ? "smtps" : "starttls",
        certificate.certFile, certificate.keyFile, folder_.path().toStdString()};
    if (!login.account.empty()) {
        arguments.push_back(login.account);
        arguments.push_back(login.password);
    }
    // The pointers are taken once the arguments are complete, since a later push_back could move
    // the strings.
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    close(toChild[0]);
    // While the parent held this write end, reading would not report end of file after the child's
    // exit.
    close(fromChild[1]);
    input_ = toChild[1];
    output_ = fromChild[0];
    const std::string line = pid_ > 0 ? NextLine(20000) : std::string();
    // "ready 2525" sets the port to 2525; after a timeout or another line it keeps its initial
    // value.
    if (line.rfind("ready ", 0) == 0) {
        port_ = std::stoi(line.substr(6));
    }
}

SmtpSink::~SmtpSink() {
    // Closed before the wait, so the child sees end of file on its standard input.
    close(input_);
    if (pid_ > 0) {
        const QDeadlineTimer deadline(10000);
        while (waitpid(pid_, nullptr, WNOHANG) == 0) {
            if (deadline.hasExpired()) {
                kill(pid_, SIGKILL);
                // Reaps the killed child, which would otherwise remain as a zombie.
                waitpid(pid_, nullptr, 0);
                break;
            }
            poll(nullptr, 0, 10);  // the child's end has no descriptor to wait on
        }
    }
    close(output_);
}

std::string SmtpSink::NextLine(int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    std::size_t end;
    // One read may bring part of a line or several lines; what follows the first line break stays
    // in pending_ for the next call.
    while ((end = pending_.find('\n')) == std::string::npos) {
        pollfd ready{output_, POLLIN, 0};
        if (deadline.hasExpired() ||
            poll(&ready, 1, static_cast<int>(deadline.remainingTime())) <= 0) {
            return {};
        }
        char buffer[4096];
        const ssize_t got = read(output_, buffer, sizeof buffer);
        if (got <= 0) {
            return {};
        }
        pending_.append(buffer, static_cast<std::size_t>(got));
    }
    std::string line = pending_.substr(0, end);
    pending_.erase(0, end + 1);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
        line.pop_back();
    }
    return line;
}

std::string SmtpSink::NextMail(int timeoutMs) {
    const std::string line = NextLine(timeoutMs);
    // A line of another kind is used up as well. Timeout, other line and unreadable file all give
    // an empty string.
    if (line.rfind("mail ", 0) != 0) {
        return {};
    }
    QFile file(QString::fromStdString(line.substr(5)));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

}  // namespace lunvex::testing
