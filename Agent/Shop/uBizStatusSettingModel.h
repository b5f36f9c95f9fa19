#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include <QString>

#include "Agent/Shop/uBizStatus.h"
#include "Agent/Shop/uBizStatusRestart.h"

// The rules of the business status screen without its pixels: the list as
// last loaded or saved, the rows as the staff switch them, the top switch,
// and the save of every change with this device's id, so that its own push
// echo wakes no check here. The screen paints from it after every step.
// Main thread; every save blocks it.
class TBizStatusSettingModel
{
public:
    // The pause-until choice: "YYYYMMDDHHNNSS", empty for "계속 중지",
    // nullopt when the dialog was cancelled.
    using TAskPauseTime = std::function<std::optional<QString>()>;

    enum TLoadOutcome {
        loUnreadable,  // not JSON or no head: nothing changes
        loRefused,     // read, but not "000"/"OK"
        loBodyError,   // the list could not be read
        loLoaded
    };
    enum TChangeOutcome {
        coNone,     // nothing was changed or sent
        coSaved,
        coRefused,  // the request failed or was refused: rows restored, the user is told
        coReload    // the reply could not be read: the list must be loaded again
    };

    explicit TBizStatusSettingModel(TAskPauseTime askPauseTime, TJsonSend send = fnServiceJsonSend());

    // Runs after every load and every accepted save, once gBizStatusCode
    // holds the representative code.
    void SetChangeOpenStatus(std::function<void()> changeOpenStatus) { FChangeOpenStatus = std::move(changeOpenStatus); }

    // The load request's body, and its reply.
    static QString fnLoadRequest();
    TLoadOutcome DoLoadData(const QString& replyText);

    // Row switches: open/paused, and a channel now down (on) or up (off).
    TChangeOutcome prRowSalesOpen(int32_t index);
    TChangeOutcome prRowChannel(int32_t index, TBizChannel channel, bool down);
    // The top switch now down (open all) or up (pause all).
    TChangeOutcome prTopSwitch(bool down);

    const TShopSaleInfoList& fnShopInfoList() const { return FShopInfoList; }
    const TShopSaleInfoList& fnRows() const { return FRows; }
    // "01" when at least one shop that may be switched is open, else "03".
    QString fnBizOpenPause() const { return FBizOpenPause; }
    QString fnTopStopText() const { return FTopStopText; }

private:
    // The row's pause-until time before a change; false when cancelled.
    bool OnBeforeChange(TShopSaleInfo& shop);
    TChangeOutcome OnChange(int32_t index);
    // The row of the shop, -1 when the list no longer holds it.
    int32_t fnRowIndex(const QString& patstoNo) const;
    // Sends the records; the outcome as the user sees it.
    TChangeOutcome DoSendData(const TShopSaleInfoList& shops);
    void prRefreshTopSwitch();
    void prSetRepresentativeCode();

    TAskPauseTime FAskPauseTime;
    TJsonSend FSend;
    std::function<void()> FChangeOpenStatus;
    TShopSaleInfoList FShopInfoList;
    TShopSaleInfoList FRows;
    QString FBizOpenPause = cBizStatStopped;
    QString FTopStopText;
};
