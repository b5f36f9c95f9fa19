/*
 * Works out, for one order card at a time, the minutes left, the state label and the alerts now
 * due. Each TOrderStateCheckThread registers a pass with the shared pacer on start. Each pass
 * reads the order's input and card from the shared link, computes a new card on a copy with
 * fnCheck, writes the card back, and then plays out the pass's log lines, window messages and
 * rider-not-called sounds. Every check in one pacer beat shares a single settings reading. GoOn,
 * returned to the pacer, tells whether more passes are wanted.
 */
#include "uOrderStateCheckThread.h"

#include <array>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <utility>

#include "Agent/Common/uCurrentDateTime.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Order/uDeliveryAgentSource.h"
#include "Agent/Order/uOrderOutputs.h"
#include "Agent/Order/uOrderStatePacer.h"
#include "Agent/Server/uServiceReply.h"

namespace {

// Time-over label, shared by every countdown below.
const QString cTimeOver = QStringLiteral("시간초과");
// Cooking label, also returned by fnProgressStateWord.
const QString cCooking = QStringLiteral("조리중");

// An unreadable moment is the date-time 0 of the service's own tools: long
// past, never now.
QDateTime fnMoment(const QDateTime& AMoment)
{
    // Every invalid input time maps here. A countdown to it reads zero at once, and a span
    // measured from it is very large.
    static const QDateTime cZero(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
    return AMoment.isValid() ? AMoment : cZero;
}

int64_t fnSecondsBetween(const QDateTime& AFrom, const QDateTime& ATo)
{
    // The span's absolute size in whole seconds, truncated, so argument order does not matter:
    // 90.9 s gives 90. Callers compare the two moments first where direction matters.
    return std::llabs(AFrom.msecsTo(ATo)) / 1000;
}

int64_t fnMinutesBetween(const QDateTime& AFrom, const QDateTime& ATo)
{
    // Truncated whole minutes, so 150 s gives 2.
    return std::llabs(AFrom.msecsTo(ATo)) / 60000;
}

int fnMinuteText(const QString& AText)
{
    // Blank or non-numeric text counts as 0 minutes; " 15 " gives 15.
    bool ok = false;
    const int value = AText.trimmed().toInt(&ok);
    return ok ? value : 0;
}

// One pass being worked out on a copy of the card.
class TPassBuilder
{
public:
    // Only the card is copied. The caller's input must outlive the builder.
    TPassBuilder(const TOrderStateInput& AInput, const TOrderCardValues& ACard)
        : FInput(AInput)
    {
        FPass.Card = ACard;
    }

    TOrderStatePass& fnPass() { return FPass; }
    TOrderCardValues& fnCard() { return FPass.Card; }

    void prLog(uint8_t ALevel, const QString& AText) { FPass.LogLines.push_back({ALevel, AText}); }

    // Stores the minutes (and seconds, where given) and the label when the
    // minutes or the label changed, and then logs and asks for the card
    // message; true when it did.
    bool fnUpdateCard(int64_t AProgMin, std::optional<int64_t> AProgSec, const QString& AState, int ACardMessage)
    {
        // A change in seconds alone is not stored and raises no message. ProgSec is refreshed only
        // together with a new minute value or a new label.
        TOrderCardValues& card = FPass.Card;
        // Narrowed to the card's 32-bit field.
        const auto progMin = static_cast<int32_t>(AProgMin);
        if (progMin == card.ProgMin && AState == card.State)
            return false;
        card.ProgMin = progMin;
        if (AProgSec)
            card.ProgSec = *AProgSec;
        card.State = AState;
        prLog(llNone, QStringLiteral("주문번호 : %1 (%2), 남은 시간 : %3 (min), 상태 : %4")
                          .arg(FInput.OrdNo, FInput.OrdId, QString::number(progMin), AState));
        // Set only when something changed, so an unchanged pass posts nothing.
        FPass.CardMessage = ACardMessage;
        return true;
    }

private:
    const TOrderStateInput& FInput;
    TOrderStatePass FPass;
};

// Both reservation checks: count down to the integrated time; at zero the
// card shows "시간초과" and the thread ends once that was shown.
TOrderStatePass fnReservationPass(const TOrderStateInput& AInput, const TOrderCardValues& ACard, const QDateTime& ANow,
                                  const QString& ARunningLabel, int ACardMessage)
{
    TPassBuilder builder(AInput, ACard);
    const QDateTime target = fnMoment(AInput.IntegratedTime);
    // Both stay 0 once the target has passed or is invalid, which leads to the time-over branch.
    int64_t minutes = 0;
    int64_t seconds = 0;
    if (ANow <= target) {
        minutes = fnMinutesBetween(ANow, target);
        seconds = fnSecondsBetween(ANow, target);
    }
    // seconds is also 0 in the last sub-second before the target. With the target at 10:05:30 and
    // now at 10:00:00, this gives 5 min and 330 s under the running label.
    if (seconds != 0)
        builder.fnUpdateCard(minutes, seconds, ARunningLabel, ACardMessage);
    else if (builder.fnUpdateCard(minutes, 0, cTimeOver, ACardMessage))
        builder.fnPass().GoOn = false;
    return std::move(builder.fnPass());
}

TOrderStatePass fnOwnerDeliveryPass(const TOrderStateInput& AInput, const TOrderCardValues& ACard, const QDateTime& ANow)
{
    TPassBuilder builder(AInput, ACard);
    TOrderStatePass& pass = builder.fnPass();
    // Cook completion text plus added text, e.g. "20" and "5" give 25 min, that is 1500 s.
    const int64_t minutes = fnMinuteText(AInput.CookCmptExptTm) + fnMinuteText(AInput.CookCmptAddExptTm);
    const int64_t seconds = minutes * 60;
    // An invalid pickup time counts as already passed.
    const bool over = ANow >= fnMoment(AInput.DelvPickupExptTime);
    const QString& delv = AInput.DelvProgStatCd;

    // Still waiting to cook: the card shows the full cooking minutes and GoOn is left untouched.
    if (AInput.OrdProgStatCd == QLatin1String("20")
        && (delv.isEmpty() || delv == QLatin1String("00") || delv == QLatin1String("01"))) {
        builder.fnUpdateCard(minutes, seconds, QStringLiteral("조리대기"), WM_PROGRESSVIEWCHANGE);
        return std::move(pass);
    }
    // Counts down from rider allotment. With 25 min and allotment at 10:00:00, now 10:07:30 gives
    // 7 min and 450 s elapsed, so the card shows 18 min and 1050 s. An allotment after now counts
    // as 0 elapsed.
    if (AInput.OrdProgStatCd == QLatin1String("22") && delv == QLatin1String("02")) {
        const QDateTime allotted = fnMoment(AInput.RiderAllotTime);
        int64_t elapsedMinutes = 0;
        int64_t elapsedSeconds = 0;
        if (allotted <= ANow) {
            elapsedMinutes = fnMinutesBetween(allotted, ANow);
            elapsedSeconds = fnSecondsBetween(allotted, ANow);
        }
        if (elapsedSeconds < seconds)
            builder.fnUpdateCard(minutes - elapsedMinutes, seconds - elapsedSeconds, cCooking, WM_PROGRESSVIEWCHANGE);
        else
            builder.fnUpdateCard(0, 0, cTimeOver, WM_PROGRESSVIEWCHANGE);
        TOrderCardValues& card = builder.fnCard();
        // The pickup-over flag is posted only when it flips.
        if (over != card.IsOverPickUpExptTime) {
            card.IsOverPickUpExptTime = over;
            pass.PickupTimeOverChanged = true;
        }
        // Passes go on until both the cooking countdown has reached 0 and the pickup time has
        // passed.
        pass.GoOn = !(card.ProgSec == 0 && card.IsOverPickUpExptTime);
        return std::move(pass);
    }
    // Any other pair of codes ends the passes for this owner-delivered order.
    builder.prLog(llNone, QStringLiteral("TOrderStateCheckThread is not doing anything."));
    pass.GoOn = false;
    return std::move(pass);
}

// The label of an order in progress by its codes; nullopt keeps the card's.
std::optional<QString> fnProgressLabel(const TOrderStateInput& AInput)
{
    return fnProgressStateWord(AInput.OrdTpCd, AInput.OrdProgStatCd, AInput.DelvProgStatCd);
}

// The shop's current preparation minutes for an order whose own total is 0.
int64_t fnSettingsTotalMinutes(const TOrderStateInput& AInput, const TOrderStateSettings& ASettings)
{
    return fnPrepareTotalMinutes(AInput.OrdTpCd, AInput.OwnerDelvYN, ASettings.CookDeliveryTime, ASettings.CookTime);
}

// Up to three reminders after the expected cooking completion while no
// agency was called, each in its own minute-wide window.
void prRiderNotCallAlerts(TPassBuilder& ABuilder, const TOrderStateInput& AInput, const QDateTime& ANow,
                          const TOrderStateSettings& ASettings, const QString& ALabel)
{
    static const std::array<QString, 3> cTexts{
        QStringLiteral("주문번호 : %1 (%2), 경과 시간 : %3 (min), 상태 : %4 ⇒주문접수 후 조리시간 도달 배달 대행사 미호출 알림음 재생"),
        QStringLiteral("주문번호 : %1 (%2), 경과 시간 : %3 (min), 상태 : %4 ⇒주문접수 후 조리시간 도달 3분 경과 배달 대행사 미호출 알림음 재생"),
        QStringLiteral("주문번호 : %1 (%2), 경과 시간 : %3 (min), 상태 : %4 ⇒주문접수 후 조리시간 도달 10분 경과 배달 대행사 미호출 알림음 재생")};
    TOrderCardValues& card = ABuilder.fnCard();
    const std::array<bool*, 3> flags{&card.RiderNotCall1SoundYN, &card.RiderNotCall2SoundYN,
                                     &card.RiderNotCall3SoundYN};
    // Orders that are not of type "01", robot deliveries without agent 10001, and owner deliveries
    // have all three flags set here, so no reminder ever fires for them.
    const bool robot = AInput.RbtDelvYN && !ASettings.HasAgent10001;
    if (AInput.OrdTpCd != QLatin1String("01") || robot || AInput.OwnerDelvYN) {
        for (bool* flag : flags)
            *flag = true;
    }
    const QDateTime cookDone = fnMoment(AInput.CookCmptExptTime);
    // An invalid completion time never returns early here; its span from now is then far past
    // every window.
    if (ANow < cookDone)
        return;
    const int64_t sinceCookDone = fnSecondsBetween(cookDone, ANow);
    const TSoundOption& option = ASettings.SoundOption;
    // Each window opens at the option's minutes after cooking completion and lasts 60 s. A value
    // of 3 gives 180 to 239 s.
    const std::array<int64_t, 3> offsets{int64_t(option.RiderNotCallPlayback1) * 60,
                                         int64_t(option.RiderNotCallPlayback2) * 60,
                                         int64_t(option.RiderNotCallPlayback3) * 60};
    for (size_t cycle = 0; cycle < flags.size(); ++cycle) {
        bool& flag = *flags[cycle];
        const int64_t offset = offsets[cycle];
        if (flag)
            continue;
        // A call under way or done, or a window already missed: no alert.
        if (AInput.DelvProgStatCd != QLatin1String("00") || sinceCookDone > offset + 59) {
            flag = true;
            continue;
        }
        // Without an agency this program may call, later passes of the
        // window try again.
        if (sinceCookDone < offset || ASettings.DeliveryAgentCount - ASettings.NonCallableAgentCount <= 0)
            continue;
        // Set before the option check, so a disabled reminder is also used up; it is logged with
        // the suffix and plays no sound.
        flag = true;
        const QString text = cTexts[cycle].arg(AInput.OrdNo, AInput.OrdId,
                                               QString::number(fnMinutesBetween(cookDone, ANow)), ALabel);
        if (option.RiderNotCallYN) {
            ABuilder.prLog(llNotice, text);
            // Each count becomes one sound in prApply.
            ++ABuilder.fnPass().RiderAlerts;
        } else {
            ABuilder.prLog(llNotice, text + QStringLiteral(" 비활성화"));
        }
    }
}

// The settings of the beat under way: the checks of one beat share one
// reading, taken by the first of them, so hundreds of orders in progress
// read the settings store and the agencies once per beat.
class TBeatSettings
{
public:
    TOrderStateSettings fnFor(uint64_t ABeat)
    {
        // The first caller of a new beat reads the settings under the lock. The others of that
        // beat wait on the lock and then get a copy of the same reading.
        std::lock_guard lock(FLock);
        if (!FBeat || *FBeat != ABeat) {
            FSettings = fnReadOrderStateSettings();
            FBeat = ABeat;
        }
        return FSettings;
    }

private:
    std::mutex FLock;
    std::optional<uint64_t> FBeat;
    TOrderStateSettings FSettings;
};

// Never freed, like the worker whose passes read it.
TBeatSettings& fnBeatSettings()
{
    static TBeatSettings* const cSettings = new TBeatSettings;
    return *cSettings;
}

} // namespace

std::optional<QString> fnProgressStateWord(const QString& AOrdTpCd, const QString& AOrdProgStatCd,
                                           const QString& ADelvProgStatCd)
{
    // Type "01" is delivery. Call and dispatch labels apply only to it, while other types in state
    // "20" show cooking for the same codes.
    const bool delivery = AOrdTpCd == QLatin1String("01");
    const QString& delv = ADelvProgStatCd;
    const auto delvIs = [&delv](const char* ACode) { return delv == QLatin1String(ACode); };
    if (AOrdProgStatCd == QLatin1String("20")) {
        if (delivery && delvIs("01"))
            return QStringLiteral("호출중");
        if (delivery && delvIs("02"))
            return QStringLiteral("배차완료");
        if (delvIs("00") || delvIs("01") || delvIs("02") || delvIs("30"))
            return cCooking;
        return std::nullopt;
    }
    if (AOrdProgStatCd != QLatin1String("30"))
        return std::nullopt;
    if (delivery) {
        // Plain string order: for a delivery in state "30", delivery code "15" lies in ["10","20")
        // and reads as delivering.
        if (delv.compare(QLatin1String("10")) >= 0 && delv.compare(QLatin1String("20")) < 0)
            return QStringLiteral("배달중");
        if (delvIs("00") || delvIs("30"))
            return QStringLiteral("호출대기");
        if (delvIs("01"))
            return QStringLiteral("호출중");
        if (delvIs("02"))
            return QStringLiteral("배차완료");
    }
    // Only type "02" in state "30" with delivery code "10" reads as a pickup request. Any other
    // pair keeps the card's current label.
    if (AOrdTpCd == QLatin1String("02") && delvIs("10"))
        return QStringLiteral("픽업요청");
    return std::nullopt;
}

int64_t fnPrepareTotalMinutes(const QString& AOrdTpCd, bool AOwnerDelvYN, const TCookDeliveryTime& ACookDeliveryTime,
                              const TCookTime& ACookTime)
{
    const auto normal = [](const QString& AIntensity) {
        // Anything but "NORMAL" in any case, an empty value included, counts as busy.
        return AIntensity.compare(QLatin1String("NORMAL"), Qt::CaseInsensitive) == 0;
    };
    // Agency delivery adds delivery minutes: normal cooking 20 plus delivery 30 gives 50. Owner
    // deliveries and other types use cooking minutes only.
    if (AOrdTpCd == QLatin1String("01") && !AOwnerDelvYN) {
        return normal(ACookDeliveryTime.WorkIntensity)
                   ? ACookDeliveryTime.NormalCookTime + ACookDeliveryTime.NormalDeliveryTime
                   : ACookDeliveryTime.BusyCookTime + ACookDeliveryTime.BusyDeliveryTime;
    }
    return normal(ACookTime.WorkIntensity) ? ACookTime.NormalCookTime : ACookTime.BusyCookTime;
}

TOrderStateSettings fnReadOrderStateSettings()
{
    TOrderStateSettings settings;
    settings.SoundOption = gSoundOption.fnGet();
    const TPrepareTimes times = fnStorePrepareTimes();
    settings.CookDeliveryTime = times.FCookDeliveryTime;
    settings.CookTime = times.FCookTime;
    // Without the global list, the agent count keeps its default.
    if (gGlobalList)
        settings.DeliveryAgentCount = gGlobalList->DeliveryAgentCount();
    const QList<TDeliveryAgent> agents = fnGetDeliveryAgentList();
    settings.NonCallableAgentCount = fnGetNonCallableAgentCount(agents);
    settings.HasAgent10001 = fnHasAgent10001(agents);
    return settings;
}

TOrderStateCheckThread::TOrderStateCheckThread(std::shared_ptr<TOrderStateLink> AStateLink, TOrderSoundOutput* ASounds,
                                               uint32_t APauseMs)
    : FStateLink(std::move(AStateLink))
    , FSounds(ASounds)
    , FPauseMs(APauseMs)
{
}

TOrderStateCheckThread::~TOrderStateCheckThread()
{
    // Takes the pass, which holds this pointer, off the pacer before the object goes away.
    prStop();
}

void TOrderStateCheckThread::prStart()
{
    // A second start is ignored, so the pacer never holds two passes for one object.
    if (FStarted)
        return;
    FStarted = true;
    TOrderStatePacer::fnShared().prAdd(this, FPauseMs, [this] { return fnPass(); });
}

void TOrderStateCheckThread::prStop()
{
    if (!FStarted)
        return;
    TOrderStatePacer::fnShared().prRemove(this);
    FStarted = false;
}

TOrderStatePass TOrderStateCheckThread::fnCheck(const TOrderStateInput& AInput, const TOrderCardValues& ACard,
                                                const QDateTime& ANow, const TOrderStateSettings& ASettings)
{
    // For any other location, the card stays as it is and passes stop.
    switch (AInput.OrderLocation) {
    case olReservation:
        return CheckReservationWaitingOrder(AInput, ACard, ANow);
    case olProgress:
        return AInput.RsrvYN ? CheckReservationProgressOrder(AInput, ACard, ANow)
                             : CheckProgressOrder(AInput, ACard, ANow, ASettings);
    default: {
        TOrderStatePass pass;
        pass.Card = ACard;
        pass.GoOn = false;
        return pass;
    }
    }
}

TOrderStatePass TOrderStateCheckThread::CheckReservationWaitingOrder(const TOrderStateInput& AInput,
                                                                     const TOrderCardValues& ACard, const QDateTime& ANow)
{
    return fnReservationPass(AInput, ACard, ANow, QStringLiteral("대기중"), WM_RESERVATIONVIEWCHANGE);
}

TOrderStatePass TOrderStateCheckThread::CheckReservationProgressOrder(const TOrderStateInput& AInput,
                                                                      const TOrderCardValues& ACard, const QDateTime& ANow)
{
    // A pickup order in state "30" shows pickup request while it counts down; every other order
    // shows cooking.
    const bool pickup = AInput.OrdTpCd == QLatin1String("02") && AInput.OrdProgStatCd == QLatin1String("30");
    return fnReservationPass(AInput, ACard, ANow, pickup ? QStringLiteral("픽업요청") : cCooking, WM_PROGRESSVIEWCHANGE);
}

TOrderStatePass TOrderStateCheckThread::CheckProgressOrder(const TOrderStateInput& AInput, const TOrderCardValues& ACard,
                                                           const QDateTime& ANow, const TOrderStateSettings& ASettings)
{
    if (AInput.OwnerDelvYN)
        return fnOwnerDeliveryPass(AInput, ACard, ANow);

    TPassBuilder builder(AInput, ACard);
    const QDateTime accepted = fnMoment(AInput.AcptTime);
    const QDateTime deliveryDone = fnMoment(AInput.DelvCmptExptTime);
    // The planned span runs from acceptance to expected delivery completion, and elapsed time is
    // measured from acceptance.
    int64_t totalMinutes = fnMinutesBetween(accepted, deliveryDone);
    const int64_t totalSeconds = fnSecondsBetween(accepted, deliveryDone);
    const int64_t elapsedMinutes = fnMinutesBetween(accepted, ANow);
    const int64_t elapsedSeconds = fnSecondsBetween(accepted, ANow);
    QString label;
    // Once past the plan, the card shows 0 min under time-over and ProgSec is left as it was.
    if (elapsedSeconds > totalSeconds) {
        label = cTimeOver;
        builder.fnUpdateCard(0, std::nullopt, label, WM_PROGRESSVIEWCHANGE);
    } else {
        // Used when the two times lie under a minute apart and that short span has not passed yet.
        // Accepted 10:00 with completion at 10:45 and now 10:12:40 instead gives 45 − 12 = 33 min.
        if (totalMinutes == 0)
            totalMinutes = fnSettingsTotalMinutes(AInput, ASettings);
        // When the codes give no label, the card keeps its own.
        label = fnProgressLabel(AInput).value_or(builder.fnCard().State);
        builder.fnUpdateCard(totalMinutes - elapsedMinutes, std::nullopt, label, WM_PROGRESSVIEWCHANGE);
    }
    // Runs in both branches, and the reminder logs carry the label just chosen.
    prRiderNotCallAlerts(builder, AInput, ANow, ASettings, label);
    return std::move(builder.fnPass());
}

bool TOrderStateCheckThread::fnPass()
{
    // The input, the card and the beat's settings are read as copies, and the pass is worked out
    // on those.
    const TOrderStateInput input = FStateLink->Input.fnGet();
    const TOrderStatePass pass = fnCheck(input, FStateLink->Card.fnGet(), fnGetCurrentDateTime(),
                                         fnBeatSettings().fnFor(TOrderStatePacer::fnShared().fnBeatCount()));
    // The owner stops the passes before it writes the card, so no write
    // falls between the read above and this one.
    FStateLink->Card.prSet(pass.Card);
    // The card is written before messages go out, so a window reacting to a message reads the new
    // values.
    prApply(input, pass);
    return pass.GoOn;
}

void TOrderStateCheckThread::prApply(const TOrderStateInput& AInput, const TOrderStatePass& APass)
{
    for (const TOrderLogLine& line : APass.LogLines)
        prWriteLog(line.Level, line.Text);
    // Messages need a target window, but logs and sounds go out without one.
    if (AInput.TargetHandle != cNoHandle) {
        if (APass.CardMessage != 0)
            fnPostMessage(AInput.TargetHandle, APass.CardMessage, 0, 0, fnMakePayload(AInput.OrdNo));
        if (APass.PickupTimeOverChanged)
            fnPostMessage(AInput.TargetHandle, WM_PICKUPTIMEOVER, 0, 0, fnMakePayload(AInput.OrdNo));
    }
    // Nothing plays while no sound output was given.
    for (int i = 0; i < APass.RiderAlerts && FSounds; ++i)
        FSounds->PlaySound(stRiderNotCall);
}
