/*
 * Chooses and builds the popup that tells a scan result. fnScanResultPopUpChoice turns the scanner
 * state, data type and ticket into a kind, voice, ticket-number tail and amount; fnNewPopUp
 * constructs the matching subclass and fills its ticket fields; fnCreateScanResultPopUp adds the
 * voice and the auto-close time; prShowScanResultPopUp shows the result modally and frees it. Each
 * subclass constructor only passes its colour and sound to the base and lays out its lines through
 * fnAddLine.
 */
#include "uScanResultPopUps.h"

#include <algorithm>

#include <QFontMetrics>
#include <QLabel>
#include <QLocale>

#include "Agent/Common/uMealTicket.h"
#include "Agent/Widgets/uPopUpScreen.h"

namespace {

const QString cNotoSans = QStringLiteral("Noto Sans KR");
const QString cNotoSansMedium = QStringLiteral("Noto Sans KR Medium");
const QString cRoboto = QStringLiteral("Roboto");
const QString cRobotoMedium = QStringLiteral("Roboto Medium");

const QColor cSuccessColour(0, 203, 9);
const QColor cRefusedColour(255, 0, 0);

// The number sits a little lower than its title: the two fonts differ.
constexpr int32_t cTcktNoDrop = 18;
// The number's default left; setTcktNo moves it further right when the title ends too close.
constexpr int32_t cTcktNoLeft = 489;
constexpr int32_t cTcktNoGap = 24;
// Shared top of the amount and its currency label, which setMenuAmt places side by side.
constexpr int32_t cAmountTop = 202;
// Pixels between the amount's right edge and "원".
constexpr int32_t cCurrencyGap = 6;

// The same first line of the meal-ticket and zero-leftover failure popups.
const TScanPopUpLine cUnusableLine{QStringLiteral("사용불가"), cNotoSansMedium, 200, 58, 92, false};

// Failure messages of a meal ticket that have a popup of their own.
const QString cTimeLimitMessage = QStringLiteral("이용시간 제한");
// Compared ignoring case with a meal ticket's ScanMsg in fnFailureKind.
const QString cPOSLimitMessage = QStringLiteral("POS 이용제한");

// "#,##0" in the C locale: grouped by "," whatever the system's locale.
QString fnAmountText(double value)
{
    // QLocale::c() omits group separators by default; resetting the options to the defaults turns
    // grouping back on. With no decimals, 12500 gives "12,500".
    QLocale locale = QLocale::c();
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    return locale.toString(value, 'f', 0);
}

// The voice of a meal ticket's announcement: the ticket's own while its
// switch is on, none while it is off, the first voice without a ticket.
int32_t fnTicketVoice(const TMealTicket* ticket, bool success)
{
    // A result without a ticket gets mstMaleAnnouncer.
    if (!ticket)
        return mstMaleAnnouncer;
    if (success)
        return ticket->SuccessSoundYN() ? ticket->SuccessSoundType() : int32_t(mstSilent);
    return ticket->FailureSoundYN() ? ticket->FailureSoundType() : int32_t(mstSilent);
}

TScanResultPopUpKind fnFailureKind(const TScanResult& result)
{
    // Only a meal ticket's failure depends on its message: an empty one gives the plain failure
    // popup, and a message other than the two known ones gives spkNone, so no popup is shown.
    switch (result.ScanDataType) {
    case sdMealTicket:
        if (result.ScanMsg.isEmpty())
            return spkFailure;
        if (result.ScanMsg.compare(cTimeLimitMessage, Qt::CaseInsensitive) == 0)
            return spkFailureTime;
        if (result.ScanMsg.compare(cPOSLimitMessage, Qt::CaseInsensitive) == 0)
            return spkFailurePOS;
        return spkNone;
    case sdESG: return spkFailureESG;
    case sdShopMeal: return spkFailureComplete;
    default: return spkNone;
    }
}

TScanResultPopUpKind fnSuccessKind(const TScanResult& result)
{
    switch (result.ScanDataType) {
    case sdMealTicket: return spkSuccess;
    case sdESG: return spkSuccessESG;
    case sdShopMeal: return spkSuccessComplete;
    default: return spkNone;
    }
}

std::unique_ptr<TfrmScanResultPopUpBase> fnNewPopUp(QWidget* owner, const TScanResultPopUpChoice& choice)
{
    switch (choice.FKind) {
    // Only the two ticket popups take the number, and only the meal ticket success takes the
    // amount; spkNone falls out of the switch to null.
    case spkSuccess: {
        auto popUp = std::make_unique<TfrmScanSuccessPopUp>(owner);
        popUp->setTcktNo(choice.FTcktNo);
        popUp->setMenuAmt(choice.FMenuAmt);
        return popUp;
    }
    case spkSuccessESG: {
        auto popUp = std::make_unique<TfrmScanSuccessESGPopUp>(owner);
        popUp->setTcktNo(choice.FTcktNo);
        return popUp;
    }
    case spkSuccessComplete: return std::make_unique<TfrmScanSuccessCompletePopUp>(owner);
    case spkFailure: return std::make_unique<TfrmScanFailurePopUp>(owner);
    case spkFailureTime: return std::make_unique<TfrmScanFailureTimePopUp>(owner);
    case spkFailurePOS: return std::make_unique<TfrmScanFailurePOSPopUp>(owner);
    case spkFailureESG: return std::make_unique<TfrmScanFailureESGPopUp>(owner);
    case spkFailureComplete: return std::make_unique<TfrmScanFailureCompletePopUp>(owner);
    case spkError: return std::make_unique<TfrmScanErrorPopUp>(owner);
    case spkNone: break;
    }
    return nullptr;
}

} // namespace

TfrmScanTicketPopUp::TfrmScanTicketPopUp(QWidget* owner, TScanPopUpSound sound, int32_t top)
    : TfrmScanResultPopUpBase(owner, cSuccessColour, sound)
{
    // Title and number share one pixel size; the number starts empty until setTcktNo fills it.
    FTitle = fnAddLine({QStringLiteral("식권번호"), cNotoSans, 85, 171, top, false});
    lblTcktNo = fnAddLine({QString(), cRoboto, 85, cTcktNoLeft, top + cTcktNoDrop, false});
}

QString TfrmScanTicketPopUp::TcktNo() const
{
    return lblTcktNo->text();
}

void TfrmScanTicketPopUp::setTcktNo(const QString& value)
{
    lblTcktNo->setText(value);
    // The label's size must follow the new text before its right edge and place are used.
    lblTcktNo->adjustSize();
    // Never over its title, however wide this system's font draws that.
    lblTcktNo->move(std::max(cTcktNoLeft, FTitle->geometry().right() + cTcktNoGap), lblTcktNo->y());
}

TfrmScanSuccessPopUp::TfrmScanSuccessPopUp(QWidget* owner)
    : TfrmScanTicketPopUp(owner, spsScanSuccess, 40)
{
    // Both labels start at left 0 (clamped to 10 by fnAddLine); setMenuAmt then places them as a
    // pair.
    lblMenuAmt = fnAddLine({QString(), cRobotoMedium, 187, 0, cAmountTop, false});
    lblCurrency = fnAddLine({QStringLiteral("원"), cNotoSansMedium, 187, 0, cAmountTop, false});
    fnAddLine({QStringLiteral("사용완료"), cNotoSans, 80, 278, 474, true});
    // Until the caller sets an amount the popup shows "0원" centred.
    setMenuAmt(0);
}

void TfrmScanSuccessPopUp::setMenuAmt(double value)
{
    FMenuAmt = value;
    lblMenuAmt->setText(fnAmountText(value));
    lblMenuAmt->adjustSize();
    // Example: amount 500 wide, currency 190, gap 6 gives (852 - 500 - 190 - 6) / 2 = 78, and the
    // currency at 78 + 500 + 6 = 584.
    const int32_t amountLeft =
        (pnlClient->width() - lblMenuAmt->width() - lblCurrency->width() - cCurrencyGap) / 2;
    lblMenuAmt->move(amountLeft, cAmountTop);
    lblCurrency->move(amountLeft + lblMenuAmt->width() + cCurrencyGap, cAmountTop);
}

TfrmScanSuccessESGPopUp::TfrmScanSuccessESGPopUp(QWidget* owner)
    : TfrmScanTicketPopUp(owner, spsNone, 102)
{
    // Centred, so the left of 51 is not used.
    fnAddLine({QStringLiteral("확인완료"), cNotoSansMedium, 200, 51, 278, true});
}

TfrmScanSuccessCompletePopUp::TfrmScanSuccessCompletePopUp(QWidget* owner)
    : TfrmScanResultPopUpBase(owner, QColor(21, 197, 81), spsNone)
{
    fnAddLine({QStringLiteral("정상 처리되었습니다."), cNotoSansMedium, 85, 50, 218, false});
    fnAddLine({QStringLiteral("이용 가능합니다."), cNotoSans, 71, 178, 349, false});
}

TfrmScanFailurePopUp::TfrmScanFailurePopUp(QWidget* owner)
    : TfrmScanResultPopUpBase(owner, cRefusedColour, spsScanFailure)
{
    fnAddLine(cUnusableLine);
    fnAddLine({QStringLiteral("유효하지 않은 식권입니다."), cNotoSans, 71, 39, 474, false});
}

TfrmScanFailureTimePopUp::TfrmScanFailureTimePopUp(QWidget* owner)
    : TfrmScanResultPopUpBase(owner, QColor(255, 255, 0), spsScanFailure, QColor(24, 24, 24))
{
    fnAddLine({QStringLiteral("이용시간 제한"), cNotoSansMedium, 133, 41, 134, false});
    fnAddLine({QStringLiteral("식권 이용가능시간을 확인해 주세요."), cNotoSans, 53, 28, 460, false});
}

TfrmScanFailurePOSPopUp::TfrmScanFailurePOSPopUp(QWidget* owner)
    : TfrmScanResultPopUpBase(owner, QColor(251, 82, 28), spsScanFailure)
{
    fnAddLine({QStringLiteral("POS 이용 제한"), cNotoSansMedium, 120, 55, 144, false});
    fnAddLine({QStringLiteral("타 POS기에서 사용할 수 있는 식권입니다."), cNotoSans, 45, 35, 461, false});
}

TfrmScanFailureESGPopUp::TfrmScanFailureESGPopUp(QWidget* owner)
    : TfrmScanResultPopUpBase(owner, cRefusedColour, spsNone)
{
    fnAddLine(cUnusableLine);
    const QString before = QStringLiteral("유효하지 않은");
    // Six blanks keep room in the sentence for the "QR" label placed over them.
    const QString gap = QStringLiteral("      ");
    QLabel* message = fnAddLine({before + gap + QStringLiteral("입니다."), cNotoSans, 71, 39, 474, false});
    QLabel* qr = fnAddLine({QStringLiteral("QR"), cRoboto, 71, 468, 489, false});
    // "QR" in another font fills the blanks: centred over them as this
    // system's fonts draw them.
    const QFontMetrics metrics(message->font());
    // Example: message at 39 with no contents offset, "유효하지 않은" 400 wide, blanks 120 wide and "QR"
    // 90 wide put "QR" at 39 + 400 + (120 - 90) / 2 = 454.
    const int32_t gapLeft = message->x() + message->contentsRect().x() + metrics.horizontalAdvance(before);
    const int32_t gapWidth = metrics.horizontalAdvance(before + gap) - metrics.horizontalAdvance(before);
    qr->move(gapLeft + (gapWidth - qr->width()) / 2, qr->y());
}

TfrmScanFailureCompletePopUp::TfrmScanFailureCompletePopUp(QWidget* owner)
    : TfrmScanResultPopUpBase(owner, QColor(244, 34, 59), spsNone)
{
    fnAddLine({QStringLiteral("사용할 수 없습니다."), cNotoSansMedium, 85, 77, 218, false});
    fnAddLine({QStringLiteral("다시 확인해 주세요."), cNotoSans, 71, 136, 349, false});
}

TfrmScanErrorPopUp::TfrmScanErrorPopUp(QWidget* owner)
    : TfrmScanResultPopUpBase(owner, QColor(255, 139, 38), spsError)
{
    fnAddLine({QStringLiteral("인식되지 않았습니다."), cNotoSansMedium, 85, 50, 218, false});
    fnAddLine({QStringLiteral("다시 스캔해 주세요."), cNotoSans, 71, 136, 349, false});
}

TScanResultPopUpChoice fnScanResultPopUpChoice(const TScanResult& result)
{
    // Starts as spkNone with mstSilent, which every state not handled below keeps.
    TScanResultPopUpChoice choice;
    const TMealTicket* ticket = result.MealTicket.get();
    switch (result.ScannerState) {
    case ssSuccess:
        choice.FKind = fnSuccessKind(result);
        // The zero-leftover and shop-meal successes are silent popups, so only the meal ticket's
        // voice is looked up.
        if (choice.FKind == spkSuccess)
            choice.FSoundType = fnTicketVoice(ticket, true);
        break;
    case ssFailure:
        choice.FKind = fnFailureKind(result);
        // The voice follows the data type, so a meal ticket failure with no popup still gets one
        // in its choice.
        if (result.ScanDataType == sdMealTicket)
            choice.FSoundType = fnTicketVoice(ticket, false);
        break;
    // Every error gets the same popup, whatever the data type.
    case ssError: choice.FKind = spkError; break;
    default: break;
    }
    // Any result with a ticket fills both fields, whatever the kind; right(4) returns the whole
    // number when it is shorter than four.
    if (ticket) {
        choice.FTcktNo = ticket->MealTcktNo().right(4);
        choice.FMenuAmt = ticket->MenuAmt();
    }
    return choice;
}

std::unique_ptr<TfrmScanResultPopUpBase> fnCreateScanResultPopUp(QWidget* owner, const TScanResult& result)
{
    const TScanResultPopUpChoice choice = fnScanResultPopUpChoice(result);
    std::unique_ptr<TfrmScanResultPopUpBase> popUp = fnNewPopUp(owner, choice);
    if (!popUp)
        return nullptr;
    popUp->setSoundType(choice.FSoundType);
    // Every popup made here closes itself after cScanResultPopUpTime.
    popUp->setAutoClose(true);
    popUp->setAutoCloseTime(cScanResultPopUpTime);
    return popUp;
}

void prShowScanResultPopUp(QWidget* owner, const TScanResult& result)
{
    // The unique_ptr deletes the popup when this if ends, after fnShowModal has returned.
    if (const std::unique_ptr<TfrmScanResultPopUpBase> popUp = fnCreateScanResultPopUp(owner, result))
        fnShowModal(popUp.get());
}
