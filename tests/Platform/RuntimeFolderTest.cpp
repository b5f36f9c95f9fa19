#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include "Platform/IniFile.h"
#include "Platform/NamedMutex.h"
#include "Platform/RuntimeFolder.h"
#include "tests/support/TestSupport.h"

// The user's runtime folder may be unusable: another user made it (or the
// folder the platform falls back on) first, or it is open to others. Lock
// files then go to an owner-only folder of the user's own, and never to a
// path built on nothing ("/qx-ini-….lock").

namespace {

constexpr uid_t cOtherUser = 65534;
const QString cMutexName = QStringLiteral("QX_RUNTIME_FOLDER_TEST_MUTEX");

QString fnUserName()
{
    const passwd* entry = ::getpwuid(::geteuid());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString();
}

bool fnGiveToOtherUser(const QString& folder)
{
    return QDir().mkpath(folder) && ::chown(QFile::encodeName(folder).constData(), cOtherUser, cOtherUser) == 0 &&
           QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QSet<QString> fnRootEntries()
{
    const QStringList entries = QDir(QStringLiteral("/")).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                                    QDir::NoDotAndDotDot);
    return QSet<QString>(entries.begin(), entries.end());
}

enum TRuntimeFault { rfOtherUsersFolder, rfOpenToOthers, rfNotNamed };

struct TUnusableRuntime
{
    const char* FName;
    TRuntimeFault FFault;
};

void PrintTo(const TUnusableRuntime& row, std::ostream* out)
{
    *out << row.FName;
}

class RuntimeFolderTest : public testing::Test
{
protected:
    RuntimeFolderTest()
    {
        // A note of an earlier test that nobody heard is not this test's.
        prSetRuntimeFolderLog([](const QString&) {});
        prSetRuntimeFolderLog([this](const QString& text) { FNotes.append(text); });
    }
    ~RuntimeFolderTest() override
    {
        prSetRuntimeFolderLog({});
        // The lock files a test left in "/" are taken away again.
        for (const QString& entry : fnRootEntries() - FRootBefore)
            if (entry.startsWith(QStringLiteral("qx-ini-")) || entry.startsWith(cMutexName))
                QFile::remove(QStringLiteral("/") + entry);
    }

    // The runtime folder made unusable as the row says, with the folder the
    // platform would fall back on made first by another user.
    bool fnBreakRuntimeFolder(TRuntimeFault fault)
    {
        const QString runtime = FDir.fnFile(QStringLiteral("run"));
        if (!fnGiveToOtherUser(FDir.fnFile(QStringLiteral("tmp/runtime-")) + fnUserName()))
            return false;
        switch (fault) {
        case rfOtherUsersFolder:
            if (!fnGiveToOtherUser(runtime))
                return false;
            break;
        case rfOpenToOthers:
            if (!QDir().mkpath(runtime) || !QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner |
                                                                               QFile::ExeOwner | QFile::ReadOther |
                                                                               QFile::ExeOther))
                return false;
            break;
        case rfNotNamed:
            FRuntime = std::make_unique<TScopedEnv>("XDG_RUNTIME_DIR", QByteArray());
            return true;
        }
        FRuntime = std::make_unique<TScopedEnv>("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        return true;
    }

    // What appeared in "/" since the test began.
    std::string fnNewRootEntries() const
    {
        QStringList entries = (fnRootEntries() - FRootBefore).values();
        entries.sort();
        return entries.join(u' ').toStdString();
    }

    // The notes told so far, one a line.
    std::string fnNotes() const { return FNotes.join(u'\n').toStdString(); }
    std::string fnStandInNote() const
    {
        return QStringLiteral("사용자 실행 폴더를 쓸 수 없어 %1 폴더를 대신 사용합니다.").arg(FFallback).toStdString();
    }

    TTestDir FDir;
    const QSet<QString> FRootBefore = fnRootEntries();
    TScopedEnv FTemp{"TMPDIR", QFile::encodeName(FDir.fnFile(QStringLiteral("tmp")))};
    TScopedEnv FData{"XDG_DATA_HOME", QFile::encodeName(FDir.fnFile(QStringLiteral("data")))};
    std::unique_ptr<TScopedEnv> FRuntime;
    const QString FFallback = FDir.fnFile(QStringLiteral("data/QXAgent/runtime"));
    const QString FIniFile = FDir.fnFile(QStringLiteral("version.ini"));
    QStringList FNotes;
};

class UnusableRuntimeFolderTest : public RuntimeFolderTest, public testing::WithParamInterface<TUnusableRuntime>
{
};

}  // namespace

TEST_P(UnusableRuntimeFolderTest, IniWritesAndTheSingleInstanceLockUseTheUsersOwnFolder)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's folder can only be made as root";
    ASSERT_TRUE(fnBreakRuntimeFolder(GetParam().FFault));

    QString error;
    ASSERT_TRUE(fnWriteIniValue(FIniFile, QStringLiteral("UPDATE"), QStringLiteral("id"), QStringLiteral("first"), error))
        << error.toStdString();
    ASSERT_TRUE(fnWriteIniValue(FIniFile, QStringLiteral("UPDATE"), QStringLiteral("product_ver"), QStringLiteral("1.2.3"),
                                error))
        << error.toStdString();
    EXPECT_EQ(TIniFile::fnLoad(FIniFile).value_or(TIniFile()).fnReadString(QStringLiteral("UPDATE"), QStringLiteral("id"),
                                                                           QString()),
              QStringLiteral("first"));
    const QString iniLock = fnIniWriteLockPath(FIniFile);
    EXPECT_EQ(QFileInfo(iniLock).absolutePath(), FFallback) << iniLock.toStdString();
    EXPECT_EQ(fnFileMode(FFallback), 0700);
    EXPECT_EQ(fnFileMode(iniLock), 0600);

    TNamedMutex first(cMutexName);
    TNamedMutex second(cMutexName);
    QString reason;
    ASSERT_EQ(first.fnCreate(&reason), TNamedMutex::nmCreated) << reason.toStdString();
    EXPECT_EQ(second.fnCreate(), TNamedMutex::nmAlreadyExists);
    EXPECT_EQ(QFileInfo(first.fnLockPath()).absolutePath(), FFallback) << first.fnLockPath().toStdString();
    qint64 holder = 0;
    EXPECT_TRUE(second.fnReadHolder(holder));
    EXPECT_EQ(holder, qint64(::getpid()));
    first.prRelease();
    EXPECT_EQ(second.fnCreate(), TNamedMutex::nmCreated);

    EXPECT_EQ(fnNewRootEntries(), std::string());
    // Said once which folder stands in, however often it was used.
    EXPECT_EQ(fnNotes(), fnStandInNote());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, UnusableRuntimeFolderTest,
    testing::Values(TUnusableRuntime{"RuntimeFolderOfAnotherUser", rfOtherUsersFolder},
                    TUnusableRuntime{"RuntimeFolderOpenToOthers", rfOpenToOthers},
                    TUnusableRuntime{"NoRuntimeFolderNamed", rfNotNamed}),
    [](const testing::TestParamInfo<TUnusableRuntime>& info) { return std::string(info.param.FName); });

// The folder standing in was made first by another user too: nothing is
// locked anywhere else, the write and the start fail with a reason.
TEST_F(RuntimeFolderTest, AStandInFolderOfAnotherUserIsNeverTaken)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's folder can only be made as root";
    ASSERT_TRUE(fnBreakRuntimeFolder(rfOtherUsersFolder));
    ASSERT_TRUE(fnGiveToOtherUser(FFallback));

    QString error;
    EXPECT_FALSE(fnWriteIniValue(FIniFile, QStringLiteral("UPDATE"), QStringLiteral("id"), QStringLiteral("first"), error));
    EXPECT_TRUE(error.contains(FIniFile)) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(FIniFile));
    TNamedMutex mutex(cMutexName);
    QString reason;
    EXPECT_EQ(mutex.fnCreate(&reason), TNamedMutex::nmFailed);
    EXPECT_FALSE(reason.isEmpty());

    EXPECT_EQ(fnNewRootEntries(), std::string());
    EXPECT_TRUE(QDir(FFallback).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_EQ(fnNotes(), QStringLiteral("사용자 실행 폴더도, 대신할 폴더도 쓸 수 없어 잠금 파일을 만들 수 없습니다.").toStdString());
}

// A note made before anyone listens (the agent takes its lock before its
// log exists) reaches the first listener.
TEST_F(RuntimeFolderTest, ANoteBeforeTheLogReachesItLater)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's folder can only be made as root";
    prSetRuntimeFolderLog({});
    ASSERT_TRUE(fnBreakRuntimeFolder(rfOtherUsersFolder));
    TNamedMutex mutex(cMutexName);
    ASSERT_EQ(mutex.fnCreate(), TNamedMutex::nmCreated);
    EXPECT_EQ(fnNotes(), std::string());

    prSetRuntimeFolderLog([this](const QString& text) { FNotes.append(text); });
    EXPECT_EQ(fnNotes(), fnStandInNote());
}
