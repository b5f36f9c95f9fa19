#pragma once

#include <functional>
#include <memory>

#include <QDialog>

#include "Agent/Common/uTypeDef.h"
#include "Agent/Settings/uKitchenPrinterMenuLinkRules.h"
#include "Platform/Messages.h"

class QLabel;
class QTableWidget;
class QTimer;
class TDropDownPicker;
class TImage;

// The modal screen "주방 프린터 메뉴 연결 설정": which menus of which shop
// print on which kitchen printer. It fills its controls from
// TKitchenPrinterMenuLinkRules and sends its two requests through the
// request thread; replies come back as messages.
class TfrmKitchendPrinterMenuLink : public QDialog
{
    Q_OBJECT

public:
    using TPostRequest = std::function<void(std::unique_ptr<TRequestHttp>&)>;

    explicit TfrmKitchendPrinterMenuLink(QWidget* AOwner);
    ~TfrmKitchendPrinterMenuLink() override;

    TKitchenPrinterMenuLinkRules& Rules() { return FRules; }
    THandle fnHandle() const { return FReceiver.fnHandle(); }

    void ShowPrinterList();
    void ShowMenuList();
    void ShowShopList();
    void ShowAllCheckButtons();
    bool IsMenuLinkChanged();
    bool ConfirmMenuLinkChange(int32_t AViewType, const QString& AMsg);
    void RequestShopList();
    void RequestMenuList();
    // The GoPrinterSetting button; the opener sets it.
    std::function<void(QWidget* ASender)> FGoPrinterSettingProc;
    // Where the requests go; the request thread by default.
    TPostRequest FPostRequest;
    // Started after a save; the menu-link check by default.
    std::function<void()> FStartMenuLinkCheck;

    // Choosing a printer row or a shop row, as a click does.
    void prChoosePrinter(int32_t ARow);
    void prChooseShop(int32_t ARow);
    void Img_SaveClick();
    void Img_CancelClick();
    void prUseSwitch(bool AOn);

    TImage* Img_Use_On;
    TImage* Img_Use_Off;
    QWidget* Pan_Main;
    QTableWidget* grdPrinterList;
    QWidget* FNoPrinterPanel;
    TImage* Img_GoPrinterSetting;
    QLabel* Lb_Patsto;
    QWidget* FPatstoFrame;
    TImage* Img_DownCombo_Patsto;
    TDropDownPicker* Pan_PatStoList;
    TImage* Img_All_Checked;
    TImage* Img_All_Unchecked;
    QTableWidget* grdMenuList;
    QLabel* FNoMenuText;
    TImage* Img_Menu_Scroll_Up;
    TImage* Img_Menu_Scroll_Down;
    TImage* Img_Save;
    TImage* Img_Cancel;
    QTimer* tmPatSto;
    QTimer* tmMenu;

protected:
    bool event(QEvent* AEvent) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void prBuild();
    void LoadPrinters();
    void prShowUseSwitch(bool AOn);
    void ShowProgress(bool AShow, std::function<void()> AProc = {});
    void WMResponsePatStoList(const QString& AReply);
    void WMResponseMenuList(const QString& AReply);
    void WMRefreshPrinterMenuLink();
    bool fnSaveAndReload();
    void prShowMessage(const QString& AText);
    void prPostRequest(const QString& ABody, const QString& AUrl, int32_t AMsg);
    void prMenuScroll(int32_t ADelta);
    void prSetMenuScrollButtons();
    int32_t GetTextWidth(const QString& AText) const;

    TKitchenPrinterMenuLinkRules FRules;
    QList<TMenuLinkShop> FShops;
    TMessageReceiver FReceiver { this };
};
