#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Agent/Common/uCipher.h"
#include "Agent/Common/uConnectionFile.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uMessagePopUp.h"
#include "Agent/Common/uServicePaths.h"
#include "Agent/Common/uSoundManager.h"
#include "Agent/Server/uCalCurrentDateTimeThread.h"
#include "Agent/Server/uCheckNetworkStateThread.h"
#include "Agent/Server/uEnvironment.h"
#include "Agent/Server/uRequestHttpThread.h"
#include "Patcher/uPatchJournal.h"
#include "tests/support/NetworkFake.h"
#include "tests/Common/SettingsTestEnv.h"

namespace {

using namespace std::chrono_literals;

const QString cKey = QStringLiteral("environment-test-key");

// A worker of the print manager's kind: it reads the settings store on its
// own thread until its owner joins it.
class TStoreReader
{
public:
    void prStart()
    {
        FThread = std::thread([this] { prRead(); });
    }

    // Lets one more pass run while the caller is inside the release, so a
    // store freed earlier is met for sure; then joins.
    void prStop()
    {
        const int passes = FPasses;
        EXPECT_TRUE(fnWaitUntil([&] { return FPasses > passes; }, 10s));
        FStop = true;
        FThread.join();
    }

    bool fnSawStoreGone() const { return FSawStoreGone; }

private:
    void prRead()
    {
        while (!FStop) {
            if (const TGlobalList* store = gGlobalList.get())
                store->PrinterList();
            else
                FSawStoreGone = true;
            ++FPasses;
            std::this_thread::yield();
        }
    }

    std::atomic<bool> FStop = false;
    std::atomic<bool> FSawStoreGone = false;
    std::atomic<int> FPasses = 0;
    std::thread FThread;
};

class EnvironmentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gGlobalList.reset();
        prSetMessagePopUpProc([this](const QString& text) { FMessages << text; });
        prSetNetworkProbeFactory([] { return std::make_unique<TNetworkFake>(); });
    }
    void TearDown() override
    {
        prFreeGlobalObjects();
        gRunModeRerun = false;
        prSetMessagePopUpProc(nullptr);
        prSetNetworkProbeFactory(nullptr);
    }

    QString fnProgram(const QString& name = QStringLiteral("QXAgent")) const
    {
        return FEnv.fnApp() + u'/' + name;
    }

    void prWriteConnectionFile(const QString& name, const QString& secondaryPort = QStringLiteral("8443"))
    {
        prSetCodecPassword(cKey);
        QString error;
        ASSERT_TRUE(fnWriteConnectionFile(FEnv.fnApp() + u'/' + name + QStringLiteral(".dat"),
            { { QStringLiteral("CHANNEL"), QStringLiteral("TST") },
                { QStringLiteral("DOMAIN_URL"), QStringLiteral("https://api.example.test") },
                { QStringLiteral("DOMAIN_PORT"), QStringLiteral("443") },
                { QStringLiteral("SECONDARY_DOMAIN_URL"), QStringLiteral("https://meal.example.test") },
                { QStringLiteral("SECONDARY_DOMAIN_PORT"), secondaryPort },
                { QStringLiteral("PATSTO_REPRN_URL"), QStringLiteral("https://boss.example.test") } },
            error))
            << error.toStdString();
    }

    // The lines of the day's log so far, without their time stamps.
    QStringList fnLogTexts() const
    {
        prFreeLog();
        QFile file(FEnv.fnApp() + QStringLiteral("/logs/") + gLogFileName.fnGet());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList texts;
        for (const QString& line : QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            texts << line.mid(line.indexOf(u'"'));
        return texts;
    }

    TSettingsTestEnv FEnv;
    TScopedEnv FDataHome{"XDG_DATA_HOME", FEnv.fnDocuments().toUtf8() + "/data"};
    TScopedEnv FCodecKey{cCodecKeyVariable, cKey.toUtf8()};
    QStringList FMessages;
};

} // namespace

TEST_F(EnvironmentTest, NamesFollowTheProgramFileAndAddressesComeFromItsConnectionFile)
{
    prWriteConnectionFile(QStringLiteral("abc"), QString());
    ASSERT_TRUE(fnInitEnvironment(fnProgram(QStringLiteral("abc"))));
    EXPECT_TRUE(FMessages.isEmpty());
    EXPECT_EQ(gAppDir.fnGet(), FEnv.fnApp() + u'/');
    EXPECT_EQ(gExeFileName.fnGet(), QStringLiteral("abc"));
    EXPECT_EQ(gAppName.fnGet(), QStringLiteral("abc"));
    EXPECT_EQ(gSQLiteDefName.fnGet(), QStringLiteral("SQLiteabcDef"));
    EXPECT_EQ(gChannel.fnGet(), QStringLiteral("TST"));
    EXPECT_EQ(gBaseUrl.fnGet(), QStringLiteral("https://api.example.test:443/"));
    // An empty secondary port leaves the colon out.
    EXPECT_EQ(gCafeteriaBaseUrl.fnGet(), QStringLiteral("https://meal.example.test/"));
    EXPECT_EQ(gMacKey.fnGet().size(), 12);
    EXPECT_FALSE(gDeviceUUID.fnGet().isEmpty());
    EXPECT_EQ(gProductVersion.fnGet().count(u'.'), 2);
    EXPECT_NE(gGlobalList, nullptr);

    // The device id is made once and then reused.
    const QString deviceId = gDeviceUUID.fnGet();
    ASSERT_TRUE(fnInitEnvironment(fnProgram(QStringLiteral("abc"))));
    EXPECT_EQ(gDeviceUUID.fnGet(), deviceId);
}

TEST_F(EnvironmentTest, AMissingOrDamagedConnectionFileStopsTheStartWithItsMessage)
{
    EXPECT_FALSE(fnInitEnvironment(fnProgram()));
    ASSERT_EQ(FMessages.size(), 1);
    EXPECT_EQ(FMessages.at(0), fnConnectionFileMessage(cfeMissing));
    EXPECT_EQ(gGlobalList, nullptr);

    TSettingsTestEnv::prWrite(FEnv.fnApp() + QStringLiteral("/QXAgent.dat"), QByteArray(64, 'x'));
    EXPECT_FALSE(fnInitEnvironment(fnProgram()));
    ASSERT_EQ(FMessages.size(), 2);
    EXPECT_EQ(FMessages.at(1), fnConnectionFileMessage(cfeDamaged));
    EXPECT_EQ(gGlobalList, nullptr);
}

TEST_F(EnvironmentTest, LeftoversOfAnUpdateGoOnlyFromTheTopOfTheProgramFolder)
{
    prWriteConnectionFile(QStringLiteral("QXAgent"));
    const QStringList gone { QStringLiteral("a.bak"), QStringLiteral("QXAgent.old"), QStringLiteral("b.new") };
    const QStringList kept { QStringLiteral("keep.txt"), QStringLiteral("sub/c.bak"), QStringLiteral("QXAgent.dat") };
    for (const QString& name : gone + QStringList { QStringLiteral("keep.txt"), QStringLiteral("sub/c.bak") })
        TSettingsTestEnv::prWrite(FEnv.fnApp() + u'/' + name, "x");
    ASSERT_TRUE(fnInitEnvironment(fnProgram()));
    for (const QString& name : gone)
        EXPECT_FALSE(QFileInfo::exists(FEnv.fnApp() + u'/' + name)) << name.toStdString();
    for (const QString& name : kept)
        EXPECT_TRUE(QFileInfo::exists(FEnv.fnApp() + u'/' + name)) << name.toStdString();
}

// An update the patcher has not finished undoing needs its backups.
TEST_F(EnvironmentTest, AnUnfinishedUpdateKeepsItsBackups)
{
    prWriteConnectionFile(QStringLiteral("QXAgent"));
    for (const QString& name : {QStringLiteral("QXPatcher.journal"), QStringLiteral("QXAgent.old"),
                                QStringLiteral("version.ini.new")})
        TSettingsTestEnv::prWrite(FEnv.fnApp() + u'/' + name, "x");
    ASSERT_TRUE(fnInitEnvironment(fnProgram()));
    EXPECT_TRUE(QFileInfo::exists(FEnv.fnApp() + QStringLiteral("/QXAgent.old")));
    EXPECT_TRUE(QFileInfo::exists(FEnv.fnApp() + QStringLiteral("/version.ini.new")));
}

// The power failed while the patcher moved a set into place: the data file
// is new, the new file not yet moved. The start puts the old set back whole
// before anything reads the folder.
TEST_F(EnvironmentTest, AnUpdateCutShortIsUndoneBeforeTheStart)
{
    prWriteConnectionFile(QStringLiteral("QXAgent"));
    const QString app = FEnv.fnApp() + u'/';
    TSettingsTestEnv::prWrite(app + QStringLiteral("lib/data.txt"), "old data");
    TSettingsTestEnv::prWrite(app + QStringLiteral("_updatefiles/1.2.3/lib/data.txt"), "new data");
    TSettingsTestEnv::prWrite(app + QStringLiteral("_updatefiles/1.2.3/docs/new.txt"), "new file");
    const QList<TPatchStep> steps{
        {QStringLiteral("_updatefiles/1.2.3/lib/data.txt"), QStringLiteral("lib/data.txt"),
         fnFileIdentity(app + QStringLiteral("lib/data.txt")),
         fnFileIdentity(app + QStringLiteral("_updatefiles/1.2.3/lib/data.txt"))},
        {QStringLiteral("_updatefiles/1.2.3/docs/new.txt"), QStringLiteral("docs/new.txt"), TFileIdentity(),
         fnFileIdentity(app + QStringLiteral("_updatefiles/1.2.3/docs/new.txt"))}};
    QString error;
    ASSERT_TRUE(fnWritePatchJournal(app, steps, error)) << error.toStdString();
    ASSERT_TRUE(fnApplyPatchStep(app, steps[0], error)) << error.toStdString();

    ASSERT_TRUE(fnInitEnvironment(fnProgram()));
    QFile data(app + QStringLiteral("lib/data.txt"));
    ASSERT_TRUE(data.open(QIODevice::ReadOnly));
    EXPECT_EQ(data.readAll(), "old data");
    EXPECT_FALSE(QFileInfo::exists(app + QStringLiteral("docs/new.txt")));
    EXPECT_FALSE(QFileInfo::exists(app + QStringLiteral("QXPatcher.journal")));
    EXPECT_TRUE(fnLogTexts().join(u'\n').contains(QStringLiteral("파일명 원복 성공")));
}

TEST_F(EnvironmentTest, TheLegacyFolderIsLeftAloneOnceSettingsJsonExists)
{
    prWriteConnectionFile(QStringLiteral("QXAgent"));
    gSettingsIniDir.prSet(QString());
    TSettingsTestEnv::prWrite(FEnv.fnApp() + QStringLiteral("/settings.json"), "{}");
    ASSERT_TRUE(fnInitEnvironment(fnProgram()));
    EXPECT_EQ(gSettingsDir.fnGet(), FEnv.fnApp());
    EXPECT_TRUE(gSettingsIniDir.fnGet().isEmpty());
}

TEST_F(EnvironmentTest, GlobalObjectsAreCreatedOnceAndFreedCleanlyTwice)
{
    prWriteConnectionFile(QStringLiteral("QXAgent"));
    ASSERT_TRUE(fnInitEnvironment(fnProgram()));
    gRunModeRerun = true;  // a restart: the clock starts from the local time
    int printManagers = 0;
    prSetPrintManagerHooks({ [&] { ++printManagers; }, [&] { --printManagers; } });

    prCreateGlobalObjects();
    // What the login put in the lists survives a second creation.
    gOperateTimeList.prSet({ TOperateTime { QStringLiteral("01"), QStringLiteral("0900"), QStringLiteral("2100"), {} } });
    TNoticeData notice;
    notice.PopupId = QStringLiteral("N1");
    gNoticeList.prSet({ notice });
    gPatstoList.prSet({ { QStringLiteral("100"), QStringLiteral("본점") } });
    TSoundManager* soundManager = gSoundManager.load();
    TRequestHttpThread* requestThread = gRequestHttpThread.get();
    ASSERT_NE(soundManager, nullptr);
    ASSERT_NE(requestThread, nullptr);
    ASSERT_NE(gCalCurrentDateTimeThread, nullptr);
    ASSERT_NE(gCheckNetworkStateThread, nullptr);
    EXPECT_TRUE(fnIsNetworkAlive());
    prCreateGlobalObjects();
    EXPECT_EQ(gSoundManager.load(), soundManager);
    EXPECT_EQ(gRequestHttpThread.get(), requestThread);
    EXPECT_EQ(printManagers, 1);
    EXPECT_EQ(gOperateTimeList.fnGet().size(), 1);
    EXPECT_EQ(gNoticeList.fnGet().size(), 1);
    EXPECT_EQ(gPatstoList.fnGet().value(QStringLiteral("100")), QStringLiteral("본점"));

    prFreeGlobalObjects();
    EXPECT_EQ(gSoundManager.load(), nullptr);
    EXPECT_EQ(gRequestHttpThread, nullptr);
    EXPECT_EQ(gCalCurrentDateTimeThread, nullptr);
    EXPECT_EQ(gCheckNetworkStateThread, nullptr);
    EXPECT_EQ(gGlobalList, nullptr);
    EXPECT_FALSE(fnIsNetworkAlive());
    EXPECT_EQ(printManagers, 0);
    EXPECT_TRUE(gOperateTimeList.fnGet().isEmpty());
    EXPECT_TRUE(gNoticeList.fnGet().isEmpty());
    EXPECT_TRUE(gPatstoList.fnGet().isEmpty());
    const QStringList freed = fnLogTexts();
    EXPECT_TRUE(freed.contains(QStringLiteral("\"#### 영업시간정보 삭제! ####\"")));
    EXPECT_TRUE(freed.contains(QStringLiteral("\"#### 전역 리스트 삭제! ####\"")));

    // With nothing left a second release says only that it began and ended.
    prFreeGlobalObjects();
    EXPECT_EQ(printManagers, 0);
    EXPECT_EQ(fnLogTexts().mid(freed.size()),
        (QStringList { QStringLiteral("\"QXAgent가 종료되었습니다.\""), QStringLiteral("\"생성된 객체가 전부 해제되었습니다.\"") }));
    prSetPrintManagerHooks({});
}

TEST_F(EnvironmentTest, TheSettingsStoreOutlivesTheWorkersThatStillReadIt)
{
    prWriteConnectionFile(QStringLiteral("QXAgent"));
    ASSERT_TRUE(fnInitEnvironment(fnProgram()));
    gRunModeRerun = true;
    TStoreReader reader;
    prSetPrintManagerHooks({ [&] { reader.prStart(); }, [&] { reader.prStop(); } });
    prCreateGlobalObjects();
    prFreeGlobalObjects();
    prSetPrintManagerHooks({});
    EXPECT_FALSE(reader.fnSawStoreGone());
    EXPECT_EQ(gGlobalList, nullptr);
}
