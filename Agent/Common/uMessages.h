#pragma once

#include "Platform/Messages.h"

// Messages of the agent's windows, by their protocol numbers (WM_USER + n).
// A text payload travels as TPayload<QString>; the thread messages
// WM_THREADREQUEST and WM_THREADQUIT come with the platform core.

constexpr int WM_WIDGETNEWONOFF = WM_USER + 256;
constexpr int WM_WIDGETNOTIFYNEW = WM_USER + 257;
constexpr int WM_WIDGETNOTIFYCLOSE = WM_USER + 258;
constexpr int WM_WIDGETNOTIFYCOOKSTART = WM_USER + 259;
constexpr int WM_AUTOLOGOUTRELOGIN = WM_USER + 260;
constexpr int WM_BIZSTATUS = WM_USER + 271;
constexpr int WM_BIZSTATUSLIST = WM_USER + 272;
constexpr int WM_REFRESHALLORDER = WM_USER + 273;
constexpr int WM_REFRESALLORDERFAILURE = WM_USER + 274;
constexpr int WM_VIEWORDERDETAILS = WM_USER + 275;
constexpr int WM_PROGRESSVIEWCHANGE = WM_USER + 277;
constexpr int WM_RESERVATIONVIEWCHANGE = WM_USER + 278;
constexpr int WM_PICKUPTIMEOVER = WM_USER + 279;
constexpr int WM_FORCERECONNECTWEBSOCKET = WM_USER + 280;
constexpr int WM_CHANGEWEBSOCKETURL = WM_USER + 281;
constexpr int WM_CONNECTWEBSOCKET = WM_USER + 282;
constexpr int WM_SESSIONEXPIRED = WM_USER + 283;
constexpr int WM_SERVICEFAILURE = WM_USER + 303;
constexpr int WM_SERVICERECOVERED = WM_USER + 304;
constexpr int WM_CHANGEPICKUPTIME = WM_USER + 305;
constexpr int WM_CANCELDELIVERY = WM_USER + 306;
constexpr int WM_DELIVERYCALLERROR = WM_USER + 307;
constexpr int WM_REGDELIVERYAGENT = WM_USER + 308;
constexpr int WM_BOSSNOTIFICATION = WM_USER + 309;
constexpr int WM_REFRESHCOOKDELIVERYTIME = WM_USER + 310;
constexpr int WM_SQLITEMALFORMED = WM_USER + 311;
constexpr int WM_LOADDATA = WM_USER + 319;
constexpr int WM_RESPONSEBUSINESSTIMEWEEKINFO = WM_USER + 320;
constexpr int WM_RESPONSEBUSINESSTIMEINFO = WM_USER + 321;
constexpr int WM_RESPONSEERROR = WM_USER + 322;
constexpr int WM_RESPONSEORDERMENU = WM_USER + 323;
constexpr int WM_RESPONSEPATSTOLIST = WM_USER + 324;
constexpr int WM_RESPONSEMENULIST = WM_USER + 326;
constexpr int WM_RESPONSEORDERCOMPLETE = WM_USER + 329;
constexpr int WM_RESPONSENOTICELIST = WM_USER + 331;
constexpr int WM_RESPONSEBREAKTIMEINFO = WM_USER + 332;
constexpr int WM_RESPONSENOTICEDETAIL = WM_USER + 336;
// Replies of the preparation-time dialogs' status list and of the
// notification-time screen's load, the text as TPayload<QString>.
constexpr int WM_RESPONSEBIZSTATLIST = WM_USER + 338;
constexpr int WM_RESPONSEORDERPREPARETIMEINFO = WM_USER + 339;
constexpr int WM_NOTICEIMAGELOADED = WM_USER + 337;
constexpr int WM_OTSDISCONNECTED = WM_USER + 351;
constexpr int WM_OTSCONNECTED = WM_USER + 352;
constexpr int WM_NETWORKDISCONNECTED = WM_USER + 353;
constexpr int WM_NETWORKERRORPOPUP = WM_USER + 354;
constexpr int WM_NETWORKCONNECTED = WM_USER + 355;
constexpr int WM_WEBSOCKETCONNECTED = WM_USER + 356;
constexpr int WM_WEBSOCKETDISCONNECTED = WM_USER + 357;
constexpr int WM_REFRESHMENULINK = WM_USER + 358;
constexpr int WM_SHOWMENULINKBANNER = WM_USER + 359;
constexpr int WM_HIDEMENULINKBANNER = WM_USER + 360;
constexpr int WM_FALLBACKUPDATERERUN = WM_USER + 374;
// Progress of the agent's own update, to the download window; the file name
// travels as TPayload<QString>.
constexpr int WM_UPDATE_LISTREQUEST = WM_USER + 375;
constexpr int WM_UPDATE_COMPARE = WM_USER + 376;
constexpr int WM_UPDATE_DOWNLOAD = WM_USER + 377;
constexpr int WM_UPDATE_FILENAME = WM_USER + 378;
constexpr int WM_BARCODESCANRESULT = WM_USER + 383;
constexpr int WM_RESETSCANNERSTATE = WM_USER + 386;
// Replies of the meal-ticket pages' list requests, the text as TPayload<QString>.
constexpr int WM_RESPONSEMEALTICKETMENULIST = WM_USER + 387;
constexpr int WM_RESPONSEMEALTICKETUSAGELIST = WM_USER + 388;
constexpr int WM_RESPONSEMEALTICKETCANCEL = WM_USER + 389;
constexpr int WM_REFRESHMEALTICKETUSAGETIME = WM_USER + 390;
constexpr int WM_RESPONSEMEALTICKETSALESLIST = WM_USER + 391;
// The automatic-acceptance indicator shown (WParam 1) or hidden (0): the
// agent's own, above the service's numbers.
constexpr int WM_SHOWACCEPTINGORDER = WM_USER + 392;
// Replies of the closing-day, sold-out and nearby-delivery screens' loads,
// the text as TPayload<QString>.
constexpr int WM_RESPONSEMENUGROUPLIST = WM_USER + 325;
constexpr int WM_RESPONSEOPTIONGROUPLIST = WM_USER + 327;
constexpr int WM_RESPONSEOPTIONLIST = WM_USER + 328;
constexpr int WM_RESPONSEHOLYDAYINFO = WM_USER + 333;
constexpr int WM_RESPONSERHOLYDAYINFO = WM_USER + 334;
constexpr int WM_RESPONSEDELIVERYDISTANCEINFO = WM_USER + 335;
// The delivery-agency screens: replies of the agency list, outage and
// pickup-time requests (the text as TPayload<QString>), and the agency list
// changed (no parameters).
constexpr int WM_RESPONSEDELIVERYAGENTLIST = WM_USER + 365;
constexpr int WM_REFRESHDELIVERYAGENTLIST = WM_USER + 366;
constexpr int WM_RESPONSEDELVAGENTOPERATIONSTATECONFIRM = WM_USER + 367;
constexpr int WM_RESPONSEDELIVERYORDERFEE = WM_USER + 368;
