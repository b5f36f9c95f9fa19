/*
 * Builds the status page. A left column holds the ticket list. A grey area holds the white rounded
 * count card, the scanner state and heartbeat texts, two damaged-database labels, and a bottom bar
 * with the internet warning and up to three buttons. Layout happens in two passes: prAlignColumns
 * sizes the columns, the bar and its panels, then prRelayout centres the card and puts the scanner
 * text under it; a resize runs both. InitForm chooses which buttons show, and RefreshForm defers
 * the reload to a one-millisecond single-shot timer.
 */
#include "uMealTicketStatus.h"

#include <algorithm>

#include <QFrame>
#include <QLabel>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uWindowLayout.h"
#include "Agent/Widgets/uFormHelper.h"
#include "Agent/Widgets/uPopUpScreen.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Widgets/uRedrawLock.h"
#include "Agent/Widgets/uScreenControls.h"
#include "Agent/Widgets/uWrappedLabel.h"
#include "Agent/MealTicket/uMealTicketPageReply.h"
#include "Agent/MealTicket/uMealTicketTabRules.h"
#include "Agent/MealTicket/uSQLiteRows.h"
#include "Agent/MealTicket/uScanner.h"
#include "Agent/MealTicket/ui/uMealTicketList.h"
#include "Agent/Server/uCheckNetworkStateThread.h"
#include "Agent/Settings/ui/uScannerSetting.h"

namespace {

// Size of the white count card. cStateGap is the space between the card and the scanner state
// text. The last two are the widths of the button panels and the scan-mode panel in the bottom
// bar.
constexpr int32_t cCountPanelWidth = 448;
constexpr int32_t cCountPanelHeight = 310;
constexpr int32_t cStateGap = 32;
constexpr int32_t cButtonPanelWidth = 200;
constexpr int32_t cScanModeWidth = 300;

// Looks up the built-in family and sizes it in pixels rather than points.
QFont fnFont(const QString& AFamily, int32_t APixelSize)
{
    QFont font(fnBuiltInFontName(AFamily));
    font.setPixelSize(APixelSize);
    return font;
}

QLabel* fnStateLabel(QWidget* AParent, const QString& AName, int32_t APixelSize, const QColor& AColor)
{
    // Wrapped, it draws the lines its height is measured for.
    auto* label = new TWrappedLabel(QString(), AParent);
    label->setObjectName(AName);
    label->setTextFormat(Qt::PlainText);
    label->setFont(fnFont(QStringLiteral("Noto Sans KR"), APixelSize));
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(AColor.name()));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// A label's width for its text on one line.
int32_t fnTextWidth(const QLabel* ALabel)
{
    return ALabel->fontMetrics().horizontalAdvance(ALabel->text());
}

} // namespace

TfrmMealTicketStatus::TfrmMealTicketStatus(QWidget* AParent)
    : QWidget(AParent)
    , FCheckNetworkAlive(&fnCheckNetworkAlive)
{
    setObjectName(QStringLiteral("frmMealTicketStatus"));
    resize(1024, 711);
    // The dialog sits on the stack with the top-level window as parent and is destroyed when the
    // lambda returns.
    FShowScannerSetting = [this] {
        TfrmScannerSetting dialog(window());
        fnShowModal(&dialog);
    };
    prBuild();
    prSetFormStyle(this);
    // Every start before the tick restarts the same single-shot timer, so several RefreshForm
    // calls in one pass produce one reload.
    tmRefresh.setSingleShot(true);
    tmRefresh.setInterval(1);
    connect(&tmRefresh, &QTimer::timeout, this, &TfrmMealTicketStatus::tmRefreshTimer);
    // With no global list the mode stays at its default of mtsUSE.
    if (gGlobalList)
        FMealTicketScanMode = gGlobalList->MealTicketScanMode();
}

TfrmMealTicketStatus::~TfrmMealTicketStatus() = default;

void TfrmMealTicketStatus::prBuild()
{
    Pan_Left = new QWidget(this);
    Pan_Left->setObjectName(QStringLiteral("Pan_Left"));
    Pan_Left->setStyleSheet(QStringLiteral("#Pan_Left { background: white; }"));
    Pan_Left->setAttribute(Qt::WA_StyledBackground);
    // Only the width matters here; prAlignColumns sets the height to the page's.
    Pan_Left->resize(TMealTicketPanel::cWidth, height());
    FFrmMealTicketList = new TfrmMealTicketList(Pan_Left);
    // Kept hidden until a refresh in use mode finds tickets for today.
    Pan_Left->hide();

    pnlMealTicketCount = new QWidget(this);
    pnlMealTicketCount->setObjectName(QStringLiteral("pnlMealTicketCount"));
    pnlMealTicketCount->setAttribute(Qt::WA_StyledBackground);
    pnlMealTicketCount->setStyleSheet(QStringLiteral("#pnlMealTicketCount { background: rgb(242,242,242); }"));
    pnlMealTicketCountBak = new QWidget(pnlMealTicketCount);
    pnlMealTicketCountBak->setObjectName(QStringLiteral("pnlMealTicketCountBak"));
    pnlMealTicketCountBak->setAttribute(Qt::WA_StyledBackground);
    pnlMealTicketCountBak->setStyleSheet(QStringLiteral("#pnlMealTicketCountBak { background: white; border-radius: 24px; }"));
    pnlMealTicketCountBak->resize(cCountPanelWidth, cCountPanelHeight);
    lblCountComment = fnStateLabel(pnlMealTicketCountBak, QStringLiteral("lblCountComment"), 26, QColor(18, 18, 18));
    // Starts with the use-mode caption; prShowScanModeImages switches it with the mode.
    lblCountComment->setText(fnCountCaption(mtsUSE));
    lblCountComment->setGeometry(0, 50, cCountPanelWidth, 44);
    lblMealTicketCount = new QLabel(pnlMealTicketCountBak);
    lblMealTicketCount->setObjectName(QStringLiteral("lblMealTicketCount"));
    lblMealTicketCount->setFont(fnFont(QStringLiteral("Roboto Medium"), 120));
    lblMealTicketCount->setStyleSheet(QStringLiteral("color: rgb(251,82,28); background: transparent;"));
    lblMealTicketCount->setAlignment(Qt::AlignCenter);
    lblMealTicketCount->setGeometry(0, 110, cCountPanelWidth, 160);
    lblMealTicketCount->setText(QStringLiteral("0"));

    lblScannerState = fnStateLabel(pnlMealTicketCount, QStringLiteral("lblScannerState"), 22, QColor(18, 18, 18));
    lblScannerHeartbeat = fnStateLabel(pnlMealTicketCount, QStringLiteral("lblScannerHeartbeat"), 14, QColor(125, 125, 125));
    lblSQLiteMalformed1 = fnStateLabel(pnlMealTicketCount, QStringLiteral("lblSQLiteMalformed1"), 22, QColor(211, 65, 19));
    lblSQLiteMalformed2 = fnStateLabel(pnlMealTicketCount, QStringLiteral("lblSQLiteMalformed2"), 22, QColor(211, 65, 19));
    // These stay hidden until prShowSQLiteMalformed puts them in place of the scanner state.
    lblSQLiteMalformed1->hide();
    lblSQLiteMalformed2->hide();
    prBuildBottom();
}

void TfrmMealTicketStatus::prBuildBottom()
{
    prInitFormImages();
    pnlBottom = new QWidget(pnlMealTicketCount);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    pnlBottom->setAttribute(Qt::WA_StyledBackground);
    pnlBottom->setStyleSheet(QStringLiteral("#pnlBottom { background: rgb(248,248,248); }"));
    lblInternetDisconnected = fnStateLabel(pnlBottom, QStringLiteral("lblInternetDisconnected"), 18, QColor(211, 65, 19));
    lblInternetDisconnected->setText(QStringLiteral("인터넷 통신이 끊겼습니다"));
    lblInternetDisconnected->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblInternetDisconnected->hide();
    // Each button panel is a child of the bottom bar, cBottomHeight tall, with the given width.
    // prAlignBottomPanels positions them.
    const auto panel = [this](const QString& AName, int32_t AWidth) {
        auto* widget = new QWidget(pnlBottom);
        widget->setObjectName(AName);
        widget->resize(AWidth, cBottomHeight);
        return widget;
    };
    PanPOSModeSetting = panel(QStringLiteral("PanPOSModeSetting"), cButtonPanelWidth);
    ImgPOSModeSetting = fnStemImage(PanPOSModeSetting, QStringLiteral("ImgPOSModeSetting"),
        QStringLiteral("IMG_POS_MODE_SETTING"), QRect(10, 12, 180, 57));
    PanScannerSetting = panel(QStringLiteral("PanScannerSetting"), cButtonPanelWidth);
    Img_Scanner_Setting = fnStemImage(PanScannerSetting, QStringLiteral("Img_Scanner_Setting"),
        QStringLiteral("IMG_SCANNER_SETTING"), QRect(10, 12, 180, 57));
    PanScanMode = panel(QStringLiteral("PanScanMode"), cScanModeWidth);
    Img_ScanMode = fnFixedImage(PanScanMode, QStringLiteral("Img_ScanMode"), QStringLiteral("IMG_MEAL_TICKET_SCANMODE_BASE"),
        QRect(10, 12, 280, 57));
    Img_UseScanMode = fnFixedImage(PanScanMode, QStringLiteral("Img_UseScanMode"), QStringLiteral("IMG_MEAL_TICKET_USE_SCAN_OFF"),
        QRect(10, 12, 140, 57));
    Img_ESGScanMode = fnFixedImage(PanScanMode, QStringLiteral("Img_ESGScanMode"), QStringLiteral("IMG_MEAL_TICKET_ESG_SCAN_OFF"),
        QRect(150, 12, 140, 57));
    // A one-pixel vertical line at x 298, the scan-mode panel's right edge; InitForm decides
    // whether it shows.
    ShpScanMode = new QFrame(PanScanMode);
    ShpScanMode->setObjectName(QStringLiteral("ShpScanMode"));
    ShpScanMode->setFrameShape(QFrame::VLine);
    ShpScanMode->setGeometry(cScanModeWidth - 2, 20, 1, 41);
    // The scan-mode images react on press (MouseDown), while the two setting buttons react on
    // Click.
    connect(Img_UseScanMode, &TImage::MouseDown, this, [this] { prChooseScanMode(mtsUSE); });
    connect(Img_ESGScanMode, &TImage::MouseDown, this, [this] { prChooseScanMode(mtsESG); });
    connect(Img_Scanner_Setting, &TImage::Click, this, &TfrmMealTicketStatus::Img_Scanner_SettingClick);
    connect(ImgPOSModeSetting, &TImage::Click, this, &TfrmMealTicketStatus::ImgPOSModeSettingClick);
}

void TfrmMealTicketStatus::showEvent(QShowEvent* AEvent)
{
    QWidget::showEvent(AEvent);
    // Only the first showing clears the scanner texts and checks the internet; later showings keep
    // what the main window wrote.
    if (FShown)
        return;
    // Once, as the page first comes on screen.
    FShown = true;
    FFrmMealTicketList->show();
    lblScannerState->clear();
    lblScannerHeartbeat->clear();
    // A null checker counts as connected.
    SyncInternetStatus(!FCheckNetworkAlive || FCheckNetworkAlive());
}

void TfrmMealTicketStatus::resizeEvent(QResizeEvent* AEvent)
{
    QWidget::resizeEvent(AEvent);
    prAlignColumns();
    prRelayout(false);
}

void TfrmMealTicketStatus::prAlignColumns()
{
    // The count area starts after Pan_Left only while Pan_Left is not hidden; otherwise it takes
    // the full width.
    const int32_t left = Pan_Left->isVisibleTo(this) ? Pan_Left->width() : 0;
    Pan_Left->setGeometry(0, 0, Pan_Left->width(), height());
    FFrmMealTicketList->setGeometry(Pan_Left->rect());
    pnlMealTicketCount->setGeometry(left, 0, width() - left, height());
    // Pins the bottom bar to the bottom of the count area at full width.
    pnlBottom->setGeometry(0, pnlMealTicketCount->height() - cBottomHeight, pnlMealTicketCount->width(), cBottomHeight);
    // The heartbeat sits at the top, right-aligned, inside the same margins as the state text.
    lblScannerHeartbeat->setGeometry(cStateMargin, 8, pnlMealTicketCount->width() - 2 * cStateMargin, 22);
    lblScannerHeartbeat->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblInternetDisconnected->setGeometry(24, 0, 300, cBottomHeight);
    prAlignBottomPanels();
}

void TfrmMealTicketStatus::prAlignBottomPanels()
{
    // From the right: POS mode, scanner settings, scan mode.
    int32_t right = pnlBottom->width();
    // Visible panels are packed leftwards with no gaps. With a 1000-wide bar and all three
    // visible, POS mode lands at 800, scanner settings at 600 and scan mode at 300. A hidden panel
    // takes no room.
    for (QWidget* panel : { PanPOSModeSetting, PanScannerSetting, PanScanMode }) {
        if (!panel->isVisibleTo(pnlBottom))
            continue;
        right -= panel->width();
        panel->move(right, 0);
    }
}

void TfrmMealTicketStatus::prSetBottomVisible()
{
    // The bar shows while any of its three panels or the internet warning would be visible, and
    // hides otherwise.
    pnlBottom->setVisible(PanScannerSetting->isVisibleTo(pnlBottom) || PanPOSModeSetting->isVisibleTo(pnlBottom)
        || PanScanMode->isVisibleTo(pnlBottom) || lblInternetDisconnected->isVisibleTo(pnlBottom));
}

void TfrmMealTicketStatus::prShowScanModeImages()
{
    const bool use = FMealTicketScanMode == mtsUSE;
    // The pressed image is set equal to the resting one, so pressing changes nothing until the
    // mode itself changes.
    Img_UseScanMode->setResName(use ? QStringLiteral("IMG_MEAL_TICKET_USE_SCAN_ON") : QStringLiteral("IMG_MEAL_TICKET_USE_SCAN_OFF"));
    Img_UseScanMode->setResDownName(Img_UseScanMode->ResName());
    Img_ESGScanMode->setResName(use ? QStringLiteral("IMG_MEAL_TICKET_ESG_SCAN_OFF") : QStringLiteral("IMG_MEAL_TICKET_ESG_SCAN_ON"));
    Img_ESGScanMode->setResDownName(Img_ESGScanMode->ResName());
    lblCountComment->setText(fnCountCaption(FMealTicketScanMode));
}

void TfrmMealTicketStatus::InitForm()
{
    // The POS mode button exists only in amMTC mode.
    PanPOSModeSetting->setVisible(gApplicationMode == amMTC);
    SetScannerSettingButton();
    if (gEsgMealTicketYN) {
        PanScanMode->show();
        // The separator line at the scan-mode panel's edge shows only when the POS mode panel is
        // visible.
        ShpScanMode->setVisible(PanPOSModeSetting->isVisibleTo(pnlBottom));
        prShowScanModeImages();
    } else {
        PanScanMode->hide();
    }
    // Visibility is settled first, because prAlignColumns packs only visible panels and prRelayout
    // reads the bar's visibility.
    prSetBottomVisible();
    prAlignColumns();
    lblMealTicketCount->setText(QStringLiteral("0"));
    // Passing true centres the card as though the bar were showing, even when it is hidden.
    prRelayout(true);
}

void TfrmMealTicketStatus::prRelayout(bool ACountBottomAlways)
{
    // On a 711-high area with the 310-high card: when the bar counts, top = (711 - 310 - 81) / 2 =
    // 160; when it does not, top = (711 - 310) / 2 = 200.
    const int32_t bottom = ACountBottomAlways || pnlBottom->isVisibleTo(pnlMealTicketCount) ? cBottomHeight : 0;
    const int32_t left = (pnlMealTicketCount->width() - pnlMealTicketCountBak->width()) / 2;
    const int32_t top = (pnlMealTicketCount->height() - pnlMealTicketCountBak->height() - bottom) / 2;
    pnlMealTicketCountBak->move(left, top);
    // Only the y is set here, 32 pixels under the card; FitScannerStateLabel then works out the x
    // and the size.
    lblScannerState->move(lblScannerState->x(), top + pnlMealTicketCountBak->height() + cStateGap);
    FitScannerStateLabel();
    FitSQLiteMalformedLabel();
}

void TfrmMealTicketStatus::FitScannerStateLabel()
{
    const int32_t clientWidth = pnlMealTicketCount->width();
    const int32_t top = lblScannerState->y();
    // The text wraps once its single-line width passes the area minus both margins, for example
    // 576 - 16 = 560. Wrapped, it takes the full margin width and prAutoHeightLabel sets the
    // height. Unwrapped, it is sized to its text and centred.
    if (fnTextWidth(lblScannerState) > clientWidth - 2 * cStateMargin) {
        lblScannerState->setWordWrap(true);
        lblScannerState->setGeometry(cStateMargin, top, clientWidth - 2 * cStateMargin, lblScannerState->height());
        prAutoHeightLabel(lblScannerState);
    } else {
        lblScannerState->setWordWrap(false);
        // One line tall plus 4 pixels.
        const QSize size(fnTextWidth(lblScannerState), lblScannerState->fontMetrics().height() + 4);
        lblScannerState->setGeometry((clientWidth - size.width()) / 2, top, size.width(), size.height());
    }
}

void TfrmMealTicketStatus::FitSQLiteMalformedLabel()
{
    const int32_t clientWidth = pnlMealTicketCount->width();
    // The two labels stack downward from the scanner state's top, so they take its place. Each is
    // centred, with its width capped at the area minus the margins.
    int32_t top = lblScannerState->y();
    for (QLabel* label : { lblSQLiteMalformed1, lblSQLiteMalformed2 }) {
        const int32_t width = std::min(fnTextWidth(label), clientWidth - 2 * cStateMargin);
        const int32_t height = label->fontMetrics().height() + 4;
        label->setGeometry((clientWidth - width) / 2, top, width, height);
        top += height;
    }
}

void TfrmMealTicketStatus::SetScannerSettingButton()
{
    TRedrawLock lock(this);
    // The scanner settings button shows only with a normal scanner in amMTC mode.
    PanScannerSetting->setVisible(HasNormalScanner() && gApplicationMode == amMTC);
    prAlignBottomPanels();
    prSetBottomVisible();
}

void TfrmMealTicketStatus::SyncInternetStatus(bool AConnected)
{
    // The warning's visibility decides the bar's visibility, and that moves the card's centre, so
    // the relayout comes last.
    lblInternetDisconnected->setVisible(!AConnected);
    prSetBottomVisible();
    prRelayout(false);
}

void TfrmMealTicketStatus::RefreshForm()
{
    tmRefresh.start();
}

void TfrmMealTicketStatus::tmRefreshTimer()
{
    tmRefresh.stop();
    // In use mode the count comes from the ticket list after it reloads. In ESG mode the list
    // column is hidden and the count comes from today's ESG scans.
    if (FMealTicketScanMode == mtsUSE) {
        FFrmMealTicketList->RefreshMealTicket();
        const int32_t count = FFrmMealTicketList->TodayMealTicketCount();
        lblMealTicketCount->setText(fnGroupedNumber(count));
        // The left column shows only when today's count is above zero.
        Pan_Left->setVisible(count > 0);
    } else {
        Pan_Left->hide();
        lblMealTicketCount->setText(fnGroupedNumber(GetTodayESGScanMealTicketCount()));
    }
    // Pan_Left may have just been shown or hidden, so the columns are realigned before the card is
    // recentred.
    prAlignColumns();
    prRelayout(false);
}

void TfrmMealTicketStatus::prChooseScanMode(TMealTicketScanMode AMode)
{
    FMealTicketScanMode = AMode;
    // The mode is saved before the images and caption change, and the reload follows on the timer.
    prSaveMealTicketScanMode(AMode);
    prShowScanModeImages();
    RefreshForm();
}

void TfrmMealTicketStatus::prSetScannerState(const QString& AText)
{
    lblScannerState->setText(AText);
    // A new text changes the width, so wrapping and centring are worked out again.
    FitScannerStateLabel();
}

void TfrmMealTicketStatus::prSetScannerHeartbeat(const QString& AText)
{
    // Only the text changes; the heartbeat's geometry comes from prAlignColumns.
    lblScannerHeartbeat->setText(AText);
}

void TfrmMealTicketStatus::prShowSQLiteMalformed(const QString& AFirst, const QString& ASecond)
{
    lblSQLiteMalformed1->setText(AFirst);
    lblSQLiteMalformed2->setText(ASecond);
    // The state text is hidden and the two labels take its slot, fitted from the same top.
    lblScannerState->hide();
    lblSQLiteMalformed1->show();
    lblSQLiteMalformed2->show();
    FitSQLiteMalformedLabel();
}

void TfrmMealTicketStatus::prHideSQLiteMalformed()
{
    lblSQLiteMalformed1->hide();
    lblSQLiteMalformed2->hide();
    // The damaged-database texts are kept and only hidden; the state text comes back at its last
    // geometry.
    lblScannerState->show();
}

void TfrmMealTicketStatus::Img_Scanner_SettingClick()
{
    // An empty function is skipped, so the POS mode button does nothing until the tab sets it.
    if (FShowScannerSetting)
        FShowScannerSetting();
}

void TfrmMealTicketStatus::ImgPOSModeSettingClick()
{
    if (FPOSModeSetting)
        FPOSModeSetting();
}
