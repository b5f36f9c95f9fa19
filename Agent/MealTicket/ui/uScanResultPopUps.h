#pragma once

#include <cstdint>
#include <memory>

#include "Agent/Common/uTypeDef.h"
#include "Agent/MealTicket/ui/uScanResultPopUpBase.h"

// The nine popups that tell how a scan ended, and the one routine through
// which the main window shows the one for a scan result.

// A success or failure popup that shows the last digits of a ticket number.
class TfrmScanTicketPopUp : public TfrmScanResultPopUpBase
{
    Q_OBJECT

public:
    QString TcktNo() const;
    void setTcktNo(const QString& value);

    QLabel* lblTcktNo;

protected:
    // "식권번호" and the number on one line at the top given.
    TfrmScanTicketPopUp(QWidget* owner, TScanPopUpSound sound, int32_t top);

private:
    QLabel* FTitle;
};

// Meal ticket accepted: ticket number, amount and "사용완료".
class TfrmScanSuccessPopUp : public TfrmScanTicketPopUp
{
    Q_OBJECT

public:
    explicit TfrmScanSuccessPopUp(QWidget* owner);

    double MenuAmt() const { return FMenuAmt; }
    // Shows the amount as "#,##0" beside "원", the pair centred.
    void setMenuAmt(double value);

    QLabel* lblMenuAmt;
    QLabel* lblCurrency;

private:
    double FMenuAmt = 0;
};

// Zero-leftover scan accepted.
class TfrmScanSuccessESGPopUp : public TfrmScanTicketPopUp
{
    Q_OBJECT

public:
    explicit TfrmScanSuccessESGPopUp(QWidget* owner);
};

// Shop-meal order completed.
class TfrmScanSuccessCompletePopUp : public TfrmScanResultPopUpBase
{
    Q_OBJECT

public:
    explicit TfrmScanSuccessCompletePopUp(QWidget* owner);
};

// Meal ticket refused.
class TfrmScanFailurePopUp : public TfrmScanResultPopUpBase
{
    Q_OBJECT

public:
    explicit TfrmScanFailurePopUp(QWidget* owner);
};

// Meal ticket outside its usable hours.
class TfrmScanFailureTimePopUp : public TfrmScanResultPopUpBase
{
    Q_OBJECT

public:
    explicit TfrmScanFailureTimePopUp(QWidget* owner);
};

// Meal ticket bound to another device.
class TfrmScanFailurePOSPopUp : public TfrmScanResultPopUpBase
{
    Q_OBJECT

public:
    explicit TfrmScanFailurePOSPopUp(QWidget* owner);
};

// Zero-leftover scan refused.
class TfrmScanFailureESGPopUp : public TfrmScanResultPopUpBase
{
    Q_OBJECT

public:
    explicit TfrmScanFailureESGPopUp(QWidget* owner);
};

// Shop-meal order refused.
class TfrmScanFailureCompletePopUp : public TfrmScanResultPopUpBase
{
    Q_OBJECT

public:
    explicit TfrmScanFailureCompletePopUp(QWidget* owner);
};

// Any error result.
class TfrmScanErrorPopUp : public TfrmScanResultPopUpBase
{
    Q_OBJECT

public:
    explicit TfrmScanErrorPopUp(QWidget* owner);
};

enum TScanResultPopUpKind : int {
    spkNone,
    spkSuccess,
    spkSuccessESG,
    spkSuccessComplete,
    spkFailure,
    spkFailureTime,
    spkFailurePOS,
    spkFailureESG,
    spkFailureComplete,
    spkError
};

// Which popup tells a scan result and what it shows.
struct TScanResultPopUpChoice
{
    TScanResultPopUpKind FKind = spkNone;
    // The last four characters of the ticket number.
    QString FTcktNo;
    double FMenuAmt = 0;
    // The announcement voice (TMealTicketSoundType): the ticket's when its
    // switch is on, else none; the first voice without a ticket.
    int32_t FSoundType = mstSilent;
};

// How long a scan result popup stays open, in ms.
constexpr int32_t cScanResultPopUpTime = 1400;

// The popup of a result: success by kind; a meal ticket's failure by its
// message (none, "이용시간 제한", "POS 이용제한" in any case; another
// message has no popup); the other kinds' failures by kind; every error
// alike. Waiting, progress and unusable states have none.
TScanResultPopUpChoice fnScanResultPopUpChoice(const TScanResult& result);
// The popup filled from the result and set to close itself after
// cScanResultPopUpTime, owned by the caller; null when the result has none.
std::unique_ptr<TfrmScanResultPopUpBase> fnCreateScanResultPopUp(QWidget* owner, const TScanResult& result);
// Shows that popup modally over the owner and frees it once it has closed.
void prShowScanResultPopUp(QWidget* owner, const TScanResult& result);
