/*
 * Hosts the four meal-ticket setting pages under a row of tab images. Each page sits in its own
 * panel, and all panels are stacked at the same place below the tab bar. A tab press swaps the tab
 * pictures, raises that tab's panel and refreshes its page, while FOnTab holds the tab that is
 * shown. Panel geometry follows every resize, and InitForm sets the tab widths and pictures from
 * the tab bar's current width.
 */
#include "uMealTicketSetting.h"

#include "Agent/Widgets/uFormHelper.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Widgets/uScreenControls.h"
#include "Agent/MealTicket/uMealTicketTabRules.h"
#include "Agent/MealTicket/ui/uMealTicketAlarmSetting.h"
#include "Agent/MealTicket/ui/uMealTicketPOSSetting.h"
#include "Agent/MealTicket/ui/uMealTicketPrinterSet.h"
#include "Agent/MealTicket/ui/uMealTicketTimeSetting.h"

namespace {

constexpr int32_t cPagePadding = 25;
// The POS page stops 20 pixels above its panel's bottom; the other pages fill their panel's full
// height.
constexpr int32_t cPOSBottomPadding = 20;

} // namespace

TfrmMealTicketSetting::TfrmMealTicketSetting(QWidget* AParent)
    : QWidget(AParent)
{
    setObjectName(QStringLiteral("frmMealTicketSetting"));
    resize(1024, 711);
    Pan_Tab = new QWidget(this);
    Pan_Tab->setObjectName(QStringLiteral("Pan_Tab"));
    for (int32_t tab = 0; tab < stCount; ++tab) {
        const QString name = QStringLiteral("Img_MealTicketSettingTab%1").arg(tab + 1);
        // Tabs start with an empty geometry and a width of 0 in their picture name, and InitForm
        // places them later. Only the time tab starts with its selected picture.
        TImage* image = fnFixedImage(Pan_Tab, name, fnSettingTabPicture(tab + 1, tab == stTimeSetting, 0), QRect());
        connect(image, &TImage::MouseDown, this, [this, tab] { prTabPressed(tab); });
        Img_MealTicketSettingTab[size_t(tab)] = image;
        auto* panel = new QWidget(this);
        // Each panel hides the ones behind it.
        panel->setAutoFillBackground(true);
        // Names, panels and the page objects below are all indexed by the TSettingTab value, so
        // their order must follow stTimeSetting, stPOSSetting, stPrinterSetting, stAlarmSetting.
        panel->setObjectName(QStringList { QStringLiteral("Pan_MealTicketTimeSetting"), QStringLiteral("Pan_MealTicketPOSSetting"),
            QStringLiteral("Pan_MealTicketPrinterSetting"), QStringLiteral("Pan_MealTicketAlarmSetting") }
                .at(tab));
        FPagePanels[size_t(tab)] = panel;
    }
    prSetFormStyle(this);
    frmMealTicketTimeSetting = new TfrmMealTicketTimeSetting(FPagePanels[stTimeSetting]);
    frmMealTicketPOSSetting = new TfrmMealTicketPOSSetting(FPagePanels[stPOSSetting]);
    frmMealTicketPrinterSet = new TfrmMealTicketPrinterSet(FPagePanels[stPrinterSetting]);
    frmMealTicketAlarmSetting = new TfrmMealTicketAlarmSetting(FPagePanels[stAlarmSetting]);
    prLayoutPanels();
    // The time page shows first, matching the selected tab picture set above.
    FPagePanels[stTimeSetting]->raise();
}

TfrmMealTicketSetting::~TfrmMealTicketSetting() = default;

void TfrmMealTicketSetting::resizeEvent(QResizeEvent* AEvent)
{
    QWidget::resizeEvent(AEvent);
    prLayoutPanels();
}

void TfrmMealTicketSetting::prLayoutPanels()
{
    Pan_Tab->setGeometry(0, 0, width(), cTabBarHeight);
    const QList<QWidget*> pages { frmMealTicketTimeSetting, frmMealTicketPOSSetting, frmMealTicketPrinterSet,
        frmMealTicketAlarmSetting };
    for (int32_t tab = 0; tab < stCount; ++tab) {
        QWidget* panel = FPagePanels[size_t(tab)];
        // Every panel gets the same rectangle, so only raise() decides which one shows. Pages are
        // inset 25 pixels on each side, so a 1024-wide setting page gives a page 974 pixels wide.
        panel->setGeometry(0, cTabBarHeight, width(), height() - cTabBarHeight);
        const int32_t bottom = tab == stPOSSetting ? cPOSBottomPadding : 0;
        pages.at(tab)->setGeometry(cPagePadding, 0, panel->width() - 2 * cPagePadding, panel->height() - bottom);
    }
}

void TfrmMealTicketSetting::InitForm()
{
    const TSettingTabLayout layout = fnSettingTabLayout(Pan_Tab->width());
    int32_t left = cSettingTabMargin;
    for (int32_t tab = 0; tab < stCount; ++tab) {
        TImage* image = Img_MealTicketSettingTab[size_t(tab)];
        // The last tab takes the layout's last width and the others the common width. The pictures
        // of all four tabs are named with the common width.
        const int32_t width = tab == stAlarmSetting ? layout.FLastWidth : layout.FWidth;
        image->setGeometry(left, 0, width, cTabBarHeight);
        left += width;
        const QString picture = fnSettingTabPicture(tab + 1, tab == FOnTab, layout.FWidth);
        image->setResName(picture);
        image->setResDownName(picture);
    }
    frmMealTicketTimeSetting->InitForm();
    frmMealTicketPOSSetting->InitForm();
    frmMealTicketPrinterSet->InitForm();
    frmMealTicketAlarmSetting->InitForm();
}

void TfrmMealTicketSetting::prTabPressed(int32_t ATab)
{
    if (ATab < 0 || ATab >= stCount)
        return;
    // Pictures are named with the first tab's actual width, which is the same common width
    // InitForm used.
    const int32_t firstWidth = Img_MealTicketSettingTab[stTimeSetting]->width();
    for (int32_t tab = 0; tab < stCount; ++tab) {
        const QString picture = fnSettingTabPicture(tab + 1, tab == ATab, firstWidth);
        Img_MealTicketSettingTab[size_t(tab)]->setResName(picture);
        Img_MealTicketSettingTab[size_t(tab)]->setResDownName(picture);
    }
    FOnTab = TSettingTab(ATab);
    FPagePanels[size_t(ATab)]->raise();
    // Pressing the tab that is already shown still refreshes its page.
    prRefreshPage(FOnTab);
}

void TfrmMealTicketSetting::prRefreshPage(TSettingTab ATab)
{
    switch (ATab) {
    case stTimeSetting: frmMealTicketTimeSetting->RefreshForm(); break;
    case stPOSSetting: frmMealTicketPOSSetting->RefreshForm(); break;
    case stPrinterSetting: frmMealTicketPrinterSet->RefreshForm(); break;
    case stAlarmSetting: frmMealTicketAlarmSetting->RefreshForm(); break;
    case stCount: break;
    }
}

void TfrmMealTicketSetting::RefreshForm()
{
    // Returning to the time tab refreshes it through the tab press; if that tab is already shown,
    // only its page is refreshed.
    if (FOnTab != stTimeSetting)
        prTabPressed(stTimeSetting);
    else
        frmMealTicketTimeSetting->RefreshForm();
}

void TfrmMealTicketSetting::RefreshUsageTime()
{
    // This call does not refresh the printer page when it is the one shown.
    if (FOnTab != stPrinterSetting)
        prRefreshPage(FOnTab);
}
