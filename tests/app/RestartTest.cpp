// Restarting lunvex: the grab list and the user's choices come back after the window is closed
// and after the process is killed once a change was saved; no file under the profile holds the
// password; a damaged list file never stops start-up and is kept aside; rows whose travel date
// has passed are dropped with a log line; the demo keeps its own profile. Each run is a separate
// process (restart_driver) that opens the window the way lunvex does, with XDG_CONFIG_HOME in a
// temporary folder.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>

#include "support/PollUntil.h"

namespace lunvex {
namespace {

const QString kPassword = QStringLiteral("pw-Tr4vel-密码-8841");

struct DriverRun {
    bool finished = false;  // ended by itself, not killed
    int status = -1;
    QString out;
    QString error;

    QStringList Values(const QString& key) const {
        QStringList values;
        for (const QString& line : out.split(QLatin1Char('\n'))) {
            if (line.startsWith(key + QLatin1Char('\t'))) {
                values << line.mid(key.size() + 1);
            }
        }
        return values;
    }
};

class RestartTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(home_.isValid()); }

    QString ConfigFolder() const { return home_.filePath(QStringLiteral("config")); }
    QString Profile(const char* name = "lunvex") const {
        return ConfigFolder() + QLatin1Char('/') + QLatin1String(name);
    }
    QString ListFile() const { return Profile() + QStringLiteral("/grab-list.json"); }

    // Runs the driver; with `killAfterSave`, kills it (SIGKILL) once it printed "saved".
    DriverRun Drive(const QStringList& arguments, bool killAfterSave = false) const {
        QProcess driver;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home_.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), ConfigFolder());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        driver.setProcessEnvironment(environment);
        driver.start(RESTART_DRIVER, arguments);
        DriverRun run;
        if (killAfterSave) {
            while (!run.out.contains(QStringLiteral("saved\t")) && driver.waitForReadyRead(60000)) {
                run.out += QString::fromUtf8(driver.readAllStandardOutput());
            }
            driver.kill();
        }
        run.finished = driver.waitForFinished(60000) && driver.exitStatus() == QProcess::NormalExit;
        if (!run.finished) {
            driver.kill();
            driver.waitForFinished();
        }
        run.status = driver.exitCode();
        run.out += QString::fromUtf8(driver.readAllStandardOutput());
        run.error = QString::fromUtf8(driver.readAllStandardError());
        return run;
    }

    // The files under the temporary home whose bytes hold `text`.
    QStringList FilesHolding(const QString& text) const {
        QStringList holding;
        QDirIterator files(home_.path(), QDir::Files | QDir::Hidden | QDir::System,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (!file.open(QIODevice::ReadOnly) || file.readAll().contains(text.toUtf8())) {
                holding << file.fileName();
            }
        }
        return holding;
    }

    static QString ServiceDate(int daysFromToday) {
        return QDateTime::currentDateTimeUtc()
            .addSecs(8 * 3600)
            .date()
            .addDays(daysFromToday)
            .toString(Qt::ISODate);
    }

    void WriteListFile(const QByteArray& text) const {
        ASSERT_TRUE(QDir().mkpath(Profile()));
        QFile file(ListFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QProcessEnvironment LunvexEnvironment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home_.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), ConfigFolder());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), RuntimeFolder());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return environment;
    }

    QString RuntimeFolder() const {
        const QString folder = home_.filePath(QStringLiteral("runtime"));
        QDir().mkpath(folder);
        QFile::setPermissions(
            folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return folder;
    }

    // Starts lunvex on the temporary home, against a service that is never reached.
    std::unique_ptr<QProcess> StartLunvex(QStringList arguments) const {
        auto lunvex = std::make_unique<QProcess>();
        lunvex->setProcessEnvironment(LunvexEnvironment());
        arguments << "--service-url"
                  << "https://127.0.0.1:9";
        if (arguments.contains("--demo")) {
            arguments = QStringList{"--demo"};
        }
        lunvex->start(LUNVEX_PROGRAM, arguments);
        return lunvex;
    }

    // Waits until `lunvex` owns `profile`: its lock file names it and it listens for a second
    // instance. False when it ended first or 30 s passed.
    bool WaitUntilOwner(QProcess& lunvex, const QString& profile) const {
        if (!lunvex.waitForStarted()) {
            return false;
        }
        const QByteArray pid = QByteArray::number(lunvex.processId()) + '\n';
        for (int wait = 0; wait < 300; ++wait) {
            const bool listening = !QDir(RuntimeFolder())
                                        .entryList({QStringLiteral("lunvex-*")}, QDir::System)
                                        .isEmpty();
            if (ReadAll(profile + QStringLiteral("/lunvex.lock")).startsWith(pid) && listening) {
                return true;
            }
            if (lunvex.waitForFinished(100)) {
                return false;
            }
        }
        return false;
    }

    static QByteArray ReadAll(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir home_;
};

TEST_F(RestartTest, RowsAndChoicesComeBackAfterACloseAndAfterAKillAndNoFileHoldsThePassword) {
    for (const bool kill : {false, true}) {
        SCOPED_TRACE(kill ? "killed after a save" : "closed");
        QDir(ConfigFolder()).removeRecursively();
        const DriverRun added = Drive({"add", kPassword, kill ? "wait" : "close"}, kill);
        ASSERT_EQ(added.Values("saved"), QStringList{"2"}) << added.error.toStdString();
        if (!kill) {
            EXPECT_TRUE(added.finished);
            EXPECT_EQ(added.status, 0);
        }

        const DriverRun shown = Drive({"show"});
        ASSERT_TRUE(shown.finished) << shown.error.toStdString();
        const QStringList rows = shown.Values("row");
        ASSERT_EQ(rows.size(), 2) << shown.out.toStdString();
        EXPECT_TRUE(rows[0].startsWith("G101\t北京南\t上海虹桥\t" + ServiceDate(3) +
                                       "\t张三(成人[1])\t成人票(1)\t"))
            << rows[0].toStdString();
        EXPECT_TRUE(rows[0].endsWith("\t1101**********1234\t二等座")) << rows[0].toStdString();
        EXPECT_TRUE(rows[1].contains("王五")) << rows[1].toStdString();
        EXPECT_EQ(shown.Values("account"), QStringList{"traveller"});
        EXPECT_EQ(shown.Values("from"), QStringList{"北京南|VNP"});
        EXPECT_EQ(shown.Values("to"), QStringList{"上海虹桥|AOH"});
        EXPECT_EQ(shown.Values("student"), QStringList{"yes"});
        EXPECT_TRUE(shown.Values("message").isEmpty());

        EXPECT_TRUE(QFile::exists(ListFile()));
        EXPECT_FALSE(FilesHolding(QStringLiteral("traveller")).isEmpty());  // the search reads
        EXPECT_EQ(FilesHolding(kPassword), QStringList{});
        EXPECT_EQ(FilesHolding(QStringLiteral("JSESSIONID")), QStringList{});
    }
}

// A journey of two travellers on two dates and two trains, ordered on one of them, comes back
// as one line with its order.
TEST_F(RestartTest, AnOrderedJourneyComesBackWithItsOrder) {
    const DriverRun ordered = Drive({"journey", kPassword});
    ASSERT_EQ(ordered.Values("saved"), QStringList{"1"}) << ordered.error.toStdString();
    const QStringList orders = ordered.Values("order");
    ASSERT_EQ(orders.size(), 1) << ordered.out.toStdString();
    ASSERT_TRUE(orders[0].startsWith('E')) << orders[0].toStdString();

    const DriverRun shown = Drive({"show"});
    ASSERT_TRUE(shown.finished) << shown.error.toStdString();
    const QStringList rows = shown.Values("row");
    ASSERT_EQ(rows.size(), 1) << shown.out.toStdString();
    const QStringList cells = rows[0].split('\t');
    ASSERT_EQ(cells.size(), 8) << rows[0].toStdString();
    const auto monthDay = [](int daysFromToday) {
        const QDate date = QDate::fromString(ServiceDate(daysFromToday), Qt::ISODate);
        return QStringLiteral("%1月%2日").arg(date.month()).arg(date.day());
    };
    EXPECT_EQ(cells[0], "G101、G103");
    EXPECT_EQ(cells[3], monthDay(3) + "–" + monthDay(4));
    EXPECT_EQ(cells[4], "张三、李四");
    EXPECT_EQ(shown.Values("state"), QStringList{"已下单：" + orders[0]});
    EXPECT_TRUE(shown.Values("message").isEmpty()) << shown.out.toStdString();
}

TEST_F(RestartTest, ADamagedListFileIsKeptAsideAndStartUpGoesOnWithAnEmptyList) {
    const QByteArray damaged = R"({"version":1,"rows":[{"train":"G101","from":"北京南|VN)";
    ASSERT_NO_FATAL_FAILURE(WriteListFile(damaged));

    const DriverRun shown = Drive({"show"});
    ASSERT_TRUE(shown.finished) << shown.error.toStdString();
    EXPECT_EQ(shown.status, 0);
    EXPECT_TRUE(shown.Values("row").isEmpty());
    const QStringList messages = shown.Values("message");
    ASSERT_EQ(messages.size(), 1) << shown.out.toStdString();
    EXPECT_TRUE(messages[0].startsWith("抢票列表文件已损坏")) << messages[0].toStdString();

    const QStringList aside =
        QDir(Profile()).entryList({QStringLiteral("grab-list.json.damaged-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_TRUE(messages[0].endsWith(aside[0])) << messages[0].toStdString();
    QFile kept(Profile() + QLatin1Char('/') + aside[0]);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), damaged);

    const DriverRun again = Drive({"show"});
    EXPECT_TRUE(again.Values("message").isEmpty()) << again.out.toStdString();
}

// A list file that cannot be read (here a folder in its place) is not damaged: it is left where
// it is, the message says it cannot be read, and nothing is saved over it.
TEST_F(RestartTest, AListFileThatCannotBeReadIsLeftInPlaceAndSaidSo) {
    ASSERT_TRUE(QDir().mkpath(ListFile()));
    const DriverRun shown = Drive({"show"});
    ASSERT_TRUE(shown.finished) << shown.error.toStdString();
    EXPECT_TRUE(shown.Values("row").isEmpty());
    const QStringList messages = shown.Values("message");
    ASSERT_EQ(messages.size(), 1) << shown.out.toStdString();
    EXPECT_TRUE(messages[0].startsWith("抢票列表文件无法读取")) << messages[0].toStdString();
    EXPECT_TRUE(QFileInfo(ListFile()).isDir());
    EXPECT_TRUE(QDir(Profile())
                    .entryList({QStringLiteral("grab-list.json.damaged-*")}, QDir::AllEntries)
                    .isEmpty());
}

// Start-up leaves nothing readable behind: the proxy's password is gone from the process's
// visible command line (the rest of it as given), and the temporary of a save cut short by a
// kill long ago is removed, while one of a save that may still be under way stays.
TEST_F(RestartTest, StartUpHidesTheProxyPasswordAndRemovesStaleSaveTemporaries) {
    ASSERT_TRUE(QDir().mkpath(Profile()));
    const QString stale = ListFile() + QStringLiteral(".saving-k1LLed");
    const QString fresh = ListFile() + QStringLiteral(".saving-s4ving");
    for (const QString& path : {stale, fresh}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("张三 110101199001011234");
    }
    {
        QFile file(stale);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-120),
                                     QFileDevice::FileModificationTime));
    }
    const auto lunvex = StartLunvex({"--proxy", "http://user:s3cret-pass@127.0.0.1:9"});
    ASSERT_TRUE(WaitUntilOwner(*lunvex, Profile())) << lunvex->readAllStandardError().toStdString();
    EXPECT_TRUE(
        testing::PollUntil([&] { return !QFile::exists(stale); }, std::chrono::seconds(10)));
    EXPECT_TRUE(QFile::exists(fresh));
    const QByteArray commandLine =
        ReadAll(QStringLiteral("/proc/%1/cmdline").arg(lunvex->processId()));
    EXPECT_TRUE(commandLine.contains(QByteArray("--proxy\0http://user:", 20)))
        << commandLine.toStdString();
    EXPECT_TRUE(commandLine.contains("@127.0.0.1:9")) << commandLine.toStdString();
    EXPECT_FALSE(commandLine.contains("s3cret-pass")) << commandLine.toStdString();
    lunvex->kill();
    lunvex->waitForFinished();
    EXPECT_FALSE(lunvex->readAllStandardError().contains("s3cret-pass"));
}

// The program itself: a damaged file does not stop it (it waits on its message) and is kept aside.
TEST_F(RestartTest, LunvexStartsOverADamagedListFile) {
    ASSERT_NO_FATAL_FAILURE(WriteListFile("not a grab list"));
    QProcess lunvex;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home_.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), ConfigFolder());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    lunvex.setProcessEnvironment(environment);
    lunvex.start(LUNVEX_PROGRAM, {"--service-url", "https://127.0.0.1:9"});
    ASSERT_TRUE(lunvex.waitForStarted());
    QStringList aside;
    for (int wait = 0; wait < 100 && aside.isEmpty(); ++wait) {
        lunvex.waitForFinished(100);
        aside =
            QDir(Profile()).entryList({QStringLiteral("grab-list.json.damaged-*")}, QDir::Files);
    }
    EXPECT_EQ(aside.size(), 1);
    EXPECT_FALSE(lunvex.waitForFinished(1000)) << lunvex.readAllStandardError().toStdString();
    EXPECT_EQ(lunvex.state(), QProcess::Running);
    lunvex.kill();
    lunvex.waitForFinished();
}

// One Lunvex per profile, through the real program: a second one on the same profile asks the
// first to come to the front and ends without touching the kept list; a lock left by a killed
// instance is taken over; the demo has a profile and a lock of its own.
TEST_F(RestartTest, ASecondLunvexOnTheProfileEndsAndTheFirstKeepsItsList) {
    const DriverRun added = Drive({"add", kPassword, "close"});
    ASSERT_EQ(added.Values("saved"), QStringList{"2"}) << added.error.toStdString();
    const QByteArray kept = ReadAll(ListFile());
    ASSERT_FALSE(kept.isEmpty());

    std::unique_ptr<QProcess> first = StartLunvex({});
    ASSERT_TRUE(WaitUntilOwner(*first, Profile())) << first->readAllStandardError().toStdString();
    QProcess second;
    second.setProcessEnvironment(LunvexEnvironment());
    second.start(LUNVEX_PROGRAM, {"--service-url", "https://127.0.0.1:9"});
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardError().contains("already runs on this profile"));
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_EQ(ReadAll(ListFile()), kept);

    // Killed, the first leaves its lock behind; the next start takes it over.
    first->kill();
    first->waitForFinished();
    ASSERT_TRUE(QFile::exists(Profile() + QStringLiteral("/lunvex.lock")));
    std::unique_ptr<QProcess> next = StartLunvex({});
    ASSERT_TRUE(WaitUntilOwner(*next, Profile())) << next->readAllStandardError().toStdString();
    std::unique_ptr<QProcess> demo = StartLunvex({"--demo"});
    EXPECT_TRUE(WaitUntilOwner(*demo, Profile("lunvex-demo")))
        << demo->readAllStandardError().toStdString();
    EXPECT_EQ(next->state(), QProcess::Running);
    for (QProcess* running : {next.get(), demo.get()}) {
        running->kill();
        running->waitForFinished();
    }
    EXPECT_EQ(ReadAll(ListFile()), kept);
    const DriverRun shown = Drive({"show"});
    EXPECT_EQ(shown.Values("row").size(), 2) << shown.out.toStdString();
}

// A second Lunvex started with another runtime folder still finds the first (through the
// first's own runtime folder) and raises it; a first that takes the knock and never answers is
// said to be stuck.
TEST_F(RestartTest, TheHandOverReachesAFirstInAnotherRuntimeFolderAndTellsAStuckOne) {
    std::unique_ptr<QProcess> first = StartLunvex({});
    ASSERT_TRUE(WaitUntilOwner(*first, Profile())) << first->readAllStandardError().toStdString();
    const QString otherRuntime = home_.filePath(QStringLiteral("other-runtime"));
    ASSERT_TRUE(QDir().mkpath(otherRuntime));
    QFile::setPermissions(otherRuntime,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const auto runSecond = [&](const QString& runtime) {
        QProcess second;
        QProcessEnvironment environment = LunvexEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        second.setProcessEnvironment(environment);
        second.start(LUNVEX_PROGRAM, {"--service-url", "https://127.0.0.1:9"});
        EXPECT_TRUE(second.waitForFinished(30000));
        return std::make_pair(second.exitCode(), QString::fromUtf8(second.readAllStandardError()));
    };
    const auto [raisedStatus, raised] = runSecond(otherRuntime);
    EXPECT_EQ(raisedStatus, 0) << raised.toStdString();
    EXPECT_TRUE(raised.contains("already runs on this profile")) << raised.toStdString();

    // Told of a stuck first, the second says so on standard error and in a message box, which
    // holds it until the user closes it: the test closes it by ending the process.
    ::kill(static_cast<pid_t>(first->processId()), SIGSTOP);
    QProcess stuckSecond;
    QProcessEnvironment environment = LunvexEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), RuntimeFolder());
    stuckSecond.setProcessEnvironment(environment);
    stuckSecond.start(LUNVEX_PROGRAM, {"--service-url", "https://127.0.0.1:9"});
    QString stuck;
    const bool told = testing::PollUntil(
        [&] {
            stuckSecond.waitForReadyRead(100);
            stuck += QString::fromUtf8(stuckSecond.readAllStandardError());
            return stuck.contains("does not answer (it may be stuck)");
        },
        std::chrono::seconds(30));
    EXPECT_TRUE(told) << stuck.toStdString();
    stuckSecond.kill();
    stuckSecond.waitForFinished();
    ::kill(static_cast<pid_t>(first->processId()), SIGCONT);
    EXPECT_EQ(first->state(), QProcess::Running);
    first->kill();
    first->waitForFinished();
}

// A profile folder where no lock file can be made (a full file system, here one without a free
// inode; root only): the first Lunvex starts and says so, and keeps a second one out through
// its socket alone.
TEST_F(RestartTest, WithoutALockFileTheSocketKeepsASecondLunvexOut) {
    ASSERT_TRUE(QDir().mkpath(Profile()));
    const std::string profile = Profile().toStdString();
    if (::mount("tmpfs", profile.c_str(), "tmpfs", 0, "size=64k,nr_inodes=1,mode=0700") != 0) {
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    }
    std::unique_ptr<QProcess> first = StartLunvex({});
    ASSERT_TRUE(first->waitForStarted());
    const bool listening = testing::PollUntil(
        [&] {
            return !QDir(RuntimeFolder())
                        .entryList({QStringLiteral("lunvex-*")}, QDir::System)
                        .isEmpty() ||
                   first->state() != QProcess::Running;
        },
        std::chrono::seconds(30));
    EXPECT_TRUE(listening);
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_FALSE(QFile::exists(Profile() + QStringLiteral("/lunvex.lock")));

    QProcess second;
    second.setProcessEnvironment(LunvexEnvironment());
    second.start(LUNVEX_PROGRAM, {"--service-url", "https://127.0.0.1:9"});
    EXPECT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardError().contains("already runs on this profile"));
    EXPECT_EQ(first->state(), QProcess::Running);
    first->kill();
    first->waitForFinished();
    EXPECT_TRUE(first->readAllStandardError().contains("cannot be made (is the disk full?)"));
    ::umount(profile.c_str());
}

TEST_F(RestartTest, RowsWhoseTravelDateHasPassedAreDroppedWithALogLine) {
    const auto row = [](const QString& train, const QString& date) {
        return QString::fromUtf8(
                   R"j({"train":"%1","from":"北京南|VNP","to":"上海虹桥|AOH","date":"%2",)j"
                   R"j("passenger":"张三(成人[1])","ticketType":"成人票(1)",)j"
                   R"j("identity":"二代身份证[1](110101199001011234)","seatOrder":"二等座| ,"})j")
            .arg(train, date);
    };
    ASSERT_NO_FATAL_FAILURE(
        WriteListFile((R"({"version":1,"rows":[)" + row("G1", ServiceDate(-1)) + "," +
                       row("G2", ServiceDate(0)) + "," + row("G3", ServiceDate(1)) + "]}")
                          .toUtf8()));

    const DriverRun shown = Drive({"show"});
    ASSERT_TRUE(shown.finished) << shown.error.toStdString();
    const QStringList rows = shown.Values("row");
    ASSERT_EQ(rows.size(), 2) << shown.out.toStdString();
    EXPECT_TRUE(rows[0].startsWith("G2\t"));
    EXPECT_TRUE(rows[1].startsWith("G3\t"));
    EXPECT_TRUE(shown.out.contains("乘车日期已过，已从抢票列表删除：" + ServiceDate(-1) +
                                   " G1 张三(成人[1])\r\n"))
        << shown.out.toStdString();

    QFile file(ListFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    EXPECT_FALSE(saved.contains("\"G1\""));
    EXPECT_TRUE(saved.contains("\"G3\""));
}

TEST_F(RestartTest, TheDemoKeepsItsOwnProfileAndNeverTouchesTheRealOne) {
    const DriverRun added = Drive({"--demo", "add", kPassword, "close"});
    ASSERT_EQ(added.Values("saved"), QStringList{"2"}) << added.error.toStdString();
    EXPECT_FALSE(QDir(Profile()).exists());
    EXPECT_TRUE(QFile::exists(Profile("lunvex-demo") + QStringLiteral("/grab-list.json")));
    EXPECT_EQ(Drive({"show"}).Values("row"), QStringList{});
    EXPECT_EQ(Drive({"--demo", "show"}).Values("row").size(), 2);
}

}  // namespace
}  // namespace lunvex
