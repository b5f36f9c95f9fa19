#pragma once

#include <cstdint>

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include "Agent/Main/tabs/uOrderDetailView.h"

class QBoxLayout;
class QFrame;
class QScrollArea;
class QLabel;
class QTableWidget;
class QVBoxLayout;
class TImage;
class TWholeRowGrid;
class TWrappedItemDelegate;

// How many 24-pixel lines the text takes wrapped at the width as the pane
// draws it (TWrappedText), in the pane's regular or bold face at the font
// height: at least 1.
int32_t fnGetTextLineCount(int32_t AWidth, const QString& AText, int32_t AFontHeight, bool ABold);

// The detail pane of an order: title row, a place for the tab's buttons,
// the menu grid with the amounts, the requests and the information rows.
// The in-progress and finished tabs fill it from the same view; order texts
// are shown as plain text.
class TOrderDetailPane final : public QWidget
{
    Q_OBJECT

public:
    TOrderDetailPane(QWidget* parent, const TOrderDetailOptions& AOptions);

    // Puts the tab's button area between the title row and the body.
    void prSetButtonArea(QWidget* AButtons);
    // Empties every text and picture and stacks the rows in their first order.
    void ClearOrderDetail();
    void prFill(const TOrderDetailView& AView);

    // A control of the pane by its name.
    template <class T>
    T* fnControl(const QString& AName) const
    {
        return findChild<T*>(AName);
    }
    // The information rows shown, top to bottom.
    QStringList fnShownRows() const;
    QTableWidget* fnMenuGrid() const;
    // Moves the grid's top by the scroll step in rows, up or down, never
    // past a line the grid has not shown whole.
    void prScrollMenu(bool ADown);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void prBuildTitle(QBoxLayout* ALayout);
    void prBuildBody(QBoxLayout* ALayout);
    QWidget* fnBuildMenuColumn();
    QWidget* fnBuildInfoColumn();
    QWidget* fnAmountRow(const QString& APanel, const QString& ACaption, const QString& AValue);
    QWidget* fnInfoRow(const QString& APanel, const QString& ACaption, const QString& AValue);
    QWidget* fnBowlRow(const QString& APanel, const QString& ACaption);
    static QBoxLayout* fnValueLine(QWidget* ARow);
    TImage* fnCopyButton(QWidget* AParent, const QString& AName, QLabel* ASource);
    void InitMenuGrid();
    void prFillMenu(const std::vector<TMenuGridLine>& ALines);
    void prStackRows(const QStringList& APanels);
    void prPlaceAddress(bool AOwnFleet);
    void prSettleInfoColumn();
    void prLayoutTitle();
    void prPlaceMemberBadge();
    void prSetScrollImages();

    const TOrderDetailOptions FOptions;
    QVBoxLayout* FMainLayout = nullptr;
    QWidget* pnlTopTitle = nullptr;
    QLabel* imgOrdTpCd = nullptr;
    QLabel* imgFreqReserve1 = nullptr;
    QLabel* lblOrderNo = nullptr;
    QFrame* ShpDateTime = nullptr;
    QLabel* lblDateTimeTitle = nullptr;
    QLabel* lblOrderDateTime = nullptr;
    QLabel* lblShopName = nullptr;
    QLabel* lblPayResult = nullptr;
    QLabel* lblCancelReason = nullptr;
    // The whole reason: its label shows what the title has room for.
    QString FCancelReason;
    QLabel* lblOrdTime = nullptr;
    QLabel* lblOrdCmplTime = nullptr;
    TWholeRowGrid* grdMenuList = nullptr;
    // Draws the grid's texts on the lines their rows are counted for.
    TWrappedItemDelegate* FMenuTexts = nullptr;
    // While the menu's rows go in, the scroll buttons wait for the last.
    bool FFillingMenu = false;
    TImage* btnMenuUp = nullptr;
    TImage* btnMenuDown = nullptr;
    QWidget* pnlOrderDeliAmt = nullptr;
    QLabel* lblOrderAmt = nullptr;
    QLabel* lblOrderDeliAmt = nullptr;
    QLabel* lblTotalAmt = nullptr;
    QLabel* lblDelvPickupExptTm = nullptr;
    QLabel* lblReq_shop = nullptr;
    QLabel* lblReq_deli = nullptr;
    QWidget* pnlRequestDeli = nullptr;
    QWidget* pnlRequestUseBowl = nullptr;
    QLabel* imgUseBowlDiv = nullptr;
    QLabel* imgSpoonPoke = nullptr;
    QWidget* pnlOrderInfoTitle = nullptr;
    QFrame* shpMemberOrderCnt = nullptr;
    QLabel* lblMemberOrderCnt = nullptr;
    QVBoxLayout* FRowLayout = nullptr;
    QScrollArea* FInfoScroll = nullptr;
    // The requests, the information panel and the column that holds both.
    QList<QWidget*> FInfoPanels;
    QHash<QString, QWidget*> FRows;
    QLabel* lblAddr = nullptr;
    QLabel* lblAddr_Road = nullptr;
    TImage* btnCopyAddrRoad = nullptr;
    TImage* ImgOwnerDelvComment = nullptr;
    QLabel* lblFreqReason = nullptr;
    QLabel* lblFreqString = nullptr;
    QLabel* lbllPickUpTimeOut = nullptr;
    // The texts a clear empties.
    QList<QLabel*> FClearLabels;
};
