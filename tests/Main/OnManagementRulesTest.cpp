/*
 * Tests the on-management rules against a settings.json in the test's own folder. The fixture sets
 * the login globals and a fresh gSettings, reads what reached the disk through fnSaved, and in
 * TearDown restores the globals that it and the tests change. Table tests cover the switches that
 * write their node at once, the transparency scale, and whether the chosen delivery agency is
 * kept. Others cover reading the top-notice reply, the steps of the update check and the
 * owner-site links.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <QDir>
#include <QFile>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uJSONSetting.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uPatcherLink.h"
#include "Agent/Main/uOnManagementRules.h"
#include "Agent/Server/uUpdateHandOver.h"
#include "tests/support/TestSupport.h"

namespace {

// Used both as the logged-in business number and as the key under which automatic reception
// settings are stored.
const QString cBizRegNo = QStringLiteral("12345678900000");

// A settings.json of its own, the login of business cBizRegNo, the log in
// the test's folder.
class OnManagementRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        prFreeLog();
        gAppDir.prSet(FDir.fnPath());
        gLogFileName.prSet(QString());
        gGlobalList = std::make_unique<TGlobalList>();
        // gSettings points at the file in FDir, so every write the rules make lands there.
        gSettings = std::make_unique<TJSONSetting>(fnSettingsPath());
        gChannel.prSet(QString());
        gBizRegNo.prSet(cBizRegNo);
        // Login type 1 with a number and access text: the values the auto-login rows expect to
        // find saved.
        gLoginType = 1;
        gLoginBizRegNo.prSet(QStringLiteral("1234567890"));
        gLoginAccessNo.prSet(QStringLiteral("ENCIPHERED=="));
    }
    void TearDown() override
    {
        // Settings go first; then each global the tests set goes back to the value the next test
        // assumes.
        gSettings.reset();
        gGlobalList.reset();
        gChannel.prSet(QString());
        gBizRegNo.prSet(QString());
        gLoginType = 0;
        gLoginBizRegNo.prSet(QString());
        gLoginAccessNo.prSet(QString());
        gWidgetOn = true;
        gOrderNotificationWindowOn = false;
        gAutoLogin = false;
        gAutoOrderAccept = false;
        gAutoOrderDelvAgentCd.prSet(QString());
        prFreeLog();
        gAppDir.prSet(QString());
    }

    QString fnSettingsPath() const { return FDir.fnFile(QStringLiteral("settings.json")); }
    // "pokaniPCA" of the file on disk; null when there is none.
    TJson fnSaved() const
    {
        QFile file(fnSettingsPath());
        if (!file.open(QIODevice::ReadOnly))
            return nullptr;
        // Parsed without exceptions. A file that is not JSON gives a discarded value with no key,
        // so fnSaved returns null, as it does for a missing file.
        const TJson json = TJson::parse(file.readAll().toStdString(), nullptr, false);
        return json.contains("pokaniPCA") ? json["pokaniPCA"] : TJson();
    }
    QString fnLog()
    {
        prFreeLog();
        return fnReadFolderText(FDir.fnFile(QStringLiteral("logs")));
    }

    TTestDir FDir;
};

// -- Switches --------------------------------------------------------------------

struct TSwitchCase {
    const char* FName;
    const char* FChannel;
    std::function<void()> FFlip;
    std::vector<std::string> FPath; // below "pokaniPCA"
    TJson FExpected;
};

void PrintTo(const TSwitchCase& row, std::ostream* out)
{
    *out << row.FName;
}

class OnManagementSwitches : public OnManagementRules, public ::testing::WithParamInterface<TSwitchCase> { };

// What turning auto-login on saves from the fixture's login: the flag, type 1 and the login texts.
const TJson cSavedLogin = { { "AutoLogin", true }, { "Type", 1 }, { "BusinessRegNo", "1234567890" },
    { "AccessNo", "ENCIPHERED==" } };

} // namespace

TEST_P(OnManagementSwitches, EachHalfWritesItsNodeAtOnce)
{
    const TSwitchCase& row = GetParam();
    gChannel.prSet(QString::fromLatin1(row.FChannel));
    row.FFlip();
    TJson node = fnSaved();
    for (const std::string& step : row.FPath) {
        // Each step must be an object key in the file just written; on failure the whole saved
        // node is dumped.
        ASSERT_TRUE(node.is_object() && node.contains(step)) << step << " in " << fnSaved().dump();
        node = node[step];
    }
    // An object row checks only the keys it lists; a scalar row checks the value itself.
    if (row.FExpected.is_object()) {
        for (const auto& [key, value] : row.FExpected.items())
            EXPECT_EQ(node[key], value) << key;
    } else {
        EXPECT_EQ(node, row.FExpected);
    }
}

// The channel picks the login node: empty saves under Login, DEV under Login-Dev and TST under
// Login-Tst. Turning auto-login off writes the flag false, the type as the text "0" and empty
// login texts.
INSTANTIATE_TEST_SUITE_P(Table, OnManagementSwitches,
    ::testing::Values(TSwitchCase { "WidgetOn", "", [] { prSetWidgetOn(true); }, { "Widget", "IsOn" }, true },
        TSwitchCase { "WidgetOff", "", [] { prSetWidgetOn(false); }, { "Widget", "IsOn" }, false },
        TSwitchCase { "OrderPopupOn", "", [] { prSetOrderNotificationWindowOn(true); },
            { "Widget", "OrderNotificationWindow", "IsOn" }, true },
        TSwitchCase { "OrderPopupOff", "", [] { prSetOrderNotificationWindowOn(false); },
            { "Widget", "OrderNotificationWindow", "IsOn" }, false },
        TSwitchCase { "AutoLoginOnProduction", "", [] { prSetAutoLogin(true); }, { "Login" }, cSavedLogin },
        TSwitchCase { "AutoLoginOnDev", "DEV", [] { prSetAutoLogin(true); }, { "Login-Dev" }, cSavedLogin },
        TSwitchCase { "AutoLoginOnTst", "TST", [] { prSetAutoLogin(true); }, { "Login-Tst" }, cSavedLogin },
        TSwitchCase { "AutoLoginOffKeepsNoLogin", "",
            [] {
                prSetAutoLogin(true);
                prSetAutoLogin(false);
            },
            { "Login" },
            { { "AutoLogin", false }, { "Type", "0" }, { "BusinessRegNo", "" }, { "AccessNo", "" } } }),
    [](const ::testing::TestParamInfo<TSwitchCase>& info) { return std::string(info.param.FName); });

TEST_F(OnManagementRules, WithoutASettingsObjectTheSwitchesOnlyTurn)
{
    // With no settings object the globals still change and the transparency is still computed from
    // the default, but no settings file is written.
    gSettings.reset();
    prSetWidgetOn(false);
    prSetOrderNotificationWindowOn(true);
    prSetAutoLogin(true);
    EXPECT_FALSE(gWidgetOn.load());
    EXPECT_TRUE(gOrderNotificationWindowOn.load());
    EXPECT_TRUE(gAutoLogin.load());
    EXPECT_EQ(fnStepTransparency(5, 1), 6);
    EXPECT_EQ(fnReadTransparency(), 5);
    EXPECT_FALSE(QFile::exists(fnSettingsPath()));
}

// -- Transparency ------------------------------------------------------------------

TEST_F(OnManagementRules, TransparencyShowsTheStoredAlphaClamped)
{
    // No value yet: the default 155.
    EXPECT_EQ(fnReadTransparency(), 5);
    // Shown = (alpha - 55) / 20, truncated and clamped to 0..10: 75 gives 1, 74 gives 0 and 255
    // gives 10, while 300, 0 and -80 clamp.
    const std::pair<int32_t, int32_t> rows[]
        = { { 55, 0 }, { 74, 0 }, { 75, 1 }, { 255, 10 }, { 300, 10 }, { 0, 0 }, { -80, 0 } };
    for (const auto& [alpha, shown] : rows) {
        SCOPED_TRACE(alpha);
        // Each row writes Alpha under Widget and reads it back through fnReadTransparency.
        gSettings->AddKeyValue(gSettings->AddChildNode(gSettings->rootJSON(), QStringLiteral("Widget")),
            QStringLiteral("Alpha"), alpha);
        EXPECT_EQ(fnReadTransparency(), shown);
    }
}

TEST_F(OnManagementRules, TransparencyStepsStayWithinTheRangeAndAlwaysWrite)
{
    struct TRow {
        const char* FName;
        int32_t FShown;
        int32_t FStep;
        int32_t FResult;
    };
    const TRow rows[] = {
        { "DownFromDefault", 5, -1, 4 },
        { "UpFromDefault", 5, 1, 6 },
        { "DownAtZero", 0, -1, 0 },
        { "UpAtTen", 10, 1, 10 },
        { "UpFromNine", 9, 1, 10 },
        { "DownFromOne", 1, -1, 0 },
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.FName);
        // A fresh settings file for every row, so each row starts from the default and only its
        // own write is read.
        QFile::remove(fnSettingsPath());
        gSettings = std::make_unique<TJSONSetting>(fnSettingsPath());
        EXPECT_EQ(fnStepTransparency(row.FShown, row.FStep), row.FResult);
        // The result is clamped to 0..10 and always written as result * 20 + 55: UpFromNine writes
        // 255, and DownAtZero still writes 55.
        EXPECT_EQ(fnSaved()["Widget"]["Alpha"], row.FResult * 20 + 55);
    }
}

// -- Agency of the automatic acceptance ----------------------------------------------------

namespace {

struct TAgencyCase {
    const char* FName;
    bool FAccept;
    QList<TDeliveryAgent> FAgents;
    bool FKept;
};

void PrintTo(const TAgencyCase& row, std::ostream* out)
{
    *out << row.FName;
}

class OnManagementAgency : public OnManagementRules, public ::testing::WithParamInterface<TAgencyCase> { };

const QString cAgency = QStringLiteral("20001");

} // namespace

TEST_P(OnManagementAgency, TheChosenAgencyStaysOnlyWhileItIsCalledFromHere)
{
    const TAgencyCase& row = GetParam();
    gAutoOrderAccept = row.FAccept;
    gAutoOrderDelvAgentCd.prSet(cAgency);
    // The agency is saved under Auto, AutomaticOrderReception and the business number before the
    // list is refreshed.
    prSaveSettingStr(QStringLiteral("Auto"), QStringLiteral("AutomaticOrderReception"), cBizRegNo,
        QStringLiteral("DeliveryAgencyCode"), cAgency);
    gGlobalList->SetDeliveryAgentList(row.FAgents);
    QList<bool> started;
    // The callback records each start it is asked for.
    prRefreshDeliveryAgent([&started](bool start) { started.append(start); });

    // With acceptance on, the agency stays only when it is listed with channel 01. A missing
    // agency or channel 02 clears it both in memory and in the file. With acceptance off, it stays
    // whatever the list holds.
    EXPECT_EQ(gAutoOrderDelvAgentCd.fnGet(), row.FKept ? cAgency : QString());
    EXPECT_EQ(fnSaved()["Auto"]["AutomaticOrderReception"][cBizRegNo.toStdString()]["DeliveryAgencyCode"],
        row.FKept ? cAgency.toStdString() : std::string());
    // The start callback runs exactly once, with the acceptance flag.
    EXPECT_EQ(started, QList<bool> { row.FAccept });
}

INSTANTIATE_TEST_SUITE_P(Table, OnManagementAgency,
    ::testing::Values(
        TAgencyCase { "OnListed", true,
            { { cAgency, QStringLiteral("부릉"), QStringLiteral("01"), QStringLiteral("1") } }, true },
        TAgencyCase { "OnMissing", true,
            { { QStringLiteral("20002"), QStringLiteral("바로고"), QStringLiteral("01"), QString() } },
            false },
        TAgencyCase { "OnChannel02", true,
            { { cAgency, QStringLiteral("로봇"), QStringLiteral("02"), QStringLiteral("1") } }, false },
        TAgencyCase { "OffListed", false,
            { { cAgency, QStringLiteral("부릉"), QStringLiteral("01"), QStringLiteral("1") } }, true },
        TAgencyCase { "OffMissing", false, {}, true },
        TAgencyCase { "OffChannel02", false,
            { { cAgency, QStringLiteral("로봇"), QStringLiteral("02"), QString() } }, true }),
    [](const ::testing::TestParamInfo<TAgencyCase>& info) { return std::string(info.param.FName); });

// -- Top notice ------------------------------------------------------------------------

TEST_F(OnManagementRules, TopNoticeReadsOnlyASuccessfulReply)
{
    struct TRow {
        const char* FName;
        const char* FReply;
        std::optional<TTopNotice> FNotice;
        const char* FLogged;
    };
    // A notice is read only when resultCode is 0000 and resultMsg is OK. Its title is trimmed, a
    // serial number may arrive as text, and both a JSON null and the text null become an empty
    // string. A reply that is not JSON, or that lacks head or body, logs a reason under
    // uOnManagement.SelectTopNotice.
    const TRow rows[] = {
        { "Marked",
            R"({"head":{"resultCode":"0000","resultMsg":"OK"},"body":{"topNotice":{"ntce_ser_no":17,"ntce_ttle":" 점검 안내 ","top_ntce_yn":"1"}}})",
            TTopNotice { 17, QStringLiteral("점검 안내"), QStringLiteral("1") }, nullptr },
        { "NumberAsTextAndNullTexts",
            R"({"head":{"resultCode":"0000","resultMsg":"OK"},"body":{"topNotice":{"ntce_ser_no":"8","ntce_ttle":"null","top_ntce_yn":null}}})",
            TTopNotice { 8, QString(), QString() }, nullptr },
        { "NoNotice", R"({"head":{"resultCode":"0000","resultMsg":"OK"},"body":{"topNotice":null}})",
            std::nullopt, nullptr },
        { "NoticeMissing", R"({"head":{"resultCode":"0000","resultMsg":"OK"},"body":{}})", std::nullopt,
            nullptr },
        { "OtherMessage",
            R"({"head":{"resultCode":"0000","resultMsg":"DONE"},"body":{"topNotice":{"ntce_ser_no":1}}})",
            std::nullopt, nullptr },
        { "FailureCode",
            R"({"head":{"resultCode":"9999","resultMsg":"OK"},"body":{"topNotice":{"ntce_ser_no":1}}})",
            std::nullopt, nullptr },
        { "NotJson", "<html>", std::nullopt, "응답 전문을 파싱하는 동안 오류가 발생했습니다." },
        { "NoHead", R"({"body":{}})", std::nullopt,
            "응답 헤더 정보를 구문 분석하는 동안 오류가 발생했습니다." },
        { "NoBody", R"({"head":{"resultCode":"0000","resultMsg":"OK"}})", std::nullopt,
            "응답 본문 정보를 구문 분석하는 동안 오류가 발생했습니다." },
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.FName);
        const std::optional<TTopNotice> notice = fnReadTopNotice(QString::fromUtf8(row.FReply));
        ASSERT_EQ(notice.has_value(), row.FNotice.has_value());
        if (notice) {
            EXPECT_EQ(notice->FSerNo, row.FNotice->FSerNo);
            EXPECT_EQ(notice->FTitle, row.FNotice->FTitle);
            EXPECT_EQ(notice->FTopYN, row.FNotice->FTopYN);
        }
        const QString log = fnLog();
        if (row.FLogged) {
            EXPECT_TRUE(log.contains(
                QStringLiteral("uOnManagement.SelectTopNotice | ") + QString::fromUtf8(row.FLogged)))
                << log.toStdString();
        }
        // Removing the logs folder gives each row a log of its own.
        QDir(FDir.fnFile(QStringLiteral("logs"))).removeRecursively();
    }
}

// -- Update check ------------------------------------------------------------------------

namespace {

// Answers the update hand-over from its fields and records each step it is asked to take, so a row
// can compare the whole sequence.
struct TScriptedUpdate final : TUpdateHandOver {
    bool FDownloader = false;
    int32_t FResult = 0;
    QString FError;
    bool FPatcher = false;
    QStringList FSteps;

    bool fnStartDownloader() override
    {
        FSteps.append(QStringLiteral("downloader"));
        return FDownloader;
    }
    int32_t fnShowDownloadWindow(QString& errorText) override
    {
        FSteps.append(QStringLiteral("window"));
        // The error text goes back through the reference, along with the result code.
        errorText = FError;
        return FResult;
    }
    bool fnStartFallbackPatch() override
    {
        FSteps.append(QStringLiteral("patcher"));
        return FPatcher;
    }
    void prTerminateApplication() override { FSteps.append(QStringLiteral("rerun")); }
};

} // namespace

TEST(OnManagementUpdate, TheCheckEndsInTheDownloaderThePatcherOrAMessage)
{
    const QString cannotFinish = QStringLiteral("주문접수 POS 프로그램의 업데이트를 완료할 수 없습니다.");
    const QString cannotCheck = QStringLiteral("주문접수 POS 프로그램의 업데이트를 확인할 수 없습니다.");
    struct TRow {
        const char* FName;
        bool FDownloader;
        int32_t FResult;
        const char* FError;
        bool FPatcher;
        QStringList FSteps;
        QString FMessage;
    };
    // A started downloader ends the check. Otherwise the window's result decides: 1 starts the
    // fallback patcher and terminates the application only if the patcher started; 2 says
    // everything is up to date; 8 shows the error text; 0 does nothing. For 8, code 3 gives the
    // cannot-finish text and code 0 or a bare caret gives the cannot-check text. Text after a
    // caret, or text with no caret, is shown as it stands.
    const TRow rows[] = {
        { "DownloaderStarted", true, 0, "", false, { QStringLiteral("downloader") }, {} },
        { "ReadyPatcherStarts", false, 1, "", true,
            { QStringLiteral("downloader"), QStringLiteral("window"), QStringLiteral("patcher"),
                QStringLiteral("rerun") },
            {} },
        { "ReadyPatcherFails", false, 1, "", false,
            { QStringLiteral("downloader"), QStringLiteral("window"), QStringLiteral("patcher") }, {} },
        { "NothingToUpdate", false, 2, "", false, { QStringLiteral("downloader"), QStringLiteral("window") },
            QStringLiteral("이미 모든 파일이 업데이트 되어 있습니다.") },
        { "FailedCode3", false, 8, "3^", false, { QStringLiteral("downloader"), QStringLiteral("window") },
            cannotFinish },
        { "FailedCode0", false, 8, "0^", false, { QStringLiteral("downloader"), QStringLiteral("window") },
            cannotCheck },
        { "FailedCaretOnly", false, 8, "^", false, { QStringLiteral("downloader"), QStringLiteral("window") },
            cannotCheck },
        { "FailedWithText", false, 8, "x^msg", false,
            { QStringLiteral("downloader"), QStringLiteral("window") }, QStringLiteral("msg") },
        { "FailedBareText", false, 8, "msg", false,
            { QStringLiteral("downloader"), QStringLiteral("window") }, QStringLiteral("msg") },
        { "ClosedWindow", false, 0, "", false, { QStringLiteral("downloader"), QStringLiteral("window") },
            {} },
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.FName);
        TScriptedUpdate update;
        update.FDownloader = row.FDownloader;
        update.FResult = row.FResult;
        update.FError = QString::fromUtf8(row.FError);
        update.FPatcher = row.FPatcher;
        QStringList messages;
        prRunUpdateCheck(update, [&messages](const QString& text) { messages.append(text); });
        EXPECT_EQ(update.FSteps, row.FSteps);
        EXPECT_EQ(messages, row.FMessage.isEmpty() ? QStringList() : QStringList { row.FMessage });
    }
}

// A journal of an update the agent's start could not recover: the button
// hands nothing over, since the patcher would refuse it, and says the
// update cannot be completed.
TEST_F(OnManagementRules, AnUnrecoverableJournalHoldsTheUpdateBack)
{
    // An empty file under the journal name is enough: no step is taken, not even the downloader,
    // and only the cannot-finish message is shown.
    QFile journal(gAppDir.fnGet() + cPatchJournalName);
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    journal.close();
    TScriptedUpdate update;
    update.FResult = 1;
    update.FPatcher = true;
    QStringList messages;
    prRunUpdateCheck(update, [&messages](const QString& text) { messages.append(text); });
    EXPECT_EQ(update.FSteps, QStringList());
    EXPECT_EQ(messages, QStringList{QStringLiteral("주문접수 POS 프로그램의 업데이트를 완료할 수 없습니다.")});
}

// -- Owner site ------------------------------------------------------------------------------

TEST(OnManagementBossSite, TheLinkCarriesTheTokenOnlyWhereAutomaticLoginIsAllowed)
{
    gBossSiteUrl.prSet(QStringLiteral("https://boss.example/"));
    gBossSiteUrlHomeY.prSet(QStringLiteral("https://boss.example/home?auto=Y&t="));
    gBossSiteUrlHomeN.prSet(QStringLiteral("https://boss.example/home?auto=N&t="));
    gAccessToken.prSet(QStringLiteral("TOKEN"));
    // The link is gBossSiteUrlHomeY plus the token only when the browser info allows automatic
    // login; otherwise it is gBossSiteUrl alone. The auto-login URL is always gBossSiteUrlHomeN
    // plus the token.
    for (const bool allowed : { false, true }) {
        TBrowserInfo info;
        info.OtsAutoLoginYN = allowed;
        gBrowserInfo.prSet(info);
        EXPECT_EQ(fnBossSiteLinkUrl(),
            allowed ? QStringLiteral("https://boss.example/home?auto=Y&t=TOKEN")
                    : QStringLiteral("https://boss.example/"));
        EXPECT_EQ(fnBossAutoLoginUrl(), QStringLiteral("https://boss.example/home?auto=N&t=TOKEN"));
    }
    // These globals are cleared so no later test sees this token or these URLs.
    gBrowserInfo.prSet(TBrowserInfo());
    gAccessToken.prSet(QString());
    gBossSiteUrl.prSet(QString());
    gBossSiteUrlHomeY.prSet(QString());
    gBossSiteUrlHomeN.prSet(QString());
}
