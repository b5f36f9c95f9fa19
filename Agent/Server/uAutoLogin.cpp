/*
 * Drives the automatic login with one single-shot timer. prArm schedules the first tick. Each tick
 * checks the window's state, then the network, then the host lookup, and either waits 5 s, gives
 * up or calls prAttempt. A generation counter, raised by every stop and every lookup, makes a late
 * lookup answer be ignored.
 */
#include "uAutoLogin.h"

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/Server/uCheckNetworkStateThread.h"
#include "Agent/Server/uLoginSequence.h"
#include "Agent/Server/uLoginView.h"
#include "Platform/Clock.h"
#include "Platform/Network.h"

namespace {

const QString cTag = QStringLiteral("uQXAgentLogin.tmAutoLoginTimer");

} // namespace

TAutoLogin::TAutoLogin(TLoginView& view, TLoginSequence& sequence, THostResolver& resolver, QObject* parent)
    : QObject(parent)
    , FView(view)
    , FSequence(sequence)
    , FResolver(resolver)
{
    tmAutoLogin.setSingleShot(true);
    connect(&tmAutoLogin, &QTimer::timeout, this, &TAutoLogin::prTick);
}

void TAutoLogin::prArm()
{
    if (gRunModeRelogin)
        return;
    prStop();
    if (FView.fnFieldText(lfID).trimmed().isEmpty() || FView.fnFieldText(lfPass).trimmed().isEmpty())
        return;
    FAutoLoginRetryCount = 0;
    // A fresh arming restarts both the retry count and the 60 s window.
    prRearm(cFirstTickMs);
}

void TAutoLogin::prStop()
{
    tmAutoLogin.stop();
    // Any host lookup still out is now stale, and its answer will be dropped.
    ++FLookupGeneration;
    FView.prSetLoginErrorVisible(false);
    FAutoLoginWaiting = false;
    FView.prSetLoginErrorText(QString());
}

void TAutoLogin::prRearm(int intervalMs)
{
    // The give-up window runs from this mark. prWaitForNetwork does not move it, so network waits
    // count toward the 60 s, while each retry starts a new window.
    FAutoLoginStartedTick = fnGetTickCount();
    FAutoLoginWaiting = true;
    tmAutoLogin.start(intervalMs);
}

bool TAutoLogin::fnMayContinue() const
{
    return FAutoLoginWaiting && !FView.fnLoginBusy() && gAutoLogin && !gRunModeRelogin && !gUpdateRestartPending
        && FView.fnShowing();
}

void TAutoLogin::prTick()
{
    tmAutoLogin.stop();
    if (!fnMayContinue()) {
        prStop();
        return;
    }
    if (fnTicksSince(FAutoLoginStartedTick) >= cGiveUpMs) {
        prStop();
        FView.prSetLoginErrorText(QStringLiteral("인터넷 연결 확인 후 로그인해 주세요."));
        FView.prSetLoginErrorVisible(true);
        prWriteLog(llNone, fnLogText(cTag, QStringLiteral("자동로그인: 인터넷 연결 대기시간 초과")));
        return;
    }
    if (!fnCheckNetworkAlive()) {
        prWaitForNetwork();
        return;
    }
    const uint64_t generation = ++FLookupGeneration;
    ResolveLoginHost([this, generation](bool resolved) {
        if (generation != FLookupGeneration)
            return;
        // The window may have closed or a login may have started while the lookup ran, so the
        // state is checked again.
        if (!fnMayContinue())
            prStop();
        else if (resolved)
            prAttempt();
        else
            prWaitForNetwork();
    });
}

void TAutoLogin::prWaitForNetwork()
{
    FView.prSetLoginErrorText(QStringLiteral("인터넷 연결을 기다리고 있습니다."));
    FView.prSetLoginErrorVisible(true);
    tmAutoLogin.start(cWaitMs);
}

void TAutoLogin::prAttempt()
{
    // Stopping first clears the waiting flag, so no tick or lookup answer can start a second
    // attempt meanwhile.
    prStop();
    FView.prSetLoginBusy(true);
    if (FAutoLoginRetryCount > 0) {
        gOperateTimeList.prSet({});
        gNoticeList.prSet({});
    }
    // Attempts at retry counts 0, 1 and 2 fail quietly. The fourth, at count 3, shows its errors,
    // and because only a quiet failure is retried, it is the last.
    FSequence.prSetQuietLoginFailure(FAutoLoginRetryCount < cQuietAttempts);
    const bool succeeded = FSequence.LoginProcess(true);
    if (succeeded)
        FView.prAcceptLogin();
    const bool retry = !succeeded && FSequence.fnLoginRetryable() && FSequence.fnQuietLoginFailure();
    FSequence.prSetQuietLoginFailure(false);
    FView.prSetLoginBusy(false);
    if (!retry)
        return;
    ++FAutoLoginRetryCount;
    prWriteLog(llNone, fnLogText(cTag, QStringLiteral("자동로그인: 일시 실패, %1초 후 재시도 (%2/%3)")
                                           .arg(cWaitMs / 1000)
                                           .arg(FAutoLoginRetryCount)
                                           .arg(cQuietAttempts)));
    FView.prSetLoginErrorText(
        QStringLiteral("자동 로그인을 다시 시도합니다. (%1/%2)").arg(FAutoLoginRetryCount).arg(cQuietAttempts));
    FView.prSetLoginErrorVisible(true);
    prRearm(cWaitMs);
}

void TAutoLogin::ResolveLoginHost(const std::function<void(bool resolved)>& done)
{
    const QString host = fnLoginHostName(gDomainUrl.fnGet());
    if (host.isEmpty()) {
        // No host to look up counts as resolved, so the attempt goes ahead.
        done(true);
        return;
    }
    FResolver.prResolveIPv4(host, this, [host, done](bool resolved, const QString& error) {
        if (!resolved)
            prWriteLog(llNone, fnLogText(cTag, QStringLiteral("자동로그인: 로그인 서버 이름 확인 대기 (%1, %2)").arg(host, error)));
        done(resolved);
    });
}

QString fnLoginHostName(const QString& domainUrl)
{
    QString host = domainUrl.trimmed();
    const qsizetype scheme = host.indexOf(QLatin1String("://"));
    if (scheme >= 0)
        host = host.mid(scheme + 3);
    for (qsizetype index = 0; index < host.size(); ++index)
        if (host[index] == u'/' || host[index] == u':')
            return host.left(index);
    return host;
}
