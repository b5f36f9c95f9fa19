/*
 * Hosts the meal-ticket screen: a top bar of four text buttons over four full-size pages stacked
 * in pnlMain. Every page stays shown, and the front one is chosen by raising it; FOnForm records
 * which page that is, and its button is marked. Switching to any page but status first needs the
 * keypad dialog to be accepted, and the page is refreshed after the switch. RefreshForm returns to
 * the status page, and RefreshUsageTime reaches the settings page only while it is in front.
 */
#include "uOnMealTicket.h"

#include <algorithm>

#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

#include "Agent/Common/uMealTicketServices.h"
#include "Agent/Common/uWindowLayout.h"
#include "Agent/Widgets/uFormHelper.h"
#include "Agent/Widgets/uPopUpScreen.h"
#include "Agent/Widgets/uRedrawLock.h"
#include "Agent/MealTicket/uMealTicketTabRules.h"
#include "Agent/MealTicket/ui/uMealTicketSalesSum.h"
#include "Agent/MealTicket/ui/uMealTicketSearch.h"
#include "Agent/MealTicket/ui/uMealTicketSetting.h"
#include "Agent/MealTicket/ui/uMealTicketStatus.h"
#include "Agent/Server/ui/uRemotSupportPASS.h"

namespace {

// The keypad's screen type of the meal-ticket pages.
constexpr int32_t cMealTicketKeypad = 2;

// Runs the keypad modally over the pop-up screen, with the page caption in the password prompt,
// and returns the dialog's result.
int fnShowMealTicketKeypad(QWidget* AOwner, const QString& ACaption)
{
    TfrmRemotSupportPASS keypad(AOwner);
    keypad.setScreenType(cMealTicketKeypad);
    keypad.Lb_Login->setText(QStringLiteral("“%1” 비밀번호").arg(ACaption));
    QFont font = keypad.Lb_Login->font();
    font.setPixelSize(22);
    keypad.Lb_Login->setFont(font);
    return fnShowModalOverPopUpScreen(&keypad, AOwner);
}

} // namespace

// The keypad is reached only through FShowAccessKeypad, which starts as this file's keypad
// function.
TfrmOnMealTicket::TfrmOnMealTicket(QWidget* AParent, std::shared_ptr<TMealTicketServices> AServices)
    : QWidget(AParent)
    , FShowAccessKeypad(&fnShowMealTicketKeypad)
{
    setObjectName(QStringLiteral("frmOnMealTicket"));
    resize(1024, 768);
    Pan_Top = new QWidget(this);
    Pan_Top->setObjectName(QStringLiteral("Pan_Top"));
    Pan_Top->setAttribute(Qt::WA_StyledBackground);
    Pan_Top->setStyleSheet(
        QStringLiteral("#Pan_Top { background: rgb(58,47,45); border-bottom: 1px solid rgb(121,114,112); }"));
    const std::array<const char*, mpCount> names { "Pan_MealTicketStatus", "Pan_MealTicketSearch", "Pan_MealTicketSetting",
        "Pan_MealTicketSalesSum" };
    const std::array<QString, mpCount> captions { QStringLiteral("식수현황"), QStringLiteral("당일 사용 식권취소"),
        QStringLiteral("식권설정"), QStringLiteral("식권매출조회") };
    for (int32_t page = 0; page < mpCount; ++page) {
        // The top buttons are plain labels; eventFilter turns a mouse release on them into a page
        // switch.
        auto* button = new QLabel(captions[size_t(page)], Pan_Top);
        button->setObjectName(QString::fromLatin1(names[size_t(page)]));
        button->setAlignment(Qt::AlignCenter);
        button->setCursor(Qt::PointingHandCursor);
        button->installEventFilter(this);
        FTopPanelBtn[size_t(page)] = button;
    }
    pnlMain = new QWidget(this);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    prSetFormStyle(this);
    // Created in this order, the status page last brought to the front.
    frmMealTicketSetting = new TfrmMealTicketSetting(pnlMain);
    // Only the search page receives the services.
    frmMealTicketSearch = new TfrmMealTicketSearch(pnlMain, std::move(AServices));
    frmMealTicketStatus = new TfrmMealTicketStatus(pnlMain);
    frmMealTicketSalesSum = new TfrmMealTicketSalesSum(pnlMain);
    // Each page hides the ones behind it.
    for (int32_t page = 0; page < mpCount; ++page) {
        QWidget* form = fnPage(TMealTicketPage(page));
        form->setAutoFillBackground(true);
        form->show();
    }
    prLayoutTopBar();
    FOnForm = mpStatus;
    frmMealTicketStatus->raise();
    prMarkButton(mpStatus);
    frmMealTicketStatus->RefreshForm();
}

TfrmOnMealTicket::~TfrmOnMealTicket() = default;

QWidget* TfrmOnMealTicket::fnPage(TMealTicketPage APage) const
{
    // Null for mpCount.
    switch (APage) {
    case mpStatus: return frmMealTicketStatus;
    case mpSearch: return frmMealTicketSearch;
    case mpSetting: return frmMealTicketSetting;
    case mpSalesSum: return frmMealTicketSalesSum;
    case mpCount: break;
    }
    return nullptr;
}

void TfrmOnMealTicket::resizeEvent(QResizeEvent* AEvent)
{
    QWidget::resizeEvent(AEvent);
    prLayoutTopBar();
}

void TfrmOnMealTicket::prLayoutTopBar()
{
    // The top bar is cTopBarHeight tall and pnlMain takes the rest. The buttons are one pixel
    // shorter, which leaves the bar's bottom border visible.
    Pan_Top->setGeometry(0, 0, width(), cTopBarHeight);
    pnlMain->setGeometry(0, cTopBarHeight, width(), height() - cTopBarHeight);
    const int32_t buttonWidth = fnTopButtonWidth(Pan_Top->width());
    // From the left: status, same-day cancel, sales; settings takes the rest.
    int32_t left = 0;
    for (TMealTicketPage page : { mpStatus, mpSearch, mpSalesSum }) {
        FTopPanelBtn[size_t(page)]->setGeometry(left, 0, buttonWidth, cTopBarHeight - 1);
        left += buttonWidth;
    }
    // With a 1024-wide bar and 250-wide buttons, status, cancel and sales start at 0, 250 and 500,
    // and settings starts at 750 with a width of 274. A bar narrower than three buttons gives
    // settings a width of 0.
    FTopPanelBtn[mpSetting]->setGeometry(left, 0, std::max(0, Pan_Top->width() - left), cTopBarHeight - 1);
    for (int32_t page = 0; page < mpCount; ++page)
        fnPage(TMealTicketPage(page))->setGeometry(pnlMain->rect());
}

void TfrmOnMealTicket::InitForm()
{
    // Layout comes first so the status button has its width, which the status page's Pan_Left
    // copies before that page is initialized.
    prLayoutTopBar();
    frmMealTicketStatus->Pan_Left->resize(FTopPanelBtn[mpStatus]->width(), frmMealTicketStatus->Pan_Left->height());
    frmMealTicketStatus->InitForm();
    frmMealTicketStatus->RefreshForm();
    frmMealTicketSearch->InitForm();
    frmMealTicketSetting->InitForm();
    frmMealTicketSalesSum->InitForm();
}

void TfrmOnMealTicket::prMarkButton(TMealTicketPage APage)
{
    for (int32_t page = 0; page < mpCount; ++page) {
        // The front page's button gets the medium font and yellow text; the others get the regular
        // font and light text, all at 20 pixels.
        const bool front = page == APage;
        QLabel* button = FTopPanelBtn[size_t(page)];
        QFont font(fnBuiltInFontName(front ? QStringLiteral("Noto Sans KR Medium") : QStringLiteral("Noto Sans KR")));
        font.setPixelSize(20);
        button->setFont(font);
        button->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                                  .arg(front ? QColor(255, 248, 84).name() : QColor(230, 221, 214).name()));
    }
}

void TfrmOnMealTicket::prRefreshPage(TMealTicketPage APage)
{
    switch (APage) {
    case mpStatus: frmMealTicketStatus->RefreshForm(); break;
    case mpSearch: frmMealTicketSearch->RefreshForm(); break;
    case mpSetting: frmMealTicketSetting->RefreshForm(); break;
    case mpSalesSum: frmMealTicketSalesSum->RefreshForm(); break;
    case mpCount: break;
    }
}

void TfrmOnMealTicket::Pan_MealTicketStatusClick(int32_t APage)
{
    // Out-of-range pages and the page already in front are ignored.
    if (APage < 0 || APage >= mpCount || APage == FOnForm)
        return;
    const auto page = TMealTicketPage(APage);
    // Status is always reachable. Any other page needs the keypad to return Accepted, and without
    // a keypad function it cannot be opened.
    if (page != mpStatus
        && (!FShowAccessKeypad || FShowAccessKeypad(window(), FTopPanelBtn[size_t(page)]->text()) != QDialog::Accepted))
        return;
    // Redrawing is held while the marked button, the front page and FOnForm change together; the
    // page is refreshed last.
    TRedrawLock lock(this);
    prMarkButton(page);
    fnPage(page)->raise();
    FOnForm = page;
    prRefreshPage(page);
}

void TfrmOnMealTicket::RefreshForm()
{
    // Goes back to status without the keypad. The status page is refreshed even when it is already
    // in front.
    if (FOnForm != mpStatus) {
        TRedrawLock lock(this);
        prMarkButton(mpStatus);
        frmMealTicketStatus->raise();
        FOnForm = mpStatus;
    }
    frmMealTicketStatus->RefreshForm();
}

void TfrmOnMealTicket::RefreshUsageTime()
{
    // Ignored unless the settings page is in front.
    if (FOnForm == mpSetting)
        frmMealTicketSetting->RefreshUsageTime();
}

bool TfrmOnMealTicket::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    // Release, not press, of the left button on a top button switches pages, and the event is
    // consumed.
    if (AEvent->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(AEvent)->button() == Qt::LeftButton) {
        for (int32_t page = 0; page < mpCount; ++page)
            if (AWatched == FTopPanelBtn[size_t(page)]) {
                Pan_MealTicketStatusClick(page);
                return true;
            }
    }
    return QWidget::eventFilter(AWatched, AEvent);
}
