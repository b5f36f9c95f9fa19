#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <ostream>
#include <string>
#include <utility>

#include <grp.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "Agent/Common/uCipher.h"
#include "Agent/Common/uConnectionFile.h"
#include "Agent/Common/uSystem.h"
#include "Platform/CopyData.h"
#include "tests/support/PrivateMounts.h"
#include "tests/support/TestRuntimeHome.h"
#include "tests/support/TestSupport.h"

namespace {

const QString cRestoreLine = QStringLiteral("QXAgent 재실행으로 QXAgent 화면 복구 메시지가 수신되었습니다.");
const QString cNoLockStart = QStringLiteral("잠금 파일을 만들 수 없어 프로그램을 시작하지 않습니다: ");
const QString cUnreachableStart = QStringLiteral("다른 프로그램이 이 프로그램에 연결할 수 없습니다: ");
constexpr auto cStartDeadline = std::chrono::seconds(90);
constexpr uid_t cOtherUser = 65534;

// Copies of the agent program in program folders of the test's own (beside
// the built program, so that a hard link can stand in for a copy), started
// offscreen as processes of their own with the settings folders of the
// test's and its lock folder's home.
class SingleInstance : public ::testing::Test
{
protected:
    TTestDir FHome;
    std::unique_ptr<QTemporaryDir> FProgramDir = fnNewProgramDir();
    std::vector<std::unique_ptr<QProcess>> FProcesses;
    QStringList FMovedFolders;
    // Where the agents start when the test has a mount namespace of its own.
    const TPrivateMounts* FInside = nullptr;

    static std::unique_ptr<QTemporaryDir> fnNewProgramDir()
    {
        return std::make_unique<QTemporaryDir>(QFileInfo(QStringLiteral(QX_AGENT_PROGRAM)).absolutePath() +
                                               QStringLiteral("/single-instance-XXXXXX"));
    }

    QString fnProgramFolder() const { return FProgramDir->path(); }

    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(FHome.fnFile(QStringLiteral("run"))));
        QFile::setPermissions(FHome.fnFile(QStringLiteral("run")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        prSetCodecPassword(QStringLiteral("single-instance-test-key"));
        prPrepareProgramFolder(fnProgramFolder());
    }

    void TearDown() override
    {
        for (auto& process : FProcesses)
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(10000);
            }
        for (const QString& folder : std::as_const(FMovedFolders))
            QDir(folder).removeRecursively();
        prSetCodecPassword(QString());
    }

    // The agent under the name, with its connection file and settings.
    static void prPrepareProgramFolder(const QString& folder, const QString& name = QStringLiteral("QXAgent"))
    {
        ASSERT_FALSE(folder.isEmpty());
        prPlaceProgram(folder, name);
        QString error;
        ASSERT_TRUE(fnWriteConnectionFile(folder + QStringLiteral("/QXAgent.dat"),
                                          {{QStringLiteral("CHANNEL"), QStringLiteral("TST")},
                                           {QStringLiteral("DOMAIN_URL"), QStringLiteral("https://localhost")},
                                           {QStringLiteral("DOMAIN_PORT"), QStringLiteral("9")},
                                           {QStringLiteral("PATSTO_REPRN_URL"), QStringLiteral("https://localhost")}},
                                          error))
            << error.toStdString();
        QFile settings(folder + QStringLiteral("/settings.json"));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(R"({"pokaniPCA": {"Auto": {"Auto-Run": false, "IsUseTaskScheduler": false},
                           "Network": {"SntpServer": "127.0.0.1", "SntpPort": 9}}})");
    }

    // The built program under the name, linked or copied.
    static void prPlaceProgram(const QString& folder, const QString& name)
    {
        const QString target = folder + QLatin1Char('/') + name;
        if (::link(QX_AGENT_PROGRAM, QFile::encodeName(target).constData()) == 0)
            return;
        ASSERT_TRUE(QFile::copy(QStringLiteral(QX_AGENT_PROGRAM), target));
    }

    // Started as this user, or as another one (only root may).
    QProcess& fnStart(const QString& program, uid_t asUser = ::geteuid())
    {
        auto process = std::make_unique<QProcess>();
        if (FInside)
            FInside->prStartInside(*process, asUser, asUser);
        else if (asUser != ::geteuid())
            process->setChildProcessModifier([asUser] {
                if (::setgroups(0, nullptr) != 0 || ::setgid(asUser) != 0 || ::setuid(asUser) != 0)
                    ::_exit(127);
            });
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), FHome.fnFile(QStringLiteral("run")));
        environment.insert(QStringLiteral("HOME"), FHome.fnFile(QStringLiteral("home")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), FHome.fnFile(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), FHome.fnFile(QStringLiteral("data")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QX_CODEC_KEY"), QStringLiteral("single-instance-test-key"));
        process->setProcessEnvironment(environment);
        process->setStandardOutputFile(QProcess::nullDevice());
        process->start(program, {});
        FProcesses.push_back(std::move(process));
        return *FProcesses.back();
    }

    QProcess& fnStartIn(const QString& folder, uid_t asUser = ::geteuid())
    {
        return fnStart(folder + QStringLiteral("/QXAgent"), asUser);
    }

    static bool fnEnded(QProcess& process)
    {
        return fnWaitUntil([&] { return process.state() == QProcess::NotRunning; }, cStartDeadline);
    }

    static QString fnLog(const QString& programFolder)
    {
        return fnReadFolderText(programFolder + QStringLiteral("/logs"));
    }

    // The login window listens on its link once the start got past the lock.
    static bool fnLoginShown(const QString& link, uint64_t otherThan = 0)
    {
        return fnWaitUntil([&] { return QFile::exists(link) && fnFileInode(link) != otherThan; }, cStartDeadline);
    }
};

} // namespace

TEST_F(SingleInstance, ASecondStartHandsOverAnotherNameEndsAndACancelledLoginReleasesTheLock)
{
    const QString link = fnCopyDataLinkPath(cLoginWindowLink);
    QProcess& first = fnStartIn(fnProgramFolder());
    ASSERT_TRUE(fnLoginShown(link));

    QProcess& second = fnStartIn(fnProgramFolder());
    ASSERT_TRUE(fnEnded(second));
    EXPECT_EQ(second.exitCode(), 0);
    const QString folder = fnProgramFolder();
    EXPECT_TRUE(fnWaitUntil([&] { return fnLog(folder).count(cRestoreLine) == 1; }, cStartDeadline))
        << fnLog(folder).toStdString();

    prPlaceProgram(fnProgramFolder(), QStringLiteral("Other"));
    QProcess& other = fnStart(fnProgramFolder() + QStringLiteral("/Other"));
    ASSERT_TRUE(fnEnded(other));
    EXPECT_EQ(other.exitCode(), 0);
    EXPECT_EQ(fnLog(folder).count(cRestoreLine), 1);
    EXPECT_EQ(first.state(), QProcess::Running);

    // Ending the first start during its login cancels the login.
    const uint64_t firstLink = fnFileInode(link);
    ::kill(pid_t(first.processId()), SIGTERM);
    ASSERT_TRUE(fnEnded(first));

    QProcess& third = fnStartIn(fnProgramFolder());
    EXPECT_TRUE(fnLoginShown(link, firstLink));
    EXPECT_EQ(third.state(), QProcess::Running);
}

namespace {

// Where the agents of the row start from, and how the account's home and
// session folder stand.
enum TAccountLayout {
    alSecondProgramFolder,
    alRenamedProgramFolder,
    alLocalLinkToAnOwnFolder,
    alDataFolderLinkOnAnotherFileSystem,
    alHomeOf38,
    alHomeOf55,
    alHomeTooLongForALink,
    alMissingHomeOwnSessionFolder,
    alMissingHomeNoSessionFolder,
    alReadOnlyHomeOwnSessionFolder,
    alReadOnlyHomeNoSessionFolder
};

// What the starts come to: one agent, whose window the second start shows;
// no agent, with the reason; one agent that no other program can reach.
enum TAccountOutcome { aoOneAgent, aoRefused, aoUnreachable };

struct TAccountRow
{
    const char* FName;
    TAccountLayout FLayout;
    TAccountOutcome FOutcome;
    bool FAsOtherUser;  // a home the account cannot write needs an account that root is not
};

void PrintTo(const TAccountRow& row, std::ostream* out)
{
    *out << row.FName;
}

class AccountInstance : public SingleInstance, public testing::WithParamInterface<TAccountRow>
{
protected:
    // Short, so that the rows' homes can be of the length they need.
    QTemporaryDir FBase{QStringLiteral("/tmp/qx-XXXXXX")};
    QTemporaryDir FOtherFileSystem{QStringLiteral("/dev/shm/qx-share-XXXXXX")};
    std::unique_ptr<QTemporaryDir> FSecondProgramDir;
    std::unique_ptr<TScopedRuntimeHome> FLockHome;
    QString FSecondFolder;  // where the second start comes from
    QString FLockFolder;    // where the agent's lock and links are to lie
    QString FReason;        // what a refusal or an unreachable start says

    uid_t fnUser() const { return GetParam().FAsOtherUser ? cOtherUser : ::geteuid(); }

    // A home of the length, in characters, below the short base.
    QString fnHomeOfLength(qsizetype length) const
    {
        const QString base = FBase.path() + QLatin1Char('/');
        return base + QString(length - base.size(), QLatin1Char('h'));
    }

    // The home in the lock folder's way, as the user database would name it.
    void prUseHome(const QString& home, const QString& session = QString())
    {
        FLockHome = std::make_unique<TScopedRuntimeHome>(home, session);
        if (FLockFolder.isEmpty())
            FLockFolder = home + QStringLiteral("/.local/share/QXAgent/runtime");
    }

    void prLayOut()
    {
        ASSERT_TRUE(FBase.isValid());
        const QString home = FBase.filePath(QStringLiteral("home"));
        const QString session = FBase.filePath(QStringLiteral("session"));
        const QString missing = FBase.filePath(QStringLiteral("gone"));
        FSecondFolder = fnProgramFolder();
        switch (GetParam().FLayout) {
        case alSecondProgramFolder:
            FSecondProgramDir = fnNewProgramDir();
            FSecondFolder = FSecondProgramDir->path();
            prPrepareProgramFolder(FSecondFolder);
            ASSERT_TRUE(QDir().mkpath(home));
            prUseHome(home);
            break;
        case alRenamedProgramFolder:
            FSecondFolder = fnProgramFolder() + QStringLiteral("-renamed");
            ASSERT_TRUE(QDir().mkpath(home));
            prUseHome(home);
            break;
        case alLocalLinkToAnOwnFolder:
            ASSERT_TRUE(QDir().mkpath(home));
            ASSERT_TRUE(fnMakeFolderOf(FBase.filePath(QStringLiteral("moved")), ::geteuid(), 0700));
            ASSERT_TRUE(QFile::link(FBase.filePath(QStringLiteral("moved")), home + QStringLiteral("/.local")));
            FLockFolder = FBase.filePath(QStringLiteral("moved/share/QXAgent/runtime"));
            prUseHome(home);
            break;
        case alDataFolderLinkOnAnotherFileSystem: {
            ASSERT_TRUE(FOtherFileSystem.isValid());
            if (fnOnOneFileSystem(FBase.path(), FOtherFileSystem.path()))
                GTEST_SKIP() << "/dev/shm lies on the test folder's file system here";
            ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/.local")));
            ASSERT_TRUE(QFile::link(FOtherFileSystem.path(), home + QStringLiteral("/.local/share")));
            FLockFolder = FOtherFileSystem.path() + QStringLiteral("/QXAgent/runtime");
            prUseHome(home);
            break;
        }
        case alHomeOf38:
        case alHomeOf55:
        case alHomeTooLongForALink: {
            const qsizetype length = GetParam().FLayout == alHomeOf38 ? 38 : GetParam().FLayout == alHomeOf55 ? 55 : 90;
            if (FBase.path().size() + 2 > length)
                GTEST_SKIP() << "the temporary folder's path is longer than the row's home";
            const QString longHome = fnHomeOfLength(length);
            ASSERT_TRUE(QDir().mkpath(longHome));
            prUseHome(longHome);
            FReason = QStringLiteral("the link %1/TfrmQXAgentLogin.link").arg(FLockFolder);
            break;
        }
        case alMissingHomeOwnSessionFolder:
            ASSERT_TRUE(fnMakeFolderOf(session, ::geteuid(), 0700));
            FLockFolder = session + QStringLiteral("/QXAgent/runtime");
            prUseHome(missing, session);
            break;
        case alMissingHomeNoSessionFolder:
            prUseHome(missing, session);
            FReason = QStringLiteral("the account's home %1 in the user database does not exist").arg(missing);
            break;
        case alReadOnlyHomeOwnSessionFolder:
        case alReadOnlyHomeNoSessionFolder:
            // The home is root's, open to read: the account cannot make its
            // data folder there.
            ASSERT_TRUE(fnMakeFolderOf(home, 0, 0755));
            if (GetParam().FLayout == alReadOnlyHomeOwnSessionFolder) {
                ASSERT_TRUE(fnMakeFolderOf(session, cOtherUser, 0700));
                FLockFolder = session + QStringLiteral("/QXAgent/runtime");
            }
            prUseHome(home, session);
            FReason = QStringLiteral("the account's home %1 in the user database is not writable").arg(home);
            break;
        }
        if (GetParam().FAsOtherUser)
            prGiveEverythingTo(cOtherUser);
    }

    // The program folders, the settings folders and the base on the way to
    // the homes belong to the other user, as they would to its account.
    void prGiveEverythingTo(uid_t user)
    {
        for (const QString& folder : {fnProgramFolder(), FHome.fnPath(), FHome.fnFile(QStringLiteral("home")),
                                      FHome.fnFile(QStringLiteral("config")), FHome.fnFile(QStringLiteral("data")),
                                      FHome.fnFile(QStringLiteral("run"))})
            ASSERT_TRUE(fnMakeFolderOf(folder, user, 0700));
        ASSERT_EQ(::chown(QFile::encodeName(FBase.path()).constData(), user, user), 0);
    }

    QString fnLink() const { return FLockFolder + QStringLiteral("/TfrmQXAgentLogin.link"); }
};

} // namespace

// One agent per account whatever the program folder it starts from and
// however the account's home lies: the second start shows the first one's
// window and ends. Where no lock folder can be used the start ends with the
// reason; where a link's path would be too long the agent runs and says so
// once.
TEST_P(AccountInstance, OneAgentPerAccountWhateverItsProgramFolderAndHome)
{
    if (GetParam().FAsOtherUser && ::geteuid() != 0)
        GTEST_SKIP() << "starting the agent as another user needs root";
    prLayOut();
    if (IsSkipped() || HasFatalFailure())
        return;
    const QString firstFolder = fnProgramFolder();
    QProcess& first = fnStartIn(firstFolder, fnUser());

    switch (GetParam().FOutcome) {
    case aoOneAgent: {
        ASSERT_TRUE(fnLoginShown(fnLink())) << fnLog(firstFolder).toStdString();
        if (GetParam().FLayout == alRenamedProgramFolder) {
            ASSERT_EQ(::rename(QFile::encodeName(firstFolder).constData(), QFile::encodeName(FSecondFolder).constData()),
                          0);
            FMovedFolders.append(FSecondFolder);
        }
        const QString firstLog = GetParam().FLayout == alRenamedProgramFolder ? FSecondFolder : firstFolder;
        QProcess& second = fnStartIn(FSecondFolder, fnUser());
        ASSERT_TRUE(fnEnded(second));
        EXPECT_EQ(second.exitCode(), 0);
        EXPECT_TRUE(fnWaitUntil([&] { return fnLog(firstLog).count(cRestoreLine) == 1; }, cStartDeadline))
            << fnLog(firstLog).toStdString();
        EXPECT_EQ(first.state(), QProcess::Running);
        break;
    }
    case aoRefused: {
        ASSERT_TRUE(fnEnded(first));
        EXPECT_EQ(first.exitCode(), 1);
        const QString errors = QString::fromUtf8(first.readAllStandardError());
        EXPECT_TRUE(errors.contains(cNoLockStart) && errors.contains(FReason)) << errors.toStdString();
        EXPECT_TRUE(fnLog(firstFolder).contains(cNoLockStart) && fnLog(firstFolder).contains(FReason))
            << fnLog(firstFolder).toStdString();
        break;
    }
    case aoUnreachable: {
        // The login window came up and found its link out of reach.
        const QString said = cUnreachableStart + FReason;
        QString errors;
        ASSERT_TRUE(fnWaitUntil(
            [&] {
                errors += QString::fromUtf8(first.readAllStandardError());
                return errors.contains(said) &&
                       fnLog(firstFolder).contains(QStringLiteral("TfrmQXAgentLogin not opened"));
            },
            cStartDeadline))
            << errors.toStdString() << fnLog(firstFolder).toStdString();
        QProcess& second = fnStartIn(firstFolder, fnUser());
        ASSERT_TRUE(fnEnded(second));
        EXPECT_EQ(second.exitCode(), 0);
        EXPECT_EQ(first.state(), QProcess::Running);
        errors += QString::fromUtf8(first.readAllStandardError());
        EXPECT_EQ(errors.count(said), 1) << errors.toStdString();
        EXPECT_EQ(fnLog(firstFolder).count(said), 1) << fnLog(firstFolder).toStdString();
        EXPECT_TRUE(fnLog(firstFolder).contains(QStringLiteral("over the 106 bytes a local link's path may have")));
        break;
    }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, AccountInstance,
    testing::Values(
        TAccountRow{"SecondProgramFolder", alSecondProgramFolder, aoOneAgent, false},
        TAccountRow{"RenamedProgramFolder", alRenamedProgramFolder, aoOneAgent, false},
        TAccountRow{"LocalLinkToAnOwnFolder", alLocalLinkToAnOwnFolder, aoOneAgent, false},
        TAccountRow{"DataFolderLinkOnAnotherFileSystem", alDataFolderLinkOnAnotherFileSystem, aoOneAgent, false},
        TAccountRow{"HomeOf38", alHomeOf38, aoOneAgent, false},
        TAccountRow{"HomeOf55", alHomeOf55, aoOneAgent, false},
        TAccountRow{"HomeTooLongForALink", alHomeTooLongForALink, aoUnreachable, false},
        TAccountRow{"MissingHomeOwnSessionFolder", alMissingHomeOwnSessionFolder, aoOneAgent, false},
        TAccountRow{"MissingHomeNoSessionFolder", alMissingHomeNoSessionFolder, aoRefused, false},
        TAccountRow{"ReadOnlyHomeOwnSessionFolder", alReadOnlyHomeOwnSessionFolder, aoOneAgent, true},
        TAccountRow{"ReadOnlyHomeNoSessionFolder", alReadOnlyHomeNoSessionFolder, aoRefused, true}),
    [](const testing::TestParamInfo<TAccountRow>& info) { return std::string(info.param.FName); });

namespace {

// What becomes of the account's home or session folder while the first agent
// runs.
enum THomeChange {
    hcReadOnlyHomeRemountedWritable,
    hcMissingHomeCreated,
    hcFullHomeFreed,
    hcWritableHomeUnchanged,
    hcSessionFolderGone,
    hcSessionFolderAppeared
};

struct THomeChangeRow
{
    const char* FName;
    THomeChange FChange;
};

void PrintTo(const THomeChangeRow& row, std::ostream* out)
{
    *out << row.FName;
}

class HomeChangeInstance : public SingleInstance, public testing::WithParamInterface<THomeChangeRow>
{
protected:
    QTemporaryDir FBase{QStringLiteral("/tmp/qx-XXXXXX")};
    const QString FLockHomePath = FBase.filePath(QStringLiteral("home"));
    const QString FSessionPath = FBase.filePath(QStringLiteral("session"));
    std::unique_ptr<TPrivateMounts> FMounts;
    std::unique_ptr<TScopedRuntimeHome> FLockHome;
    QStringList FFillers;  // what fills a full home

    bool fnNeedsMounts() const
    {
        return GetParam().FChange == hcReadOnlyHomeRemountedWritable || GetParam().FChange == hcFullHomeFreed;
    }

    QString fnHomeLockFolder() const { return FLockHomePath + QStringLiteral("/.local/share/QXAgent/runtime"); }
    QString fnSessionLockFolder() const { return FSessionPath + QStringLiteral("/QXAgent/runtime"); }

    // The home and session folder as the first start finds them; the
    // folder where the first agent's link is to lie.
    QString fnLayOutBefore()
    {
        QString error;
        const bool ownSession = GetParam().FChange != hcSessionFolderAppeared;
        if (ownSession && !fnMakeFolderOf(FSessionPath, ::geteuid(), 0700))
            return {};
        FLockHome = std::make_unique<TScopedRuntimeHome>(FLockHomePath, FSessionPath);
        switch (GetParam().FChange) {
        case hcReadOnlyHomeRemountedWritable:
            if (!fnMakeFolderOf(FLockHomePath, ::geteuid(), 0700) ||
                !FMounts->fnMount(FLockHomePath, FLockHomePath, nullptr, MS_BIND, QString(), error) ||
                !FMounts->fnMount(QString(), FLockHomePath, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, QString(), error))
                break;
            return fnSessionLockFolder();
        case hcMissingHomeCreated: return fnSessionLockFolder();
        case hcFullHomeFreed:
            if (!fnMakeFolderOf(FLockHomePath, ::geteuid(), 0700) ||
                !FMounts->fnMount(QStringLiteral("tmpfs"), FLockHomePath, "tmpfs", 0,
                                  QStringLiteral("size=1m,nr_inodes=16,mode=0700,uid=%1").arg(::geteuid()), error))
                break;
            // Every inode taken: not even a folder can be made.
            for (int number = 0; number < 64; ++number) {
                QFile filler(FMounts->fnInside(FLockHomePath) + QStringLiteral("/filler-%1").arg(number));
                if (!filler.open(QIODevice::WriteOnly))
                    return FFillers.isEmpty() ? QString() : fnSessionLockFolder();
                FFillers.append(filler.fileName());
            }
            break;
        case hcWritableHomeUnchanged:
        case hcSessionFolderGone:
        case hcSessionFolderAppeared:
            if (!fnMakeFolderOf(FLockHomePath, ::geteuid(), 0700))
                break;
            return fnHomeLockFolder();
        }
        ADD_FAILURE() << error.toStdString();
        return {};
    }

    // The change the row makes while the first agent runs.
    bool fnChange()
    {
        QString error;
        switch (GetParam().FChange) {
        case hcReadOnlyHomeRemountedWritable:
            if (FMounts->fnMount(QString(), FLockHomePath, nullptr, MS_REMOUNT | MS_BIND, QString(), error))
                return true;
            ADD_FAILURE() << error.toStdString();
            return false;
        case hcMissingHomeCreated: return fnMakeFolderOf(FLockHomePath, ::geteuid(), 0700);
        case hcFullHomeFreed:
            for (const QString& filler : std::as_const(FFillers))
                if (!QFile::remove(filler))
                    return false;
            return true;
        case hcWritableHomeUnchanged: return true;
        case hcSessionFolderGone: return QDir(FSessionPath).removeRecursively();
        case hcSessionFolderAppeared: return fnMakeFolderOf(FSessionPath, ::geteuid(), 0700);
        }
        return false;
    }
};

} // namespace

// The account's home may change between two starts (remounted, created,
// space freed) and its session folder may come or go: the second start
// still finds the first agent, shows its window and ends.
TEST_P(HomeChangeInstance, TheSecondStartAfterTheChangeShowsTheFirstAgentAndEnds)
{
    ASSERT_TRUE(FBase.isValid());
    if (fnNeedsMounts()) {
        FMounts = std::make_unique<TPrivateMounts>();
        if (!FMounts->fnError().isEmpty())
            GTEST_SKIP() << FMounts->fnError().toStdString();
        FInside = FMounts.get();
    }
    const QString firstLockFolder = fnLayOutBefore();
    ASSERT_FALSE(firstLockFolder.isEmpty());
    const QString folder = fnProgramFolder();
    QProcess& first = fnStartIn(folder);
    ASSERT_TRUE(fnLoginShown(firstLockFolder + QStringLiteral("/TfrmQXAgentLogin.link"))) << fnLog(folder).toStdString();

    ASSERT_TRUE(fnChange());
    QProcess& second = fnStartIn(folder);
    ASSERT_TRUE(fnEnded(second));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(fnWaitUntil([&] { return fnLog(folder).count(cRestoreLine) == 1; }, cStartDeadline))
        << fnLog(folder).toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, HomeChangeInstance,
    testing::Values(THomeChangeRow{"ReadOnlyHomeRemountedWritable", hcReadOnlyHomeRemountedWritable},
                    THomeChangeRow{"MissingHomeCreated", hcMissingHomeCreated},
                    THomeChangeRow{"FullHomeFreed", hcFullHomeFreed},
                    THomeChangeRow{"WritableHomeUnchanged", hcWritableHomeUnchanged},
                    THomeChangeRow{"SessionFolderGone", hcSessionFolderGone},
                    THomeChangeRow{"SessionFolderAppeared", hcSessionFolderAppeared}),
    [](const testing::TestParamInfo<THomeChangeRow>& info) { return std::string(info.param.FName); });

namespace {

// How the two starts see the account: both its home and session folder, or
// one of them a home that is not there (it changed at that moment).
enum TStartsView { svBothSeeBoth, svOneWithoutTheHome };

struct TStartsRow
{
    const char* FName;
    TStartsView FView;
};

void PrintTo(const TStartsRow& row, std::ostream* out)
{
    *out << row.FName;
}

class SimultaneousStarts : public SingleInstance, public testing::WithParamInterface<TStartsRow>
{
protected:
    static constexpr int cRounds = 3;
    QTemporaryDir FBase{QStringLiteral("/tmp/qx-XXXXXX")};
    const QString FLockHomePath = FBase.filePath(QStringLiteral("home"));
    const QString FSessionPath = FBase.filePath(QStringLiteral("session"));

    // The login links in either place, as inodes (0: none): a start that
    // came up made a new one; an ended start may leave its own behind.
    std::pair<uint64_t, uint64_t> fnLoginLinks() const
    {
        return {fnFileInode(FLockHomePath + QStringLiteral("/.local/share/QXAgent/runtime/TfrmQXAgentLogin.link")),
                fnFileInode(FSessionPath + QStringLiteral("/QXAgent/runtime/TfrmQXAgentLogin.link"))};
    }
    bool fnNewLoginShown(const std::pair<uint64_t, uint64_t>& before) const
    {
        const std::pair<uint64_t, uint64_t> now = fnLoginLinks();
        return (now.first != 0 && now.first != before.first) || (now.second != 0 && now.second != before.second);
    }
};

} // namespace

// Two starts at the same moment never both run and never both end: each
// time one comes up and the other ends as a second start.
TEST_P(SimultaneousStarts, ExactlyOneAgentEachTime)
{
    ASSERT_TRUE(FBase.isValid());
    ASSERT_TRUE(fnMakeFolderOf(FLockHomePath, ::geteuid(), 0700));
    ASSERT_TRUE(fnMakeFolderOf(FSessionPath, ::geteuid(), 0700));
    const QString folder = fnProgramFolder();
    for (int round = 0; round < cRounds; ++round) {
        SCOPED_TRACE(round);
        const std::pair<uint64_t, uint64_t> linksBefore = fnLoginLinks();
        QProcess* first = nullptr;
        QProcess* second = nullptr;
        {
            const TScopedRuntimeHome both(FLockHomePath, FSessionPath);
            first = &fnStartIn(folder);
        }
        {
            const TScopedRuntimeHome view(GetParam().FView == svBothSeeBoth ? FLockHomePath
                                                                            : FBase.filePath(QStringLiteral("gone")),
                                          FSessionPath);
            second = &fnStartIn(folder);
        }
        ASSERT_TRUE(fnWaitUntil(
            [&] { return first->state() == QProcess::NotRunning || second->state() == QProcess::NotRunning; },
            cStartDeadline))
            << "two agents run";
        QProcess& ended = first->state() == QProcess::NotRunning ? *first : *second;
        QProcess& running = &ended == first ? *second : *first;
        EXPECT_EQ(ended.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(ended.exitCode(), 0);
        ASSERT_TRUE(fnWaitUntil(
            [&] { return fnNewLoginShown(linksBefore) || running.state() == QProcess::NotRunning; }, cStartDeadline));
        ASSERT_EQ(running.state(), QProcess::Running) << "no agent runs";
        ::kill(pid_t(running.processId()), SIGTERM);
        ASSERT_TRUE(fnEnded(running));
    }
}

INSTANTIATE_TEST_SUITE_P(Views, SimultaneousStarts,
                         testing::Values(TStartsRow{"BothSeeHomeAndSessionFolder", svBothSeeBoth},
                                         TStartsRow{"OneSeesNoHome", svOneWithoutTheHome}),
                         [](const testing::TestParamInfo<TStartsRow>& info) { return std::string(info.param.FName); });
