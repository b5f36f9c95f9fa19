/*
 * Implements TLoginSequence::LoginResponse, the check of an LO01 reply. The steps run in order:
 * parse the reply, read the head, check the body shape, check the result code, then read the whole
 * body. Only a body that reads whole is taken over. Each failing step returns false after setting
 * FLoginRetryable; most steps also log the reply with secrets masked and show a message through
 * FView, unless the attempt is quiet. A refused result code goes to prRefusedLogin, which informs
 * the user even in a quiet attempt.
 */
#include "uLoginSequence.h"

#include "Agent/Common/uCommon.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uJSONSetting.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uSecretMask.h"
#include "Agent/Common/uSettingKeys.h"
#include "Agent/Server/uLoginReply.h"
#include "Agent/Server/uServiceReply.h"

namespace {

const QString cTag = QStringLiteral("uQXAgentLogin.LoginResponse");
const QString cAbnormalReply = QStringLiteral("웹 서비스에서 비정상적인 응답정보를 반환했습니다.");
const QString cSuccessCode = QStringLiteral("0000");
const QString cCrLf = QStringLiteral("\r\n");

bool fnIsBlankCode(const QString& code)
{
    // Empty text, or "null" in any letter case, counts as no code.
    return code.isEmpty() || code.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0;
}

// The reply carries the push token and the update key: it reaches the log masked.
void prLogReplyError(const QString& text, const QString& detail, const QString& reply)
{
    prWriteLog(llError, QStringLiteral("%1 | %2, %3 %4").arg(cTag, text, detail, cCrLf + fnMaskSecrets(reply)));
}

// Automatic login off, and the saved credentials emptied in the settings object.
void prForgetSavedLogin()
{
    // The global flag goes off even when there is no settings object.
    gAutoLogin = false;
    if (!gSettings)
        return;
    TJSONSetting& file = *gSettings;
    // The login node belongs to the current channel from gChannel.
    const TJSONNode login = file.AddChildNode(file.rootJSON(), fnLoginNodeName(gChannel.fnGet()));
    prWriteSetting(file, cLoginAutoLogin, login, false);
    prWriteSetting(file, cLoginType, login, int32_t(0));
    prWriteSetting(file, cLoginBizRegNo, login, QString());
    prWriteSetting(file, cLoginAccessNo, login, QString());
}

} // namespace

bool TLoginSequence::LoginResponse(const QString& reply)
{
    TJson json;
    if (!fnParseReply(cTag, reply, json)) {
        // A reply that does not parse is always retryable.
        FLoginRetryable = true;
        if (!FQuietLoginFailure)
            FView.prShowMessage(cAbnormalReply, QStringLiteral("로그인을 할 수 없습니다."));
        return false;
    }

    const auto head = json.find("head");
    const QString code =
        head != json.end() ? fnNullToEmpty(fnMemberText(*head, "resultCode").value_or(QString())) : QString();
    const std::optional<TReplyHead> readHead = fnReadHead(json, true);
    if (!readHead) {
        prLogReplyError(QStringLiteral("응답 헤더 정보를 구문 분석하는 동안 오류가 발생했습니다."),
                        QStringLiteral("\"head\""), reply);
        // Retryable only for a blank or success code; a head with any other code that fails to
        // read ends the attempt.
        FLoginRetryable = fnIsBlankCode(code) || code == cSuccessCode;
        prShowUnreadableReply();
        return false;
    }
    // A quiet attempt whose head reads but has no code stops silently and stays retryable.
    if (FQuietLoginFailure && fnIsBlankCode(code)) {
        prLogReplyError(QStringLiteral("응답 헤더에 판정 코드가 없습니다."), readHead->FResultMsg, reply);
        FLoginRetryable = true;
        return false;
    }

    const auto body = json.find("body");
    // Taken from any reply that carries the URL, even one refused or malformed further on.
    if (const std::optional<QString> bossSiteUrl = fnReadBossSiteUrl(body != json.end() ? *body : TJson()))
        gBossSiteUrl.prSet(*bossSiteUrl);
    if (body == json.end() || !body->is_object()) {
        prLogReplyError(QStringLiteral("(1) 응답 본문 정보를 구문 분석하는 동안 오류가 발생했습니다."),
                        QStringLiteral("\"body\""), reply);
        // A success code with a missing or non-object body is retryable; any other code is not.
        FLoginRetryable = code == cSuccessCode;
        prShowUnreadableReply();
        return false;
    }

    // A code other than success is refused without reading the body's contents.
    if (code != cSuccessCode) {
        prRefusedLogin(code, readHead->FResultMsg);
        return false;
    }
    QString error;
    const std::optional<TLoginReplyBody> loginBody = fnReadLoginReplyBody(*body, error);
    if (!loginBody) {
        prLogReplyError(QStringLiteral("(2) 응답 본문 정보를 구문 분석하는 동안 오류가 발생했습니다."), error, reply);
        // A body with a missing or bad key is retryable.
        FLoginRetryable = true;
        if (!FQuietLoginFailure)
            FView.prShowMessage(cAbnormalReply, QStringLiteral("다시 로그인을 시도해 주세요."));
        return false;
    }
    prTakeOverLoginReplyBody(*loginBody, cTag);
    FView.prSetServiceCenter(loginBody->FOpCenterTel, loginBody->FOpCenterTime);
    return true;
}

void TLoginSequence::prShowUnreadableReply()
{
    // The message is skipped only when the attempt is both quiet and retryable.
    if (!(FLoginRetryable && FQuietLoginFailure))
        FView.prShowMessage(cAbnormalReply, QStringLiteral("다시 로그인을 시도해 주세요."));
}

void TLoginSequence::prRefusedLogin(const QString& code, const QString& message)
{
    prWriteLog(llFailure, QStringLiteral("%1 | %2, %3").arg(cTag, code, message));
    // These end the attempt whether it was quiet or not: the user must learn why.
    if (code == QLatin1String("9992")) {
        FView.prShowLoginFull();
    } else if (code == QLatin1String("1111")) {
        FView.prShowLoginFail();
    } else if (code == QLatin1String("8999")) {
        // Besides the message, this code clears the saved login, empties both fields, selects the
        // bfBizNo form and focuses the ID field.
        prForgetSavedLogin();
        FView.prSetAutoLoginImage(false);
        FView.prShowMessage(QString(), message);
        FView.prSetFieldText(lfID, QString());
        FView.prSetFieldText(lfPass, QString());
        FView.prSelectBizNoForm(bfBizNo);
        FView.prFocusField(lfID);
    } else {
        FView.prSetLoginErrorText(QString());
        FView.prSetLoginErrorVisible(true);
        FView.prShowMessage(QString(), message);
    }
}
