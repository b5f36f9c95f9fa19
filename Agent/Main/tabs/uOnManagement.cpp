/*
 * Builds the management tab at fixed pixel positions: a notice line, ten setting tiles in rows of
 * five, three on/off switches with a transparency stepper, the owner-site sentence with its links,
 * the operation-centre lines and a right-aligned row of buttons. Tiles and most buttons open modal
 * screens through the shared TModalScreens, owned by the top-level window. The constructor fills
 * FScreens, FOpenUrl, FShowMessage and FConfirm with defaults when the caller left them empty, so
 * later code calls them unchecked. Work that must wait until a click has returned, such as logout
 * or reopening the printer screen, goes through one-shot timers. RefreshInit reloads the controls
 * from the global settings.
 */
#include "uOnManagement.h"

#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uWindowLayout.h"
#include "Agent/Widgets/uFormHelper.h"
#include "Agent/Widgets/uMessagePopUp.h"
#include "Agent/Widgets/uPopupOKCancel.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Widgets/uScreenControls.h"
#include "Agent/Server/uUpdateHandOver.h"

namespace {

// Outer margin of the tab; the notice bar and the tile header span the width minus twice this.
constexpr int cMargin = 20;
constexpr int cTabWidth = 904;
constexpr int cTabHeight = 722;
// The notice line.
constexpr int cNoticeTop = 36;
// Left of the notice title when no marker is shown, and of the marker when it is.
constexpr int cImportantLeft = 168;
// When the marker shows, the title moves to this left and is elided to the narrower limit.
constexpr int cTitleLeftAfterMarker = 222;
constexpr int cTitleLimitAfterMarker = 595;
constexpr int cTitleLimit = 651;
// The tiles, five to a row.
constexpr int cTileTop = 140;
// Tile i sits in column i % 5 and row i / 5; tile 7 lands at x = 20 + 2 * 175 = 370 and y = 140 +
// 1 * 111 = 251.
constexpr int cTileWidth = 164;
constexpr int cTileHeight = 100;
constexpr int cTileGap = 11;
constexpr int cTilesPerRow = 5;
// The owner-site sentence.
constexpr int cLinkTop = 500;
// Left of the second link line when the auto-login button takes the right side; otherwise that
// line is centred.
constexpr int cLinkLeftWithButton = 40;
// The first line starts this far left of the second.
constexpr int cLink1Indent = 20;
// The bottom row, right-aligned.
constexpr int cBottomTop = 668;
constexpr int cBottomWidth = 140;
constexpr int cBottomHeight = 40;
constexpr int cBottomGap = 6;

// Per tile: the object names of its background and label, its UTF-8 caption and the screen it
// opens.
struct TTileInfo {
    const char* FBack;
    const char* FLabel;
    const char* FCaption;
    TModalScreenKind FScreen;
};

// Entry i describes tile i; TileClick reads the screen kind by the tile value.
constexpr std::array<TTileInfo, TfrmOnManagement::tlCount> cTiles { {
    { "Img_Print_Back", "Lb_Print", "프린터 설정", mkPrinterSet },
    { "Img_Receipt_Back", "Lb_Receipt", "주문전표 설정", mkReceiptFormSet },
    { "Img_LabelPrint_Back", "Lb_LabelPrint", "라벨 프린터 설정", mkLabelPrinterSet },
    { "Img_KitchenPrinter_Menu_Link_Back", "Lb_KitchenPrinter_Menu_Link", "주방 프린터 메뉴 연결 설정",
        mkKitchenPrinterMenuLink },
    { "Img_CookNDeliTime_Back", "Lb_CookNDeliTime", "조리, 배달시간 설정", mkCookNDeliTimeSetting },
    { "Img_BeepSound_Back", "Lb_BeepSound", "알림음 설정", mkAlarmSetting },
    { "Img_DeliveryAgent_Back", "Lb_DeliveryAgent", "가게배달 배달대행사 연동 설정", mkDeliAgencySetting },
    { "Img_BusinessTime_Back", "Lb_BusinessTime", "영업시간 설정", mkBusinessTimeSetting },
    { "Img_BreakTime_Back", "Lb_BreakTime", "브레이크 타임 설정", mkBreakTimeSetting },
    { "Img_Holiday_Back", "Lb_Holiday", "휴무일 설정", mkHolidaySetting },
} };

QFont fnFont(int pixelSize)
{
    QFont font(fnBuiltInFontName(QStringLiteral("Noto Sans KR Medium")));
    font.setPixelSize(pixelSize);
    return font;
}

// Plain text, so text from the settings is never read as markup.
QLabel* fnLabel(QWidget* parent, const QString& name, const QString& text, int pixelSize, const QColor& color)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setFont(fnFont(pixelSize));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

// A button with its own released and pressed pictures.
TImage* fnButton(
    QWidget* parent, const QString& name, const char* released, const char* pressed, const QRect& place)
{
    // The released picture is set through fnFixedImage and only the pressed one is added here.
    TImage* image = fnFixedImage(parent, name, QString::fromLatin1(released), place);
    image->setResDownName(QString::fromLatin1(pressed));
    image->setCursor(Qt::PointingHandCursor);
    return image;
}

void prSetUnderline(QLabel* label, bool on)
{
    // Toggles only the underline, keeping the rest of the label's font.
    QFont font = label->font();
    font.setUnderline(on);
    label->setFont(font);
}

} // namespace

TfrmOnManagement::TfrmOnManagement(QWidget* AOwner, TOnManagementServices AServices)
    : QWidget(AOwner)
    , FServices(std::move(AServices))
{
    prInitFormImages();
    prSetFormStyle(this);
    setObjectName(QStringLiteral("frmOnManagement"));
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::white);
    setPalette(background);
    resize(cTabWidth, cTabHeight);
    // A caller can pass its own screens object to share it; otherwise the tab gets a private one.
    if (!FServices.FScreens)
        FServices.FScreens = std::make_shared<TModalScreens>();
    if (!FServices.FOpenUrl)
        FServices.FOpenUrl = fnOpenUrl;
    if (!FServices.FShowMessage)
        FServices.FShowMessage = [](QWidget* owner, const QString& text) {
            // No title and the screen dimmed behind the popup.
            fnShowMessagePopUp(owner, QString(), text, false, 0, true);
        };
    if (!FServices.FConfirm)
        FServices.FConfirm
            = [](QWidget* owner, const QString& text) { return fnShowOKCancelPopUp(owner, QString(), text); };
    prCreateNoticeRow();
    prCreateTiles();
    prCreateSwitches();
    prCreateLinks();
    prCreateBottomRow();
    prCreateTimers();
    // Fonts are applied after every child exists so each label gets them.
    prApplyBuiltInFonts(this);
}

TfrmOnManagement::~TfrmOnManagement() = default;

void TfrmOnManagement::prCreateNoticeRow()
{
    fnFixedImage(this, QStringLiteral("Img_Notice_Back"), QStringLiteral("IMG_NOTICE_ALL_BACK"),
        QRect(cMargin, cMargin, cTabWidth - 2 * cMargin, 56));
    QLabel* heading = fnLabel(
        this, QStringLiteral("Lb_Notice"), QStringLiteral("공지사항"), 17, QColor(0x3A, 0x2F, 0x2D));
    heading->move(cMargin + 20, cNoticeTop);
    heading->adjustSize();
    Lb_Important = fnLabel(
        this, QStringLiteral("Lb_Important"), QStringLiteral("[중요]"), 17, QColor(0xFB, 0x52, 0x1C));
    Lb_Important->move(cImportantLeft, cNoticeTop);
    Lb_Important->adjustSize();
    Lb_TopNotice = fnLabel(this, QStringLiteral("Lb_TopNotice"), QString(), 17, QColor(0x3A, 0x2F, 0x2D));
    // The filter turns presses on the title into Lb_TopNoticeClick.
    Lb_TopNotice->installEventFilter(this);
    Img_NoticeAll = fnButton(
        this, QStringLiteral("Img_NoticeAll"), "IMG_ALL_VIEW_OFF", "IMG_ALL_VIEW_ON", QRect(824, 30, 56, 36));
    connect(Img_NoticeAll, &TImage::Click, this, &TfrmOnManagement::Img_NoticeAllClick);
    // Starts in the no-notice state until RefreshInit asks for a notice.
    prResetTopNotice();
}

void TfrmOnManagement::prCreateTiles()
{
    fnFixedImage(this, QStringLiteral("Img_Management_Top"), QStringLiteral("IMG_MANAGEMENT_TOP"),
        QRect(cMargin, 90, cTabWidth - 2 * cMargin, 40));
    for (int32_t tile = 0; tile < tlCount; ++tile) {
        const TTileInfo& info = cTiles[size_t(tile)];
        const QRect place(cMargin + (tile % cTilesPerRow) * (cTileWidth + cTileGap),
            cTileTop + (tile / cTilesPerRow) * (cTileHeight + cTileGap), cTileWidth, cTileHeight);
        TImage* back
            = fnFixedImage(this, QString::fromLatin1(info.FBack), QStringLiteral("IMG_SETTING_BACK"), place);
        back->setCursor(Qt::PointingHandCursor);
        // The caption lies on its tile; a press on it is one on the tile.
        QLabel* label = fnLabel(back, QString::fromLatin1(info.FLabel), QString::fromUtf8(info.FCaption), 16,
            QColor(0x3A, 0x2F, 0x2D));
        label->setGeometry(8, 0, cTileWidth - 16, cTileHeight);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        // Presses pass through the caption to the tile behind it, whose Click then fires.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The tile number is captured by value, so each tile opens its own screen.
        connect(back, &TImage::Click, this, [this, tile] { TileClick(TTile(tile)); });
        FTileBacks[size_t(tile)] = back;
        FTileLabels[size_t(tile)] = label;
    }
}

void TfrmOnManagement::prCreateSwitches()
{
    const QColor text(0x3A, 0x2F, 0x2D);
    const auto makeSwitch = [&](const QString& name, QLabel*& label, const QString& caption, int left,
                                int top, TImage*& on, TImage*& off) {
        label = fnLabel(this, QStringLiteral("Lb_") + name, caption, 16, text);
        label->setGeometry(left, top, 110, 34);
        fnFixedImage(this, QStringLiteral("Img_") + name + QStringLiteral("_Base"),
            QStringLiteral("IMG_ON_OFF_BASE"), QRect(left + 110, top, 124, 34));
        on = fnFixedImage(this, QStringLiteral("Img_") + name + QStringLiteral("_On"),
            QStringLiteral("IMG_ON_OFF"), QRect(left + 112, top + 2, 60, 30));
        off = fnFixedImage(this, QStringLiteral("Img_") + name + QStringLiteral("_Off"),
            QStringLiteral("IMG_OFF_ON"), QRect(left + 172, top + 2, 60, 30));
    };
    makeSwitch(QStringLiteral("Widget"), Lb_Widget, QStringLiteral("위젯"), cMargin, 380, Img_Widget_On,
        Img_Widget_Off);
    makeSwitch(QStringLiteral("Alert_Pan"), lb_Alert_Pan, QStringLiteral("주문알림 팝업"), 520, 380,
        Img_Alert_Pan_On, Img_Alert_Pan_Off);
    // makeSwitch named it with the Lb_ prefix; this one is renamed to the lowercase form.
    lb_Alert_Pan->setObjectName(QStringLiteral("lb_Alert_Pan"));
    makeSwitch(QStringLiteral("Login"), Lb_Login, QStringLiteral("자동로그인"), cMargin, 432, Img_Login_On,
        Img_Login_Off);
    // Acts on MouseDown, writes the setting, then redraws all three switches from the globals, so
    // the pictures always follow the stored values.
    const auto onSwitch = [this](TImage* half, const std::function<void()>& write) {
        connect(half, &TImage::MouseDown, this, [this, write] {
            write();
            prShowSwitches();
        });
    };
    onSwitch(Img_Widget_On, [] { prSetWidgetOn(true); });
    onSwitch(Img_Widget_Off, [] { prSetWidgetOn(false); });
    onSwitch(Img_Alert_Pan_On, [] { prSetOrderNotificationWindowOn(true); });
    onSwitch(Img_Alert_Pan_Off, [] { prSetOrderNotificationWindowOn(false); });
    onSwitch(Img_Login_On, [] { prSetAutoLogin(true); });
    onSwitch(Img_Login_Off, [] { prSetAutoLogin(false); });

    Lb_Trans = fnLabel(this, QStringLiteral("Lb_Trans"), QStringLiteral("투명도"), 16, text);
    Lb_Trans->setGeometry(280, 380, 70, 34);
    Img_Minus = fnButton(
        this, QStringLiteral("Img_Minus"), "IMG_MINUS_ON", "IMG_MINUS_OFF", QRect(350, 382, 30, 30));
    Ed_Trans = new QLineEdit(this);
    Ed_Trans->setObjectName(QStringLiteral("Ed_Trans"));
    Ed_Trans->setGeometry(386, 382, 40, 30);
    // Read-only with two characters at most; only the minus and plus buttons change it.
    Ed_Trans->setReadOnly(true);
    Ed_Trans->setMaxLength(2);
    Ed_Trans->setAlignment(Qt::AlignCenter);
    Ed_Trans->setFont(fnFont(16));
    Img_Plus
        = fnButton(this, QStringLiteral("Img_Plus"), "IMG_PLUS_ON", "IMG_PLUS_OFF", QRect(432, 382, 30, 30));
    connect(Img_Minus, &TImage::MouseDown, this, [this] { prStepTransparency(-1); });
    connect(Img_Plus, &TImage::MouseDown, this, [this] { prStepTransparency(1); });

    // Right-aligned to the same right edge as the bottom row.
    Img_Logout = fnButton(this, QStringLiteral("Img_Logout"), "IMG_LOGOUT_OFF", "IMG_LOGOUT_ON",
        QRect(cTabWidth - cMargin - cBottomWidth, 430, cBottomWidth, cBottomHeight));
    connect(Img_Logout, &TImage::Click, this, &TfrmOnManagement::Img_LogoutClick);
}

void TfrmOnManagement::prCreateLinks()
{
    const QColor text(0x3A, 0x2F, 0x2D);
    Lb_Link1 = fnLabel(this, QStringLiteral("Lb_Link1"),
        QStringLiteral("가게 소개, 가게배달, 메뉴 편집 및 숨김, 정산 내역은"), 15, text);
    Lb_Link2 = fnLabel(this, QStringLiteral("Lb_Link2"), QStringLiteral("포카니 사장님 사이트("), 15, text);
    // Its text comes from the settings in RefreshInit; the filter gives it the hover underline and
    // the click.
    lblBossLink = fnLabel(this, QStringLiteral("lblBossLink"), QString(), 15, QColor(0xFB, 0x52, 0x1C));
    lblBossLink->setCursor(Qt::PointingHandCursor);
    lblBossLink->installEventFilter(this);
    Lb_Link3 = fnLabel(
        this, QStringLiteral("Lb_Link3"), QStringLiteral(")에서 설정하고 확인하실 수 있습니다."), 15, text);
    // Placed against the right margin; prLayoutLinks shows it only when auto-login is allowed.
    btnBossAutoLogin = fnButton(this, QStringLiteral("btnBossAutoLogin"), "IMG_BOSS_AUTO_LOGIN_OFF",
        "IMG_BOSS_AUTO_LOGIN_ON", QRect(cTabWidth - cMargin - 200, cLinkTop + 4, 200, cBottomHeight));
    connect(btnBossAutoLogin, &TImage::Click, this, &TfrmOnManagement::btnBossAutoLoginClick);

    // Both operation-centre lines span the tab and are centred; RefreshInit fills their text.
    lblOpCenterTel = fnLabel(this, QStringLiteral("lblOpCenterTel"), QString(), 16, text);
    lblOpCenterTel->setAlignment(Qt::AlignCenter);
    lblOpCenterTel->setGeometry(cMargin, 580, cTabWidth - 2 * cMargin, 24);
    lblOpCenterTm = fnLabel(this, QStringLiteral("lblOpCenterTm"), QString(), 14, text);
    lblOpCenterTm->setAlignment(Qt::AlignCenter);
    lblOpCenterTm->setGeometry(cMargin, 604, cTabWidth - 2 * cMargin, 22);
}

void TfrmOnManagement::prCreateBottomRow()
{
    lbOpenSource = fnLabel(this, QStringLiteral("lbOpenSource"), QStringLiteral("Open Source License"), 13,
        QColor(0x80, 0x80, 0x80));
    lbOpenSource->move(cMargin, cBottomTop + 12);
    lbOpenSource->adjustSize();
    lbOpenSource->setCursor(Qt::PointingHandCursor);
    lbOpenSource->installEventFilter(this);
    // Slot n counted from the right: place(0) has x = 904 - 20 - 140 = 744, and each further slot
    // is 146 to the left, so place(4) has x = 160.
    const auto place = [](int fromRight) {
        return QRect(cTabWidth - cMargin - cBottomWidth - fromRight * (cBottomWidth + cBottomGap), cBottomTop,
            cBottomWidth, cBottomHeight);
    };
    Img_Admin_Setting = fnButton(
        this, QStringLiteral("Img_Admin_Setting"), "IMG_ADMIN_SETTING_OFF", "IMG_ADMIN_SETTING_ON", place(0));
    Img_Remote_Support = fnButton(this, QStringLiteral("Img_Remote_Support"), "IMG_REMOTE_SUPPORT_OFF",
        "IMG_REMOTE_SUPPORT_ON", place(1));
    Img_PCA_Update = fnButton(
        this, QStringLiteral("Img_PCA_Update"), "IMG_PCA_UPDATE_OFF", "IMG_PCA_UPDATE_ON", place(2));
    Img_POS_Mode_Setting = fnButton(this, QStringLiteral("Img_POS_Mode_Setting"), "IMG_POS_MODE_SETTING_OFF",
        "IMG_POS_MODE_SETTING_ON", place(3));
    Img_Scanner_Setting = fnButton(this, QStringLiteral("Img_Scanner_Setting"), "IMG_SCANNER_SETTING_OFF",
        "IMG_SCANNER_SETTING_ON", place(4));
    connect(Img_Admin_Setting, &TImage::Click, this, &TfrmOnManagement::Img_Admin_SettingClick);
    connect(Img_Remote_Support, &TImage::Click, this, &TfrmOnManagement::Img_Remote_SupportClick);
    connect(Img_PCA_Update, &TImage::Click, this, &TfrmOnManagement::Img_PCA_UpdateClick);
    connect(Img_POS_Mode_Setting, &TImage::Click, this, &TfrmOnManagement::Img_POS_Mode_SettingClick);
    connect(Img_Scanner_Setting, &TImage::Click, this, &TfrmOnManagement::Img_Scanner_SettingClick);
}

void TfrmOnManagement::prCreateTimers()
{
    // Each runs its work on the next pass of the message loop; the one who
    // asks only enables it.
    const auto oneShot = [this](QTimer& timer, const std::function<void()>& work) {
        // A 1 ms single-shot interval, so the work runs after the current event has been handled.
        timer.setInterval(1);
        timer.setSingleShot(true);
        // The timers are members, so capturing them by reference holds for the tab's whole life.
        connect(&timer, &QTimer::timeout, this, [&timer, work] {
            timer.stop();
            work();
        });
    };
    // Plain logout passes false to Logout; the auto logout passes true and asks for a new login.
    oneShot(tmLogout, [this] { Logout(false); });
    oneShot(tmAutoLogout, [this] { Logout(true); });
    // The menu-link screen's modal loop has ended and it is freed by now.
    oneShot(tmGoPrinterSetting, [this] { TileClick(tlPrint); });
    // Refreshes the cooking and delivery time screen through the shared screens.
    oneShot(tmRefreshCookDeliveryTime, [this] { FServices.FScreens->prRefresh(mkCookNDeliTimeSetting); });
}

// -- What the tab shows ---------------------------------------------------------

void TfrmOnManagement::RefreshInit()
{
    prShowSwitches();
    // Clears any pressed look left from the last click.
    btnBossAutoLogin->setDown(false);
    Ed_Trans->setText(QString::number(fnReadTransparency()));
    lblOpCenterTel->setText(gOpCenterTel.fnGet());
    lblOpCenterTm->setText(gOpCenterTime.fnGet());
    lblBossLink->setText(gBossSiteUrl.fnGet());
    // Runs after the texts are set, because the layout uses the labels' new widths.
    prLayoutLinks();
    // Resetting first leaves the placeholder in place when no notice service is set or it returns
    // none.
    prResetTopNotice();
    SelectTopNotice();
    // Set before the scanner button, whose position depends on whether this one is visible.
    Img_POS_Mode_Setting->setVisible(gMealTicketSellYN);
    SetScannerSettingButton();
}

void TfrmOnManagement::prShowSwitch(TImage* on, TImage* off, bool value)
{
    // For true the on half shows IMG_ON_ON and the off half IMG_OFF_OFF; for false, IMG_ON_OFF and
    // IMG_OFF_ON.
    on->setResName(value ? QStringLiteral("IMG_ON_ON") : QStringLiteral("IMG_ON_OFF"));
    off->setResName(value ? QStringLiteral("IMG_OFF_OFF") : QStringLiteral("IMG_OFF_ON"));
}

void TfrmOnManagement::prShowSwitches()
{
    prShowSwitch(Img_Widget_On, Img_Widget_Off, gWidgetOn);
    prShowSwitch(Img_Alert_Pan_On, Img_Alert_Pan_Off, gOrderNotificationWindowOn);
    prShowSwitch(Img_Login_On, Img_Login_Off, gAutoLogin);
}

void TfrmOnManagement::prLayoutLinks()
{
    for (QLabel* label : { Lb_Link1, Lb_Link2, lblBossLink, Lb_Link3 })
        label->adjustSize();
    const bool autoLogin = fnBossAutoLoginAllowed();
    // Widths of 150, 200 and 260 give a line of 612 with the two 1-pixel gaps, and on a tab 904
    // wide a centred left of (904 - 612) / 2 = 146.
    const int lineWidth = Lb_Link2->width() + 1 + lblBossLink->width() + 1 + Lb_Link3->width();
    const int left = autoLogin ? cLinkLeftWithButton : (width() - lineWidth) / 2;
    const int secondTop = cLinkTop + 26;
    Lb_Link2->move(left, secondTop);
    lblBossLink->move(Lb_Link2->x() + Lb_Link2->width() + 1, secondTop);
    Lb_Link3->move(lblBossLink->x() + lblBossLink->width() + 1, secondTop);
    // The first line starts 20 pixels left of the second, at 20 beside the button or at 126 in the
    // centred case above.
    Lb_Link1->move(Lb_Link2->x() - cLink1Indent, cLinkTop);
    btnBossAutoLogin->setVisible(autoLogin);
}

void TfrmOnManagement::prResetTopNotice()
{
    Lb_Important->hide();
    Lb_TopNotice->setText(QStringLiteral("공지내역이 없습니다"));
    Lb_TopNotice->move(cImportantLeft, cNoticeTop);
    Lb_TopNotice->adjustSize();
    // The arrow cursor also marks that there is no notice; Lb_TopNoticeClick reads it and does
    // nothing.
    Lb_TopNotice->setCursor(Qt::ArrowCursor);
    // Zero notice number goes with the placeholder.
    FNoticeNo = 0;
}

void TfrmOnManagement::SelectTopNotice()
{
    if (!FServices.FSelectTopNotice)
        return;
    if (const std::optional<TTopNotice> notice = FServices.FSelectTopNotice())
        prShowTopNotice(*notice);
}

void TfrmOnManagement::prShowTopNotice(const TTopNotice& notice)
{
    const bool important = notice.fnImportant();
    Lb_Important->move(cImportantLeft, cNoticeTop);
    Lb_Important->setVisible(important);
    const int limit = important ? cTitleLimitAfterMarker : cTitleLimit;
    // Titles wider than the limit are cut with an ellipsis at the right.
    Lb_TopNotice->setText(
        QFontMetrics(Lb_TopNotice->font()).elidedText(notice.FTitle, Qt::ElideRight, limit));
    Lb_TopNotice->move(important ? cTitleLeftAfterMarker : cImportantLeft, cNoticeTop);
    Lb_TopNotice->adjustSize();
    FNoticeNo = notice.FSerNo;
    // The pointing cursor makes the title clickable in Lb_TopNoticeClick.
    Lb_TopNotice->setCursor(Qt::PointingHandCursor);
}

void TfrmOnManagement::SetScannerSettingButton()
{
    const bool visible = fnHasUsableScanner();
    Img_Scanner_Setting->setVisible(visible);
    if (!visible)
        return;
    // isVisibleTo judges the button relative to this tab, so the choice holds while the tab itself
    // is hidden.
    const TImage* neighbour = Img_POS_Mode_Setting->isVisibleTo(this) ? Img_POS_Mode_Setting : Img_PCA_Update;
    // With the POS button hidden, the scanner goes left of the update button at 452: 452 - 6 - 140
    // = 306.
    Img_Scanner_Setting->move(neighbour->x() - cBottomGap - Img_Scanner_Setting->width(), neighbour->y());
}

void TfrmOnManagement::prStepTransparency(int32_t step)
{
    // Empty or non-numeric text reads as 0 before the step is applied.
    Ed_Trans->setText(QString::number(fnStepTransparency(Ed_Trans->text().toInt(), step)));
}

// -- Hand-overs from the main window ---------------------------------------------------

void TfrmOnManagement::RefreshDeliveryAgent()
{
    // Runs the delivery-agent refresh with the auto-accept starter, then redraws that agency
    // screen if it is open.
    prRefreshDeliveryAgent(FServices.FStartAutoOrderAcceptThread);
    FServices.FScreens->prRefresh(mkDeliAgencySetting);
}

void TfrmOnManagement::RefreshMenuLink()
{
    FServices.FScreens->prRefresh(mkKitchenPrinterMenuLink);
}

void TfrmOnManagement::Logout(bool AReLogin)
{
    // Nothing happens when no restart service is set.
    if (FServices.FRestart)
        FServices.FRestart(AReLogin);
}

// -- Screens ----------------------------------------------------------------------

QWidget* TfrmOnManagement::fnMainForm() const
{
    return window();
}

std::optional<int> TfrmOnManagement::fnShowScreen(
    TModalScreenKind kind, const std::function<void(QDialog&)>& prepare)
{
    // Returns what the screen returned; callers compare it with QDialog::Accepted.
    return FServices.FScreens->fnShow(kind, fnMainForm(), prepare);
}

void TfrmOnManagement::prShowMessage(const QString& text)
{
    FServices.FShowMessage(fnMainForm(), text);
}

void TfrmOnManagement::TileClick(TTile ATile)
{
    // Only the menu-link screen needs a prepare step; every other tile opens its screen directly.
    const TModalScreenKind kind = cTiles[size_t(ATile)].FScreen;
    if (kind != mkKitchenPrinterMenuLink) {
        fnShowScreen(kind);
        return;
    }
    fnShowScreen(kind, [this](QDialog& screen) {
        // Registers GoPrinterSettingProc as the menu-link screen's way back to the printer
        // setting, when that screen offers the hook.
        if (const auto& hand = FServices.FScreens->fnScreen(mkKitchenPrinterMenuLink).FSetGoPrinterSetting)
            hand(screen, [this](QDialog* sender) { GoPrinterSettingProc(sender); });
    });
}

void TfrmOnManagement::GoPrinterSettingProc(QDialog* ASender)
{
    if (ASender)
        ASender->close();
    // The printer tile opens from the timer, after the closed screen's modal loop has returned.
    tmGoPrinterSetting.start();
}

void TfrmOnManagement::Img_NoticeAllClick()
{
    fnShowScreen(mkNoticeAll);
}

void TfrmOnManagement::Lb_TopNoticeClick()
{
    if (Lb_TopNotice->cursor().shape() != Qt::PointingHandCursor)
        return;
    // The number is copied before the screen opens, so the screen gets the notice the title showed
    // when it was clicked.
    const int32_t noticeNo = FNoticeNo;
    fnShowScreen(mkNotice, [this, noticeNo](QDialog& screen) {
        if (const auto& setNo = FServices.FScreens->fnScreen(mkNotice).FSetNoticeNo)
            setNo(screen, noticeNo);
    });
}

void TfrmOnManagement::lbOpenSourceClick()
{
    fnShowScreen(mkOpenSourceLicense);
}

void TfrmOnManagement::Img_Scanner_SettingClick()
{
    fnShowScreen(mkScannerSetting);
}

void TfrmOnManagement::Img_POS_Mode_SettingClick()
{
    // An accepted POS-mode screen ends in the relogin logout.
    if (fnShowScreen(mkPOSModeSetting) == QDialog::Accepted)
        tmAutoLogout.start();
}

void TfrmOnManagement::Img_Remote_SupportClick()
{
    // Mode 0 with no title; its result is ignored.
    if (FServices.FShowAccessKeypad)
        FServices.FShowAccessKeypad(fnMainForm(), 0, QString());
}

void TfrmOnManagement::Img_Admin_SettingClick()
{
    // The system settings open only after the password keypad is accepted; without a keypad
    // service nothing opens.
    if (!FServices.FShowAccessKeypad
        || FServices.FShowAccessKeypad(fnMainForm(), 1, QStringLiteral("“관리자 설정” 비밀번호"))
            != QDialog::Accepted)
        return;
    if (fnShowScreen(mkSystemSettings) == QDialog::Accepted)
        tmAutoLogout.start();
}

void TfrmOnManagement::Img_PCA_UpdateClick()
{
    if (FServices.FUpdateHandOver)
        prRunUpdateCheck(*FServices.FUpdateHandOver, [this](const QString& text) { prShowMessage(text); });
}

void TfrmOnManagement::Img_LogoutClick()
{
    // The logout is deferred by the timer, so it runs only after the confirm popup has closed.
    if (FServices.FConfirm(fnMainForm(), QStringLiteral("주문접수 POS 프로그램에서 로그아웃 하시겠습니까?")))
        tmLogout.start();
}

void TfrmOnManagement::lblBossLinkClick()
{
    FServices.FOpenUrl(fnBossSiteLinkUrl());
}

void TfrmOnManagement::btnBossAutoLoginClick()
{
    FServices.FOpenUrl(fnBossAutoLoginUrl());
}

bool TfrmOnManagement::eventFilter(QObject* watched, QEvent* event)
{
    // Only the owner-site link and the license label get the hover underline.
    const bool link = watched == lblBossLink || watched == lbOpenSource;
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::Leave:
        if (link)
            prSetUnderline(static_cast<QLabel*>(watched), event->type() == QEvent::Enter);
        break;
    case QEvent::MouseButtonPress:
        // Only left-button presses count as clicks.
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            break;
        if (watched == Lb_TopNotice)
            Lb_TopNoticeClick();
        else if (watched == lblBossLink)
            lblBossLinkClick();
        else if (watched == lbOpenSource)
            lbOpenSourceClick();
        break;
    default:
        break;
    }
    // The event is always passed on, so the labels still receive their own events.
    return QWidget::eventFilter(watched, event);
}
