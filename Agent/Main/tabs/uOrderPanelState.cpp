/*
 * Works out what an order card shows and in which colours, from an order, the current time and the
 * shop's preparation times. fnOrderPanelView starts from the previous view and dispatches on the
 * order's location to one state builder. The left area is filled the same way for every location
 * that is not olNone. Each state builder also writes progress minutes, seconds and the state word
 * back into the order through SetCardValues, which is why the order is taken as non-const.
 * prApplyProgressViewChange and prApplyReservationViewChange later patch an existing view from
 * values that arrive by message, without reading the clock.
 */
#include "uOrderPanelState.h"

#include <array>

#include "Agent/Order/uOrder.h"

namespace {

const QString cTimeOver = QStringLiteral("시간초과");
const QString cCooking = QStringLiteral("조리중");
const QString cMinute = QStringLiteral("분");

// Indexed by TCardColor. fnTColor reads each number with red in the lowest byte.
const std::array<uint32_t, ccCount> cCardColorNumbers{
    2961210,   // ccRest
    1856251,   // ccSelected
    7246589,   // ccSelectedCircle
    7896457,   // ccRestCircle
    14359220,  // ccUnseen
    16456897,  // ccSwitched
    15303631,  // ccSwitchedCircle
    5568767,   // ccArc
    15332095,  // ccStateWord
    10788336,  // ccOverdue
    9371638,   // ccReserveTime
    7369337,   // ccBottomLine
    10725810,  // ccInactiveSort
    16777215,  // ccWhite
};

// Seconds from one moment to a later one; an unreadable moment gives none.
int64_t fnSecondsTo(const QDateTime& AFrom, const QDateTime& ATo)
{
    // A later ATo gives a positive count, an earlier one a negative count.
    return AFrom.isValid() && ATo.isValid() ? AFrom.secsTo(ATo) : 0;
}

int32_t fnMinuteValue(const QString& AText)
{
    bool ok = false;
    // Surrounding blanks are allowed, and text that is not a number counts as 0: " 15 " gives 15,
    // "" gives 0.
    const int32_t value = AText.trimmed().toInt(&ok);
    return ok ? value : 0;
}

bool fnIsOneOf(const QString& AValue, std::initializer_list<const char*> ACodes)
{
    for (const char* code : ACodes) {
        if (AValue == QLatin1String(code))
            return true;
    }
    return false;
}

bool fnOnTheWay(const QString& ADelvProgStatCd)
{
    // Compares the codes as text, so every code from "10" up to but not including "20" matches.
    // For example "10" and "15" match, while "1" and "20" do not.
    return ADelvProgStatCd.compare(QLatin1String("10")) >= 0 && ADelvProgStatCd.compare(QLatin1String("20")) < 0;
}

void prRemoveGauge(TOrderPanelView& AView)
{
    // Leaves the state image and state lines alone; callers clear those where needed.
    AView.Gauge = false;
    AView.GaugeMax = 0;
    AView.GaugePos = 0;
    AView.Circle1.clear();
    AView.Circle1_1.clear();
    AView.Circle2.clear();
    AView.HasCircle1_1 = false;
    AView.Circle1Centred = false;
    AView.Circle1Color = ccWhite;
}

void prNewGauge(TOrderPanelView& AView, bool AWithSecondWord)
{
    prRemoveGauge(AView);
    AView.Gauge = true;
    AView.HasCircle1_1 = AWithSecondWord;
    // A gauge replaces any state image and overdue lines left by the previous view.
    AView.StateImage.clear();
    AView.StateLine1.clear();
    AView.StateLine2.clear();
}

void prShowOverdue(TOrderPanelView& AView, const QString& ASecondLine)
{
    prRemoveGauge(AView);
    // The overdue word goes on the first line, and the caller's word on the second.
    AView.StateLine1 = cTimeOver;
    AView.StateLine2 = ASecondLine;
}

void prShowMinutes(TOrderPanelView& AView, int32_t AProgMin, const QString& AState)
{
    // The gauge position and the circle text both count minutes left, for example 12 gives a
    // circle text of 12 followed by cMinute.
    AView.GaugePos = AProgMin;
    AView.Circle1 = QString::number(AProgMin) + cMinute;
    AView.Circle1Color = ccWhite;
    AView.Circle2 = AState;
}

// The state word of a reservation in progress; nullopt where none applies.
std::optional<QString> fnReservationProgressWord(const TOrder& AOrder)
{
    const QString progress = AOrder.OrdProgStatCd();
    const QString& delv = AOrder.FDelvProgStatCd;
    // Only these status pairs produce a word: status "20" (cooking), or status "30" with a
    // delivery ("01") on its way or a pickup ("02") at delivery code "10".
    if (progress == QLatin1String("20") && fnIsOneOf(delv, {"00", "01", "02", "30"}))
        return cCooking;
    if (AOrder.FOrdTpCd == QLatin1String("01") && progress == QLatin1String("30") && fnOnTheWay(delv))
        return QStringLiteral("배달중");
    if (AOrder.FOrdTpCd == QLatin1String("02") && progress == QLatin1String("30") && delv == QLatin1String("10"))
        return QStringLiteral("픽업요청");
    return std::nullopt;
}

void prLeftArea(TOrderPanelView& AView, const TOrder& AOrder)
{
    const bool delivery = AOrder.FOrdTpCd == QLatin1String("01");
    // An owner delivery shows no type name; its badge is set at the end of this function.
    AView.Name1 = AOrder.OwnerDelvYN() ? QString() : AOrder.FOrdTpNm;
    AView.Name2 = fnHourMinute(AOrder.SetlTm());
    // Without a ticket number, a delivery falls back to the last five characters of its order ID.
    // Any other order keeps the previous view's value.
    if (!AOrder.FTcktNo.isEmpty())
        AView.TcktNo = AOrder.FTcktNo;
    else if (delivery)
        AView.TcktNo = AOrder.FOrdId.right(5);
    AView.DeliveryLayout = delivery;
    AView.ReserveBadge = AOrder.FRsrvYN;
    // Below the type name of a delivery reservation stand the badge and the
    // reservation time; the ticket number would be drawn under them.
    AView.TcktNoShown = !(delivery && AOrder.FRsrvYN);
    AView.ReserveTime = AOrder.FRsrvYN ? AOrder.ReserveTime().toString(QStringLiteral("HH:mm")) : QString();
    AView.OwnerDelvBadge = AOrder.OwnerDelvYN();
}

void prReceptWaitState(TOrderPanelView& AView, TOrder& AOrder)
{
    prRemoveGauge(AView);
    AView.StateLine1.clear();
    AView.StateLine2.clear();
    if (AOrder.OrdProgStatCd() != QLatin1String("10"))
        return;
    TOrderCardValues card = AOrder.CardValues();
    card.ProgMin = 0;
    card.State.clear();
    AOrder.SetCardValues(card);
    AOrder.FStateImageName.clear();
    AView.StateImage =
        AOrder.FOrderRecognition ? QStringLiteral("IMG_NEW_ORDER") : QStringLiteral("IMG_NEW_ORDER_GIF");
}

void prReservationWaitState(TOrderPanelView& AView, TOrder& AOrder, const QDateTime& ANow)
{
    prNewGauge(AView, false);
    // Gauge span in minutes from acceptance to the reservation time, for example 10:00 to 11:30
    // gives 90.
    AView.GaugeMax = static_cast<int32_t>(fnSecondsTo(AOrder.AcptTime(), AOrder.ReserveTime()) / 60);
    // Time left is clamped at 0, so a passed integrated time counts as overdue, not negative.
    const int64_t left = std::max<int64_t>(0, fnSecondsTo(ANow, AOrder.IntegratedTime()));
    TOrderCardValues card = AOrder.CardValues();
    card.ProgMin = static_cast<int32_t>(left / 60);
    card.ProgSec = left;
    // Only a full minute left counts as waiting: 59 seconds give ProgMin 0 and the overdue
    // display.
    if (card.ProgMin > 0) {
        card.State = QStringLiteral("대기중");
        AOrder.FStateImageName.clear();
        prShowMinutes(AView, card.ProgMin, card.State);
    } else {
        card.State = cTimeOver;
        prShowOverdue(AView, QStringLiteral("대기중"));
    }
    AOrder.SetCardValues(card);
}

void prReservationProgressState(TOrderPanelView& AView, TOrder& AOrder, const QDateTime& ANow)
{
    prNewGauge(AView, false);
    AView.GaugeMax = static_cast<int32_t>(fnSecondsTo(AOrder.AcptTime(), AOrder.ReserveTime()) / 60);
    const int64_t left = std::max<int64_t>(0, fnSecondsTo(ANow, AOrder.IntegratedTime()));
    const std::optional<QString> word = fnReservationProgressWord(AOrder);
    TOrderCardValues card = AOrder.CardValues();
    // With time left but no word for the status, the card's previous minutes and word are kept and
    // shown.
    if (left / 60 > 0) {
        if (word) {
            card.ProgMin = static_cast<int32_t>(left / 60);
            card.ProgSec = left;
            card.State = *word;
        }
        prShowMinutes(AView, card.ProgMin, card.State);
    } else {
        // Here left is under a minute, so ProgMin becomes 0 while ProgSec keeps the remaining
        // seconds.
        card.ProgMin = static_cast<int32_t>(left / 60);
        card.ProgSec = left;
        card.State = cTimeOver;
        prShowOverdue(AView, word.value_or(QString()));
    }
    AOrder.SetCardValues(card);
}

void prOwnerDeliveryState(TOrderPanelView& AView, TOrder& AOrder, const QDateTime& ANow)
{
    // The gauge runs over the expected cooking minutes plus the added minutes, for example "20"
    // and "5" give 25.
    const int32_t total = fnMinuteValue(AOrder.FCookCmptExptTm) + fnMinuteValue(AOrder.FCookCmptAddExptTm);
    AView.GaugeMax = total;
    const QString progress = AOrder.OrdProgStatCd();
    const QString& delv = AOrder.FDelvProgStatCd;
    TOrderCardValues card = AOrder.CardValues();
    const auto words = [&AView](const QString& AFirst, const QString& ASecond, const QString& AThird) {
        AView.Circle1 = AFirst;
        AView.Circle1Color = ccWhite;
        AView.Circle1_1 = ASecond;
        AView.Circle2 = AThird;
    };
    // A missing delivery code ("") also counts as waiting to cook.
    if (progress == QLatin1String("20") && fnIsOneOf(delv, {"", "00", "01"})) {
        card.State = QStringLiteral("조리대기");
        card.ProgMin = total;
        card.ProgSec = int64_t(total) * 60;
        words(QStringLiteral("조리"), QStringLiteral("대기"), QString());
    } else if (progress == QLatin1String("22") && delv == QLatin1String("02")) {
        // A rider assignment in the future counts as just made.
        const QDateTime allotted = AOrder.RiderAllotTime();
        // A missing assignment time counts as long past, which sends the card to the overdue
        // branch.
        const int64_t since = allotted.isValid() ? std::max<int64_t>(0, allotted.secsTo(ANow)) : INT64_MAX;
        card.State = cCooking;
        // Example: total 25 minutes and 600 seconds since assignment give ProgMin 15 and ProgSec
        // 900.
        if (since < int64_t(total) * 60) {
            card.ProgMin = total - static_cast<int32_t>(since / 60);
            card.ProgSec = int64_t(total) * 60 - since;
            words(QString::number(card.ProgMin) + cMinute, QString(), cCooking);
        } else {
            card.ProgMin = 0;
            card.ProgSec = 0;
            words(QStringLiteral("초과"), QString(), cCooking);
            AView.Circle1Color = ccOverdue;
        }
    } else if (progress == QLatin1String("22") && delv == QLatin1String("03")) {
        card.State = QStringLiteral("픽업대기");
        card.ProgMin = 0;
        card.ProgSec = 0;
        words(QStringLiteral("픽업"), QStringLiteral("대기"), QString());
    } else if (progress == QLatin1String("30") && delv == QLatin1String("10")) {
        card.State = QStringLiteral("배달중");
        card.ProgMin = 0;
        card.ProgSec = 0;
        words(QStringLiteral("배달중"), QString(), QString());
        AView.Circle1Centred = true;
    }
    // A status pair that no branch matches leaves the card values alone; only the gauge follows
    // their minutes.
    AView.GaugePos = card.ProgMin;
    AOrder.SetCardValues(card);
}

void prOrdinaryProgressState(TOrderPanelView& AView, TOrder& AOrder, const QDateTime& ANow,
                             const TCookDeliveryTime& ACookDeliveryTime, const TCookTime& ACookTime)
{
    // The expected span runs from acceptance to the expected delivery completion. Unreadable times
    // give 0.
    const int64_t expected = fnSecondsTo(AOrder.AcptTime(), AOrder.DelvCmptExptTime());
    const int64_t elapsed = fnSecondsTo(AOrder.AcptTime(), ANow);
    // Whole minutes, for example 2700 seconds give a total of 45.
    int64_t total = expected / 60;
    int64_t limit = expected;
    // An order that brings no time of its own runs on the shop's.
    if (total == 0) {
        total = fnPrepareTotalMinutes(AOrder.FOrdTpCd, AOrder.OwnerDelvYN(), ACookDeliveryTime, ACookTime);
        limit = total * 60;
    }
    const QString progress = AOrder.OrdProgStatCd();
    const std::optional<QString> word = fnProgressStateWord(AOrder.FOrdTpCd, progress, AOrder.FDelvProgStatCd);
    TOrderCardValues card = AOrder.CardValues();
    if (elapsed < limit) {
        AView.GaugeMax = static_cast<int32_t>(total);
        if (word) {
            // Minutes left are whole minutes elapsed subtracted from the total, for example 45
            // minus 1000/60 (which is 16) gives 29.
            card.ProgMin = static_cast<int32_t>(total - elapsed / 60);
            card.State = *word;
            AOrder.FStateImageName.clear();
        }
        // Without a word for the status, the card's previous minutes and word are shown.
        prShowMinutes(AView, card.ProgMin, card.State);
    } else {
        card.ProgMin = 0;
        card.State = cTimeOver;
        prShowOverdue(AView, word.value_or(QString()));
    }
    AOrder.SetCardValues(card);
}

void prProgressState(TOrderPanelView& AView, TOrder& AOrder, const QDateTime& ANow,
                     const TCookDeliveryTime& ACookDeliveryTime, const TCookTime& ACookTime)
{
    // The second circle word is enabled here for both kinds of progress.
    prNewGauge(AView, true);
    if (AOrder.OwnerDelvYN())
        prOwnerDeliveryState(AView, AOrder, ANow);
    else
        prOrdinaryProgressState(AView, AOrder, ANow, ACookDeliveryTime, ACookTime);
}

void prFinishState(TOrderPanelView& AView, const TOrder& AOrder)
{
    prRemoveGauge(AView);
    AView.StateLine1.clear();
    AView.StateLine2.clear();
    const QString progress = AOrder.OrdProgStatCd();
    // Only finished ("40") and cancelled ("90") orders get a picture here.
    if (progress == QLatin1String("40"))
        AView.StateImage = QStringLiteral("IMG_ORDER_FINISH");
    else if (progress == QLatin1String("90"))
        AView.StateImage = QStringLiteral("IMG_IC_MAIN_ORDER_CANCEL");
}

} // namespace

QColor fnTColor(uint32_t ABgr)
{
    // The number is split into bytes with red lowest, then green, then blue.
    return QColor(static_cast<int>(ABgr & 0xFF), static_cast<int>((ABgr >> 8) & 0xFF),
                  static_cast<int>((ABgr >> 16) & 0xFF));
}

QColor fnCardColor(TCardColor AColor)
{
    // The conversion runs once, on the first call; later calls read the cached colours.
    static const std::array<QColor, ccCount> colors = [] {
        std::array<QColor, ccCount> converted;
        for (size_t index = 0; index < converted.size(); ++index)
            converted[index] = fnTColor(cCardColorNumbers[index]);
        return converted;
    }();
    return colors[static_cast<size_t>(AColor)];
}

TCardColors fnCardColors(const TOrder& AOrder, bool ASelected)
{
    // Precedence: selection first, then a waiting order (status "10"), then reservation step 1,
    // then the resting colours.
    if (ASelected)
        return {ccSelected, ccSelected, ccSelectedCircle};
    if (AOrder.OrdProgStatCd() == QLatin1String("10"))
        return {AOrder.FOrderRecognition ? ccRest : ccUnseen, ccRest, ccRestCircle};
    if (AOrder.FRsrvCookSwitStep == 1)
        return {ccSwitched, ccSwitched, ccSwitchedCircle};
    return {ccRest, ccRest, ccRestCircle};
}

QString fnHourMinute(const QString& ATime)
{
    // Example: "1430" gives "14:30". Shorter text gives a partial result, such as ":" for empty
    // text.
    return ATime.mid(0, 2) + QLatin1Char(':') + ATime.mid(2, 2);
}

TOrderPanelView fnOrderPanelView(TOrder& AOrder, const TOrderPanelView& APrevious, const QDateTime& ANow,
                                 const TCookDeliveryTime& ACookDeliveryTime, const TCookTime& ACookTime)
{
    // Starting from the previous view lets fields that a state builder leaves alone carry over.
    TOrderPanelView view = APrevious;
    switch (AOrder.OrderLocation()) {
    case olReceptWait:
        prLeftArea(view, AOrder);
        prReceptWaitState(view, AOrder);
        break;
    case olReservation:
        prLeftArea(view, AOrder);
        prReservationWaitState(view, AOrder, ANow);
        break;
    case olProgress:
        prLeftArea(view, AOrder);
        if (AOrder.FRsrvYN)
            prReservationProgressState(view, AOrder, ANow);
        else
            prProgressState(view, AOrder, ANow, ACookDeliveryTime, ACookTime);
        break;
    case olFinish:
        prLeftArea(view, AOrder);
        prFinishState(view, AOrder);
        break;
    // An order without a location keeps the previous view unchanged.
    case olNone:
        break;
    }
    return view;
}

void prApplyProgressViewChange(TOrderPanelView& AView, const TOrder& AOrder, const TOrderCardValues& AValues)
{
    // Any state image gives way to the patched gauge or overdue lines.
    AView.StateImage.clear();
    const bool cookWait = AValues.State.contains(QStringLiteral("조리대기"));
    if (AOrder.OwnerDelvYN()) {
        // An owner-delivery card without a gauge (for example a finished one) ignores the change.
        if (!AView.Gauge)
            return;
        if (cookWait) {
            AView.Circle1 = QStringLiteral("조리");
            AView.Circle1Color = ccWhite;
            AView.Circle1_1 = QStringLiteral("대기");
            AView.Circle2.clear();
        } else {
            // Seconds at or below 0 show the overdue word in the overdue colour instead of
            // minutes.
            AView.Circle1 = AValues.ProgSec > 0 ? QString::number(AValues.ProgMin) + cMinute : QStringLiteral("초과");
            AView.Circle1Color = AValues.ProgSec > 0 ? ccWhite : ccOverdue;
            AView.Circle1_1.clear();
            AView.Circle2 = AValues.State;
        }
        AView.GaugePos = AValues.ProgMin;
        return;
    }
    // Values that are not overdue only move an existing gauge; they never create one.
    if (!AValues.State.contains(cTimeOver)) {
        if (AView.Gauge)
            prShowMinutes(AView, AValues.ProgMin, AValues.State);
        return;
    }
    const QString progress = AOrder.OrdProgStatCd();
    // Status "20" always reads as cooking. Otherwise the status word is used, and failing that the
    // second line already shown.
    const std::optional<QString> word =
        progress == QLatin1String("20") ? std::optional<QString>(cCooking)
                                        : fnProgressStateWord(AOrder.FOrdTpCd, progress, AOrder.FDelvProgStatCd);
    prShowOverdue(AView, word.value_or(AView.StateLine2));
}

void prApplyReservationViewChange(TOrderPanelView& AView, const TOrderCardValues& AValues)
{
    AView.StateImage.clear();
    // Same rule as the progress patch: non-overdue values only move an existing gauge.
    if (!AValues.State.contains(cTimeOver)) {
        if (AView.Gauge)
            prShowMinutes(AView, AValues.ProgMin, AValues.State);
        return;
    }
    prShowOverdue(AView, QStringLiteral("대기중"));
}
