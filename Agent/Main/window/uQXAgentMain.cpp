/*
 * Implements the agent's frameless main window: the title bar, the left tab bar with order counts
 * and status lamps, the tab forms in pnlMain, two sliding banners, and two layers for notice and
 * popup forms. The constructor runs FormCreate. It builds the controls and the one-shot timers,
 * removes old files, installs the modal overlay hooks, starts the copy-data server and watches
 * power and screens. FormShow, called separately, connects the web socket, creates the tab forms
 * and starts the first refresh and the layer popups. Most behaviour comes from FContext, the table
 * of functions given at construction; the entries used here are checked for emptiness before use.
 * Every close passes through closeEvent: FormCloseQuery decides, FormClose tears down once, and
 * any later close is accepted at once.
 */
#include "uQXAgentMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindowStateChangeEvent>
#include <QWindow>

#include "Agent/Common/uBrowser.h"
#include "Agent/Common/uCurrentDateTime.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uJSONSetting.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uSoundManager.h"
#include "Agent/Common/uSystem.h"
#include "Agent/Common/uWebLink.h"
#include "Agent/Widgets/uFormHelper.h"
#include "Agent/Widgets/uPopUpScreen.h"
#include "Agent/Widgets/uPopupOKCancel.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Main/window/uPanelSlider.h"
#include "Platform/CopyData.h"
#include "Platform/Power.h"

namespace {

// Prefix of this window's log texts.
const QString cTag = QStringLiteral("uQXAgentMain");
constexpr int cWindowWidth = 1024;
constexpr int cWindowHeight = 768;
constexpr int cTitleHeight = 46;
// Width of the left tab bar. pnlMain and the banners start at this x unless the bar is hidden.
constexpr int cLeftBarWidth = 120;
constexpr int cVersionPanelHeight = 96;
constexpr int cBannerHeight = 56;
// Where the menu-link banner goes while the scanner banner is shown.
constexpr int cMenuLinkBelowScanner = 108;
constexpr int cClockGap = 16;
const QColor cPanelColor(0x3A, 0x2F, 0x2D);
const QColor cFrontTabColor(0xD3, 0x41, 0x13);
const QColor cLampOn(Qt::green);  // lime
const QColor cLampOff(Qt::red);

// One letter per lamp, in TLamp order, drawn inside each indicator.
const std::array<QString, lpCount> cLampLetters = {QStringLiteral("N"), QStringLiteral("O"), QStringLiteral("M")};

struct TTabCaption
{
    const char16_t* FCaption;
    bool FCounted;  // shows the order count above the caption
};
// Captions in tab-kind order. Only the first two tabs have a count line above the caption.
const std::array<TTabCaption, tkCount> cTabCaptions = {{{u"처리중", true},
                                                        {u"완료", true},
                                                        {u"식수관리", false},
                                                        {u"주문조회", false},
                                                        {u"가게관리", false}}};

QString fnColorStyle(const QColor& background, const QColor& text)
{
    return QStringLiteral("background-color: %1; color: %2;").arg(background.name(), text.name());
}

// Builds two paragraphs for a counted tab and one otherwise; the count starts as "0". When the
// built-in font is loaded and in use, both family names are replaced by what prApplyBuiltInFont
// sets.
QString fnTabCaptionHtml(const TTabCaption& caption)
{
    QString font = QStringLiteral("Noto Sans KR");
    QString countFont = QStringLiteral("Roboto Medium");
    if (gBuiltInFontLoaded && gUseBuiltInFont) {
        QFont builtIn(font);
        prApplyBuiltInFont(builtIn);
        font = builtIn.family();
        QFont builtInCount(countFont);
        prApplyBuiltInFont(builtInCount);
        countFont = builtInCount.family();
    }
    QString html;
    if (caption.FCounted)
        html += QStringLiteral("<p align=\"center\" style=\"margin:0\"><span style=\"font-family:'%1'; font-size:21pt; "
                               "color:#FFFFFF\">0</span></p>")
                    .arg(countFont);
    html += QStringLiteral("<p align=\"center\" style=\"margin:0\"><span style=\"font-family:'%1'; font-size:14pt; "
                           "color:#FFFFFF\">%2</span></p>")
                .arg(font, QString::fromUtf16(caption.FCaption));
    return html;
}

TImage* fnTitleImage(QWidget* parent, const QString& resName, int x, int width)
{
    auto* image = new TImage(parent);
    image->setResName(resName);
    image->setGeometry(x, 5, width, 36);
    return image;
}

// A picture that swaps its resource while it is pressed.
void prPressPicture(TImage* image, const QString& pressed, const QString& released)
{
    // The press and the release each set a resource. The lambdas are bound to image, so they are
    // removed along with it.
    QObject::connect(image, &TImage::MouseDown, image, [image, pressed] { image->setResName(pressed); });
    QObject::connect(image, &TImage::MouseUp, image, [image, released] { image->setResName(released); });
}

} // namespace

TfrmQXAgentMain::TfrmQXAgentMain(TMainWindowContext context, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , FContext(std::move(context))
    , FStartedRerunOrAutoLogout(gRunModeRerun || gRunModeAutoLogout)
{
    setObjectName(QStringLiteral("frmQXAgentMain"));
    FormCreate();
}

TfrmQXAgentMain::~TfrmQXAgentMain()
{
    // The global is cleared only if it still holds this window's handle, so a handle set by
    // another window stays.
    if (gMainWindowHandle.load() == FReceiver.fnHandle())
        gMainWindowHandle = cNoHandle;
    // Removes the overlay hooks, since they capture this.
    prSetModalHooks({});
}

void TfrmQXAgentMain::FormCreate()
{
    // A stale agent or widget of this installation would fight over the
    // printers and the push channel.
    const QString exeName = gExeFileName.fnGet();
    // The current process id is excluded, so only other instances of the same executable are
    // ended.
    if (!exeName.isEmpty() && fnKillProcessExcept(exeName, QCoreApplication::applicationPid()))
        prWriteLog(llSuccess, QStringLiteral("Killed previous QXAgent process."));
    const QString widgetName = gWidgetExeName.fnGet();
    if (!widgetName.isEmpty() && fnKillProcess(widgetName))
        prWriteLog(llNone, QStringLiteral("Killed previous QXWidget process."));

    FFirstRefresh = false;
    prCreateControls();
    // Controls come before timers, because prCreateTimers shows the time at once in
    // lblCurrentTime.
    prCreateTimers();

    const QString appDir = gAppDir.fnGet();
    if (!appDir.isEmpty()) {
        // Removes leftover update archives named after the agent and the widget. An empty name is
        // skipped, so a file named only ".zip" is never removed.
        for (const QString& name : {exeName, widgetName})
            if (!name.isEmpty())
                QFile::remove(appDir + name + QStringLiteral(".zip"));
        prCleanOldLogs(appDir + QStringLiteral("logs"));
    }
    const QString settingsDir = gSettingsIniDir.fnGet();
    if (!settingsDir.isEmpty()) {
        prCleanOldLogs(settingsDir + QStringLiteral("log"));
        prDeleteFilesByShell(settingsDir + QStringLiteral("tmp"), QStringLiteral("*.*"), true);
    }

    FOverlay = std::make_unique<TModalOverlay>(this);
    // The overlay is created first because the begin and end hooks call it.
    prSetModalHooks({[this] { FOverlay->ModalBeginOverlay(); }, [this] { FOverlay->ModalEndOverlay(); }});

    // Copy-data messages are answered by fnCopyData. If listening fails, the error is logged and
    // the window still opens.
    FCopyData = std::make_unique<TCopyDataServer>(
        [this](quint32 code, const QByteArray& payload) { return fnCopyData(code, payload); });
    const QString link = fnCopyDataLinkName();
    if (QString error; !FCopyData->fnListen(link, &error))
        prWriteLog(llError, fnLogText(cTag + QStringLiteral(".FormCreate"), link + QStringLiteral(", ") + error));

    if (FContext.FPowerSource)
        connect(FContext.FPowerSource.get(), &TPowerSource::prepareForSleep, this, [this](bool starting) {
            // prepareForSleep(true) is passed on as PBT_APMSUSPEND, and false as
            // PBT_APMRESUMEAUTOMATIC.
            prPowerBroadcast(starting ? PBT_APMSUSPEND : PBT_APMRESUMEAUTOMATIC);
        });
    const auto screens = QGuiApplication::screens();
    // Screens present now and screens added later are both watched. Any add, removal or geometry
    // change starts tmDisplayChange, which runs lblOpenStatusDblClick.
    for (QScreen* screen : screens)
        prWatchScreen(screen);
    connect(qApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        prWatchScreen(screen);
        tmDisplayChange.start();
    });
    connect(qApp, &QGuiApplication::screenRemoved, this, [this] { tmDisplayChange.start(); });
    // Ending the session sets the relogin flag, so FormCloseQuery lets the close through without
    // asking.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this] { prEndSession(); });

    // The handle is published after the copy-data server is started, and the business status
    // threads get the same handle.
    gMainWindowHandle = FReceiver.fnHandle();
    if (FContext.FStartBizStatusThreads)
        FContext.FStartBizStatusThreads(FReceiver.fnHandle());
}

void TfrmQXAgentMain::prCreateControls()
{
    prInitFormImages();
    // The window is fixed at 1024 by 768. PanBackMain leaves a one-pixel margin for the frame that
    // paintEvent draws.
    setFixedSize(cWindowWidth, cWindowHeight);
    setWindowTitle(QStringLiteral("Pokani 주문접수 POS"));
    PanBackMain = new QWidget(this);
    PanBackMain->setObjectName(QStringLiteral("PanBackMain"));
    PanBackMain->setGeometry(1, 1, cWindowWidth - 2, cWindowHeight - 2);
    PanBackMain->setAutoFillBackground(true);
    prCreateTitleBar();
    prCreateTabBar();

    pnlMain = new QWidget(PanBackMain);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));

    const auto makeBanner = [this](const QString& name, const QString& text) {
        auto* banner = new QLabel(text, PanBackMain);
        banner->setObjectName(name);
        banner->setAlignment(Qt::AlignCenter);
        banner->setStyleSheet(fnColorStyle(QColor(0xFB, 0x52, 0x1C), Qt::white));
        // Banners start with zero size at the bottom of the title bar; they are shown and slid to
        // cBannerHeight later. The "tag" property records whether the last scanner text was a
        // waiting one.
        banner->setGeometry(0, cTitleHeight, 0, 0);
        banner->installEventFilter(this);
        banner->setProperty("tag", 0);
        banner->hide();
        return banner;
    };
    pnlScannerState = makeBanner(QStringLiteral("pnlScannerState"),
                                 QStringLiteral("바코드 스캐너가 설치되지 않았거나 정상적으로 인식되지 않았습니다."));
    pnlPrinterMenuLink = makeBanner(QStringLiteral("pnlPrinterMenuLink"),
                                    QStringLiteral("주방 프린터 출력 설정이 안된 메뉴가 있습니다."));
    // prLayoutMainArea needs pnlLeft and both banners, so it runs only after they exist.
    prLayoutMainArea();
    FScannerSlider = new TPanelSlider(this);
    FMenuLinkSlider = new TPanelSlider(this);

    // Two full-window layers, hidden until a form is shown on them. Clicks on them go through
    // eventFilter.
    for (QWidget** layer : {&pnlNoticePopUpParent, &pnlPopUpParent}) {
        *layer = new QWidget(this);
        (*layer)->setGeometry(0, 0, width(), height());
        (*layer)->installEventFilter(this);
        (*layer)->hide();
    }
    pnlNoticePopUpParent->setObjectName(QStringLiteral("pnlNoticePopUpParent"));
    pnlPopUpParent->setObjectName(QStringLiteral("pnlPopUpParent"));
    // The style and fonts are applied last so they reach every child created above.
    prSetFormStyle(this);
    prApplyBuiltInFonts(this);
}

void TfrmQXAgentMain::prCreateTitleBar()
{
    pnlTitle = new QWidget(PanBackMain);
    pnlTitle->setObjectName(QStringLiteral("pnlTitle"));
    pnlTitle->setGeometry(0, 0, PanBackMain->width(), cTitleHeight);
    pnlTitle->setAutoFillBackground(true);
    pnlTitle->setStyleSheet(fnColorStyle(cPanelColor, Qt::white));
    imgLogoPKDSmall = fnTitleImage(pnlTitle, QStringLiteral("IMG_LOGO_PKD_SMALL"), 10, 100);
    idOpenStatus = new QFrame(pnlTitle);
    idOpenStatus->setGeometry(cLeftBarWidth + 4, 17, 12, 12);
    lblOpenStatus = new QLabel(pnlTitle);
    lblOpenStatus->setGeometry(cLeftBarWidth + 22, 8, 120, 30);
    lblOpenStatus->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblCurrentTime = new QLabel(pnlTitle);
    // Only the clock's size is set here; RepaintOpenStatus places it to the right of the
    // open-status text.
    lblCurrentTime->resize(110, 30);
    Img_Accepting_Order = fnTitleImage(pnlTitle, QStringLiteral("IMG_AUTO_ACCEPTING_ORDER"), 520, 100);
    img_NearbyDeliveryOrder = fnTitleImage(pnlTitle, QStringLiteral("IMG_NEARBY_DELIVERY_ORDER_OFF"), 624, 60);
    img_OpenSetting = fnTitleImage(pnlTitle, QStringLiteral("IMG_BIZSTATUS_SETTING_OFF"), 688, 60);
    img_Menu_Sold_Out = fnTitleImage(pnlTitle, QStringLiteral("IMG_MENU_SOLD_OUT_OFF"), 752, 60);
    Img_Boss_ShortCut = fnTitleImage(pnlTitle, QStringLiteral("IMG_BOSS_ROUNGE_SHORTCUT_OFF"), 816, 100);
    img_Minimize = fnTitleImage(pnlTitle, QStringLiteral("IMG_MINIMIZE_ON"), 930, 36);
    img_Close = fnTitleImage(pnlTitle, QStringLiteral("IMG_X_CLOSE_ON"), 974, 36);
    prPressPicture(img_Menu_Sold_Out, QStringLiteral("IMG_MENU_SOLD_OUT_ON"), QStringLiteral("IMG_MENU_SOLD_OUT_OFF"));
    prPressPicture(Img_Boss_ShortCut, QStringLiteral("IMG_BOSS_ROUNGE_SHORTCUT_ON"),
                   QStringLiteral("IMG_BOSS_ROUNGE_SHORTCUT_OFF"));
    prPressPicture(img_OpenSetting, QStringLiteral("IMG_BIZSTATUS_SETTING_ON"), QStringLiteral("IMG_BIZSTATUS_SETTING_OFF"));
    prPressPicture(img_NearbyDeliveryOrder, QStringLiteral("IMG_NEARBY_DELIVERY_ORDER_ON"),
                   QStringLiteral("IMG_NEARBY_DELIVERY_ORDER_OFF"));
    prPressPicture(img_Minimize, QStringLiteral("IMG_MINIMIZE_OFF"), QStringLiteral("IMG_MINIMIZE_ON"));
    prPressPicture(img_Close, QStringLiteral("IMG_X_CLOSE_OFF"), QStringLiteral("IMG_X_CLOSE_ON"));
    connect(img_Close, &TImage::Click, this, &TfrmQXAgentMain::img_CloseClick);
    connect(img_Minimize, &TImage::Click, this, &TfrmQXAgentMain::img_MinimizeClick);
    connect(img_OpenSetting, &TImage::Click, this, &TfrmQXAgentMain::img_OpenSettingClick);
    connect(Img_Boss_ShortCut, &TImage::Click, this, &TfrmQXAgentMain::Img_Boss_ShortCutClick);
    connect(img_Menu_Sold_Out, &TImage::Click, this, [this] { fnShowPopUpKind(pkMenuTempStop, {}); });
    connect(img_NearbyDeliveryOrder, &TImage::Click, this, [this] { fnShowPopUpKind(pkNearbyDeliveryOrder, {}); });
    // The logo runs the management tab's remote support.
    connect(imgLogoPKDSmall, &TImage::Click, this,
            [this] { prTab(tkOnManagement, [](TTabForm& tab) { tab.Img_Remote_SupportClick(); }); });
    // These areas take double clicks through eventFilter. All except idOpenStatus also start a
    // window drag on a left press.
    for (QWidget* dragArea : std::initializer_list<QWidget*>{pnlTitle, lblOpenStatus, lblCurrentTime, idOpenStatus})
        dragArea->installEventFilter(this);

    const TApplicationMode mode = gApplicationMode;
    // In amMTC mode the auto-accept and nearby-delivery buttons are hidden. The auto-accept image
    // also needs gAutoOrderAccept.
    Img_Accepting_Order->setVisible(gAutoOrderAccept && mode != amMTC);
    img_NearbyDeliveryOrder->setVisible(mode != amMTC);
    RepaintOpenStatus();
}

void TfrmQXAgentMain::prLayoutMainArea()
{
    // Without the left tab bar (the meal-ticket mode) the tabs and the
    // banners over them take its room too; the tabs take pnlMain's size
    // when they are created.
    const int left = pnlLeft->isHidden() ? 0 : cLeftBarWidth;
    // With the bar shown, pnlMain spans x 120, width 1022 - 120 = 902 and height 766 - 46 = 720.
    // Without the bar it starts at 0 and is 1022 wide.
    pnlMain->setGeometry(left, cTitleHeight, PanBackMain->width() - left, PanBackMain->height() - cTitleHeight);
    for (QWidget* banner : {pnlScannerState, pnlPrinterMenuLink})
        banner->setGeometry(left, banner->y(), pnlMain->width(), banner->height());
}

void TfrmQXAgentMain::prCreateTabBar()
{
    pnlLeft = new QWidget(PanBackMain);
    pnlLeft->setObjectName(QStringLiteral("pnlLeft"));
    pnlLeft->setGeometry(0, cTitleHeight, cLeftBarWidth, PanBackMain->height() - cTitleHeight);
    pnlLeft->setAutoFillBackground(true);
    pnlLeft->setStyleSheet(fnColorStyle(cPanelColor, Qt::white));
    static const std::array<const char*, tkCount> panelNames = {"pnlOnProgress", "pnlOnFinish", "pnlOnMealTicket",
                                                                 "pnlOnSearch", "pnlOnManagement"};
    // One panel with a rich-text label per tab. The label ignores the mouse, so a click reaches
    // the panel's event filter.
    for (int32_t kind = 0; kind < tkCount; ++kind) {
        auto* panel = new QWidget(pnlLeft);
        panel->setObjectName(QString::fromLatin1(panelNames[size_t(kind)]));
        panel->setAutoFillBackground(true);
        auto* label = new QLabel(fnTabCaptionHtml(cTabCaptions[size_t(kind)]), panel);
        label->setTextFormat(Qt::RichText);
        label->setAlignment(Qt::AlignCenter);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        panel->installEventFilter(this);
        FTabPanels[size_t(kind)] = panel;
        FTabLabels[size_t(kind)] = label;
    }

    pnlVersion = new QWidget(pnlLeft);
    pnlVersion->setObjectName(QStringLiteral("pnlVersion"));
    // The version panel sits at the bottom of the bar: y = 720 - 96 = 624.
    pnlVersion->setGeometry(0, pnlLeft->height() - cVersionPanelHeight, cLeftBarWidth, cVersionPanelHeight);
    const QString version = gProductVersion.fnGet();
    const QString channel = gChannel.fnGet();
    QString versionText = QStringLiteral("Ver ") + version;
    // The DEV and TST channels get a prefix before the version; any other channel shows just
    // "Ver".
    if (channel == QLatin1String("DEV"))
        versionText = QStringLiteral("개발 Ver ") + version;
    else if (channel == QLatin1String("TST"))
        versionText = QStringLiteral("검증 Ver ") + version;
    lblVersion = new QLabel(versionText, pnlVersion);
    lblVersion->setAlignment(Qt::AlignCenter);
    lblVersion->setGeometry(0, 10, cLeftBarWidth, 24);
    static const std::array<const char*, lpCount> indicatorNames = {"idNetwork", "idOTS", "idNWS"};
    for (int32_t lamp = 0; lamp < lpCount; ++lamp) {
        auto* indicator = new QFrame(pnlVersion);
        indicator->setObjectName(QString::fromLatin1(indicatorNames[size_t(lamp)]));
        // The lamps are 28 pixels wide at x 12, 46 and 80. The 14-pixel radius set in prPaintLamp
        // makes each a circle.
        indicator->setGeometry(12 + lamp * 34, 46, 28, 28);
        auto* letter = new QLabel(cLampLetters[size_t(lamp)], indicator);
        letter->setAlignment(Qt::AlignCenter);
        letter->setGeometry(0, 0, 28, 28);
        FLampIndicators[size_t(lamp)] = indicator;
        FLampLabels[size_t(lamp)] = letter;
        prPaintLamp(TLamp(lamp), lsUnknown);
        indicator->hide();
    }
    // If the network is up when the bar is built, the network and OTS lamps start on; the third
    // lamp stays unknown.
    if (FContext.FNetworkAlive && FContext.FNetworkAlive()) {
        prPaintLamp(lpNetwork, lsOn);
        prPaintLamp(lpOTS, lsOn);
    }
    for (QFrame* indicator : FLampIndicators)
        indicator->show();
    prLayoutTabs();
    // Meal-ticket mode selects that tab first; every other mode selects the in-progress tab.
    SelectTab(gApplicationMode == amMTC ? tkOnMealTicket : tkOnProgress);
}

void TfrmQXAgentMain::prLayoutTabs()
{
    const TApplicationMode mode = gApplicationMode;
    const int available = pnlLeft->height() - pnlVersion->height();
    // With 624 pixels available and five tabs, each tab gets 124 and management gets 624 - 4 * 124
    // = 128. In amPCA the meal-ticket tab is hidden with height 0, and the others get 156 each.
    const int tabHeight = available / (mode != amPCA ? 5 : 4);
    int top = 0;
    for (int32_t kind = 0; kind < tkCount; ++kind) {
        QWidget* panel = FTabPanels[size_t(kind)];
        int height = tabHeight;
        if (kind == tkOnMealTicket) {
            panel->setVisible(mode != amPCA);
            height = mode != amPCA ? tabHeight : 0;
        } else if (kind == tkOnManagement) {
            // The last tab takes whatever the division left over, so the tabs fill the space
            // exactly.
            height = available - top;
        }
        panel->setGeometry(0, top, cLeftBarWidth, height);
        FTabLabels[size_t(kind)]->setGeometry(0, 0, cLeftBarWidth, height);
        top += height;
    }
}

void TfrmQXAgentMain::prCreateTimers()
{
    const std::initializer_list<std::pair<QTimer*, void (TfrmQXAgentMain::*)()>> oneShots = {
        {&tmRefreshAll, &TfrmQXAgentMain::tmRefreshAllTimer},
        {&tmLayerPopup, &TfrmQXAgentMain::tmLayerPopupTimer},
        {&tmRestoreWindow, &TfrmQXAgentMain::prBringToFront},
        {&tmRestoreFromWidget, &TfrmQXAgentMain::tmRestoreFromWidgetTimer},
        {&tmDisplayChange, &TfrmQXAgentMain::lblOpenStatusDblClick},
        {&tmUpdateFailed, &TfrmQXAgentMain::tmUpdateFailedTimer},
        {&tmNeedRerun, &TfrmQXAgentMain::tmNeedRerunTimer},
        {&tmBizStatus, &TfrmQXAgentMain::tmBizStatusTimer},
        {&tmBizStatusList, &TfrmQXAgentMain::tmBizStatusListTimer},
        {&tmBizStatusAutoCancel, &TfrmQXAgentMain::tmBizStatusAutoCancelTimer},
        {&tmCumulativeError, &TfrmQXAgentMain::tmCumulativeErrorTimer},
        {&tmNetworkError, &TfrmQXAgentMain::tmNetworkErrorTimer},
        {&tmPopUpHtml, &TfrmQXAgentMain::tmPopUpHtmlTimer},
        {&tmPopUpDeliveryFail, &TfrmQXAgentMain::tmPopUpDeliveryFailTimer},
        {&tmPopUpDeliveryCancel, &TfrmQXAgentMain::tmPopUpDeliveryCancelTimer},
        {&tmBossNotification, &TfrmQXAgentMain::tmBossNotificationTimer}};
    // Each timer is a 1 ms one-shot, so start() defers its handler to the event loop. Starting it
    // again before it fires still runs the handler once.
    for (const auto& [timer, handler] : oneShots) {
        timer->setSingleShot(true);
        timer->setInterval(1);
        connect(timer, &QTimer::timeout, this, handler);
    }
    for (QTimer* timer : {&tmMessagePopUp, &tmNoUpdateFile}) {
        timer->setSingleShot(true);
        timer->setInterval(1);
    }
    // FPopUpMsg is read when the timer fires, so the last text set before then is the one shown.
    connect(&tmMessagePopUp, &QTimer::timeout, this, [this] { prShowMessage(FPopUpMsg); });
    connect(&tmNoUpdateFile, &QTimer::timeout, this,
            [this] { prShowMessage(QStringLiteral("이미 모든 파일이 업데이트 되어 있습니다.")); });
    // The clock updates every 10 seconds and also once right away.
    tmCurrentTime.setInterval(10000);
    connect(&tmCurrentTime, &QTimer::timeout, this, &TfrmQXAgentMain::prShowCurrentTime);
    prShowCurrentTime();
    tmCurrentTime.start();
}

void TfrmQXAgentMain::prWatchScreen(QScreen* screen)
{
    connect(screen, &QScreen::geometryChanged, this, [this] { tmDisplayChange.start(); });
}

void TfrmQXAgentMain::prPaintLamp(TLamp lamp, TLampState state)
{
    FLampStates[size_t(lamp)] = state;
    QColor fill = cPanelColor;
    QColor text = Qt::white;
    // Unknown paints the panel colour with white text, on paints green with black text, and off
    // paints red with white text. The state is stored in every case.
    if (state == lsOn) {
        fill = cLampOn;
        text = Qt::black;
    } else if (state == lsOff) {
        fill = cLampOff;
    }
    FLampIndicators[size_t(lamp)]->setStyleSheet(
        QStringLiteral("QFrame { border-radius: 14px; %1 }").arg(fnColorStyle(fill, text)));
    FLampLabels[size_t(lamp)]->setStyleSheet(
        QStringLiteral("background: transparent; color: %1; font-weight: bold;").arg(text.name()));
}

QString TfrmQXAgentMain::fnOpenStatusText() const
{
    return lblOpenStatus->text();
}

void TfrmQXAgentMain::RepaintOpenStatus()
{
    // Only a status code of 0 counts as open; any other code shows the stop text and the red dot.
    const bool open = gBizStatusCode == 0;
    idOpenStatus->setStyleSheet(
        QStringLiteral("border-radius: 6px; background-color: %1;").arg(QColor(open ? cLampOn : cLampOff).name()));
    lblOpenStatus->setText(open ? QStringLiteral("영업중") : QStringLiteral("영업임시중지"));
    // The label's width follows its text, and the clock is placed 16 pixels after it.
    lblOpenStatus->resize(lblOpenStatus->sizeHint().width(), lblOpenStatus->height());
    lblCurrentTime->move(lblOpenStatus->x() + lblOpenStatus->width() + cClockGap, lblOpenStatus->y());
}

void TfrmQXAgentMain::prShowCurrentTime()
{
    const QLocale korean(QLocale::Korean, QLocale::SouthKorea);
    // Uses the Korean locale in a 12-hour format with the AM/PM marker.
    lblCurrentTime->setText(korean.toString(fnGetCurrentDateTime().time(), QStringLiteral("ap h:mm")));
}

void TfrmQXAgentMain::FormShow()
{
    // The port is stored as text; QString::toInt gives 0 when it is not a number.
    if (FContext.FConnectWebSocket)
        FContext.FConnectWebSocket(gWebSocketUrl.fnGet(), gWebSocketPort.fnGet().toInt());
    // The widget link is created once, on the first show.
    if (!FWidgetLink && FContext.FWidgetLink)
        FWidgetLink = FContext.FWidgetLink();
    prRestoreFormPosition(this);
    prLayoutTabs();
    const TApplicationMode mode = gApplicationMode;
    if (mode == amMTC)
        pnlLeft->hide();
    // The tabs are laid out, the bar is hidden in amMTC, and then pnlMain is laid out. This must
    // come before CreateTabForms, since the forms take pnlMain's size.
    prLayoutMainArea();
    CreateTabForms();
    prTab(tkOnMealTicket, [](TTabForm& tab) { tab.InitForm(); });
    // No SelectTab call here. The in-progress form, created last, already lies on top; in amMTC
    // the meal-ticket tab is then selected if it was created.
    FCurrentTab = tkOnProgress;
    if (mode == amMTC && FTabForms[tkOnMealTicket])
        SelectTab(tkOnMealTicket);
    // The scanner starts in every mode except amPCA, where it needs gShopMealSpclStoYN.
    if (mode != amPCA || gShopMealSpclStoYN)
        StartBarcodeScanner();
    if (FContext.FStartMenuLinkCheck)
        FContext.FStartMenuLinkCheck();
    tmRefreshAll.start();
    tmLayerPopup.start();
    // The greeting plays only on a fresh start, not after a rerun or an auto logout.
    if (TSoundManager* sounds = gSoundManager.load(); sounds && !FStartedRerunOrAutoLogout)
        sounds->PlaySound(stGreeting);
    prFindDefaultBrowser();
    // The run-mode flags are cleared once the window has shown; the window keeps its own copy in
    // FStartedRerunOrAutoLogout.
    gRunModeRelogin = false;
    gRunModeRerun = false;
    gRunModeAutoLogout = false;
}

QString TfrmQXAgentMain::fnCopyDataLinkName() const
{
    // An empty context link name falls back to cMainWindowLink.
    return FContext.FCopyDataLink.isEmpty() ? cMainWindowLink : FContext.FCopyDataLink;
}

void TfrmQXAgentMain::prCloseCopyDataLink()
{
    FCopyData->prClose();
}

void TfrmQXAgentMain::prReopenCopyDataLink()
{
    const QString link = fnCopyDataLinkName();
    // A failure to reopen the link is only logged.
    if (QString error; !FCopyData->fnListen(link, &error))
        prWriteLog(llError, fnLogText(cTag + QStringLiteral(".prReopenCopyDataLink"), link + QStringLiteral(", ") + error));
}

void TfrmQXAgentMain::CreateTabForms()
{
    setUpdatesEnabled(false);
    // The in-progress form is created and shown last, so it lies on top of the others. A form that
    // already exists is skipped, so a second call adds only missing forms; amPCA never gets a
    // meal-ticket form.
    for (TTabKind kind : {tkOnManagement, tkOnSearch, tkOnMealTicket, tkOnFinish, tkOnProgress}) {
        if (FTabForms[kind] || !FContext.FTabForms[kind])
            continue;
        if (kind == tkOnMealTicket && gApplicationMode == amPCA)
            continue;
        FTabForms[kind] = FContext.FTabForms[kind](pnlMain);
        if (FTabForms[kind])
            FTabForms[kind]->SetCountLabel(FTabLabels[size_t(kind)]);
        if (QWidget* form = FTabForms[kind] ? FTabForms[kind]->fnForm() : nullptr) {
            form->setGeometry(pnlMain->rect());
            form->show();
        }
    }
    setUpdatesEnabled(true);
}

void TfrmQXAgentMain::FreeTabForms()
{
    // Forms are freed in the reverse of their creation order.
    for (TTabKind kind : {tkOnProgress, tkOnFinish, tkOnMealTicket, tkOnSearch, tkOnManagement})
        FTabForms[kind].reset();
}

void TfrmQXAgentMain::SelectTab(TTabKind kind)
{
    FCurrentTab = kind;
    // The chosen panel is painted in the front-tab colour, and all others in the panel colour.
    for (int32_t other = 0; other < tkCount; ++other)
        FTabPanels[size_t(other)]->setStyleSheet(fnColorStyle(other == kind ? cFrontTabColor : cPanelColor, Qt::white));
    TTabForm* tab = FTabForms[kind].get();
    if (tab && tab->fnForm())
        tab->fnForm()->raise();
    if (tab) {
        // Each kind gets its own refresh when selected: the order lists reload, the meal-ticket
        // form refreshes, search lists afresh and management reinitialises.
        switch (kind) {
        case tkOnProgress:
        case tkOnFinish: tab->prStartRefreshAll(); break;
        case tkOnMealTicket: tab->RefreshForm(); break;
        case tkOnSearch: tab->prStartRefreshInit(); break;
        case tkOnManagement: tab->RefreshInit(); break;
        case tkCount: break;
        }
    }
    // The in-progress tab shows its unrecognised orders on every tab selection, whichever tab was
    // chosen.
    if (TTabForm* progress = FTabForms[tkOnProgress].get())
        progress->ShowUnrecognizedOrder();
}

void TfrmQXAgentMain::lblOpenStatusDblClick()
{
    // Also the handler of tmDisplayChange. It restores the saved position, relays the tabs and
    // resizes the popup screens, then reloads both order lists.
    setUpdatesEnabled(false);
    prRestoreFormPosition(this);
    prLayoutTabs();
    prResizePopUpScreens(this);
    setUpdatesEnabled(true);
    for (TTabKind kind : {tkOnProgress, tkOnFinish})
        if (TTabForm* tab = FTabForms[kind].get())
            tab->RefreshOrder();
}

void TfrmQXAgentMain::img_CloseClick()
{
    close();
}

void TfrmQXAgentMain::img_MinimizeClick()
{
    showMinimized();
}

void TfrmQXAgentMain::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    // Minimised, the widget stands in for the window; restored, it goes.
    const bool wasMinimized = static_cast<QWindowStateChangeEvent*>(event)->oldState().testFlag(Qt::WindowMinimized);
    // The widget appears only on the change to minimised, and only with gWidgetOn and a link. Its
    // new-orders flag is false when FHasWaitingOrders is unset.
    if (isMinimized() && !wasMinimized && gWidgetOn && FWidgetLink)
        FWidgetLink->prShowWidget(FContext.FHasWaitingOrders && FContext.FHasWaitingOrders());
    else if (!isMinimized() && wasMinimized)
        prHideWidget();
}

void TfrmQXAgentMain::Img_Boss_ShortCutClick()
{
    const QString noBrowser =
        QStringLiteral("지원되는 브라우저가 없습니다.\r\n크롬(Chrome) 또는 엣지(Edge) 설치후 재시도 해주세요.");
    const TBrowserInfo browser = gBrowserInfo.fnGet();
    // A browser type of 0 shows the no-browser message without trying to open anything.
    if (browser.BrowserType == 0) {
        prShowMessage(noBrowser);
        return;
    }
    // The site signs the owner in with the access token; the address is
    // never logged.
    const QString url =
        browser.OtsAutoLoginYN ? gBossSiteUrlHomeY.fnGet() + gAccessToken.fnGet() : gBossSiteUrl.fnGet();
    // An address that is no web address is refused (and logged) by the
    // opener; only a browser that did not take a web address is told.
    if (!fnOpenUrl(url) && fnIsWebLink(url))
        prShowMessage(noBrowser);
}

void TfrmQXAgentMain::img_OpenSettingClick()
{
    // The status screen is given a callback, so a change made there repaints the open status in
    // the title bar.
    fnShowPopUpKind(pkBizStatusSetting2, [this](TPopUpKindWindow& screen) {
        screen.prSetChangeOpenStatus([this] { RepaintOpenStatus(); });
    });
}

void TfrmQXAgentMain::prEndSession()
{
    gRunModeRelogin = true;
    // A session end after the window has closed only sets the flag.
    if (!FClosed)
        close();
}

bool TfrmQXAgentMain::FormCloseQuery()
{
    // A relogin or rerun closes without asking; otherwise the OK/Cancel popup decides.
    if (gRunModeRelogin || gRunModeRerun)
        return true;
    return fnShowOKCancelPopUp(this, QStringLiteral("주문접수 POS 프로그램을 종료합니다."),
                               QStringLiteral("프로그램을 종료하시겠습니까?"));
}

void TfrmQXAgentMain::FormClose()
{
    // Scanners stop first, then the socket disconnects and the logout runs, before the tab forms
    // and the notice forms go.
    FScanners.reset();
    if (FContext.FDisconnectWebSocket)
        FContext.FDisconnectWebSocket(true);
    // A failed logout does not keep the program open.
    if (FContext.FLogout)
        FContext.FLogout();
    FreeTabForms();
    const QStringList noticeIds = FNoticePopUpList.keys();
    // Notice forms are deleted in reverse key order. A form Qt has already deleted is a null
    // QPointer, and deleting null does nothing.
    for (auto it = noticeIds.crbegin(); it != noticeIds.crend(); ++it)
        delete FNoticePopUpList.take(*it).data();
    FWidgetLink.reset();
}

void TfrmQXAgentMain::closeEvent(QCloseEvent* event)
{
    // Once closed, any further close, such as the one prEndSession or close() sends, is accepted
    // straight away.
    if (FClosed) {
        event->accept();
        return;
    }
    // FClosing refuses a close that arrives while FormClose is still running.
    if (FClosing || !FormCloseQuery()) {
        event->ignore();
        return;
    }
    FClosing = true;
    FormClose();
    FClosed = true;
    FClosing = false;
    event->accept();
    // The global handle is cleared before the terminate callback runs.
    gMainWindowHandle = cNoHandle;
    if (FContext.FTerminateApplication)
        FContext.FTerminateApplication();
}

void TfrmQXAgentMain::prHideWidget()
{
    if (FWidgetLink)
        FWidgetLink->prHideWidget();
}

void TfrmQXAgentMain::prBringToFront()
{
    prHideWidget();
    // A window that is already visible and not minimised is only raised, and its popup screens are
    // brought to front. Otherwise showNormal restores it.
    if (isVisible() && !isMinimized()) {
        raise();
        activateWindow();
        fnBringPopUpScreenToFront(this);
        return;
    }
    showNormal();
    raise();
    activateWindow();
}

void TfrmQXAgentMain::prSlideBanner(QWidget* banner, int target, std::function<void()> done)
{
    // Each banner has its own slider, so both can move at once, and a new slide of one banner
    // replaces its running slide.
    TPanelSlider* slider = banner == pnlScannerState ? FScannerSlider : FMenuLinkSlider;
    slider->SlidePanel(banner, target, std::move(done));
}

void TfrmQXAgentMain::prShowMenuLinkBanner()
{
    if (gApplicationMode == amMTC || pnlPrinterMenuLink->isVisible())
        return;
    // Goes below the scanner banner when that banner is visible, otherwise right under the title
    // bar.
    pnlPrinterMenuLink->move(pnlPrinterMenuLink->x(), pnlScannerState->isVisible() ? cMenuLinkBelowScanner : cTitleHeight);
    pnlPrinterMenuLink->raise();
    pnlPrinterMenuLink->show();
    prSlideBanner(pnlPrinterMenuLink, cBannerHeight);
}

void TfrmQXAgentMain::prShowScannerBanner(const QString& text, bool waiting)
{
    static_cast<QLabel*>(pnlScannerState)->setText(text);
    // A waiting text comes once: after the user clicked it away it stays away.
    const int tag = pnlScannerState->property("tag").toInt();
    pnlScannerState->setProperty("tag", waiting ? 1 : 0);
    if (pnlScannerState->isVisible() || (waiting && tag != 0))
        return;
    // The menu-link banner moves down first, so the two banners do not overlap.
    if (pnlPrinterMenuLink->isVisible())
        pnlPrinterMenuLink->move(pnlPrinterMenuLink->x(), cMenuLinkBelowScanner);
    pnlScannerState->move(pnlScannerState->x(), cTitleHeight);
    pnlScannerState->raise();
    pnlScannerState->show();
    prSlideBanner(pnlScannerState, cBannerHeight);
}

void TfrmQXAgentMain::prHideMenuLinkBanner()
{
    if (!pnlPrinterMenuLink->isVisible())
        return;
    // The banner is hidden and lowered only after it has slid to height 0.
    prSlideBanner(pnlPrinterMenuLink, 0, [this] {
        pnlPrinterMenuLink->hide();
        pnlPrinterMenuLink->lower();
    });
}

void TfrmQXAgentMain::pnlScannerStateClick()
{
    prSlideBanner(pnlScannerState, 0, [this] {
        pnlScannerState->hide();
        pnlScannerState->lower();
        // Once the scanner banner is gone, a visible menu-link banner moves back up under the
        // title.
        if (pnlPrinterMenuLink->isVisible())
            pnlPrinterMenuLink->move(pnlPrinterMenuLink->x(), cTitleHeight);
    });
}

void TfrmQXAgentMain::pnlPrinterMenuLinkClick()
{
    prHideMenuLinkBanner();
}

bool TfrmQXAgentMain::eventFilter(QObject* watched, QEvent* event)
{
    // A double click on the title areas, the status dot included, relays the window.
    if (event->type() == QEvent::MouseButtonDblClick
        && (watched == pnlTitle || watched == lblOpenStatus || watched == idOpenStatus || watched == lblCurrentTime)) {
        lblOpenStatusDblClick();
        return true;
    }
    // Only left presses go further; every other event goes to the default filter.
    if (event->type() != QEvent::MouseButtonPress || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
        return QWidget::eventFilter(watched, event);
    if (watched == pnlTitle || watched == lblOpenStatus || watched == lblCurrentTime) {
        // Only a drag from the title panel stores the new position.
        FDragging = watched == pnlTitle;
        // startSystemMove hands the drag to the window system, and a failure clears FDragging.
        // With no window handle, FDragging keeps the value just set.
        if (windowHandle() && !windowHandle()->startSystemMove())
            FDragging = false;
        return true;
    }
    if (watched == pnlScannerState) {
        pnlScannerStateClick();
        return true;
    }
    // A click on the menu-link banner or on either layer hides that banner. Returning false lets
    // the click still reach the watched widget.
    if (watched == pnlPrinterMenuLink || watched == pnlNoticePopUpParent || watched == pnlPopUpParent) {
        pnlPrinterMenuLinkClick();
        return false;
    }
    for (int32_t kind = 0; kind < tkCount; ++kind)
        if (watched == FTabPanels[size_t(kind)]) {
            pnlOnProgressClick(TTabKind(kind));
            return true;
        }
    return QWidget::eventFilter(watched, event);
}

void TfrmQXAgentMain::pnlOnProgressClick(TTabKind kind)
{
    // Clicking the current tab again does nothing; in particular it does not refresh.
    if (kind == FCurrentTab)
        return;
    setUpdatesEnabled(false);
    SelectTab(kind);
    setUpdatesEnabled(true);
}

// The window's one-pixel frame around its back panel, painted rather than
// set as a style sheet: a style sheet here would style every widget below
// it, each order card included, and keep style rules for each of them.
void TfrmQXAgentMain::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setPen(cPanelColor);
    // The rectangle is shrunk by one pixel so the one-pixel pen line stays inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TfrmQXAgentMain::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // The position is saved on each move while a drag that started on the title panel is active.
    if (FDragging)
        prSaveFormPosition(this);
}

void TfrmQXAgentMain::tmLayerPopupTimer()
{
    const QList<TNoticeData> notices = gNoticeList.fnGet();
    // Notices are skipped when this start was a rerun or an auto logout.
    if (!notices.isEmpty() && !FStartedRerunOrAutoLogout) {
        if (!FContext.FNoticePopUp) {
            prWriteLog(llNone, fnLogText(cTag + QStringLiteral(".tmLayerPopup"),
                                         QStringLiteral("TfrmNoticePopup is not registered; the notices are dropped.")));
        } else {
            setUpdatesEnabled(false);
            // Walks the list backwards, so the list's first notice is created last and lies on top
            // of its siblings.
            for (auto it = notices.crbegin(); it != notices.crend(); ++it) {
                // The form's close names the form, which exists only afterwards.
                auto closing = std::make_shared<QPointer<QWidget>>();
                QWidget* form = FContext.FNoticePopUp(pnlNoticePopUpParent, *it,
                                                      [this, closing] { NoticePopUpClosed(*closing); });
                if (!form)
                    continue;
                *closing = form;
                // Each form is hidden first; only a notice that is on is then shown on the layer.
                form->hide();
                // A notice the user chose not to see again is kept but never shown.
                if (!fnIsPopUpNoticeOn(it->PopupId))
                    ShowNoticePopUpPanel(form);
                // Every created form is recorded by its PopupId, whether shown or not, and
                // FormClose deletes them all.
                FNoticePopUpList.insert(it->PopupId, form);
            }
            setUpdatesEnabled(true);
        }
    }
    // The notification-time guide appears only on the first login of the day.
    if (!gFirstLoginToday)
        return;
    if (!FContext.FCustNotificationTime) {
        prWriteLog(llNone, fnLogText(cTag + QStringLiteral(".tmLayerPopup"),
                                     QStringLiteral("TfrmCustNotificationTime is not registered; the guide is dropped.")));
        return;
    }
    if (QWidget* guide = FContext.FCustNotificationTime(pnlPopUpParent, [this] { PopUpPanelClosed(); }))
        ShowPopUpPanel(guide);
}

void TfrmQXAgentMain::ShowNoticePopUpPanel(QWidget* form)
{
    // Disables the back panel, and the popup layer if it is visible, so only the notice layer
    // takes input.
    prSetChildEnabled(PanBackMain, false);
    if (pnlPopUpParent->isVisible())
        prSetChildEnabled(pnlPopUpParent, false);
    prShowOnLayer(pnlNoticePopUpParent, form);
}

void TfrmQXAgentMain::ShowPopUpPanel(QWidget* form)
{
    // The mirror of ShowNoticePopUpPanel, for the popup layer.
    prSetChildEnabled(PanBackMain, false);
    if (pnlNoticePopUpParent->isVisible())
        prSetChildEnabled(pnlNoticePopUpParent, false);
    prShowOnLayer(pnlPopUpParent, form);
}

void TfrmQXAgentMain::prShowOnLayer(QWidget* layer, QWidget* form)
{
    layer->setGeometry(0, 0, width(), height());
    form->setParent(layer);
    // The form is centred on the layer: a 400 by 300 form on a 1024 by 768 window lands at (312,
    // 234).
    form->move((layer->width() - form->width()) / 2, (layer->height() - form->height()) / 2);
    form->show();
    layer->raise();
    layer->show();
}

void TfrmQXAgentMain::NoticePopUpClosed(QWidget* closing)
{
    // The layer stays while any visible form other than the closing one remains; the closing form
    // may still be visible when this runs.
    const auto forms = pnlNoticePopUpParent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* form : forms)
        if (form != closing && form->isVisible())
            return;
    setUpdatesEnabled(false);
    pnlNoticePopUpParent->hide();
    pnlNoticePopUpParent->lower();
    // Input goes back to the popup layer if it is visible, otherwise to the back panel.
    prSetChildEnabled(pnlPopUpParent->isVisible() ? pnlPopUpParent : PanBackMain, true);
    setUpdatesEnabled(true);
}

void TfrmQXAgentMain::PopUpPanelClosed()
{
    setUpdatesEnabled(false);
    pnlPopUpParent->hide();
    pnlPopUpParent->lower();
    // Unlike the notice layer, this layer hides at once without checking for other forms.
    prSetChildEnabled(pnlNoticePopUpParent->isVisible() ? pnlNoticePopUpParent : PanBackMain, true);
    setUpdatesEnabled(true);
}
