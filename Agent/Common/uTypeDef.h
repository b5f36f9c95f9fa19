#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "Agent/Common/uMealTicket.h"
#include "Platform/Messages.h"

class QObject;

// Enumerations: ordinals are stored in settings files and compared, so the
// order of the members is fixed.

enum TSoundType : int {
    stGreeting,
    stDelivery,
    stPackaging,
    stShopMeal,
    stReservation,
    stCookStart,
    stReserveCancel,
    stError,
    stOwnerDelivery,
    stODCookStart,
    stODCancel,
    stRiderArrSoon,
    stScanSuccess,
    stScanFailure,
    stRiderNotCall,
    stRiderDispatchDelay
};
constexpr int cSoundTypeCount = stRiderDispatchDelay + 1;

enum TMealTicketSoundType : int { mstSilent, mstMaleAnnouncer, mstFemaleAnnouncer };

enum TOrderType : int { otNone, otAll, otDelv, otPack, otCakeReserve, otShop, otMealTicket };

// A later member is a later progress state.
enum TOrderState : int {
    osNone,
    osNew,
    osReserveAccept,
    osAccept,
    osReserveFin,
    osCookStart,
    osCookFin,
    osDelvFin,
    osDelvFail,
    osCancel
};

enum TOrderLocation : int { olNone, olReceptWait, olProgress, olReservation, olFinish };

enum TViewType : int { vtProgress, vtFinish };

enum TNotifyWindowType : int { ntNew, ntCookStart };

enum TApplicationMode : int { amPCA, amMTC, amPCAPlusMTC };

enum TMealTicketScanMode : int { mtsUSE, mtsESG };

enum TScannerState : int { ssUnable, ssWait, ssProgress, ssSuccess, ssFailure, ssError };

enum TScanDataType : int { sdNone, sdMealTicket, sdESG, sdShopMeal };

enum TPrintOutTime : int { ptAccept, ptFinish };

enum TOrdAjstStatCd : int { oascRequest, oascSuccess, oascFail };

// Printer slots ------------------------------------------------------------

struct TPrinterMenuLink
{
    QString PatStoNo;
    QString MenuID;
};

// The key of a menu link in its slot's list: shop number, U+0001, menu id.
QString fnMenuLinkKey(const QString& patStoNo, const QString& menuId);

// One receipt or kitchen printer slot (also the meal-ticket printer).
struct TPrinterSetting
{
    QString PrinterName;
    bool PrintLarge = true;
    bool PlaceOrigin = true;
    bool UsePrinter = true;
    bool DeliCheck_custom = true;
    bool DeliCheck_shop = true;
    bool DeliCheck_Kitchen = false;
    bool DeliCheck_Exchange = false;
    bool PackCheck_custom = true;
    bool PackCheck_shop = true;
    bool PackCheck_Kitchen = false;
    bool PackCheck_Exchange = false;
    bool RevCheck_custom = true;
    bool RevCheck_shop = true;
    bool RevCheck_Kitchen = false;
    bool RevCheck_Exchange = false;
    int32_t DeliCount_custom = 1;
    int32_t DeliCount_shop = 1;
    int32_t DeliCount_Kitchen = 1;
    int32_t DeliCount_Exchange = 1;
    int32_t PackCount_custom = 1;
    int32_t PackCount_shop = 1;
    int32_t PackCount_Kitchen = 1;
    int32_t PackCount_Exchange = 1;
    int32_t RevCount_custom = 1;
    int32_t RevCount_shop = 1;
    int32_t RevCount_Kitchen = 1;
    int32_t RevCount_Exchange = 1;
    TPrintOutTime PackOutputTime = ptAccept;
    TPrintOutTime ShopMealOutputTime = ptAccept;
    QString PrintType = QStringLiteral("COM");
    QString ComPort;
    QString BaudRate = QStringLiteral("9600");
    int32_t LineFeed = 0;
    QString USBPrint;
    QString Net_IP;
    int32_t Net_Port = 9100;
    QString PForm;
    bool GenericPrinter = false;
    bool BuzzerUseYN = false;
    bool MenuLinkYN = false;
    // In list order; keyed by fnMenuLinkKey.
    QList<TPrinterMenuLink> MenuLinkList;
    bool MealTickeMenuDispYN = false;

    const TPrinterMenuLink* fnFindMenuLink(const QString& patStoNo, const QString& menuId) const;
};

struct TLabelPrinterConfig
{
    int32_t Speed = 13;
    int32_t Density = 20;
    int32_t Orientation = 1;
    bool AutoCut = false;
    double CuttingPeriod = 0.0;
    bool BackFeeding = true;
};

// Lengths in millimetres.
struct TLabelPaperSetting
{
    double HorizontalMargin = 5.0;
    double VerticalMargin = 3.0;
    double PaperWidth = 70.1;
    double PaperLength = 40.8;
    int32_t MediaType = 0;
    double OffSet = 1.5;
    double GapLengthORThicknessOfBlackLine = 0.0;
};

struct TLabelPrinterSetting
{
    bool UsePrinter = false;
    QString VendorName = QStringLiteral("BIXOLON");
    QString PrintType = QStringLiteral("USB");
    QString ComPort;
    QString BaudRate = QStringLiteral("9600");
    QString USBPrint;
    QString Net_IP;
    int32_t Net_Port = 9100;
    TLabelPrinterConfig LabelPrinterConfig;
    TLabelPaperSetting LabelPaper;
};

// Sounds ---------------------------------------------------------------------

struct TSoundOption
{
    int32_t CycleTime = 1;  // seconds between repetitions
    int32_t CycleCnt = 0;   // 0 repeats until stopped
    int32_t Volume = 10;    // 0 to 10
    bool GreetingYN = true;
    bool DeliveryYN = true;
    bool PackagingYN = true;
    bool ShopMealYN = true;
    bool ReservationYN = true;
    bool CookingStartYN = true;
    bool ReserveCancelYN = true;
    bool ErrYN = true;
    bool OwnerDeliveryYN = true;
    bool OwnerDeliveryCookStartYN = true;
    bool OwnerDeliveryCancelYN = true;
    bool RiderArrivingSoonYN = true;
    bool RiderNotCallYN = true;
    int32_t RiderNotCallPlayback1 = 0;
    int32_t RiderNotCallPlayback2 = 3;
    int32_t RiderNotCallPlayback3 = 10;
    int32_t MealTicketVolume = 10;
};

struct TMealTicketSoundOption
{
    QString PatStoNo;
    QString MenuID;
    QString MenuNm;
    bool ScanSuccessYN = true;
    int32_t ScanSuccessSoundType = mstMaleAnnouncer;
    bool ScanFailureYN = true;
    int32_t ScanFailureSoundType = mstMaleAnnouncer;
    bool OldScanSuccessYN = true;
    int32_t OldScanSuccessSoundType = mstMaleAnnouncer;
    bool OldScanFailureYN = true;
    int32_t OldScanFailureSoundType = mstMaleAnnouncer;
    bool IsChanged = false;
};

struct TSoundPlaybackJob
{
    QString OrdNo;  // empty for sounds without an order
    TSoundType SoundType = stGreeting;
    int32_t CycleTime = 0;
    int32_t CycleCnt = 0;
    int32_t Volume = 0;
};

// Login answer, shop and agencies ---------------------------------------------

struct TOperateTime
{
    QString oprTmDivCd;
    QString staTm;
    QString endTm;
    QString aldyBizYn;
};

struct TDeliveryAgent
{
    QString delvAgntCd;
    QString delvBrndNm;
    QString delvChanDivCd;
    QString delvOprStatCd;
};

// Parts of an order -------------------------------------------------------------

struct TMenuOption
{
    QString OptnNm;
    QString OptnQty;
    QString OptnUnitPrc;
};

struct TOrderDetail
{
    QString MenuID;
    QString MenuNm;
    int32_t OrdQty = 0;
    int32_t OrdAmt = 0;
    QString CooCont;
    int32_t MenuSerNo = 0;
    QList<TMenuOption> MenuOptions;
};

struct TSpclOption
{
    QString OptnNm;
    QString OptnQty;
    QString OptnUnitPrc;
};

struct TSpclStoMenu
{
    QString MenuID;
    QString MenuNm;
    int32_t OrdQty = 0;
    int32_t OrdAmt = 0;
    QString CooCont;
    int32_t MenuSerNo = 0;
    QList<TSpclOption> Options;
};

struct TSpclStoOrderDetail
{
    QString MenuGrpID;
    QString MenuGrpNm;
    QList<TSpclStoMenu> Menus;
};

struct TCoupon
{
    QString CpnCd;
    QString CpnNm;
    double DcAmt = 0.0;
};

struct TDcSum
{
    QString DcOrd;
    QString DcNm;
    double DcAmt = 0.0;
};

// Work items of worker threads ----------------------------------------------------

struct TRequestOrder
{
    QString ServiceCode;
    QString OrdDt;  // YYYYMMDD
    QString OrdTpCd;
    QString BizRegNo;
    QString Url;
    QString HcTpCd;  // reason of the request
};

struct TRequestOrderDetail
{
    QString ServiceCode;
    QString PatStoNo;
    QString OrdNo;
    QString Url;
};

struct TOrderLocationChange
{
    QString OrdNo;
    TOrderLocation FromLocation = olNone;
    TOrderLocation ToLocation = olNone;
};

// The state whose once-only slips a receipt job of every slip was queued
// for, each with its mark on the stored order (acceptance, completion,
// cancel); none for staff reprints and for jobs of no order. In the order an
// order can pass through them.
enum TReceiptState : uint8_t { rsNone, rsAccepted, rsFinished, rsCancelled };

// What such a job may do with the slips of the state its order's detail
// shows, as the order store answers it: print what it fetched (the state
// is its own, or one of no slips of its own), print them as its claim (no
// road into that state queued them), or nothing (they are queued or
// printed already).
enum TReceiptClaim : uint8_t { rcAsFetched, rcClaimed, rcPrintedAlready };

struct TPrintOutJob
{
    QString OrdNo;
    // The order's date: with the number it names the order of a job of
    // every slip, as a number names another order on another day.
    QString OrdDt;
    QString PatstoNo;
    bool Reissue = false;
    TReceiptState ReceiptState = rsNone;
    QList<QByteArray> PrtList;   // ready ESC/POS lines, code page 949
    QStringList PrtAmtList;
    int32_t PrintAllCustShop = 0;
    std::unique_ptr<TMealTicket> MealTicket;
};

struct TRequestHttp
{
    QString RequestStr;
    QString Url;
    int Msg = 0;               // message of the reply
    THandle Target = cNoHandle; // receiver of the reply
};

// Notices and updates ----------------------------------------------------------------

struct TNoticeData
{
    QString PopupId;
    int32_t ExpsOrd = 0;
    int32_t PopupDivCd = 0;
    int32_t PopupChan = 0;
    QString BrndCd;
    QString NotiAreaCd;
    QString Title;
    QString Cont;
    QString WebAtchFileNo;
    QString WebAtchFileNm;
    QString WebAtchFileRnm;
    QString WebAtchFilePathNm;
    QString AppAtchFileNo;
    int32_t ImgLnkInOutCd = 0;
    QString ImgLnkUrl;
    int32_t BtnLnkInOutCd = 0;
    QString BtnLnkUrl;
    int32_t BtnNmCd = 0;
    QString ImgFullPath;
    bool CloseAgain = false;
};

struct TVersion
{
    QString FileNm;
    QString FileVer;
    QString FileServPathNm;
    QString FileStupPathNm;
    QString MD5;
    QString FileDt;
    QString FileTm;
    int32_t FileSize = 0;
    bool Encrypted = false;
    QString DecFileNm;
};

// Shop status and schedules ---------------------------------------------------------

struct TShopSaleInfo
{
    QString PatstoNo;
    QString PatstoNm;
    QString PatstoExpsStopYn;
    QString PatstoExpsStopRsnNm;
    QString DisableYn;
    QString PatstoBizStatCd;
    QString PatstoBizStopRsnCd;
    QString DelvSvcYn;
    QString DelvOrdPosbYn;
    QString PckgSvcYn;
    QString PckgOrdPosbYn;
    QString StoSvcYn;
    QString StoOrdPosbYn;
    QString PatstoBizStopTime;
};

struct TOperationTimeInfo
{
    int32_t StartHour = 0;
    int32_t StartMinute = 0;
    int32_t EndHour = 0;
    int32_t EndMinute = 0;
    QString DowDivCd;
    QString DowDivNm;
    QString EndTmNxdayYn;
    QString AldyBizYn;
};

// The rows of the schedule screens hold values only; the screens keep their
// own controls.
struct TBreakTimeSetting
{
    int32_t StartHour = 0;
    int32_t StartMinute = 0;
    int32_t EndHour = 0;
    int32_t EndMinute = 0;
    int32_t OldStartHour = 0;
    int32_t OldStartMinute = 0;
    int32_t OldEndHour = 0;
    int32_t OldEndMinute = 0;
    QString EndTmNxdayYn;
    QString DelYn;
};

struct TBusinessTimeSetting
{
    int32_t StartHour = 0;
    int32_t StartMinute = 0;
    int32_t EndHour = 0;
    int32_t EndMinute = 0;
    QString EndTmNxdayYn;
    QString AldyBizYn;
    int32_t OldStartHour = 0;
    int32_t OldStartMinute = 0;
    int32_t OldEndHour = 0;
    int32_t OldEndMinute = 0;
    QString OldEndTmNxdayYn;
    QString OldAldyBizYn;
};

struct THoliDaySetting
{
    QString ClsdDayDivCd;
    QString SerNo;
    QString ClsdApplDivCd;
    QString ClsdWknoDivCd;
    QString ClsdDowDivCd;
    QString DelYn;
};

// One shop's nearby-delivery limit: the radius lowered below the usual
// maximum for a period, with a reason. A fresh record has no limit.
struct TDelvDistInfo
{
    bool LmtSetYN = false;
    QString DelvDistChgRsnCd = QStringLiteral("00");
    int32_t DelvDistLmt = 0;
    int32_t LmtSetMinute = 0;
    QString DelvDistChgDttm;
    QString DelvDistEndDttm;
    int32_t MaxDelvDist = 0;
};

struct TSetDeliAgent
{
    QString DeliveryCode;
    QString DeliveryName;
    QString BrandName;
    QString MapStatCd;
    QString MapStatNm;
    QString DelvAgntMapRsltMsg;
    QString DirLnkYn;
    QString AuthCode;
    QString DelvChanDivCd;
};

struct TMappingShop
{
    QString AutoCode;
    QString PatstoNm;
    QString TelNo;
    QString BasAddr;
    QString DetlAddr;
    QString BizRegNo;
};

// Scanners and meal tickets ---------------------------------------------------------

struct TBarcodeScanData
{
    QString PatStoNo;
    QString Barcode;
};

struct TScanResult
{
    int32_t ScannerID = 0;
    int32_t ScanDataType = sdNone;
    QString ScanMsg;
    TScannerState ScannerState = ssUnable;
    std::unique_ptr<TMealTicket> MealTicket;
};

struct TScannerAttr
{
    int32_t ID = 0;
    QString DataType;
    QString Permission;
    QString Value;
};

struct TMealTicketMenuSetting
{
    QString PatStoNo;
    QString MenuID;
    QString MenuNm;
    double StoMenuUnitPrc = 0.0;
    QString MealTcktUseStaHour;
    QString MealTcktUseStaMin;
    QString MealTcktUseEndHour;
    QString MealTcktUseEndMin;
    QString OldMealTcktUseStaHour;
    QString OldMealTcktUseStaMin;
    QString OldMealTcktUseEndHour;
    QString OldMealTcktUseEndMin;
    bool DelYn = false;
    bool IsOriginalValue = false;
    bool IsChanged = false;
};

struct TMealTicketMenu
{
    QString BizRegNo;
    QString SotId;
    QString PatstoNo;
    QString MenuId;
    QString MenuNm;
    double StoMenuUnitPrc = 0.0;
    QString DeviceUUID;
    QString MenuChanDivCd;
    bool UseYn = false;
    QString MealTcktUseStaTm;
    QString MealTcktUseEndTm;
};

// Preparation times ------------------------------------------------------------------

struct TCookDeliveryTime
{
    QString WorkIntensity = QStringLiteral("NORMAL");  // "NORMAL" or "BUSY"
    int8_t NormalCookTime = 20;
    int8_t NormalDeliveryTime = 15;
    int8_t BusyCookTime = 30;
    int8_t BusyDeliveryTime = 30;
};

struct TCookTime
{
    QString WorkIntensity = QStringLiteral("NORMAL");
    int8_t NormalCookTime = 20;
    int8_t BusyCookTime = 30;
};

// Callback types ---------------------------------------------------------------------

using TOnPopResponseQueProc = std::function<void(QString& vResponseQue)>;
using TStartOrderListThreadProc = std::function<void(THandle ATarget, int32_t AReason)>;
using TOnPopSoundPlaybackJobProc = std::function<void(std::unique_ptr<TSoundPlaybackJob>& ASoundPlaybackJob)>;
using TOnCloseProc = std::function<void(QObject* Sender)>;
using TMessageProc = std::function<void(void* Sender, const QString& Msg)>;
using TBooleanParameterProc = std::function<void(bool AParamter)>;
using TNoParameterProc = std::function<void()>;
using TNoParameterBoolFunc = std::function<bool()>;
using TNoParamterIntFunc = std::function<int32_t()>;
using TOnPopPrintOutJobProc = std::function<void(std::unique_ptr<TPrintOutJob>& vPrintOutJob)>;
using TGoFormProc = std::function<void(THandle AFrom)>;
