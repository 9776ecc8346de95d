// The profile store: a save that fails at any step (a write refused by the file-size limit, a
// file system that is full) leaves the old file byte for byte and no half-written file beside
// it, and the next save succeeds once there is room; files and folder end up owner-only; what is
// not a readable file is told apart from a missing one and never blocks.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <mutex>
#include <string>
#include <vector>

#include "support/FileSizeLimit.h"

#include "util/ProfileSaver.h"
#include "util/ProfileStore.h"

namespace lunvex {
namespace {

constexpr std::string_view kName = "list.json";

std::string ReadWhole(const std::string& path) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("<none>");
}

int ModeOf(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? static_cast<int>(status.st_mode & 07777) : -1;
}

// The files of `folder` other than `kept`: half-written saves left behind.
QStringList LeftOvers(const std::string& folder) {
    QStringList names = QDir(QString::fromStdString(folder)).entryList(QDir::Files);
    names.removeAll(QString::fromUtf8(kName.data(), static_cast<int>(kName.size())));
    return names;
}

// A small file system mounted over a folder for as long as it lives (root only).
class SmallFileSystem {
public:
    explicit SmallFileSystem(const std::string& folder) : folder_(folder) {
        mounted_ = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k,mode=0700") == 0;
        error_ = errno;
    }
    ~SmallFileSystem() {
        if (mounted_) {
            ::umount(folder_.c_str());
        }
    }
    bool Mounted() const { return mounted_; }
    std::string Error() const { return std::generic_category().message(error_); }

private:
    std::string folder_;
    bool mounted_ = false;
    int error_ = 0;
};

class ProfileStoreTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(home_.isValid()); }
    std::string Folder() const { return home_.filePath(QStringLiteral("lunvex")).toStdString(); }

    QTemporaryDir home_;
};

TEST_F(ProfileStoreTest, AWriteThatFailsLeavesTheOldFileAndTheNextSaveSucceeds) {
    const ProfileStore store(Folder());
    ASSERT_EQ(store.Save(kName, "old text"), "");
    const std::string large(64 * 1024, 'x');
    std::string reason;
    {
        const testing::FileSizeLimit limit(4096);
        reason = store.Save(kName, large);
    }
    EXPECT_EQ(reason, std::generic_category().message(EFBIG));
    EXPECT_EQ(ReadWhole(store.PathOf(kName)), "old text");
    EXPECT_EQ(LeftOvers(Folder()), QStringList());
    ASSERT_EQ(store.Save(kName, large), "");
    EXPECT_EQ(ReadWhole(store.PathOf(kName)), large);
}

// Needs root to mount a small tmpfs; elsewhere the injected failure above stands in for it.
TEST_F(ProfileStoreTest, AFullFileSystemLeavesTheOldFileAndTheNextSaveSucceedsOnceThereIsRoom) {
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Folder())));
    const SmallFileSystem small(Folder());
    if (!small.Mounted()) {
        GTEST_SKIP() << "cannot mount a tmpfs here: " << small.Error();
    }
    const ProfileStore store(Folder());
    const std::string old(8 * 1024, 'o');
    ASSERT_EQ(store.Save(kName, old), "");
    // Fill the rest of the file system.
    const std::string filler = store.PathOf("filler");
    {
        QFile file(QString::fromStdString(filler));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'f');
        while (file.write(block) == block.size() && file.flush()) {
        }
    }
    const std::string text(24 * 1024, 'n');
    EXPECT_EQ(store.Save(kName, text), std::generic_category().message(ENOSPC));
    EXPECT_EQ(ReadWhole(store.PathOf(kName)), old);
    EXPECT_EQ(LeftOvers(Folder()), QStringList(QStringLiteral("filler")));
    ASSERT_TRUE(QFile::remove(QString::fromStdString(filler)));
    EXPECT_EQ(store.Save(kName, text), "");
    EXPECT_EQ(ReadWhole(store.PathOf(kName)), text);
}

// A kill during a save leaves its temporary: one older than the given age goes, a fresh one (a
// save under way) and every other file stay.
TEST_F(ProfileStoreTest, StaleSaveTemporariesAreRemoved) {
    const ProfileStore store(Folder());
    ASSERT_EQ(store.Save(kName, "kept"), "");
    const auto make = [&](const std::string& name, int minutesOld) {
        const std::string path = store.PathOf(name);
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("张三 110101199001011234");
        file.close();
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-60 * minutesOld),
                                     QFileDevice::FileModificationTime));
    };
    make("list.json.saving-AbC123", 5);
    make(".hidden.json.saving-xyz789", 2);
    make("list.json.saving-Fresh0", 0);
    make("list.json.saving-short", 5);  // not a temporary's name
    make("other.json", 5);
    EXPECT_EQ(store.RemoveStaleTemporaries(std::chrono::minutes(1)), 2);
    QStringList left =
        QDir(QString::fromStdString(Folder())).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    EXPECT_EQ(left, (QStringList{"list.json", "list.json.saving-Fresh0", "list.json.saving-short",
                                 "other.json"}));
    EXPECT_EQ(ReadWhole(store.PathOf(kName)), "kept");
}

TEST_F(ProfileStoreTest, TheFolderAndItsFilesBecomeOwnerOnly) {
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Folder())));
    ASSERT_EQ(::chmod(Folder().c_str(), 0755), 0);
    const ProfileStore store(Folder());
    const std::string older = store.PathOf("older.json");
    {
        QFile file(QString::fromStdString(older));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{}");
    }
    ASSERT_EQ(::chmod(older.c_str(), 0644), 0);

    EXPECT_EQ(store.Read("older.json").state, ProfileFileState::Read);
    EXPECT_EQ(ModeOf(older), 0600);  // a file from an earlier version, once read
    ASSERT_EQ(store.Save(kName, "{}"), "");
    EXPECT_EQ(ModeOf(store.PathOf(kName)), 0600);
    EXPECT_EQ(ModeOf(Folder()), 0700);
    const ProfileStore fresh(home_.filePath(QStringLiteral("new/lunvex")).toStdString());
    ASSERT_EQ(fresh.Save(kName, "{}"), "");
    EXPECT_EQ(ModeOf(fresh.Folder()), 0700);
}

// A pipe or a folder in the file's place is not a file that is missing, and reading it never
// waits for a writer.
TEST_F(ProfileStoreTest, WhatCannotBeReadIsToldApartFromWhatIsMissing) {
    const ProfileStore store(Folder());
    EXPECT_EQ(store.Read(kName).state, ProfileFileState::Missing);
    EXPECT_EQ(ProfileStore("").Read(kName).state, ProfileFileState::Missing);
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(store.PathOf("folder.json"))));
    ASSERT_EQ(::mkfifo(store.PathOf("pipe.json").c_str(), 0600), 0);
    for (const char* name : {"folder.json", "pipe.json"}) {
        const ProfileFileText text = store.Read(name);
        EXPECT_EQ(text.state, ProfileFileState::Unreadable) << name;
        EXPECT_EQ(text.reason, "not a regular file") << name;
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(store.PathOf(name)))) << name;
    }
    EXPECT_NE(ProfileStore("").Save(kName, "{}"), "");
}

// Saves asked for while one runs fold into one more, which writes the text as it then is; a run
// of failed saves is told once, and a save after room is back succeeds.
TEST_F(ProfileStoreTest, TheSaverWritesTheLastTextAndTellsARunOfFailuresOnce) {
    std::mutex textMutex;
    std::string text = "first";
    auto current = [&] {
        std::lock_guard lock(textMutex);
        return text;
    };
    std::mutex failuresMutex;
    std::vector<std::string> failures;
    ProfileSaver saver(ProfileStore(Folder()), std::string(kName), current,
                       [&](const std::string& reason) {
                           std::lock_guard lock(failuresMutex);
                           failures.push_back(reason);
                       });
    const ProfileStore store(Folder());
    saver.Save();
    ASSERT_TRUE(saver.WaitUntilSaved(std::chrono::seconds(30)));
    EXPECT_EQ(ReadWhole(store.PathOf(kName)), "first");

    {
        const testing::FileSizeLimit limit(16);
        for (int save = 0; save < 3; ++save) {
            {
                std::lock_guard lock(textMutex);
                text = std::string(100, static_cast<char>('a' + save));
            }
            saver.Save();
            ASSERT_TRUE(saver.WaitUntilSaved(std::chrono::seconds(30)));
        }
    }
    EXPECT_EQ(ReadWhole(store.PathOf(kName)), "first");
    {
        std::lock_guard lock(failuresMutex);
        EXPECT_EQ(failures, std::vector<std::string>{std::generic_category().message(EFBIG)});
    }
    for (int change = 0; change < 50; ++change) {
        {
            std::lock_guard lock(textMutex);
            text = "change " + std::to_string(change);
        }
        saver.Save();
    }
    ASSERT_TRUE(WaitForProfileSaves(std::chrono::seconds(30)));
    EXPECT_EQ(ReadWhole(store.PathOf(kName)), "change 49");
    EXPECT_EQ(LeftOvers(Folder()), QStringList());
    std::lock_guard lock(failuresMutex);
    EXPECT_EQ(failures.size(), 1U);
}

}  // namespace
}  // namespace lunvex
