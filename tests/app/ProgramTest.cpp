// The lunvex program's command line: a mistake (single-dash options and a CA file that is no
// small regular file included) stops it with one line naming the option and status 2 at once,
// before any window opens (no display is needed to find out); --help prints the usage.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

namespace lunvex {
namespace {

struct Finished {
    int status = -1;
    QString out;
    QString error;
};

Finished RunLunvex(const QStringList& arguments) {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LUNVEX_SERVICE_URL",
                             "LUNVEX_CA_FILE"}) {
        environment.remove(name);
    }
    program.setProcessEnvironment(environment);
    program.start(LUNVEX_PROGRAM, arguments);
    if (!program.waitForFinished(10000)) {
        program.kill();
        program.waitForFinished();
        return {};
    }
    return {program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1,
            QString::fromUtf8(program.readAllStandardOutput()),
            QString::fromUtf8(program.readAllStandardError())};
}

TEST(ProgramCommandLine, MistakesStopTheProgramWithOneLineAndStatusTwo) {
    const struct {
        QStringList arguments;
        const char* named;
    } cases[] = {
        {{"--no-such-option"}, "--no-such-option"},
        {{"--service-url", "http://127.0.0.1:8443"}, "--service-url"},
        {{"--service-url", "https://127.0.0.1:8443/otn"}, "--service-url"},
        {{"--service-url", "not a url"}, "--service-url"},
        {{"--ca-file", "/no/such/ca.pem"}, "--ca-file"},
        {{"--ca-file", "/etc/hostname"}, "--ca-file"},
        {{"--ca-file", "/tmp"}, "not a regular file"},       // was an abort
        {{"--ca-file", "/dev/zero"}, "not a regular file"},  // was read for ever
        {{"-x"}, "\"-x\""},
        {{"-bogus"}, "\"-bogus\""},
        {{"--service-url", "https://" + QString(100000, 'a')}, "--service-url"},
        {{"--proxy", "ftp://user:s3cret-pass@127.0.0.1:21"}, "user:***@"},
    };
    for (const auto& c : cases) {
        const Finished finished = RunLunvex(c.arguments);
        EXPECT_EQ(finished.status, 2) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(finished.error.contains(c.named)) << finished.error.toStdString();
        EXPECT_EQ(finished.error.count('\n'), 1) << finished.error.toStdString();
        EXPECT_LT(finished.error.size(), 400) << c.named;
        EXPECT_FALSE(finished.error.contains("s3cret-pass")) << c.named;
    }
}

TEST(ProgramCommandLine, HelpPrintsTheUsage) {
    const Finished finished = RunLunvex({"--help"});
    EXPECT_EQ(finished.status, 0);
    EXPECT_TRUE(finished.out.startsWith("usage: lunvex")) << finished.out.toStdString();
    EXPECT_TRUE(finished.out.contains("--service-url"));
}

}  // namespace
}  // namespace lunvex
