#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include <QDialog>
#include <QList>

#include "Agent/Common/uTypeDef.h"
#include "Agent/Shop/uDeliAgencyRules.h"
#include "Platform/Messages.h"

class QFrame;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QTableWidget;
class QTimer;
class TImage;
class TOutsidePressFilter;
class TfrmDeliAgencyLogisAll;

// The screen "가게배달 배달대행사 연동 설정": the agencies the service holds
// for the business in two slots, each with its link state, an agency
// chosen from a drop-down list to be linked, the authentication-code panel
// of agencies linked through their own program, and Link and Unlink for
// the active slot. Its list comes from its own request; the settings
// store's list is never changed here. Main thread only.
class TfrmDeliAgencySettingVer2 : public QDialog
{
    Q_OBJECT

public:
    using TPostRequest = std::function<void(std::unique_ptr<TRequestHttp>&)>;

    explicit TfrmDeliAgencySettingVer2(QWidget* AOwner);
    ~TfrmDeliAgencySettingVer2() override;

    // Where the list request goes (the request thread) and how link and
    // unlink are sent (synchronously); tests replace them.
    TPostRequest FPostRequest;
    TDeliAgencySend FSend;

    THandle fnHandle() const { return FReceiver.fnHandle(); }

    // One slot's controls and agencies: the one the service holds and the
    // one staff chose to be linked.
    struct TSlot
    {
        QWidget* TS_DeliAgency = nullptr;
        QFrame* Sh_DeliAgency = nullptr;
        QLabel* Lb_DeliAgency = nullptr;
        QLabel* Lb_DeliAgency_Remark = nullptr;
        TImage* Img_DownCombo_DeliAgency = nullptr;
        TImage* Img_SettingStatus = nullptr;
        TImage* Img_DeliAgency = nullptr;
        QWidget* Pan_ClientMain = nullptr;
        QTableWidget* grdDeli = nullptr;
        TfrmDeliAgencyLogisAll* FDeliAgencyLogisAll = nullptr;
        std::shared_ptr<TSetDeliAgent> FSetDeliAgent;
        std::shared_ptr<TSetDeliAgent> FSelectDeliAgent;
        // The list's rows after row 0, as the grid shows them.
        QList<TDeliAgencyListRow> FListRows;
    };
    const TSlot& Slot(int32_t ASlot) const { return FSlots.at(static_cast<size_t>(ASlot - 1)); }
    int32_t ActiveSlot() const { return FActiveSlot; }
    const QList<TSetDeliAgent>& DeliAgencyList() const { return FDeliAgencyList; }
    bool fnListOpen() const;

    void ShowPnlProgressMessage(bool AShow);
    void ShowAlertMessage(QWidget* ASender, const QString& AMessage);
    void EnableUnlinkLinkButton();
    // Shows the slot's page (1 or 2), as a press on its tab does.
    void Img_DeliAgencyMouseDown(int32_t ASlot);
    // Opens or closes the active slot's drop-down list.
    void prToggleList();
    // A click on a row of the open list (0: no agency).
    void grdDeliClick(int32_t ARow);
    void Img_Search_DeliAgencyClick();
    void Img_LinkClick();
    void Img_UnlinkClick();

    QStackedWidget* PC_DeliAgecySetting;
    TImage* Img_Link;
    TImage* Img_Unlink;
    TImage* Img_Close;
    QWidget* Pan_DeliList;
    QLineEdit* Edt_Search;
    TImage* Img_Search_DeliAgency;
    TImage* Img_ListUp;
    TImage* Img_ListDown;
    QTimer* tmSelectDeliList;
    QTimer* tmSetDeliAgentList;

protected:
    bool event(QEvent* AEvent) override;
    void showEvent(QShowEvent* AEvent) override;
    void paintEvent(QPaintEvent* AEvent) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void prBuildSlot(size_t AIndex);
    void prResetSlot(TSlot& ASlot);
    void prShowSlotAgency(TSlot& ASlot, const TSetDeliAgent& AAgent);
    void prFillGrid(TSlot& ASlot, const TSetDeliAgent* AOther);
    void prCloseList();
    void prFilterList(const QString& AText);
    void prOpenLogis(TSlot& ASlot, const std::shared_ptr<TSetDeliAgent>& AAgent, int32_t AStep);
    void tmSelectDeliListTimer();
    void tmSetDeliAgentListTimer();
    void WMResponseDeliveryAgentList(const QString& AReply);
    void WMRefreahsDeliveryAgentList();
    bool fnOwnsPopUp() const;
    void prPostListRequest();
    TSlot& ActiveSlotRef() { return FSlots[static_cast<size_t>(FActiveSlot - 1)]; }

    QList<TSetDeliAgent> FDeliAgencyList;
    std::array<TSlot, cDeliAgencySlotCount> FSlots;
    int32_t FActiveSlot = 1;
    bool FOpened = false;
    TOutsidePressFilter* FOutsidePress = nullptr;
    TMessageReceiver FReceiver{this};
};
