#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>

#include <grp.h>
#include <pwd.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include "Platform/CopyData.h"
#include "Platform/IniFile.h"
#include "Platform/NamedMutex.h"
#include "Platform/RuntimeFolder.h"
#include "tests/support/PrivateMounts.h"
#include "tests/support/TestRuntimeHome.h"
#include "tests/support/TestSupport.h"

// The user's runtime folder may be unusable: another user made it (or the
// folder the platform falls back on) first, it is open to others, or it is
// named before it exists; and it may change while a program runs. Lock files
// and links lie in one owner-only folder of the user's own whatever it does,
// so every program of the user meets the others' locks, and never on a path
// built on nothing ("/qx-ini-….lock").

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
    return fnMakeFolderOf(folder, cOtherUser, 0700);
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
    // What the log is told when no folder can be used.
    static std::string fnNoFolderNote(const QString& reason)
    {
        return QStringLiteral("잠금 파일을 둘 폴더를 쓸 수 없습니다: %1").arg(reason).toStdString();
    }

    TTestDir FDir;
    const QSet<QString> FRootBefore = fnRootEntries();
    TScopedEnv FTemp{"TMPDIR", QFile::encodeName(FDir.fnFile(QStringLiteral("tmp")))};
    TScopedEnv FData{"XDG_DATA_HOME", QFile::encodeName(FDir.fnFile(QStringLiteral("data")))};
    // The account's home, as the user database would name it.
    const bool FHomeMade = QDir().mkpath(FDir.fnFile(QStringLiteral("home")));
    TScopedRuntimeHome FHome{FDir.fnFile(QStringLiteral("home"))};
    std::unique_ptr<TScopedEnv> FRuntime;
    const QString FFallback = FDir.fnFile(QStringLiteral("home/.local/share/QXAgent/runtime"));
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
    // The folder is the same whatever the runtime folder is: nothing to say.
    EXPECT_EQ(fnNotes(), std::string());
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
    EXPECT_EQ(fnNotes(), fnNoFolderNote(FFallback + QStringLiteral(": owned by user 65534")));
}

// A note made before anyone listens (the agent takes its lock before its
// log exists) reaches the first listener.
TEST_F(RuntimeFolderTest, ANoteBeforeTheLogReachesItLater)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's folder can only be made as root";
    prSetRuntimeFolderLog({});
    ASSERT_TRUE(fnBreakRuntimeFolder(rfOtherUsersFolder));
    ASSERT_TRUE(fnGiveToOtherUser(FFallback));
    TNamedMutex mutex(cMutexName);
    ASSERT_EQ(mutex.fnCreate(), TNamedMutex::nmFailed);
    EXPECT_EQ(fnNotes(), std::string());

    prSetRuntimeFolderLog([this](const QString& text) { FNotes.append(text); });
    EXPECT_EQ(fnNotes(), fnNoFolderNote(FFallback + QStringLiteral(": owned by user 65534")));
}

namespace {

// What Qt's runtime folder does between a first program's start and the next
// one's.
enum TQtFolderLife { qlUsable, qlRefusedThenUsable, qlUsableThenRefused, qlAbsentThenCreated };
// What the first program holds there and how the next one looks for it.
enum TLockUse { luAgentSecondStart, luPatcherWait, luIniLock };

using TLifeRow = std::tuple<TQtFolderLife, TLockUse>;

std::string fnLifeName(TQtFolderLife life)
{
    switch (life) {
    case qlUsable: return "QtFolderUsable";
    case qlRefusedThenUsable: return "RefusedThenUsable";
    case qlUsableThenRefused: return "UsableThenRefused";
    case qlAbsentThenCreated: return "AbsentThenCreated";
    }
    return {};
}

std::string fnUseName(TLockUse use)
{
    switch (use) {
    case luAgentSecondStart: return "AgentSecondStart";
    case luPatcherWait: return "PatcherWait";
    case luIniLock: return "IniLock";
    }
    return {};
}

std::string fnRowName(const TLifeRow& row)
{
    return fnLifeName(std::get<0>(row)) + '_' + fnUseName(std::get<1>(row));
}

const QString cAgentMutex = QStringLiteral("QXAGENT_RENEWAL_EXE");
const QString cAgentLink = QStringLiteral("TfrmQXAgentMain");

// What the probe said, one line each, after it ended.
QStringList fnRunProbe(const QStringList& arguments)
{
    QProcess probe;
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start(QStringLiteral(QX_RUNTIME_FOLDER_PROBE), arguments);
    if (!probe.waitForFinished(60000))
        return {};
    return QString::fromUtf8(probe.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

class LockFolderLifeTest : public RuntimeFolderTest, public testing::WithParamInterface<TLifeRow>
{
protected:
    QString fnQtFolder() const { return FDir.fnFile(QStringLiteral("login/run")); }

    bool fnMakeOwnFolder(const QString& folder) const
    {
        return QDir().mkpath(folder) && QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner |
                                                                          QFile::ExeOwner);
    }

    // Qt's runtime folder as it is at the first program's start; the folder
    // Qt falls back on is another user's throughout.
    bool fnQtFolderBefore(TQtFolderLife life)
    {
        if (!fnGiveToOtherUser(FDir.fnFile(QStringLiteral("tmp/runtime-")) + fnUserName()))
            return false;
        FRuntime = std::make_unique<TScopedEnv>("XDG_RUNTIME_DIR", QFile::encodeName(fnQtFolder()));
        switch (life) {
        case qlUsable:
        case qlUsableThenRefused: return fnMakeOwnFolder(fnQtFolder());
        case qlRefusedThenUsable: return fnGiveToOtherUser(fnQtFolder());
        case qlAbsentThenCreated: return true;
        }
        return false;
    }

    // ... and as it is when the next program starts.
    bool fnQtFolderAfter(TQtFolderLife life)
    {
        switch (life) {
        case qlUsable: return true;
        case qlRefusedThenUsable:
            // The other user removes its folder; a login makes the user's.
            return QDir().rmdir(fnQtFolder()) && fnMakeOwnFolder(fnQtFolder());
        case qlUsableThenRefused: return ::chown(QFile::encodeName(fnQtFolder()).constData(), cOtherUser, cOtherUser) == 0;
        case qlAbsentThenCreated: return fnMakeOwnFolder(fnQtFolder());
        }
        return false;
    }

    // The first program, holding its lock or link.
    std::unique_ptr<QProcess> fnStartHolder(TLockUse use) const
    {
        switch (use) {
        case luAgentSecondStart:
            return fnStartReadyProcess(QStringLiteral(QX_RUNTIME_FOLDER_PROBE), {QStringLiteral("hold-mutex"), cAgentMutex});
        case luPatcherWait:
            return fnStartReadyProcess(QStringLiteral(QX_RUNTIME_FOLDER_PROBE), {QStringLiteral("serve-link"), cAgentLink});
        case luIniLock: return fnStartReadyProcess(QStringLiteral(QX_INI_LOCK_HOLDER), {FIniFile});
        }
        return nullptr;
    }

    // The next program's look for it: what it said, and the folder it used.
    QStringList fnLookAgain(TLockUse use) const
    {
        switch (use) {
        case luAgentSecondStart: return fnRunProbe({QStringLiteral("take-mutex"), cAgentMutex});
        case luPatcherWait: return fnRunProbe({QStringLiteral("link-owner"), cAgentLink});
        case luIniLock: return fnRunProbe({QStringLiteral("write-ini"), FIniFile});
        }
        return {};
    }

    // What the next program says while the first holds its lock, and after.
    static QString fnWhileHeld(TLockUse use, qint64 holder)
    {
        switch (use) {
        case luAgentSecondStart: return QStringLiteral("exists");
        case luPatcherWait: return QString::number(holder);
        case luIniLock: return QStringLiteral("refused");
        }
        return {};
    }
    static QString fnAfterRelease(TLockUse use)
    {
        switch (use) {
        case luAgentSecondStart: return QStringLiteral("created");
        case luPatcherWait: return QStringLiteral("0");
        case luIniLock: return QStringLiteral("written");
        }
        return {};
    }
};

} // namespace

// One folder for each program's whole life, the same for every program of
// the user: a second agent always finds the first, the patcher always meets
// the agent, and INI writers take turns, whatever Qt's folder did between.
TEST_P(LockFolderLifeTest, EveryProgramMeetsTheFirstOnesLockWhateverQtsFolderDid)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's folder can only be made as root";
    const auto [life, use] = GetParam();
    ASSERT_TRUE(fnQtFolderBefore(life));
    const QString before = fnRuntimeFolder();
    std::unique_ptr<QProcess> holder = fnStartHolder(use);
    ASSERT_TRUE(holder);

    ASSERT_TRUE(fnQtFolderAfter(life));
    EXPECT_EQ(fnRuntimeFolder().toStdString(), before.toStdString()) << "the folder changed within one process";
    EXPECT_EQ(before.toStdString(), FFallback.toStdString());
    const QStringList whileHeld = fnLookAgain(use);
    EXPECT_EQ(whileHeld.value(0).toStdString(), fnWhileHeld(use, holder->processId()).toStdString());
    EXPECT_EQ(whileHeld.value(1).toStdString(), FFallback.toStdString());

    holder->write("go\n");
    holder->closeWriteChannel();
    ASSERT_TRUE(holder->waitForFinished(60000));
    // The first program too kept its folder to its end.
    if (use != luIniLock) {
        EXPECT_EQ(holder->readAllStandardOutput().trimmed().toStdString(), FFallback.toStdString());
    }
    EXPECT_EQ(fnLookAgain(use).value(0).toStdString(), fnAfterRelease(use).toStdString());
    EXPECT_EQ(fnNewRootEntries(), std::string());
}

INSTANTIATE_TEST_SUITE_P(
    QtFolderByUse, LockFolderLifeTest,
    testing::Combine(testing::Values(qlUsable, qlRefusedThenUsable, qlUsableThenRefused, qlAbsentThenCreated),
                     testing::Values(luAgentSecondStart, luPatcherWait, luIniLock)),
    [](const testing::TestParamInfo<TLifeRow>& info) { return fnRowName(info.param); });

namespace {

// What stands in the folder's path.
enum TUnsafePart {
    upParentOfAnotherUser,
    upParentOpenToOthers,
    upLinkToAnOwnFolder,
    upProgramFolderLink,
    upDataFolderLinkOpenToOthers,
    upDataFolderLinkOfAnotherUser
};

struct TUnsafeFolder
{
    const char* FName;
    TUnsafePart FPart;
};

void PrintTo(const TUnsafeFolder& row, std::ostream* out)
{
    *out << row.FName;
}

class UnsafeLockFolderTest : public RuntimeFolderTest, public testing::WithParamInterface<TUnsafeFolder>
{
protected:
    const QString FParent = FDir.fnFile(QStringLiteral("home/.local/share/QXAgent"));
    const QString FDataFolder = FDir.fnFile(QStringLiteral("home/.local/share"));
    const QString FDocuments = FDir.fnFile(QStringLiteral("documents"));

    // The account's data folder a link to the documents folder, which has
    // the mode and owner given.
    QString fnLinkDataFolder(mode_t mode, uid_t owner, const QString& reason)
    {
        if (!QDir().mkpath(FDir.fnFile(QStringLiteral("home/.local"))) || !fnMakeFolderOf(FDocuments, owner, mode) ||
            !QFile::link(FDocuments, FDataFolder))
            return {};
        return FDocuments + QStringLiteral(": ") + reason;
    }

    // The folder's path as the row says; the part that is refused.
    QString fnMakeUnsafe(TUnsafePart part)
    {
        const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        switch (part) {
        case upParentOfAnotherUser:
            // The user's own folder inside one that the other user may change.
            if (!QDir().mkpath(FFallback) || !QFile::setPermissions(FFallback, ownerOnly) ||
                ::chown(QFile::encodeName(FParent).constData(), cOtherUser, cOtherUser) != 0 ||
                !QFile::setPermissions(FParent, ownerOnly | QFile::ReadOther | QFile::ExeOther))
                return {};
            return FParent + QStringLiteral(": owned by user 65534");
        case upParentOpenToOthers:
            if (!QDir().mkpath(FFallback) || !QFile::setPermissions(FFallback, ownerOnly) ||
                ::chmod(QFile::encodeName(FParent).constData(), 0777) != 0)
                return {};
            return FParent + QStringLiteral(": writable by others (mode 0777)");
        case upLinkToAnOwnFolder:
            if (!QDir().mkpath(FParent) || !QDir().mkpath(FDocuments) ||
                ::chmod(QFile::encodeName(FDocuments).constData(), 0755) != 0 ||
                !QFile::link(FDocuments, FFallback))
                return {};
            return FFallback + QStringLiteral(": a link or not a folder");
        case upProgramFolderLink:
            if (!QDir().mkpath(FDataFolder) || !QDir().mkpath(FDocuments) ||
                ::chmod(QFile::encodeName(FDocuments).constData(), 0700) != 0 || !QFile::link(FDocuments, FParent))
                return {};
            return FParent + QStringLiteral(": a link or not a folder");
        case upDataFolderLinkOpenToOthers:
            return fnLinkDataFolder(0777, ::geteuid(), QStringLiteral("writable by others (mode 0777)"));
        case upDataFolderLinkOfAnotherUser:
            return fnLinkDataFolder(0700, cOtherUser, QStringLiteral("owned by user 65534"));
        }
        return {};
    }
};

} // namespace

// A folder in the path that another user can change, or a link, is never
// used: nothing is locked or created through it, no rights change, and the
// log is told why.
TEST_P(UnsafeLockFolderTest, IsRefusedWithItsReasonAndNothingIsMadeThroughIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's folder can only be made as root";
    ASSERT_TRUE(fnBreakRuntimeFolder(rfOtherUsersFolder));
    const QString reason = fnMakeUnsafe(GetParam().FPart);
    ASSERT_FALSE(reason.isEmpty());

    EXPECT_EQ(fnRuntimeFolder().toStdString(), std::string());
    TNamedMutex mutex(cMutexName);
    QString error;
    EXPECT_EQ(mutex.fnCreate(&error), TNamedMutex::nmFailed);
    EXPECT_TRUE(error.contains(reason)) << error.toStdString();
    EXPECT_FALSE(fnWriteIniValue(FIniFile, QStringLiteral("UPDATE"), QStringLiteral("id"), QStringLiteral("first"), error));
    EXPECT_TRUE(error.contains(reason)) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(FIniFile));

    EXPECT_EQ(fnFolderEntries(FFallback).join(u' ').toStdString(), std::string());
    EXPECT_EQ(fnFolderEntries(FDocuments).join(u' ').toStdString(), std::string());
    if (GetParam().FPart == upLinkToAnOwnFolder) {
        EXPECT_EQ(fnFileMode(FDocuments), 0755);
    }
    if (GetParam().FPart == upDataFolderLinkOpenToOthers) {
        EXPECT_EQ(fnFileMode(FDocuments), 0777);
    }
    EXPECT_EQ(fnNewRootEntries(), std::string());
    EXPECT_EQ(fnNotes(), fnNoFolderNote(reason));
}

INSTANTIATE_TEST_SUITE_P(
    Parts, UnsafeLockFolderTest,
    testing::Values(TUnsafeFolder{"ParentOfAnotherUser", upParentOfAnotherUser},
                    TUnsafeFolder{"ParentOpenToOthers", upParentOpenToOthers},
                    TUnsafeFolder{"LinkToAnOwnFolder", upLinkToAnOwnFolder},
                    TUnsafeFolder{"ProgramFolderLink", upProgramFolderLink},
                    TUnsafeFolder{"DataFolderLinkOpenToOthers", upDataFolderLinkOpenToOthers},
                    TUnsafeFolder{"DataFolderLinkOfAnotherUser", upDataFolderLinkOfAnotherUser}),
    [](const testing::TestParamInfo<TUnsafeFolder>& info) { return std::string(info.param.FName); });

namespace {

std::atomic<int> gQtFolderWarnings{0};

void prCountQtFolderWarnings(QtMsgType, const QMessageLogContext&, const QString& text)
{
    if (text.contains(QLatin1String("QStandardPaths")))
        ++gQtFolderWarnings;
}

} // namespace

// Qt warns on each look-up of a runtime folder that is not named; the
// programs never look it up again after their start.
TEST_F(RuntimeFolderTest, QtsRuntimeFolderWarningComesOncePerProcessAtMost)
{
    FRuntime = std::make_unique<TScopedEnv>("XDG_RUNTIME_DIR", QByteArray());
    gQtFolderWarnings = 0;
    const QtMessageHandler previous = qInstallMessageHandler(prCountQtFolderWarnings);
    QString error;
    for (int round = 0; round < 4; ++round) {
        TNamedMutex mutex(cMutexName);
        EXPECT_EQ(mutex.fnCreate(), TNamedMutex::nmCreated);
        EXPECT_TRUE(fnWriteIniValue(FIniFile, QStringLiteral("UPDATE"), QStringLiteral("id"), QString::number(round),
                                    error))
            << error.toStdString();
        EXPECT_FALSE(fnCopyDataLinkPath(QStringLiteral("TfrmQXAgentMain")).isEmpty());
    }
    qInstallMessageHandler(previous);
    EXPECT_LE(gQtFolderWarnings.load(), 1);
}

namespace {

// How the account's home and session folder stand.
enum THomeLayout {
    hlLocalLinkToAnOwnFolder,
    hlDataFolderLinkOnAnotherFileSystem,
    hlMissingHomeOwnSessionFolder,
    hlMissingHomeNoSessionFolder,
    hlMissingHomeSessionFolderOpenToOthers,
    hlMissingHomeSessionFolderOfAnotherUser
};

struct THomeLayoutRow
{
    const char* FName;
    THomeLayout FLayout;
};

void PrintTo(const THomeLayoutRow& row, std::ostream* out)
{
    *out << row.FName;
}

class HomeLayoutTest : public RuntimeFolderTest, public testing::WithParamInterface<THomeLayoutRow>
{
protected:
    const QString FMissingHome = FDir.fnFile(QStringLiteral("gone"));
    const QString FSession = FDir.fnFile(QStringLiteral("session"));
    const QString FElsewhere = FDir.fnFile(QStringLiteral("elsewhere"));
    QTemporaryDir FOtherFileSystem{QStringLiteral("/dev/shm/qx-share-XXXXXX")};
    std::unique_ptr<TScopedRuntimeHome> FLayoutHome;

    // Lays out the row's home and session folder; the lock folder expected,
    // or empty for none, and the note said.
    bool fnLayOut(THomeLayout layout, QString& folder, QString& note)
    {
        const QString missing = QStringLiteral("the account's home %1 in the user database does not exist").arg(FMissingHome);
        const QString refusal = QStringLiteral("잠금 파일을 둘 폴더를 쓸 수 없습니다: %1; no session folder stands in: %2 "
                                               "(the account needs a writable home or a session folder of its own)");
        switch (layout) {
        case hlLocalLinkToAnOwnFolder:
            folder = FElsewhere + QStringLiteral("/share/QXAgent/runtime");
            return fnMakeFolderOf(FElsewhere, ::geteuid(), 0700) &&
                   QFile::link(FElsewhere, FDir.fnFile(QStringLiteral("home/.local")));
        case hlDataFolderLinkOnAnotherFileSystem:
            folder = FOtherFileSystem.path() + QStringLiteral("/QXAgent/runtime");
            return FOtherFileSystem.isValid() && QDir().mkpath(FDir.fnFile(QStringLiteral("home/.local"))) &&
                   QFile::link(FOtherFileSystem.path(), FDir.fnFile(QStringLiteral("home/.local/share")));
        case hlMissingHomeOwnSessionFolder:
            folder = FSession + QStringLiteral("/QXAgent/runtime");
            note = QStringLiteral("잠금 파일을 홈 폴더에 둘 수 없어 세션 폴더 %1에 둡니다: %2").arg(folder, missing);
            FLayoutHome = std::make_unique<TScopedRuntimeHome>(FMissingHome, FSession);
            return fnMakeFolderOf(FSession, ::geteuid(), 0700);
        case hlMissingHomeNoSessionFolder:
            note = refusal.arg(missing, FSession + QStringLiteral(": does not exist"));
            FLayoutHome = std::make_unique<TScopedRuntimeHome>(FMissingHome, FSession);
            return true;
        case hlMissingHomeSessionFolderOpenToOthers:
            note = refusal.arg(missing, FSession + QStringLiteral(": open to others (mode 0755)"));
            FLayoutHome = std::make_unique<TScopedRuntimeHome>(FMissingHome, FSession);
            return fnMakeFolderOf(FSession, ::geteuid(), 0755);
        case hlMissingHomeSessionFolderOfAnotherUser:
            note = refusal.arg(missing, FSession + QStringLiteral(": owned by user 65534"));
            FLayoutHome = std::make_unique<TScopedRuntimeHome>(FMissingHome, FSession);
            return fnMakeFolderOf(FSession, cOtherUser, 0700);
        }
        return false;
    }
};

}  // namespace

// Links the account made on the way to its data folder are followed; a home
// that is missing has the account's own session folder stand in, and only
// that: one open to others or another user's is refused with the reason.
TEST_P(HomeLayoutTest, TheLockFolderLiesWhereTheAccountLetsItOrIsRefusedWithTheReason)
{
    const THomeLayout layout = GetParam().FLayout;
    if (layout == hlMissingHomeSessionFolderOfAnotherUser && ::geteuid() != 0)
        GTEST_SKIP() << "another user's folder can only be made as root";
    QString folder;
    QString note;
    ASSERT_TRUE(fnLayOut(layout, folder, note));
    if (layout == hlDataFolderLinkOnAnotherFileSystem && fnOnOneFileSystem(FDir.fnPath(), FOtherFileSystem.path()))
        GTEST_SKIP() << "/dev/shm lies on the test folder's file system here";

    EXPECT_EQ(fnRuntimeFolder().toStdString(), folder.toStdString());
    TNamedMutex first(cMutexName);
    TNamedMutex second(cMutexName);
    QString error;
    EXPECT_EQ(first.fnCreate(&error), folder.isEmpty() ? TNamedMutex::nmFailed : TNamedMutex::nmCreated)
        << error.toStdString();
    EXPECT_EQ(second.fnCreate(), folder.isEmpty() ? TNamedMutex::nmFailed : TNamedMutex::nmAlreadyExists);
    if (!folder.isEmpty()) {
        EXPECT_EQ(fnFileMode(folder), 0700);
        EXPECT_EQ(QFileInfo(first.fnLockPath()).absolutePath().toStdString(), folder.toStdString());
    }
    EXPECT_FALSE(QFileInfo::exists(FMissingHome)) << "the account's home is not made";
    EXPECT_EQ(fnNotes(), note.toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, HomeLayoutTest,
    testing::Values(THomeLayoutRow{"LocalLinkToAnOwnFolder", hlLocalLinkToAnOwnFolder},
                    THomeLayoutRow{"DataFolderLinkOnAnotherFileSystem", hlDataFolderLinkOnAnotherFileSystem},
                    THomeLayoutRow{"MissingHomeOwnSessionFolder", hlMissingHomeOwnSessionFolder},
                    THomeLayoutRow{"MissingHomeNoSessionFolder", hlMissingHomeNoSessionFolder},
                    THomeLayoutRow{"MissingHomeSessionFolderOpenToOthers", hlMissingHomeSessionFolderOpenToOthers},
                    THomeLayoutRow{"MissingHomeSessionFolderOfAnotherUser", hlMissingHomeSessionFolderOfAnotherUser}),
    [](const testing::TestParamInfo<THomeLayoutRow>& info) { return std::string(info.param.FName); });

// The tests' home variable is read only by a build for the tests: the lock
// folder as a build that ships compiles it never names it.
TEST(RuntimeFolderBuild, OnlyATestBuildReadsTheTestsHome)
{
    const QByteArray shipped = fnReadFile(QStringLiteral(QX_SHIPPED_RUNTIME_FOLDER_OBJECT));
    ASSERT_FALSE(shipped.isEmpty());
    EXPECT_FALSE(shipped.contains(cTestRuntimeHomeVariable));
    EXPECT_TRUE(fnReadFile(QStringLiteral(QX_PLATFORM_LIBRARY)).contains(cTestRuntimeHomeVariable));
}

namespace {

// How the home that the throw-away account's entry names stands.
enum TAccountHome { ahOwnHome, ahMissingHome, ahHomeMadeWhileHeld };

struct TAccountHomeRow
{
    const char* FName;
    TAccountHome FHome;
};

void PrintTo(const TAccountHomeRow& row, std::ostream* out)
{
    *out << row.FName;
}

// A throw-away account with an entry of its own in the user database and a
// session folder of its own, both seen only inside the test's mount
// namespace; its programs start there with no test variable set, so the
// lock folder is chosen as a shipped build chooses it.
class ShippedAccountPath : public testing::TestWithParam<TAccountHomeRow>
{
protected:
    QTemporaryDir FBase{QStringLiteral("/tmp/qx-account-XXXXXX")};
    const QString FHome = FBase.filePath(QStringLiteral("home"));
    std::unique_ptr<TPrivateMounts> FMounts;
    uid_t FUser = 0;

    QString fnSession() const { return QStringLiteral("/run/user/%1").arg(FUser); }
    QString fnHomeLockFolder() const { return FHome + QStringLiteral("/.local/share/QXAgent/runtime"); }
    QString fnSessionLockFolder() const { return fnSession() + QStringLiteral("/QXAgent/runtime"); }

    // A user and group id and name that no one has.
    bool fnPickFreeUser(QString& name)
    {
        for (uid_t candidate = 61000; candidate < 62000; ++candidate) {
            name = QStringLiteral("qxacct%1").arg(candidate);
            const QByteArray native = name.toLatin1();
            if (!::getpwuid(candidate) && !::getgrgid(candidate) && !::getpwnam(native.constData()) &&
                !::getgrnam(native.constData())) {
                FUser = candidate;
                return true;
            }
        }
        return false;
    }

    // A copy of the system's database with the line added, mounted over it
    // inside the namespace.
    bool fnAddEntry(const QString& database, const QString& line, QString& error)
    {
        const QString copy = FBase.filePath(QFileInfo(database).fileName());
        QFile file(copy);
        if (!file.open(QIODevice::WriteOnly) || file.write(fnReadFile(database)) < 0 ||
            file.write(line.toUtf8() + '\n') < 0 || !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner |
                                                                          QFile::ReadGroup | QFile::ReadOther)) {
            error = copy + QStringLiteral(": ") + file.errorString();
            return false;
        }
        file.close();
        return FMounts->fnMount(copy, database, nullptr, MS_BIND, QString(), error);
    }

    // The account, its entries and its session folder; the reason when they
    // cannot be made here.
    QString fnMakeAccount()
    {
        if (!FBase.isValid() || ::chmod(QFile::encodeName(FBase.path()).constData(), 0755) != 0)
            return QStringLiteral("no base folder");
        FMounts = std::make_unique<TPrivateMounts>();
        if (!FMounts->fnError().isEmpty())
            return FMounts->fnError();
        QString name;
        if (!fnPickFreeUser(name))
            return QStringLiteral("no free user id");
        QString error;
        if (!fnAddEntry(QStringLiteral("/etc/passwd"),
                        QStringLiteral("%1:x:%2:%2:QX test account:%3:/usr/sbin/nologin").arg(name).arg(FUser).arg(FHome),
                        error) ||
            !fnAddEntry(QStringLiteral("/etc/group"), QStringLiteral("%1:x:%2:").arg(name).arg(FUser), error) ||
            !FMounts->fnMount(QStringLiteral("tmpfs"), QStringLiteral("/run/user"), "tmpfs", 0,
                              QStringLiteral("mode=0755"), error))
            return error;
        if (!fnMakeFolderOf(FMounts->fnInside(fnSession()), FUser, 0700))
            return QStringLiteral("the session folder cannot be made");
        return {};
    }

    bool fnMakeHome() const { return fnMakeFolderOf(FHome, FUser, 0700); }

    // The probe as a program of the account, with no test variable and with
    // an environment that names other folders than the account's.
    std::unique_ptr<QProcess> fnProbe(const QStringList& arguments) const
    {
        auto probe = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QString::fromLatin1(cTestRuntimeHomeVariable));
        environment.remove(QString::fromLatin1(cTestSessionFolderVariable));
        environment.insert(QStringLiteral("HOME"), FBase.filePath(QStringLiteral("decoy-home")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), FBase.filePath(QStringLiteral("decoy-data")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), FBase.filePath(QStringLiteral("decoy-run")));
        probe->setProcessEnvironment(environment);
        probe->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FMounts->prStartInside(*probe, FUser, FUser);
        probe->start(QStringLiteral(QX_RUNTIME_FOLDER_PROBE), arguments);
        return probe;
    }

    // What a probe that ends by itself said, one line each.
    QStringList fnRunProbe(const QStringList& arguments) const
    {
        std::unique_ptr<QProcess> probe = fnProbe(arguments);
        if (!probe->waitForFinished(60000))
            return {};
        return QString::fromUtf8(probe->readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
};

} // namespace

// The lock folder's own choice, as a shipped build makes it: the home that
// the user database names (whatever the environment says) and the account's
// session folder under /run/user; a home made while the first program holds
// the agent's lock in the session folder still meets that lock.
TEST_P(ShippedAccountPath, TheAccountsOwnHomeAndSessionFolderWithNoTestVariable)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a throw-away account in a mount namespace of the test's own needs root";
    if (const QString reason = fnMakeAccount(); !reason.isEmpty())
        GTEST_SKIP() << "no throw-away account here: " << reason.toStdString();
    const QStringList take{QStringLiteral("take-mutex"), cAgentMutex};
    switch (GetParam().FHome) {
    case ahOwnHome: {
        ASSERT_TRUE(fnMakeHome());
        const QStringList said = fnRunProbe(take);
        EXPECT_EQ(said.join(u'|').toStdString(), (QStringLiteral("created|") + fnHomeLockFolder()).toStdString());
        // The lock was held in every place of the account's.
        EXPECT_TRUE(QFileInfo::exists(fnHomeLockFolder() + QStringLiteral("/QXAGENT_RENEWAL_EXE.lock")));
        EXPECT_TRUE(QFileInfo::exists(FMounts->fnInside(fnSessionLockFolder()) +
                                      QStringLiteral("/QXAGENT_RENEWAL_EXE.lock")));
        EXPECT_FALSE(QFileInfo::exists(FBase.filePath(QStringLiteral("decoy-home"))));
        EXPECT_FALSE(QFileInfo::exists(FBase.filePath(QStringLiteral("decoy-data"))));
        break;
    }
    case ahMissingHome: {
        const QStringList said = fnRunProbe(take);
        EXPECT_EQ(said.join(u'|').toStdString(), (QStringLiteral("created|") + fnSessionLockFolder()).toStdString());
        EXPECT_EQ(fnFileMode(FMounts->fnInside(fnSessionLockFolder())), 0700);
        EXPECT_FALSE(QFileInfo::exists(FHome)) << "the account's home is not made";
        break;
    }
    case ahHomeMadeWhileHeld: {
        std::unique_ptr<QProcess> holder = fnProbe({QStringLiteral("hold-mutex"), cAgentMutex});
        ASSERT_TRUE(holder->waitForStarted(60000));
        ASSERT_TRUE(fnWaitUntil([&] { return holder->canReadLine() || holder->state() == QProcess::NotRunning; },
                                std::chrono::seconds(60)));
        ASSERT_EQ(holder->readLine().toStdString(), "ready\n");
        ASSERT_TRUE(fnMakeHome());
        EXPECT_EQ(fnRunProbe(take).value(0).toStdString(), "exists");
        holder->write("go\n");
        holder->closeWriteChannel();
        ASSERT_TRUE(holder->waitForFinished(60000));
        EXPECT_EQ(holder->readAllStandardOutput().trimmed().toStdString(), fnSessionLockFolder().toStdString());
        EXPECT_EQ(fnRunProbe(take).join(u'|').toStdString(),
                  (QStringLiteral("created|") + fnHomeLockFolder()).toStdString());
        break;
    }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Homes, ShippedAccountPath,
    testing::Values(TAccountHomeRow{"OwnHome", ahOwnHome}, TAccountHomeRow{"MissingHome", ahMissingHome},
                    TAccountHomeRow{"HomeMadeWhileHeld", ahHomeMadeWhileHeld}),
    [](const testing::TestParamInfo<TAccountHomeRow>& info) { return std::string(info.param.FName); });

namespace {

// How the second of two starts at one moment sees the account: as the first
// does (its home and its session folder), or with the home not there or no
// session folder (either changed at that moment).
enum TStartView { svBothPlaces, svNoHome, svNoSessionFolder };

struct TStartViewRow
{
    const char* FName;
    TStartView FView;
};

void PrintTo(const TStartViewRow& row, std::ostream* out)
{
    *out << row.FName;
}

class SimultaneousStartsTest : public RuntimeFolderTest, public testing::WithParamInterface<TStartViewRow>
{
protected:
    static constexpr int cRounds = 8;
    const QString FSession = FDir.fnFile(QStringLiteral("session"));

    // A probe that takes the agent's lock as a start does and holds it, with
    // the home and session folder given.
    std::unique_ptr<QProcess> fnStartHolder(const QString& home, const QString& session) const
    {
        auto holder = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(cTestRuntimeHomeVariable), home);
        environment.insert(QString::fromLatin1(cTestSessionFolderVariable), session);
        holder->setProcessEnvironment(environment);
        holder->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        holder->start(QStringLiteral(QX_RUNTIME_FOLDER_PROBE), {QStringLiteral("hold-mutex"), cAgentMutex});
        return holder;
    }

    // The holder's first word: whether it took the lock.
    static QString fnFirstWord(QProcess& holder)
    {
        if (!fnWaitUntil([&] { return holder.canReadLine() || holder.state() == QProcess::NotRunning; },
                         std::chrono::seconds(60)))
            return {};
        return QString::fromUtf8(holder.readLine()).trimmed();
    }
};

} // namespace

// Two starts at one moment: exactly one takes the agent's lock, each time,
// also when the other one's home or session folder is not there for it.
TEST_P(SimultaneousStartsTest, ExactlyOneTakesTheAgentsLockEachTime)
{
    ASSERT_TRUE(FHomeMade);
    ASSERT_TRUE(fnMakeFolderOf(FSession, ::geteuid(), 0700));
    const QString home = FDir.fnFile(QStringLiteral("home"));
    const QString secondHome = GetParam().FView == svNoHome ? FDir.fnFile(QStringLiteral("gone")) : home;
    const QString secondSession = GetParam().FView == svNoSessionFolder ? QString() : FSession;
    for (int round = 0; round < cRounds; ++round) {
        SCOPED_TRACE(round);
        std::unique_ptr<QProcess> first = fnStartHolder(home, FSession);
        std::unique_ptr<QProcess> second = fnStartHolder(secondHome, secondSession);
        const QStringList words = {fnFirstWord(*first), fnFirstWord(*second)};
        EXPECT_EQ(words.count(QStringLiteral("ready")), 1) << words.join(u'|').toStdString();
        EXPECT_EQ(words.count(QStringLiteral("not taken")), 1) << words.join(u'|').toStdString();
        for (QProcess* holder : {first.get(), second.get()}) {
            holder->write("go\n");
            holder->closeWriteChannel();
            ASSERT_TRUE(holder->waitForFinished(60000));
        }
        if (HasFailure())
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Views, SimultaneousStartsTest,
    testing::Values(TStartViewRow{"BothSeeHomeAndSessionFolder", svBothPlaces},
                    TStartViewRow{"OneSeesNoHome", svNoHome},
                    TStartViewRow{"OneSeesNoSessionFolder", svNoSessionFolder}),
    [](const testing::TestParamInfo<TStartViewRow>& info) { return std::string(info.param.FName); });
