/*
 * Runs TWidgetManager against a real child process, with a copy-data server playing the agent's
 * main window, inside a per-test program folder and runtime directory. The manager starts the
 * program named QXWidget with the agent's name and link. The program announces its own link with
 * CD_WIDGET_STARTED, and the server hands that link back to the manager. From then on, manager
 * calls become frames that the program writes into widget-journal.txt as "frame <code> <hex>"
 * lines, plus a "start" line per launch. Tests read that journal, the server's received list, the
 * global link and the log folder.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QtEndian>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uSystem.h"
#include "Agent/Main/uMainWindowRules.h"
#include "Agent/Main/uWidgetManager.h"
#include "Agent/Order/uOrder.h"
#include "Platform/CopyData.h"
#include "Platform/Process.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace std::chrono_literals;

// Pass interval handed to the manager. The process-list tests sleep for four of these.
constexpr uint32_t cIntervalMs = 300;
// Upper bound for every fnWaitUntil on the child process, the journal or the server.
constexpr auto cDeadline = 20s;

// The agent's side in a program folder of the test's own: the main
// window's link, which hands the widget's start message to the manager as
// the main window does, and the fake widget program as "QXWidget" beside it.
class WidgetLinkTest : public ::testing::Test
{
protected:
    // Sets every global the manager reads before the manager exists: the program folder,
    // owner-only runtime and data directories inside the test folder, the widget and agent names,
    // PCA mode, and both switches on.
    void SetUp() override
    {
        prFreeLog();
        gAppDir.prSet(FDir.fnPath());
        gLogFileName.prSet(QString());
        const QString runtime = FDir.fnFile(QStringLiteral("run"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        FRuntimeEnv = std::make_unique<TScopedEnv>("XDG_RUNTIME_DIR", runtime.toUtf8());
        FDataEnv = std::make_unique<TScopedEnv>("XDG_DATA_HOME", FDir.fnFile(QStringLiteral("data")).toUtf8());
        gWidgetExeName.prSet(QStringLiteral("QXWidget"));
        gAppName.prSet(QStringLiteral("QXAgent"));
        gApplicationMode = amPCA;
        gWidgetOn = true;
        gOrderNotificationWindowOn = true;
        gWidgetWindow.prSet(QString());
        // Records every message in arrival order. On CD_WIDGET_STARTED it passes the announced
        // link to the manager and closes the process the manager's thread waits on, as the main
        // window does. The null check covers messages arriving while no manager exists.
        FAgent = std::make_unique<TCopyDataServer>([this](quint32 code, const QByteArray& data) -> qint64 {
            FReceived.append({code, data});
            if (code == CD_WIDGET_STARTED && FManager) {
                FManager->prSetWidgetWindow(QString::fromUtf8(data));
                FManager->CloseWaitProcess();
            }
            return 1;
        });
        // The server must listen on cAgentLink before any manager starts, because the start line
        // hands that link to the widget.
        ASSERT_TRUE(FAgent->fnListen(cAgentLink));
    }
    void TearDown() override
    {
        // The manager goes first, then any QXWidget still running is killed, then the server stops
        // and the globals are cleared.
        FManager.reset();
        fnKillProcess(QStringLiteral("QXWidget"));
        FAgent.reset();
        gWidgetWindow.prSet(QString());
        gWidgetExeName.prSet(QString());
        gAppName.prSet(QString());
        gOrderNotificationWindowOn = false;
        prFreeLog();
        gAppDir.prSet(QString());
    }

    void prInstallWidget()
    {
        const QString path = FDir.fnFile(QStringLiteral("QXWidget"));
        // Copies the program at QX_FAKE_WIDGET into the program folder under the widget name.
        // Without this step the manager finds no widget file, as
        // WithoutTheWidgetFileTheAgentRunsQuietly relies on.
        ASSERT_TRUE(QFile::copy(QStringLiteral(QX_FAKE_WIDGET), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    void prStart(int32_t sendTimeoutMs = cWidgetSendTimeoutMs)
    {
        // The lookup returns a full copy of FOrder only for FOrder's number and a null pointer for
        // any other, so notices for unknown numbers produce no frame.
        FManager = std::make_unique<TWidgetManager>(
            cAgentLink,
            [this](const QString& ordNo) {
                if (ordNo != FOrder.FOrdNo)
                    return std::unique_ptr<TOrder>();
                auto copy = std::make_unique<TOrder>();
                copy->CopyFull(FOrder);
                return copy;
            },
            cIntervalMs, sendTimeoutMs);
    }
    // Started and announced.
    void prStartAnnounced()
    {
        prInstallWidget();
        prStart();
        // Ready only once the server has set gWidgetWindow from the start message.
        ASSERT_TRUE(fnWaitUntil([] { return !gWidgetWindow.fnGet().isEmpty(); }, cDeadline));
    }
    QStringList fnJournal() const
    {
        QFile journal(FDir.fnFile(QStringLiteral("widget-journal.txt")));
        // A missing journal reads as empty, so waits keep polling until the program writes it.
        if (!journal.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(journal.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Frames of one code, matched by the "frame <code> " text.
    QStringList fnFrames(quint32 code) const { return fnJournal().filter(QStringLiteral("frame %1 ").arg(code)); }
    QStringList fnStarts() const { return fnJournal().filter(QRegularExpression(QStringLiteral("^start "))); }
    bool fnWaitFrame(quint32 code) const
    {
        return fnWaitUntil([this, code] { return !fnFrames(code).isEmpty(); }, cDeadline);
    }

    inline static const QString cAgentLink = QStringLiteral("AgentUnderTest");
    TTestDir FDir;
    std::unique_ptr<TScopedEnv> FRuntimeEnv;
    std::unique_ptr<TScopedEnv> FDataEnv;
    std::unique_ptr<TCopyDataServer> FAgent;
    // Every code and payload the server has received, in arrival order. Index 0 is the start
    // message.
    QList<QPair<quint32, QByteArray>> FReceived;
    std::unique_ptr<TWidgetManager> FManager;
    TOrder FOrder;
};

TEST_F(WidgetLinkTest, StartsTheWidgetWithTheAgentsNameAndLinkAndLearnsItsLink)
{
    prStartAnnounced();
    // One start line with the agent name, then the link. The announced link carries the program's
    // prefix, and fnWaitProcess reads 0 once the start message has closed it.
    EXPECT_EQ(fnStarts(), QStringList{QStringLiteral("start QXAgent AgentUnderTest")});
    EXPECT_TRUE(gWidgetWindow.fnGet().startsWith(QStringLiteral("QXWidgetFake-")));
    // The start message closed the process the thread kept.
    EXPECT_EQ(FManager->fnWaitProcess(), 0);
}

TEST_F(WidgetLinkTest, FlagsTravelAsOneByteAndOrderNumbersAsUtf16)
{
    prStartAnnounced();
    FManager->ShowWidget(true);
    FManager->WidgetNewOnOff(false);
    FManager->HideWidget();
    FManager->CloseNotifyWindow(QStringLiteral("B12"));
    ASSERT_TRUE(fnWaitFrame(CD_WIDGET_NOTIFY_CLOSE));
    // Each frame is a code followed by its payload in hex. ShowWidget(true) sends the byte 01,
    // WidgetNewOnOff(false) sends 00, and HideWidget sends nothing. The close notice sends "B12"
    // as three little-endian UTF-16 units, six bytes.
    EXPECT_EQ(fnFrames(CD_WIDGET_SHOW), QStringList{QStringLiteral("frame 1377 01")});
    EXPECT_EQ(fnFrames(CD_WIDGET_NEW_OFF), QStringList{QStringLiteral("frame 1381 00")});
    EXPECT_EQ(fnFrames(CD_WIDGET_HIDE), QStringList{QStringLiteral("frame 1379 ")});
    EXPECT_EQ(fnFrames(CD_WIDGET_NOTIFY_CLOSE), QStringList{QStringLiteral("frame 1384 420031003200")});
}

// The record as the widget must read it, field by field from its offsets.
QByteArray fnExpectedRecord(const TOrder& order, const QString& shopName)
{
    // 5144 zero bytes. Each text field is 512 bytes, room for 256 little-endian UTF-16 units, and
    // the zero tail ends the text. Two doubles follow as raw little-endian bits at 5128 and 5136,
    // and the second ends the record.
    QByteArray record(5144, '\0');
    const auto text = [&record](qsizetype offset, const QString& value) {
        for (qsizetype i = 0; i < value.size(); ++i)
            qToLittleEndian<char16_t>(value.at(i).unicode(), record.data() + offset + 2 * i);
    };
    const auto number = [&record](qsizetype offset, double value) {
        quint64 bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        qToLittleEndian<quint64>(bits, record.data() + offset);
    };
    text(0, order.FPatstoNo);
    text(512, shopName);
    // Single bytes at 1024 and 1025, both 1 in every record this file builds.
    record[1024] = 1;
    record[1025] = 1;
    text(1028, order.FOrdTpCd);
    text(1540, order.FOrdTpNm);
    text(2052, order.FOrdNo);
    text(2564, order.FOrdId);
    text(3076, order.SetlDt());
    text(3588, order.SetlTm());
    text(4100, order.FRsrvDt);
    text(4612, order.FRsrvTm);
    number(5128, order.FOrdAmt);
    number(5136, order.FDelvFee);
    return record;
}

TEST_F(WidgetLinkTest, NewOrderNoticeIsTheFixedRecordWithTextsCutAt255Units)
{
    prStartAnnounced();
    FOrder.FPatstoNo = QStringLiteral("P0001");
    FOrder.FOrdNo = QStringLiteral("B0001");
    FOrder.FOrdId = QStringLiteral("ID-1");
    FOrder.FOrdTpCd = QStringLiteral("02");
    FOrder.FOrdTpNm = QStringLiteral("포장");
    FOrder.SetSetlDt(QStringLiteral("20261214"));
    FOrder.SetSetlTm(QStringLiteral("113000"));
    FOrder.FRsrvYN = true;
    FOrder.FReglCustYN = true;
    FOrder.FRsrvDt = QStringLiteral("20261214");
    FOrder.FRsrvTm = QStringLiteral("1300");
    FOrder.FOrdAmt = 12345.5;
    FOrder.FDelvFee = 3000;
    // 300 units with a surrogate pair over the 255th: the pair is not split.
    FOrder.FPatstoNm = QString(254, QChar(u'가')) + QString::fromUtf16(u"\U0001F600") + QString(44, QChar(u'나'));
    FManager->ShowNotifyWindow(FOrder.FOrdNo, ntNew);
    ASSERT_TRUE(fnWaitFrame(CD_WIDGET_NOTIFY_NEW));
    const QByteArray expected = fnExpectedRecord(FOrder, QString(254, QChar(u'가')));
    EXPECT_EQ(fnFrames(CD_WIDGET_NOTIFY_NEW),
              QStringList{QStringLiteral("frame 1382 ") + QString::fromLatin1(expected.toHex())});

    FOrder.FPatstoNm = QString(300, QChar(u'x'));
    FManager->ShowNotifyWindow(FOrder.FOrdNo, ntCookStart);
    ASSERT_TRUE(fnWaitFrame(CD_WIDGET_NOTIFY_COOKSTART));
    // The second notice cuts 300 units to 255. The field's last unit, bytes 1022-1023 of the
    // record, stays zero.
    const QByteArray cut = QByteArray::fromHex(fnFrames(CD_WIDGET_NOTIFY_COOKSTART).first().section(QLatin1Char(' '), 2).toLatin1());
    ASSERT_EQ(cut.size(), 5144);
    EXPECT_EQ(fnCopyDataText(cut.mid(512, 512), 256), QString(255, QChar(u'x')));
    EXPECT_EQ(cut.mid(1022, 2), QByteArray(2, '\0'));
}

TEST_F(WidgetLinkTest, MealTicketModeAndSwitchesOffSendNoShowAndNoNotice)
{
    prStartAnnounced();
    FOrder.FOrdNo = QStringLiteral("B0001");
    // In meal-ticket mode, ShowWidget, WidgetNewOnOff and the notice send nothing. Back in PCA
    // mode, the notice switch is off, then the widget switch blocks WidgetNewOnOff, then the
    // unknown number has no record. HideWidget still sends in meal-ticket mode and the reset sends
    // the close, so only 1379 then 1376 appear.
    gApplicationMode = amMTC;
    FManager->ShowWidget(true);
    FManager->WidgetNewOnOff(true);
    FManager->ShowNotifyWindow(FOrder.FOrdNo, ntNew);
    gApplicationMode = amPCA;
    gOrderNotificationWindowOn = false;
    FManager->ShowNotifyWindow(FOrder.FOrdNo, ntNew);
    gWidgetOn = false;
    FManager->WidgetNewOnOff(true);
    gWidgetOn = true;
    gOrderNotificationWindowOn = true;
    FManager->ShowNotifyWindow(QStringLiteral("not stored"), ntNew);
    gApplicationMode = amMTC;
    FManager->HideWidget();
    ASSERT_TRUE(fnWaitFrame(CD_WIDGET_HIDE));
    FManager.reset();
    gApplicationMode = amPCA;
    const QStringList frames = fnJournal().filter(QStringLiteral("frame "));
    EXPECT_EQ(frames, (QStringList{QStringLiteral("frame 1379 "), QStringLiteral("frame 1376 ")}));
}

TEST_F(WidgetLinkTest, KilledWidgetIsStartedAgainWithTheSameCommandLine)
{
    prStartAnnounced();
    const QList<TProcessEntry> running = fnFindProcesses(QStringLiteral("QXWidget"), FDir.fnPath());
    ASSERT_EQ(running.size(), 1);
    // Ends the single widget found in the program folder. A later pass must start it again with an
    // identical start line.
    ASSERT_TRUE(fnEndProcess(running.first()));
    ASSERT_TRUE(fnWaitUntil([this] { return fnStarts().size() == 2; }, cDeadline));
    EXPECT_EQ(fnStarts().first(), fnStarts().last());
}

TEST_F(WidgetLinkTest, ClosingSendsOneCloseAndNoWidgetStartsAfterIt)
{
    prStartAnnounced();
    // Destroying the manager sends exactly one close, clears the global link and lets the widget
    // exit. The log must record the normal exit.
    FManager.reset();
    EXPECT_EQ(fnFrames(CD_WIDGET_CLOSE).size(), 1);
    EXPECT_TRUE(gWidgetWindow.fnGet().isEmpty());
    ASSERT_TRUE(fnWaitUntil([this] { return fnFindProcesses(QStringLiteral("QXWidget"), FDir.fnPath()).isEmpty(); },
                            cDeadline));
    // The handling thread was joined before the close: nothing starts it again.
    EXPECT_EQ(fnStarts().size(), 1);
    EXPECT_TRUE(fnReadFolderText(FDir.fnFile(QStringLiteral("logs")))
                    .contains(QStringLiteral("QXWidget이 정상적으로  종료되었습니다.")));
}

TEST_F(WidgetLinkTest, HungWidgetCostsTheSendItsTimeOutOnly)
{
    TScopedEnv hang("QX_FAKE_WIDGET_MODE", "hang");
    prInstallWidget();
    // With a 300 ms send timeout and the widget hanging, HideWidget must return well within 5 s.
    // The test kills the hung process itself.
    prStart(300);
    ASSERT_TRUE(fnWaitUntil([] { return !gWidgetWindow.fnGet().isEmpty(); }, cDeadline));
    QElapsedTimer elapsed;
    elapsed.start();
    FManager->HideWidget();
    EXPECT_LT(elapsed.elapsed(), 5000);
    fnKillProcess(QStringLiteral("QXWidget"));
}

TEST_F(WidgetLinkTest, CrashedWidgetFailsTheSendQuietlyAndComesBack)
{
    TScopedEnv crash("QX_FAKE_WIDGET_MODE", "crash");
    prStartAnnounced();
    const QString link = gWidgetWindow.fnGet();
    // The send to a crashed widget fails without clearing the link, and a later pass starts the
    // program again.
    FManager->HideWidget();
    EXPECT_EQ(gWidgetWindow.fnGet(), link);
    ASSERT_TRUE(fnWaitUntil([this] { return fnStarts().size() == 2; }, cDeadline));
}

TEST_F(WidgetLinkTest, LinkNameWithSlashIsRefused)
{
    // The widget announces a name containing a slash. The start message still arrives, but the
    // link stays empty, and no frame (not even the close) reaches the journal.
    TScopedEnv name("QX_FAKE_WIDGET_NAME", "../QXWidgetFake-elsewhere");
    prInstallWidget();
    prStart();
    ASSERT_TRUE(fnWaitUntil(
        [this] {
            for (const auto& [code, data] : FReceived)
                if (code == CD_WIDGET_STARTED)
                    return true;
            return false;
        },
        cDeadline));
    EXPECT_TRUE(gWidgetWindow.fnGet().isEmpty());
    FManager->HideWidget();
    FManager.reset();
    EXPECT_TRUE(fnJournal().filter(QStringLiteral("frame ")).isEmpty());
}

TEST_F(WidgetLinkTest, WidgetMessagesReachTheAgentsLink)
{
    // The program sends 1378, then 1385 carrying B123, after it starts. Both follow the start
    // message at indices 1 and 2, and the order number is read as up to 256 text units.
    TScopedEnv sends("QX_FAKE_WIDGET_SEND", "1378,1385:B123");
    prStartAnnounced();
    ASSERT_TRUE(fnWaitUntil([this] { return FReceived.size() == 3; }, cDeadline));
    EXPECT_EQ(FReceived[1].first, CD_WIDGET_RESTORE_AGENT);
    EXPECT_EQ(FReceived[2].first, CD_WIDGET_GOTO_ORDER);
    EXPECT_EQ(fnCopyDataText(FReceived[2].second, 256), QStringLiteral("B123"));
}

TEST_F(WidgetLinkTest, WithoutTheWidgetFileTheAgentRunsQuietly)
{
    // No widget file is installed: the manager sends nothing, the server receives nothing, no link
    // is set and no log is written.
    prStart();
    FManager->ShowWidget(true);
    FManager->HideWidget();
    FManager.reset();
    EXPECT_TRUE(FReceived.isEmpty());
    EXPECT_TRUE(gWidgetWindow.fnGet().isEmpty());
    EXPECT_TRUE(fnReadFolderText(FDir.fnFile(QStringLiteral("logs"))).isEmpty());
}

// The widget is checked on every pass; the whole process list is read only
// where a look at one process cannot tell.
TEST_F(WidgetLinkTest, RunningWidgetIsCheckedWithoutReadingTheProcessList)
{
    prStartAnnounced();
    // Counts whole process-list reads over about four passes. At most one is allowed, and the
    // single start line shows the widget was never taken for gone.
    const uint64_t before = fnProcessListReadCount();
    // Several passes go by.
    std::this_thread::sleep_for(std::chrono::milliseconds(cIntervalMs * 4));
    EXPECT_LE(fnProcessListReadCount() - before, 1u);
    EXPECT_EQ(fnStarts().size(), 1);
}

TEST_F(WidgetLinkTest, WithoutTheWidgetFileThePassesReadNoProcessList)
{
    // The count is taken before the manager exists, so the one allowed read is the first pass's
    // sweep for stale widgets.
    const uint64_t before = fnProcessListReadCount();
    prStart();
    std::this_thread::sleep_for(std::chrono::milliseconds(cIntervalMs * 4));
    // Only the first pass's end of stale widgets reads it.
    EXPECT_LE(fnProcessListReadCount() - before, 1u);
}

} // namespace
