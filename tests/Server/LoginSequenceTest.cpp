/*
 * Runs TLoginSequence through parsing the login reply, signing in against the simulator, checking
 * fields before any request, failing at each step and handing over to the updater. LoginResponse
 * is fed reply text directly. LoginProcess runs the whole request chain against the simulator,
 * whose recorded requests, the settings files, the registry and the fake view are then checked.
 * Parameterised tables pair an input with the expected result, retry flag and popups.
 * TLoginFixture gives each case fresh settings, globals and a simulator of its own.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>

#include "Agent/Common/uCipher.h"
#include "Agent/Common/uPatcherLink.h"
#include "Agent/Common/uSecretMask.h"
#include "Agent/Server/uAccessNumber.h"
#include "Agent/Server/uLoginReply.h"
#include "Agent/Server/uUpdateHandOver.h"
#include "LoginFixture.h"
#include "Platform/IniFile.h"
#include "Platform/Sync.h"

namespace {

using TPopup = TLoginViewFake::TPopup;

// cAbnormal and cRetry are the title and text of the popup shown for a reply that cannot be read;
// the tables below build their expectations from them.
const QString cAbnormal = QStringLiteral("웹 서비스에서 비정상적인 응답정보를 반환했습니다.");
const QString cRetry = QStringLiteral("다시 로그인을 시도해 주세요.");

// A whole LO01 success body as the service sends it.
QJsonObject fnGoodBody()
{
    // The "SECRET" values let the log test search for them, and the null rpsnt_patsto_no is
    // replaced in the success test to show trimming.
    return QJsonObject{{QStringLiteral("cert_no"), QStringLiteral("CERT-SECRET-1")},
                       {QStringLiteral("present_time"), QStringLiteral("20240105123000")},
                       {QStringLiteral("https_addr"), QStringLiteral("https://h.example")},
                       {QStringLiteral("op_center_tel"), QStringLiteral("1588-0000")},
                       {QStringLiteral("op_center_tm"), QStringLiteral("09~18")},
                       {QStringLiteral("file_enc_key"), QStringLiteral("FILE-KEY-SECRET")},
                       {QStringLiteral("websocket_url"), QStringLiteral("ws.example")},
                       {QStringLiteral("websocket_port"), QStringLiteral("15673")},
                       {QStringLiteral("biz_plc_nm"), QStringLiteral("데모점")},
                       {QStringLiteral("rpsnt_patsto_no"), QJsonValue::Null}};
}

// Builds the compact reply text with a head of resultCode, result and resultMsg; result is
// "SUCCESS" only for "0000". With wholeHead false only resultCode is written, giving a partial
// head. An empty optional leaves out the "body" key entirely, which differs from an empty body
// object.
QString fnReply(const QString& code, const QString& message, const std::optional<QJsonObject>& body,
                bool wholeHead = true)
{
    QJsonObject head{{QStringLiteral("resultCode"), code}};
    if (wholeHead) {
        head.insert(QStringLiteral("result"), code == QLatin1String("0000") ? QStringLiteral("SUCCESS") : QStringLiteral("FAIL"));
        head.insert(QStringLiteral("resultMsg"), message);
    }
    QJsonObject reply{{QStringLiteral("head"), head}};
    if (body)
        reply.insert(QStringLiteral("body"), *body);
    return QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact));
}

struct TResponseCase
{
    const char* FName;
    QString FReply;
    bool FQuiet;
    bool FResult;
    bool FRetryable;
    // "kind:title/text" of each popup, joined by "|"; empty for none.
    QString FPopups;
    bool FLoginErrorShown;
};

void PrintTo(const TResponseCase& row, std::ostream* out)
{
    *out << row.FName;
}

// kinds is indexed by FKind, so its order is taken to follow the view fake's popup kinds.
QString fnPopupsOf(const TLoginViewFake& view)
{
    QStringList texts;
    for (const TPopup& popup : view.FPopups) {
        static const char* const kinds[] = {"internet", "full", "fail", "message"};
        texts.append(QString::fromLatin1(kinds[popup.FKind]) + QLatin1Char(':') + popup.FTitle + QLatin1Char('/') + popup.FText);
    }
    return texts.join(QLatin1Char('|'));
}

QString fnMessage(const QString& title, const QString& text)
{
    return QStringLiteral("message:") + title + QLatin1Char('/') + text;
}

// Quiet silences only retryable failures: NotJson shows a message when loud and nothing when
// quiet, and stays retryable either way. Refusals are not retryable and show up even when quiet. A
// partial head carrying "2001" shows the unreadable-reply popup, and the wrong access number shows
// its own text with the login error marked.
std::vector<TResponseCase> fnResponseCases()
{
    const QString unreadable = fnMessage(cAbnormal, cRetry);
    const QString wrong = fnReply(QStringLiteral("2001"), QStringLiteral("접속번호가 틀렸습니다."), QJsonObject());
    QJsonObject badPort = fnGoodBody();
    // "15x73" is no port number, so an otherwise whole success body counts as malformed and is
    // handled like an unreadable reply.
    badPort.insert(QStringLiteral("websocket_port"), QStringLiteral("15x73"));
    const QString malformed = fnReply(QStringLiteral("0000"), QString(), badPort);
    std::vector<TResponseCase> rows = {
        {"NotJson", QStringLiteral("<html>"), false, false, true, fnMessage(cAbnormal, QStringLiteral("로그인을 할 수 없습니다.")), false},
        {"NotJsonQuiet", QStringLiteral("<html>"), true, false, true, QString(), false},
        {"NoHead", QStringLiteral("{\"body\":{}}"), false, false, true, unreadable, false},
        {"NoHeadQuiet", QStringLiteral("{\"body\":{}}"), true, false, true, QString(), false},
        // A refusal with a broken head is not retried: the user hears of it even when quiet.
        {"PartialHeadWithCodeQuiet", fnReply(QStringLiteral("2001"), QString(), QJsonObject(), false), true, false, false, unreadable, false},
        {"BlankCodeQuiet", fnReply(QString(), QStringLiteral("x"), QJsonObject()), true, false, true, QString(), false},
        {"NoBodySuccess", fnReply(QStringLiteral("0000"), QString(), std::nullopt), false, false, true, unreadable, false},
        {"NoBodySuccessQuiet", fnReply(QStringLiteral("0000"), QString(), std::nullopt), true, false, true, QString(), false},
        {"NoBodyRefusalQuiet", fnReply(QStringLiteral("2001"), QString(), std::nullopt), true, false, false, unreadable, false},
        {"MalformedBody", malformed, false, false, true, unreadable, false},
        {"MalformedBodyQuiet", malformed, true, false, true, QString(), false},
        {"Wrong", wrong, false, false, false, fnMessage(QString(), QStringLiteral("접속번호가 틀렸습니다.")), true},
        {"WrongQuiet", wrong, true, false, false, fnMessage(QString(), QStringLiteral("접속번호가 틀렸습니다.")), true},
        {"Success", fnReply(QStringLiteral("0000"), QString(), fnGoodBody()), false, true, false, QString(), false},
    };
    // Codes 9992 and 1111 give the same "full" or "fail" popup with empty title and text whether
    // or not the sequence is quiet.
    for (const bool quiet : {false, true}) {
        rows.push_back({quiet ? "DevicesFullQuiet" : "DevicesFull", fnReply(QStringLiteral("9992"), QStringLiteral("가득"), QJsonObject()),
                        quiet, false, false, QStringLiteral("full:/"), false});
        rows.push_back({quiet ? "FiveFailuresQuiet" : "FiveFailures", fnReply(QStringLiteral("1111"), QStringLiteral("5회"), QJsonObject()),
                        quiet, false, false, QStringLiteral("fail:/"), false});
    }
    return rows;
}

class LoginResponseTest : public TLoginFixture, public ::testing::WithParamInterface<TResponseCase>
{
};

} // namespace

TEST_P(LoginResponseTest, CodesAndQuietDecidePopupAndRetry)
{
    const TResponseCase& row = GetParam();
    TLoginSequence sequence(FView, fnContext());
    sequence.prSetQuietLoginFailure(row.FQuiet);
    // The reply is fed straight to LoginResponse, so no request reaches the simulator.
    EXPECT_EQ(sequence.LoginResponse(row.FReply), row.FResult);
    EXPECT_EQ(sequence.fnLoginRetryable(), row.FRetryable);
    EXPECT_EQ(fnPopupsOf(FView), row.FPopups);
    EXPECT_EQ(FView.FLoginErrorVisible, row.FLoginErrorShown);
    if (row.FLoginErrorShown) {
        EXPECT_EQ(FView.FLoginErrorText, TLoginViewFake::cDefaultLoginError);
    }
    // Only a whole body is taken over.
    EXPECT_EQ(gCertNo.fnGet().isEmpty(), !row.FResult);
}

INSTANTIATE_TEST_SUITE_P(Codes, LoginResponseTest, ::testing::ValuesIn(fnResponseCases()),
                         [](const auto& info) { return std::string(info.param.FName); });

// The body's extra fields reach the globals. " P0001 " is stored trimmed. "1" and "Y" turn their
// flags on, and one list02 entry gives one operating time. One list04 agency gives one delivery
// agent whose channel stays empty, since the body names none.
TEST_F(TLoginFixture, ResponseSuccessTakesOverTheBody)
{
    QJsonObject body = fnGoodBody();
    body.insert(QStringLiteral("rpsnt_patsto_no"), QStringLiteral(" P0001 "));
    body.insert(QStringLiteral("meal_tckt_sell_yn"), QStringLiteral("1"));
    body.insert(QStringLiteral("esg_meal_tckt_yn"), QStringLiteral("0"));
    body.insert(QStringLiteral("is_fst_login_today"), QStringLiteral("Y"));
    body.insert(QStringLiteral("pca_rider_call_noti_yn"), QStringLiteral("0"));
    body.insert(QStringLiteral("list02"), QJsonArray{QJsonObject{{QStringLiteral("opr_tm_div_cd"), QStringLiteral("01")},
                                                                 {QStringLiteral("sta_tm"), QStringLiteral("0900")},
                                                                 {QStringLiteral("end_tm"), QStringLiteral("2200")},
                                                                 {QStringLiteral("aldy_biz_yn"), QStringLiteral("N")}}});
    body.insert(QStringLiteral("list04"), QJsonArray{QJsonObject{{QStringLiteral("delv_agnt_cd"), QStringLiteral("10002")},
                                                                 {QStringLiteral("delv_brnd_nm"), QStringLiteral("바로")}}});
    // The scan mode starts at mtsESG so the test can see the body's esg_meal_tckt_yn of "0" move
    // it to mtsUSE.
    gGlobalList->SetMealTicketScanMode(mtsESG);
    TLoginSequence sequence(FView, fnContext());
    ASSERT_TRUE(sequence.LoginResponse(fnReply(QStringLiteral("0000"), QString(), body)));
    EXPECT_EQ(gCertNo.fnGet(), QStringLiteral("CERT-SECRET-1"));
    EXPECT_EQ(gFileEncKey.fnGet(), QStringLiteral("FILE-KEY-SECRET"));
    EXPECT_EQ(gWebSocketPort.fnGet(), QStringLiteral("15673"));
    EXPECT_EQ(gRpsntPatstoNo.fnGet(), QStringLiteral("P0001"));
    EXPECT_TRUE(gMealTicketSellYN);
    EXPECT_TRUE(gFirstLoginToday);
    EXPECT_EQ(gGlobalList->MealTicketScanMode(), mtsUSE);
    EXPECT_FALSE(gSoundOption.fnGet().RiderNotCallYN);
    ASSERT_EQ(gOperateTimeList.fnGet().size(), 1);
    ASSERT_EQ(gGlobalList->DeliveryAgentList().size(), 1);
    EXPECT_TRUE(gGlobalList->DeliveryAgentList().first().delvChanDivCd.isEmpty());
    EXPECT_EQ(FView.FServiceTel, QStringLiteral("1588-0000"));
}

TEST_F(TLoginFixture, LoggedRepliesHideTheCertificateAndTheFileKey)
{
    // The first reply has no head and the second lacks biz_plc_nm. The log must name both parse
    // errors and the missing key, yet never show the certificate number or the file key.
    QJsonObject reply{{QStringLiteral("body"), fnGoodBody()}};
    TLoginSequence sequence(FView, fnContext());
    EXPECT_FALSE(sequence.LoginResponse(QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact))));
    QJsonObject badBody = fnGoodBody();
    badBody.remove(QStringLiteral("biz_plc_nm"));
    EXPECT_FALSE(sequence.LoginResponse(fnReply(QStringLiteral("0000"), QString(), badBody)));
    const QString log = fnLog();
    EXPECT_TRUE(log.contains(QStringLiteral("응답 헤더 정보를 구문 분석하는 동안 오류가 발생했습니다.")));
    EXPECT_TRUE(log.contains(QStringLiteral("(2) 응답 본문 정보를 구문 분석하는 동안 오류가 발생했습니다.")));
    EXPECT_TRUE(log.contains(QStringLiteral("\"biz_plc_nm\"")));
    EXPECT_FALSE(log.contains(QStringLiteral("CERT-SECRET-1")));
    EXPECT_FALSE(log.contains(QStringLiteral("FILE-KEY-SECRET")));
}

// Code 8999 forgets the saved login. Auto login goes off, the Login node is cleared with Type set
// to 0, both fields are emptied, the form goes back to bfBizNo, focus moves to the ID field, and
// the failure is not retryable.
TEST_F(TLoginFixture, Code8999ForgetsTheSavedLogin)
{
    gAutoLogin = true;
    gLoginType = 1;
    const TJSONNode login = gSettings->AddChildNode(gSettings->rootJSON(), QStringLiteral("Login"));
    gSettings->AddKeyValue(login, QStringLiteral("AutoLogin"), true);
    gSettings->AddKeyValue(login, QStringLiteral("Type"), int32_t(1));
    gSettings->AddKeyValue(login, QStringLiteral("BusinessRegNo"), QStringLiteral("12345678900001"));
    gSettings->AddKeyValue(login, QStringLiteral("AccessNo"), QStringLiteral("cipher"));
    // The sub-number form is typed first so that the switch back to bfBizNo can be seen.
    FView.prType(bfBizNoSub, QStringLiteral("12345678900001"), QStringLiteral("123456"));
    TLoginSequence sequence(FView, fnContext());
    EXPECT_FALSE(sequence.LoginResponse(fnReply(QStringLiteral("8999"), QStringLiteral("다른 기기에서 변경"), QJsonObject())));
    EXPECT_FALSE(gAutoLogin);
    EXPECT_FALSE(FView.FAutoLoginImage);
    // Each read default (true, 9, "x") differs from the expected value, so a key that was deleted
    // instead of cleared would fail the check.
    EXPECT_FALSE(gSettings->ReadBool(login, QStringLiteral("AutoLogin"), true));
    EXPECT_EQ(gSettings->ReadInteger(login, QStringLiteral("Type"), 9), 0);
    EXPECT_TRUE(gSettings->ReadString(login, QStringLiteral("BusinessRegNo"), QStringLiteral("x")).isEmpty());
    EXPECT_TRUE(gSettings->ReadString(login, QStringLiteral("AccessNo"), QStringLiteral("x")).isEmpty());
    EXPECT_EQ(fnPopupsOf(FView), fnMessage(QString(), QStringLiteral("다른 기기에서 변경")));
    EXPECT_TRUE(FView.FField[lfID].isEmpty());
    EXPECT_TRUE(FView.FField[lfPass].isEmpty());
    EXPECT_EQ(FView.FForm, bfBizNo);
    EXPECT_EQ(FView.FFocus, lfID);
    EXPECT_FALSE(sequence.fnLoginRetryable());
}

// Signing in against the simulator ---------------------------------------------------

namespace {

struct TIdentityCase
{
    const char* FName;
    TBizNoForm FForm;
    QString FTyped;
    QString FSubBizNo;
    QString FCertBizNo;  // what "login/cert" is sent
};

void PrintTo(const TIdentityCase& row, std::ostream* out)
{
    *out << row.FName;
}

class LoginIdentityTest : public TLoginFixture, public ::testing::WithParamInterface<TIdentityCase>
{
};

} // namespace

// The simulator's subBizNo decides the full ID. gBizRegNo is the ten digits plus the sub number,
// "1234567890" + "0001", while login/cert is sent the first ten digits and the sub number as
// sotid. gBizIdMac appends the device UUID, and the access number is kept encrypted under the
// typed ID.
TEST_P(LoginIdentityTest, SignsInAsTheFourteenCharacterId)
{
    const TIdentityCase& row = GetParam();
    FLink.FSimulator.fnAccount().prSet(QJsonObject{{QStringLiteral("subBizNo"), row.FSubBizNo}});
    FView.prType(row.FForm, row.FTyped, QStringLiteral("123456"));
    TLoginSequence sequence(FView, fnContext());
    ASSERT_TRUE(sequence.LoginProcess(false)) << fnPopupTexts().toStdString();
    EXPECT_EQ(gBizRegNo.fnGet(), QStringLiteral("1234567890") + row.FSubBizNo);
    EXPECT_EQ(gSubBizNo.fnGet(), row.FSubBizNo);
    EXPECT_EQ(gBizIdMac.fnGet(), gBizRegNo.fnGet() + QStringLiteral("QXV000000001"));
    EXPECT_EQ(gLoginBizRegNo.fnGet(), row.FTyped);
    // Digits 9 and 10 read "90": the status check runs at minute 30.
    EXPECT_EQ(gBizStatusTime.load(), 30);
    // The check-login body carries the full fourteen-character ID, the plain access number and
    // jwt_cert_yn "0", because LoginProcess was called with false.
    const QJsonObject login = fnLastBody(cCheckLoginPath);
    EXPECT_EQ(login.value(QStringLiteral("biz_reg_no")).toString(), gBizRegNo.fnGet());
    EXPECT_EQ(login.value(QStringLiteral("pw")).toString(), QStringLiteral("123456"));
    EXPECT_EQ(login.value(QStringLiteral("device_uuid")).toString(), QStringLiteral("QXV000000001"));
    EXPECT_EQ(login.value(QStringLiteral("device_tp_cd")).toString(), QStringLiteral("03"));
    EXPECT_EQ(login.value(QStringLiteral("jwt_cert_yn")).toString(), QStringLiteral("0"));
    EXPECT_EQ(login.value(QStringLiteral("device_ver")).toString(), QStringLiteral("1.0.0"));
    const QJsonObject cert = fnLastBody(cLoginCertPath);
    EXPECT_EQ(cert.value(QStringLiteral("biz_reg_no")).toString(), row.FCertBizNo);
    EXPECT_EQ(cert.value(QStringLiteral("sotid")).toString(), row.FSubBizNo);
    EXPECT_EQ(gAccessToken.fnGet(), QStringLiteral("sim-token-1"));
    // The control reply's last line is the JSON body, so the text is split on '\n' and its last
    // part parsed.
    const QJsonObject account = QJsonDocument::fromJson(FLink.fnControl("GET", "/account", QByteArray()).split('\n').last()).object();
    EXPECT_EQ(account.value(QStringLiteral("tokens")).toArray().first().toObject().value(QStringLiteral("sotid")).toString(),
              row.FSubBizNo);
    // Exactly one certificate was issued for the account during this login.
    EXPECT_EQ(account.value(QStringLiteral("certs")).toArray().size(), 1);
    EXPECT_EQ(gCertNo.fnGet(), QStringLiteral("sim-cert-1"));
    // The registry keeps the issued token together with an auto flag of "1".
    EXPECT_EQ(fnReadRegValue(QStringLiteral("QXtoken"), QString()), QStringLiteral("sim-token-1"));
    EXPECT_EQ(fnReadRegValue(QStringLiteral("QXtoken_Auto"), QString()), QStringLiteral("1"));
    EXPECT_EQ(fnDecryptAccessNo(gLoginAccessNo.fnGet(), row.FTyped), QStringLiteral("123456"));
    // version.ini records the full ID under UPDATE/id.
    const std::optional<TIniFile> version = TIniFile::fnLoad(FLink.FLink.FDir.fnFile(QStringLiteral("version.ini")));
    ASSERT_TRUE(version.has_value());
    EXPECT_EQ(version->fnReadString(QStringLiteral("UPDATE"), QStringLiteral("id"), QString()), gBizRegNo.fnGet());
    EXPECT_TRUE(FView.FPopups.isEmpty());
    EXPECT_EQ(FMealTicket->FCreateLocalDBCalls.load(), 1);
    EXPECT_EQ(FUpdate->FDownloaderStarts, 1);
}

// The ten-digit form is signed in with sub number "0000", so both forms end up as fourteen
// characters.
INSTANTIATE_TEST_SUITE_P(
    Forms, LoginIdentityTest,
    ::testing::Values(TIdentityCase{"TenDigits", bfBizNo, QStringLiteral("1234567890"), QStringLiteral("0000"),
                                    QStringLiteral("1234567890")},
                      TIdentityCase{"WithSubNumber", bfBizNoSub, QStringLiteral("12345678900001"), QStringLiteral("0001"),
                                    QStringLiteral("1234567890")}),
    [](const auto& info) { return std::string(info.param.FName); });

namespace {

struct TFieldCase
{
    const char* FName;
    TBizNoForm FForm;
    QString FBizNo;
    QString FAccessNo;
    QString FText;
    TLoginField FField;
};

void PrintTo(const TFieldCase& row, std::ostream* out)
{
    *out << row.FName;
}

class LoginFieldTest : public TLoginFixture, public ::testing::WithParamInterface<TFieldCase>
{
};

} // namespace

// Field checks run before any request: no check-login request is recorded. Only the faulty field
// is marked and gets focus, and the failure is not retryable.
TEST_P(LoginFieldTest, RefusesBeforeAnyRequest)
{
    const TFieldCase& row = GetParam();
    FView.prType(row.FForm, row.FBizNo, row.FAccessNo);
    TLoginSequence sequence(FView, fnContext());
    EXPECT_FALSE(sequence.LoginProcess(false));
    EXPECT_FALSE(sequence.fnLoginRetryable());
    EXPECT_EQ(fnPopupsOf(FView), fnMessage(QString(), row.FText));
    EXPECT_TRUE(FView.FFieldError[row.FField]);
    EXPECT_FALSE(FView.FFieldError[row.FField == lfID ? lfPass : lfID]);
    EXPECT_EQ(FView.FFocus, row.FField);
    EXPECT_TRUE(fnRequests(cCheckLoginPath).isEmpty());
}

// Blank-only input ("  " or " ") counts as empty. A full but wrong length gives a length message
// per form: nine digits in the ten form, ten in the sub form.
INSTANTIATE_TEST_SUITE_P(
    Fields, LoginFieldTest,
    ::testing::Values(
        TFieldCase{"EmptyTenDigits", bfBizNo, QStringLiteral("  "), QStringLiteral("123456"),
                   QStringLiteral("사업자등록번호(10자리)를 입력해 주세요."), lfID},
        TFieldCase{"EmptyWithSub", bfBizNoSub, QString(), QStringLiteral("123456"),
                   QStringLiteral("사업자등록번호(10자리) + 종사업자번호(4자리)를 입력해 주세요."), lfID},
        TFieldCase{"NineDigits", bfBizNo, QStringLiteral("123456789"), QStringLiteral("123456"),
                   QStringLiteral("사업자등록번호는 10자리입니다."), lfID},
        TFieldCase{"TenInSubForm", bfBizNoSub, QStringLiteral("1234567890"), QStringLiteral("123456"),
                   QStringLiteral("사업자등록번호+종사업자번호는 14자리입니다."), lfID},
        TFieldCase{"EmptyAccessNo", bfBizNo, QStringLiteral("1234567890"), QStringLiteral(" "),
                   QStringLiteral("접속번호를 입력해주세요."), lfPass}),
    [](const auto& info) { return std::string(info.param.FName); });

// In every row the stored IsUse still turns automatic acceptance on and starts it once. Only an
// agency whose channel is called keeps its code: "10002" stays, while "10003" and an unknown
// "99999" leave gAutoOrderDelvAgentCd empty.
TEST_F(TLoginFixture, AgencyIsKeptUnlessItsChannelIsNeverCalled)
{
    struct TRow
    {
        const char* FName;
        QString FStored;
        QString FKept;
    };
    // The simulator's agencies: "10002" on channel "01", "10003" on channel "02".
    for (const TRow& row : {TRow{"CalledChannel", QStringLiteral("10002"), QStringLiteral("10002")},
                            TRow{"UncalledChannel", QStringLiteral("10003"), QString()},
                            TRow{"Unknown", QStringLiteral("99999"), QString()}}) {
        SCOPED_TRACE(row.FName);
        // The setting lives under Auto/AutomaticOrderReception/<full ID>, here the ten digits with
        // "0000".
        const TJSONNode node = gSettings->AddChildNode(gSettings->rootJSON(), QStringLiteral("Auto"),
                                                       QStringLiteral("AutomaticOrderReception"),
                                                       QStringLiteral("12345678900000"));
        gSettings->AddKeyValue(node, QStringLiteral("IsUse"), true);
        gSettings->AddKeyValue(node, QStringLiteral("DeliveryAgencyCode"), row.FStored);
        // The callback list would otherwise carry the previous row's start.
        FAutoAcceptStarts.clear();
        FView.prType(bfBizNo, QStringLiteral("1234567890"), QStringLiteral("123456"));
        TLoginSequence sequence(FView, fnContext());
        ASSERT_TRUE(sequence.LoginProcess(false)) << fnPopupTexts().toStdString();
        EXPECT_TRUE(gAutoOrderAccept);
        EXPECT_EQ(gAutoOrderDelvAgentCd.fnGet(), row.FKept);
        EXPECT_EQ(FAutoAcceptStarts, QList<bool>{true});
        // The stored choice stays for the day the agency is usable again.
        EXPECT_EQ(gSettings->ReadString(node, QStringLiteral("DeliveryAgencyCode"), QString()), row.FStored);
    }
}

// The service says a login is the day's first only once a day: the guide
// of the first login does not come back with each restart's login.
TEST_F(TLoginFixture, OnlyTheDaysFirstLoginIsSaidToBeTheFirst)
{
    const QDate day(2026, 12, 15);
    // Each login sets the simulator's clock, so the service decides "today" from that time and not
    // from the test machine's.
    const auto login = [this](const QDateTime& AtTime) {
        FLink.FSimulator.prSetNow(AtTime);
        // The reply must say it either way: what was there before is turned.
        gFirstLoginToday = !gFirstLoginToday;
        FView.prType(bfBizNo, QStringLiteral("1234567890"), QStringLiteral("123456"));
        TLoginSequence sequence(FView, fnContext());
        EXPECT_TRUE(sequence.LoginProcess(false)) << fnPopupTexts().toStdString();
        return gFirstLoginToday.load();
    };
    // 09:00 is the day's first login. 09:05 and 23:59 are not. 00:01 on the next day is a first
    // again, and 08:00 after it is not.
    EXPECT_TRUE(login(QDateTime(day, QTime(9, 0))));
    EXPECT_FALSE(login(QDateTime(day, QTime(9, 5))));
    EXPECT_FALSE(login(QDateTime(day, QTime(23, 59))));
    EXPECT_TRUE(login(QDateTime(day.addDays(1), QTime(0, 1))));
    EXPECT_FALSE(login(QDateTime(day.addDays(1), QTime(8, 0))));
}

TEST_F(TLoginFixture, SavedCredentialsFollowTheAutomaticLoginSwitch)
{
    for (const bool autoLogin : {true, false}) {
        SCOPED_TRACE(autoLogin);
        gAutoLogin = autoLogin;
        FView.prType(bfBizNo, QStringLiteral("1234567890"), QStringLiteral("123456"));
        TLoginSequence sequence(FView, fnContext());
        ASSERT_TRUE(sequence.LoginProcess(false)) << fnPopupTexts().toStdString();
        // A new TJSONSetting reads the file from disk, so this checks what was written and not the
        // objects in memory.
        TJSONSetting saved(FLink.FLink.FDir.fnFile(QStringLiteral("settings.json")));
        const TJSONNode login = saved.AddChildNode(saved.rootJSON(), QStringLiteral("Login"));
        EXPECT_EQ(saved.ReadBool(login, QStringLiteral("AutoLogin"), !autoLogin), autoLogin);
        EXPECT_EQ(saved.ReadString(login, QStringLiteral("BusinessRegNo"), QStringLiteral("x")),
                  autoLogin ? QStringLiteral("1234567890") : QString());
        const QString accessNo = saved.ReadString(login, QStringLiteral("AccessNo"), QStringLiteral("x"));
        // Without automatic login the stored number decrypts to empty. In both cases the stored
        // text never contains the plain number.
        EXPECT_EQ(fnDecryptAccessNo(accessNo, QStringLiteral("1234567890")), autoLogin ? QStringLiteral("123456") : QString());
        EXPECT_FALSE(accessNo.contains(QStringLiteral("123456")));
        const TJSONNode center = saved.AddChildNode(saved.rootJSON(), QStringLiteral("CustomerServiceCenter"));
        // The service center's phone number is saved whether or not automatic login is on.
        EXPECT_EQ(saved.ReadString(center, QStringLiteral("Tel"), QString()), QStringLiteral("1588-0000"));
    }
}

TEST_F(TLoginFixture, LocalDatabaseOpensWhileTheWindowKeepsAnswering)
{
    // A slow opening that ends early only when an event posted to the
    // window's thread meanwhile is handled.
    TEvent handled(TEvent::rmManual);
    std::atomic<bool> onMainThread{true};
    bool progressWhileOpening = false;
    QList<bool> stepsWhileOpening;
    TWaitResult waited = wrTimeout;
    QObject receiver;
    // FOpening runs inside the local database creation. It posts a queued call to receiver, which
    // lives on the test's thread, and then waits for it. If the opening ran on that thread, the
    // queued call could not run and waited would stay wrTimeout.
    FMealTicket->FOpening = [&] {
        onMainThread = QThread::currentThread() == receiver.thread();
        QMetaObject::invokeMethod(
            &receiver,
            [&] {
                progressWhileOpening = FView.FLocalDBProgress;
                stepsWhileOpening = FView.FLocalDBProgressSteps;
                handled.prSet();
            },
            Qt::QueuedConnection);
        // Generous: only a blocked window thread lets it run out.
        waited = handled.fnWaitFor(10000);
    };
    FView.prType(bfBizNo, QStringLiteral("1234567890"), QStringLiteral("123456"));
    TLoginSequence sequence(FView, fnContext());
    ASSERT_TRUE(sequence.LoginProcess(false)) << fnPopupTexts().toStdString();
    EXPECT_EQ(FMealTicket->FCreateLocalDBCalls.load(), 1);
    EXPECT_FALSE(onMainThread.load());
    EXPECT_EQ(waited, wrSignaled);
    EXPECT_TRUE(progressWhileOpening);
    // The progress is on while the database opens (steps {true}) and turned off afterwards (steps
    // {true, false}).
    EXPECT_EQ(stepsWhileOpening, QList<bool>{true});
    EXPECT_EQ(FView.FLocalDBProgressSteps, (QList<bool>{true, false}));
    // The steps after the opening still ran, in their order.
    EXPECT_EQ(FAutoAcceptStarts.size(), 1);
}

TEST_F(TLoginFixture, MenuLinksOfTheBusinessReachThePrinterSlots)
{
    // The "Printer01" node is the one that fills slots[1], while slots[0] stays without a menu
    // link.
    const TJSONNode slot = gPrinterSettings->AddChildNode(gPrinterSettings->rootJSON(), QStringLiteral("Print"),
                                                          QStringLiteral("Printers"), QStringLiteral("Printer01"));
    const TJSONNode link = gPrinterSettings->AddChildNode(slot, QStringLiteral("MenuLink"), QStringLiteral("12345678900000"));
    gPrinterSettings->AddKeyValue(link, QStringLiteral("MenuLinkYN"), true);
    *gPrinterSettings->fnJson(gPrinterSettings->AddChildArray(link, QStringLiteral("MenuList"))) =
        TJson::array({{{"PatStoNo", "P0001"}, {"MenuID", "M1"}}, {{"PatStoNo", "P0001"}, {"MenuID", "M1"}}});
    FView.prType(bfBizNo, QStringLiteral("1234567890"), QStringLiteral("123456"));
    // Two logins run so the test shows the list does not grow on a repeat login and that the
    // device print info is sent once per login.
    for (int attempt = 0; attempt < 2; ++attempt) {
        TLoginSequence sequence(FView, fnContext());
        ASSERT_TRUE(sequence.LoginProcess(false)) << fnPopupTexts().toStdString();
    }
    const QList<TPrinterSetting> slots = gGlobalList->PrinterList();
    EXPECT_FALSE(slots[0].MenuLinkYN);
    EXPECT_TRUE(slots[1].MenuLinkYN);
    ASSERT_EQ(slots[1].MenuLinkList.size(), 1);
    EXPECT_EQ(slots[1].MenuLinkList.first().MenuID, QStringLiteral("M1"));
    // The certificate was issued: the slots are reported.
    EXPECT_EQ(fnRequests(QStringLiteral("/o2o/shop/sh/requestDevicePrtInfo")).size(), 2);
}

namespace {

struct TFailureCase
{
    const char* FName;
    QString FPath;
    TSimReply FReply;
    bool FQuiet;
    QString FPopup;  // the popup's "title/text"; empty for none
    bool FLogsOut;
};

void PrintTo(const TFailureCase& row, std::ostream* out)
{
    *out << row.FName;
}

class LoginFailureTest : public TLoginFixture, public ::testing::WithParamInterface<TFailureCase>
{
};

// Each failing step appears for both quiet values. A loud popup is the step's title, "/" and
// cRetry, and a quiet run shows none. Only the prepare-times failure comes after the sign-in has
// to be undone, so only it sends a logout.
std::vector<TFailureCase> fnFailureCases()
{
    const QString prepare = QStringLiteral("고객알림시간(조리, 배달) 설정을 가져오지 못했습니다.");
    std::vector<TFailureCase> rows;
    for (const bool quiet : {false, true}) {
        // The title is taken from the row while the text is always cRetry.
        const auto popup = [quiet](const QString& title) { return quiet ? QString() : title + QLatin1Char('/') + cRetry; };
        rows.push_back({quiet ? "LoginNotAnsweredQuiet" : "LoginNotAnswered", QStringLiteral("/o2o/shop/lo/requestCheckLogin"),
                        TSimReply::fnReset(), quiet, popup(QStringLiteral("로그인에 실패했습니다.")), false});
        rows.push_back({quiet ? "NoTokenQuiet" : "NoToken", QStringLiteral("/login/cert"),
                        TSimReply::fnResultCode(QStringLiteral("9000")), quiet, popup(QStringLiteral("토큰정보 저장에 실패했습니다.")), false});
        // The malformed reply's popup belongs to the login window, then the token's own.
        rows.push_back({quiet ? "MalformedTokenReplyQuiet" : "MalformedTokenReply", QStringLiteral("/login/cert"),
                        TSimReply::fnRaw(R"({"head":"x"})"), quiet,
                        quiet ? QString()
                              : QStringLiteral("웹 서비스에서 비정상적인 응답정보를 반환했습니다./다시 로그인을 시도해 주세요.|")
                                    + popup(QStringLiteral("토큰정보 저장에 실패했습니다.")),
                        false});
        rows.push_back({quiet ? "NoPrepareTimesQuiet" : "NoPrepareTimes", QStringLiteral("/o2o/shop/lo/requestOrderPrepareTimeInfo"),
                        TSimReply::fnResultCode(QStringLiteral("9000")), quiet, popup(prepare), true});
    }
    return rows;
}

} // namespace

// Every case stays retryable. LoginProcess(true) makes the check-login body carry jwt_cert_yn "1".
// When the token step fails, the "old" registry token is cleared.
TEST_P(LoginFailureTest, RetryableFailuresAndWhatTheyShow)
{
    const TFailureCase& row = GetParam();
    prWriteRegValue(QStringLiteral("QXtoken"), QStringLiteral("old"));
    FLink.FSimulator.prSetStanding(row.FPath, row.FReply);
    FView.prType(bfBizNo, QStringLiteral("1234567890"), QStringLiteral("123456"));
    TLoginSequence sequence(FView, fnContext());
    sequence.prSetQuietLoginFailure(row.FQuiet);
    EXPECT_FALSE(sequence.LoginProcess(true));
    EXPECT_TRUE(sequence.fnLoginRetryable());
    EXPECT_EQ(fnPopupTexts(), row.FPopup);
    EXPECT_EQ(fnRequests(cLogOutPath).size(), row.FLogsOut ? 1 : 0);
    EXPECT_EQ(fnLastBody(cCheckLoginPath).value(QStringLiteral("jwt_cert_yn")).toString(), QStringLiteral("1"));
    if (row.FPath == cLoginCertPath) {
        EXPECT_TRUE(fnReadRegValue(QStringLiteral("QXtoken"), QString()).isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, LoginFailureTest, ::testing::ValuesIn(fnFailureCases()),
                         [](const auto& info) { return std::string(info.param.FName); });

// Offline, no request is sent at all. A loud run shows exactly one internet popup, a quiet one
// shows none, and both stay retryable.
TEST_F(TLoginFixture, NoNetworkShowsTheInternetPopupUnlessQuiet)
{
    for (const bool quiet : {false, true}) {
        FView.FPopups.clear();
        FLink.FLink.FNetwork.prSetOnline(false);
        FView.prType(bfBizNo, QStringLiteral("1234567890"), QStringLiteral("123456"));
        TLoginSequence sequence(FView, fnContext());
        sequence.prSetQuietLoginFailure(quiet);
        EXPECT_FALSE(sequence.LoginProcess(false));
        EXPECT_TRUE(sequence.fnLoginRetryable());
        EXPECT_EQ(FView.FPopups.size(), quiet ? 0 : 1);
        if (!quiet) {
            EXPECT_EQ(FView.FPopups.first().FKind, TLoginViewFake::pkInternetFail);
        }
    }
    EXPECT_TRUE(fnRequests(cCheckLoginPath).isEmpty());
}

// Attempts 1 to 4 with "000000" each show a plain message, and the fifth shows the login-fail
// popup. The account then stays locked until the control request sets failures back to 0.
TEST_F(TLoginFixture, FifthWrongAccessNumberInARowLocksTheLogin)
{
    FView.prType(bfBizNo, QStringLiteral("1234567890"), QStringLiteral("000000"));
    for (int attempt = 1; attempt <= 5; ++attempt) {
        FView.FPopups.clear();
        TLoginSequence sequence(FView, fnContext());
        EXPECT_FALSE(sequence.LoginProcess(false));
        ASSERT_EQ(FView.FPopups.size(), 1);
        EXPECT_EQ(FView.FPopups.first().FKind, attempt < 5 ? TLoginViewFake::pkMessage : TLoginViewFake::pkLoginFail)
            << attempt;
    }
    // The right access number is refused too until the account is reset.
    FView.prType(bfBizNo, QStringLiteral("1234567890"), QStringLiteral("123456"));
    TLoginSequence locked(FView, fnContext());
    EXPECT_FALSE(locked.LoginProcess(false));
    const QByteArray reset = FLink.fnControl("POST", "/account", R"({"accessNo":"123456"})");
    EXPECT_TRUE(reset.contains("\"failures\":0"));
    TLoginSequence after(FView, fnContext());
    EXPECT_TRUE(after.LoginProcess(false)) << fnPopupTexts().toStdString();
}

// The account sells meal tickets and the settings already hold amPCAPlusMTC for this business.
// When the ticket menu request is reset, login still succeeds, the mode falls back to amPCA, shop
// info is requested and the log records the missing menus.
TEST_F(TLoginFixture, MealTicketMenusMissingStartsInOrderMode)
{
    FLink.FSimulator.fnAccount().prSet(QJsonObject{{QStringLiteral("meal_tckt_sell_yn"), QStringLiteral("1")}});
    // Moved to the business's node already, as by an earlier login.
    gSettings->AddKeyValue(gSettings->AddChildNode(gSettings->rootJSON(), QStringLiteral("Update")),
                           QStringLiteral("AppMode-MigrationStep-PRD"), int32_t(1));
    gSettings->AddKeyValue(gSettings->AddChildNode(gSettings->rootJSON(), QStringLiteral("System"), QStringLiteral("PRD"),
                                                   QStringLiteral("12345678900000")),
                           QStringLiteral("Application-Mode"), int32_t(amPCAPlusMTC));
    FLink.FSimulator.prSetStanding(QStringLiteral("/api/cftra/requestCafeteriaQrUseTcktList"), TSimReply::fnReset());
    FView.prType(bfBizNo, QStringLiteral("1234567890"), QStringLiteral("123456"));
    TLoginSequence sequence(FView, fnContext());
    EXPECT_TRUE(sequence.LoginProcess(false)) << fnPopupTexts().toStdString();
    EXPECT_EQ(gApplicationMode.load(), amPCA);
    EXPECT_FALSE(fnRequests(QStringLiteral("/o2o/shop/sh/requestQryShopInfo")).isEmpty());
    EXPECT_TRUE(fnLog().contains(QStringLiteral("식권 메뉴 목록을 가져오지 못했습니다.")));
}

// The update check --------------------------------------------------------------------

namespace {

struct TUpdateCase
{
    const char* FName;
    bool FRerun;
    bool FDownloaderStarted;
    int32_t FWindowResult;
    QString FErrorText;
    bool FPatchStarted;
    bool FResult;
    QString FPopup;  // text of the self-closing popup; empty for none
};

void PrintTo(const TUpdateCase& row, std::ostream* out)
{
    *out << row.FName;
}

class UpdateCheckTest : public TLoginFixture, public ::testing::WithParamInterface<TUpdateCase>
{
};

} // namespace

// The downloader starts unless the run is a rerun, and the updater is terminated only when the
// sequence leaves a restart pending. Any popup has no title and closes itself after 5 seconds.
TEST_P(UpdateCheckTest, ResultsOfTheHandOver)
{
    const TUpdateCase& row = GetParam();
    gAccessToken.prSet(QStringLiteral("token"));
    gRunModeRerun = row.FRerun;
    FUpdate->FDownloaderStarted = row.FDownloaderStarted;
    FUpdate->FWindowResult = row.FWindowResult;
    FUpdate->FErrorText = row.FErrorText;
    FUpdate->FPatchStarted = row.FPatchStarted;
    TLoginSequence sequence(FView, fnContext());
    EXPECT_EQ(sequence.CheckLoginTokenAndUpdate(), row.FResult);
    EXPECT_EQ(FUpdate->FDownloaderStarts, row.FRerun ? 0 : 1);
    EXPECT_EQ(FUpdate->FTerminations, gUpdateRestartPending ? 1 : 0);
    if (row.FPopup.isEmpty()) {
        EXPECT_TRUE(FView.FPopups.isEmpty());
    } else {
        ASSERT_EQ(FView.FPopups.size(), 1);
        EXPECT_EQ(FView.FPopups.first().FText, row.FPopup);
        EXPECT_TRUE(FView.FPopups.first().FTitle.isEmpty());
        EXPECT_EQ(FView.FPopups.first().FCloseAfterSeconds, 5);
    }
}

// When a restart is needed and the patch starts, the check returns false; when the patcher is
// missing, it returns true. Error text reads "code^message": "7^..." shows its message, "3^" shows
// the completion-failure text, and an empty text shows the check-failure text.
INSTANTIATE_TEST_SUITE_P(
    Results, UpdateCheckTest,
    ::testing::Values(
        TUpdateCase{"RerunSkipsTheCheck", true, false, 1, QString(), true, true, QString()},
        TUpdateCase{"DownloaderTakesOver", false, true, 0, QString(), true, true, QString()},
        TUpdateCase{"RestartNeeded", false, false, cDownloadRestartNeeded, QString(), true, false, QString()},
        TUpdateCase{"RestartNeededPatcherMissing", false, false, cDownloadRestartNeeded, QString(), false, true, QString()},
        TUpdateCase{"FailedWithMessage", false, false, cDownloadFailed, QStringLiteral("7^디스크 부족"), true, true,
                    QStringLiteral("디스크 부족")},
        TUpdateCase{"FailedCodeOnly", false, false, cDownloadFailed, QStringLiteral("3^"), true, true,
                    QStringLiteral("주문접수 POS 프로그램의 업데이트를 완료할 수 없습니다.")},
        TUpdateCase{"FailedNothing", false, false, cDownloadFailed, QString(), true, true,
                    QStringLiteral("주문접수 POS 프로그램의 업데이트를 확인할 수 없습니다.")},
        TUpdateCase{"NothingToDo", false, false, 0, QString(), true, true, QString()}),
    [](const auto& info) { return std::string(info.param.FName); });

// A journal of an update the agent's start could not recover: the login
// hands nothing over, since the patcher would refuse it, and goes on.
TEST_F(TLoginFixture, UpdateCheckHeldBackByAnUnrecoverableJournal)
{
    gAccessToken.prSet(QStringLiteral("token"));
    gRunModeRerun = false;
    // An empty journal file in the application folder is enough to hold the hand-over back, so no
    // downloader, window, patch or termination runs.
    QFile journal(gAppDir.fnGet() + cPatchJournalName);
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    journal.close();
    FUpdate->FDownloaderStarted = false;
    FUpdate->FWindowResult = cDownloadRestartNeeded;
    TLoginSequence sequence(FView, fnContext());
    EXPECT_TRUE(sequence.CheckLoginTokenAndUpdate());
    EXPECT_EQ(FUpdate->FDownloaderStarts, 0);
    EXPECT_EQ(FUpdate->FWindowShows, 0);
    EXPECT_EQ(FUpdate->FPatchStarts, 0);
    EXPECT_EQ(FUpdate->FTerminations, 0);
    EXPECT_TRUE(FView.FPopups.isEmpty());
    EXPECT_TRUE(fnLog().contains(cUpdateJournalLeftText));
}

// An empty TLoginContext has no update hand-over: a blank token returns false, and any other token
// returns true.
TEST_F(TLoginFixture, UpdateCheckWithoutTokenOrHandOver)
{
    TLoginSequence sequence(FView, TLoginContext{});
    gAccessToken.prSet(QStringLiteral("  "));
    EXPECT_FALSE(sequence.CheckLoginTokenAndUpdate());
    gAccessToken.prSet(QStringLiteral("token"));
    EXPECT_TRUE(sequence.CheckLoginTokenAndUpdate());
}

// The text is split at the first '^' only, so "a^b^c" gives "b^c". An empty message gives the
// completion text for a numeric code such as "2" and the check text otherwise. Text without '^'
// comes back unchanged.
TEST(UpdateFailureMessageTest, ReadsCodeAndMessage)
{
    EXPECT_EQ(fnUpdateFailureMessage(QStringLiteral("a^b^c")), QStringLiteral("b^c"));
    EXPECT_EQ(fnUpdateFailureMessage(QStringLiteral("x^")), QStringLiteral("주문접수 POS 프로그램의 업데이트를 확인할 수 없습니다."));
    EXPECT_EQ(fnUpdateFailureMessage(QStringLiteral("2^")), QStringLiteral("주문접수 POS 프로그램의 업데이트를 완료할 수 없습니다."));
    EXPECT_EQ(fnUpdateFailureMessage(QStringLiteral("plain")), QStringLiteral("plain"));
}

// Decryption only returns a value that comes from the same business number and is exactly six
// digits. A letter, a seventh digit, text that is not a cipher or an empty input all give empty.
TEST(AccessNumberTest, OnlySixDigitsCountAsASavedAccessNumber)
{
    gMacKey.prSet(QStringLiteral("AABBCCDDEEFF"));
    const QString bizNo = QStringLiteral("1234567890");
    EXPECT_EQ(fnDecryptAccessNo(fnEncryptAccessNo(QStringLiteral("123456"), bizNo), bizNo), QStringLiteral("123456"));
    // Another business's key, text that is no cipher, a clear text of the wrong shape.
    EXPECT_TRUE(fnDecryptAccessNo(fnEncryptAccessNo(QStringLiteral("123456"), bizNo), QStringLiteral("9999999999")).isEmpty());
    EXPECT_TRUE(fnDecryptAccessNo(QStringLiteral("not a cipher"), bizNo).isEmpty());
    EXPECT_TRUE(fnDecryptAccessNo(fnEncryptAccessNo(QStringLiteral("12345a"), bizNo), bizNo).isEmpty());
    EXPECT_TRUE(fnDecryptAccessNo(fnEncryptAccessNo(QStringLiteral("1234567"), bizNo), bizNo).isEmpty());
    EXPECT_TRUE(fnDecryptAccessNo(QString(), bizNo).isEmpty());
}
