#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include <QDateTime>
#include <QString>

#include "Agent/Common/uMealTicket.h"
#include "Agent/Common/uTypeDef.h"
#include "Agent/MealTicket/uScanner.h"
#include "Platform/MessageThread.h"
#include "Platform/Sync.h"

class TOrder;
struct TScanRuleContext;

using TSelectMealTicketFunc = std::function<bool(const TMealTicket& ticket, std::unique_ptr<TMealTicket>& found)>;
using TMealTicketWriteFunc = std::function<bool(const TMealTicket& ticket)>;
// The order store's record of a completed shop-meal order; false when the
// store does not hold it.
using TSetOrderStateByFinishFunc = std::function<bool(const TOrder& order)>;

// What a validation thread reaches outside itself. The row routines default
// to those of the local database.
struct TScanBarcodeProcessLink
{
    TSelectMealTicketFunc FSelectMealTicketFunc;
    TMealTicketWriteFunc FInsertMealTicketFunc;
    TMealTicketWriteFunc FUpdateMealTicketFunc;
    TSelectMealTicketFunc FSelectMealTicketESGScanFunc;
    TMealTicketWriteFunc FInsertMealTicketESGScanFunc;
    TSetOrderStateByFinishFunc FSetOrderStateByFinishFunc;

    static TScanBarcodeProcessLink fnLocalDB(TSetOrderStateByFinishFunc setOrderStateByFinish);
};

// A scanner's validation thread: each decoded text handed to it is checked
// (kind, gates, QR rules, local rows, usable hours, the service), the use
// recorded, and exactly one TScanResult posted to the window that asked
// (WM_BARCODESCANRESULT; the ticket copy travels inside the result). Scans
// are taken one after the other, at most one per 100 ms. Freeing the object
// stops and joins the thread: a scan under way ends first, its service
// requests given up at once, so the scanner's owner never waits for the
// service.
class TScanBarcodeProcessThread final : public TScanBarcodeWorker
{
public:
    static constexpr uint32_t cPaceMs = 100;
    static constexpr int32_t cRequestTimeoutMs = 10000;

    explicit TScanBarcodeProcessThread(TScanBarcodeProcessLink link, uint32_t paceMs = cPaceMs);
    ~TScanBarcodeProcessThread() override;
    TScanBarcodeProcessThread(const TScanBarcodeProcessThread&) = delete;
    TScanBarcodeProcessThread& operator=(const TScanBarcodeProcessThread&) = delete;

    // Called on the thread when its loop ends by itself (an exception that
    // left a turn of the loop); set before prResume.
    void prSetOnEnded(std::function<void()> onEnded) { FOnEnded = std::move(onEnded); }
    void prResume();
    int32_t ScannerID() const;
    void prSetScannerID(int32_t scannerId) override;
    bool fnPostRequest(THandle target, std::unique_ptr<TBarcodeScanData> data) override;

private:
    void prHandleMessage(TMessageEvent& message);
    void prTakeMessage(TMessageEvent& message);
    void ProcessScanData(const TBarcodeScanData& data);
    void ProcessMealTicketScan(const TBarcodeScanData& data, const TScanRuleContext& context);
    void ProcessESGScan(const TBarcodeScanData& data, const TScanRuleContext& context);
    void ProcessShopMealScan(const TBarcodeScanData& data, const TScanRuleContext& context);
    int CheckLocalMealTicket(const TMealTicket& ticket, const QDateTime& now);
    int CheckMealTicketUsable(const TMealTicket& ticket, const QDateTime& now, QString& message);
    bool SaveMealTicketUse(const TMealTicket& ticket);
    bool SaveESGScan(const TMealTicket& ticket);
    void PostScanResult(TScannerState state, TScanDataType dataType, const QString& message = QString(),
                        std::unique_ptr<TMealTicket> ticket = nullptr);

    const TScanBarcodeProcessLink FLink;
    const uint32_t FPaceMs;
    std::function<void()> FOnEnded;
    TEvent FWaitForTerminateEvent;
    // Set when the object goes: the service request under way ends.
    std::atomic<bool> FAbort{false};
    mutable std::mutex FSection;
    int32_t FScannerID = 0;
    // Touched by the thread alone.
    THandle FTarget = cNoHandle;
    bool FResultPosted = false;
    // Last: joined before the members its scans use go.
    TMessageThread FThread;
};

// Runs one turn of a validation thread's loop. An exception that leaves the
// turn, of whatever type, is logged as the end of the thread; false then,
// and the loop must end.
bool fnRunScanLoopTurn(const std::function<void()>& turn);

// The usable window of a menu, [start − 30 min, end + 30 min], on signed
// seconds of the day: a window that begins before midnight is not turned
// into one that begins late in the evening. 1 usable, 0 too early, -1 too
// late; a missing, unreadable or empty window (end not after start) is 1.
int fnMealTicketHoursCheck(const QString& start, const QString& end, const QTime& now);

// Every scanner's thread from now on is a TScanBarcodeProcessThread on that
// link.
void prInstallScanBarcodeProcessThreads(const TScanBarcodeProcessLink& link);
