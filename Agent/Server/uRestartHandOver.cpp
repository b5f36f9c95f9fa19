#include "Agent/Server/uRestartHandOver.h"

#include "Agent/Common/uCipher.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uPatcherLink.h"
#include "Agent/Server/uAccessNumber.h"

namespace {

const QString cReadTag = QStringLiteral("uRestartHandOver.fnReadRestartHandOver");
const QString cStartTag = QStringLiteral("uRestartHandOver.fnStartAgentRestart");
const QString cBizNoSuffix = QStringLiteral("0000");
constexpr qsizetype cBizNoLength = 10;

}  // namespace

int32_t TRestartHandOver::fnLoginType() const
{
    return FBizRegNo.endsWith(cBizNoSuffix) ? 0 : 1;
}

QString TRestartHandOver::fnIdText() const
{
    return fnLoginType() == 1 ? FBizRegNo : FBizRegNo.left(cBizNoLength);
}

TRestartHandOver fnReadRestartHandOver(const QStringList& arguments)
{
    TRestartHandOver handOver;
    if (!gRunModeRerun && !gRunModeAutoLogout)
        return handOver;
    QString sealed;
    QString error;
    if (arguments.size() <= aaCredentials ||
        !fnReadHandedCredentials(arguments[aaCredentials], sealed, error)) {
        prWriteLog(llFailure, fnLogText(cReadTag, QStringLiteral("재실행 로그인 정보를 읽을 수 없습니다. (%1)").arg(error)));
        return handOver;
    }
    const QStringList items = fnDecryptStringDefault(sealed).split(cCredentialSeparator);
    if (items.size() < 2 || items[0].isEmpty() || items[1].isEmpty()) {
        prWriteLog(llFailure, fnLogText(cReadTag, QStringLiteral("재실행 로그인 정보가 올바르지 않습니다.")));
        return handOver;
    }
    const QString accessNo = fnDecryptAccessNo(items[1], items[0]);
    if (accessNo.isEmpty()) {
        prWriteLog(llFailure, fnLogText(cReadTag, QStringLiteral("재실행 접속번호가 올바르지 않습니다.")));
        return handOver;
    }
    handOver.FBizRegNo = items[0];
    handOver.FAccessNo = accessNo;
    return handOver;
}

bool fnRunModeCarriesCredentials(const QString& runModeWord)
{
    return runModeWord == QLatin1String("RERUN") || runModeWord == QLatin1String("AUTOLOGOUT");
}

TStartResult fnStartAgentRestart(const QString& window, const QString& runModeWord)
{
    const QString program = gAppDir.fnGet() + gExeFileName.fnGet();
    const QStringList arguments{window, runModeWord};
    TStartResult result;
    if (fnRunModeCarriesCredentials(runModeWord)) {
        const QString sealed = fnEncryptStringDefault(
            QStringList{gBizRegNo.fnGet(), gLoginAccessNo.fnGet()}.join(cCredentialSeparator));
        result = fnStartWithCredentials(program, arguments, aaCredentials - 1, sealed);
    } else {
        result = fnStartDetached(program, arguments);
    }
    if (result.fnStarted())
        prWriteLog(llNone, fnLogText(cStartTag, QStringLiteral("%1 %2 (pid %3)").arg(program, runModeWord).arg(result.FPid)));
    else
        prWriteLog(llFailure, fnLogText(cStartTag, QStringLiteral("%1 %2: %3").arg(program, runModeWord, result.FError)));
    return result;
}
