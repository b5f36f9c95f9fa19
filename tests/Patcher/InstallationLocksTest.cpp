#include <csignal>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>

#include <unistd.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include "Platform/Process.h"
#include "tests/Patcher/PatcherFolder.h"
#include "tests/support/TestSupport.h"

// Every start meets the locks and links of the others, whatever its
// environment names: a desktop's autostart may lack a data folder or a
// runtime folder that a terminal's start has.

namespace {

const QString cAgentMutex = QStringLiteral("QXAGENT_RENEWAL_EXE");
const QString cAgentLink = QStringLiteral("patcher-test-agent");
const QString cProbeName = QStringLiteral("probe");
constexpr auto cDeadline = std::chrono::seconds(120);

// One start's environment: the same home and settings, a data folder and a
// runtime folder named or not. The lock folder's home is the test's own, as
// the account's would be for every start.
class TStartEnvironment
{
public:
    TStartEnvironment(const TPatcherFolder& folder, bool dataHome, bool runtimeDir)
        : FHome("HOME", QFile::encodeName(folder.FApp + QStringLiteral("home")))
        , FConfig("XDG_CONFIG_HOME", QFile::encodeName(folder.FConfig))
    {
        prName(FData, "XDG_DATA_HOME", dataHome, folder.FData);
        prName(FRuntime, "XDG_RUNTIME_DIR", runtimeDir, folder.FRuntime);
    }

private:
    static void prName(std::optional<TScopedEnv>& variable, const char* name, bool named, const QString& folder)
    {
        if (named)
            variable.emplace(name, QFile::encodeName(folder));
        else
            variable.emplace(name, euUnset);
    }

    TScopedEnv FHome;
    TScopedEnv FConfig;
    std::optional<TScopedEnv> FData;
    std::optional<TScopedEnv> FRuntime;
};

// A process of the test's, ended at the end of the test whatever it did.
class TStartedProcess
{
public:
    explicit TStartedProcess(qint64 pid)
        : FPid(pid)
    {
    }
    ~TStartedProcess()
    {
        if (FPid > 0 && !fnWaitProcessEnd(FPid, 0)) {
            ::kill(pid_t(FPid), SIGKILL);
            fnWaitProcessEnd(FPid, 10000);
        }
    }
    TStartedProcess(const TStartedProcess&) = delete;
    TStartedProcess& operator=(const TStartedProcess&) = delete;

    qint64 FPid;
};

// What the probe said, one line each, after it ended.
QStringList fnRunProbe(const QString& program, const QStringList& arguments)
{
    QProcess probe;
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start(program, arguments);
    if (!probe.waitForFinished(60000))
        return {};
    return QString::fromUtf8(probe.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The program folder's own copy of the lock folder probe, standing in for
// one of its programs.
QString fnPlaceProbe(const TPatcherFolder& folder)
{
    const QString probe = folder.FApp + cProbeName;
    return fnPlaceProgram(QStringLiteral(QX_RUNTIME_FOLDER_PROBE), probe) ? probe : QString();
}

// The agent started under one environment, the agent or the patcher then
// under the other.
enum TStartOrder { soFirstWithoutDataHome, soFirstWithDataHome };
enum TRuntimeNaming { rnNamed, rnNotNamed };
enum TLockUse { luSecondAgent, luIniLock, luPatcherWait };

using TEnvironmentRow = std::tuple<TStartOrder, TRuntimeNaming, TLockUse>;

std::string fnRowName(const testing::TestParamInfo<TEnvironmentRow>& info)
{
    const auto [order, runtime, use] = info.param;
    const std::string orderName = order == soFirstWithoutDataHome ? "FirstWithoutDataHome" : "FirstWithDataHome";
    const std::string runtimeName = runtime == rnNamed ? "RuntimeDirNamed" : "RuntimeDirNotNamed";
    const std::string useName = use == luSecondAgent ? "SecondAgent" : use == luIniLock ? "IniLock" : "PatcherWait";
    return orderName + '_' + runtimeName + '_' + useName;
}

class InstallationLocksTest : public testing::TestWithParam<TEnvironmentRow>
{
protected:
    std::unique_ptr<TStartEnvironment> fnFirstEnvironment() const
    {
        const auto [order, runtime, use] = GetParam();
        return std::make_unique<TStartEnvironment>(FFolder, order == soFirstWithDataHome, runtime == rnNamed);
    }
    std::unique_ptr<TStartEnvironment> fnSecondEnvironment() const
    {
        const auto [order, runtime, use] = GetParam();
        return std::make_unique<TStartEnvironment>(FFolder, order == soFirstWithoutDataHome, runtime == rnNamed);
    }

    TPatcherFolder FFolder;
};

// The patcher waited for the agent, ended it after its wait, and moved the
// first file only after that.
void prExpectWaitedThenApplied(const TPatcherFolder& folder, qint64 agent)
{
    EXPECT_TRUE(fnWaitProcessEnd(agent, 0)) << "the agent still runs";
    ASSERT_TRUE(fnWaitUntil([&] { return !folder.fnAgentRuns().isEmpty(); }, cDeadline)) << folder.fnLog().toStdString();
    const QString log = folder.fnLog();
    const qsizetype timeout = log.indexOf(QStringLiteral("Agent shutdown waiting timeout!"));
    const qsizetype firstMove = log.indexOf(QStringLiteral("파일 이동 성공"));
    EXPECT_GE(timeout, 0) << log.toStdString();
    EXPECT_LT(timeout, firstMove) << log.toStdString();
    EXPECT_TRUE(folder.fnAllNew()) << log.toStdString();
    EXPECT_TRUE(folder.fnAgentRestartedSignedIn());
}

// The agent as it runs before the update: its link served where the patcher
// may or may not look, ending only when killed.
qint64 fnStartRunningAgent(const TPatcherFolder& folder, const QString& link)
{
    TScopedEnv stubLink("QX_STUB_LINK", link.toUtf8());
    TScopedEnv ignore("QX_STUB_IGNORE_TERM", "1");
    const TStartResult agent = fnStartDetached(folder.FApp + QStringLiteral("QXAgent"), {});
    if (!agent.fnStarted() ||
        !fnWaitUntil([&] { return QFileInfo::exists(folder.FApp + QStringLiteral("stub-ready")); }, cDeadline))
        return 0;
    return agent.FPid;
}

}  // namespace

TEST_P(InstallationLocksTest, EveryStartMeetsTheFirstWhateverItsEnvironment)
{
    const TLockUse use = std::get<2>(GetParam());
    const QString probe = fnPlaceProbe(FFolder);
    ASSERT_FALSE(probe.isEmpty());
    const QString versionFile = FFolder.FApp + QStringLiteral("version.ini");
    switch (use) {
    case luSecondAgent:
    case luIniLock: {
        std::unique_ptr<QProcess> holder;
        {
            const auto first = fnFirstEnvironment();
            holder = use == luSecondAgent
                         ? fnStartReadyProcess(probe, {QStringLiteral("hold-mutex"), cAgentMutex})
                         : fnStartReadyProcess(QStringLiteral(QX_INI_LOCK_HOLDER), {versionFile});
        }
        ASSERT_TRUE(holder);
        const auto second = fnSecondEnvironment();
        const QStringList look = use == luSecondAgent ? QStringList{QStringLiteral("take-mutex"), cAgentMutex}
                                                      : QStringList{QStringLiteral("write-ini"), versionFile};
        const QStringList whileHeld = fnRunProbe(probe, look);
        EXPECT_EQ(whileHeld.value(0).toStdString(), use == luSecondAgent ? "exists" : "refused")
            << whileHeld.join(u' ').toStdString();
        holder->write("go\n");
        holder->closeWriteChannel();
        ASSERT_TRUE(holder->waitForFinished(60000));
        EXPECT_EQ(fnRunProbe(probe, look).value(0).toStdString(), use == luSecondAgent ? "created" : "written");
        break;
    }
    case luPatcherWait: {
        FFolder.prWriteSet();
        qint64 agentPid = 0;
        {
            const auto first = fnFirstEnvironment();
            agentPid = fnStartRunningAgent(FFolder, cAgentLink);
        }
        const TStartedProcess agent(agentPid);
        ASSERT_GT(agent.FPid, 0);
        const auto second = fnSecondEnvironment();
        TScopedEnv wait("QX_PATCHER_CALLER_WAIT_MS", "1000");
        const TStartedProcess patcher(FFolder.fnStartInThisEnvironment(cAgentLink));
        ASSERT_GT(patcher.FPid, 0);
        ASSERT_TRUE(fnWaitProcessEnd(patcher.FPid, 120000));
        prExpectWaitedThenApplied(FFolder, agent.FPid);
        break;
    }
    }
}

INSTANTIATE_TEST_SUITE_P(Environments, InstallationLocksTest,
                         testing::Combine(testing::Values(soFirstWithoutDataHome, soFirstWithDataHome),
                                          testing::Values(rnNamed, rnNotNamed),
                                          testing::Values(luSecondAgent, luIniLock, luPatcherWait)),
                         fnRowName);

// An agent whose link the patcher cannot find (it keeps it elsewhere, as a
// build before this one did) is still waited for, and ended after the wait,
// before any file moves.
TEST(InstallationLocks, PatcherWaitsForARunningAgentWhoseLinkItCannotFind)
{
    TPatcherFolder folder;
    folder.prWriteSet();
    const TStartEnvironment environment(folder, true, true);
    const TStartedProcess agent(fnStartRunningAgent(folder, QStringLiteral("patcher-test-agent-elsewhere")));
    ASSERT_GT(agent.FPid, 0);
    TScopedEnv wait("QX_PATCHER_CALLER_WAIT_MS", "1000");
    const TStartedProcess patcher(folder.fnStartInThisEnvironment(cAgentLink));
    ASSERT_GT(patcher.FPid, 0);
    ASSERT_TRUE(fnWaitProcessEnd(patcher.FPid, 120000));
    prExpectWaitedThenApplied(folder, agent.FPid);
}
