#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <QLineEdit>
#include <QList>
#include <QWidget>

#include "Agent/Common/uTypeDef.h"
#include "Agent/Shop/uDeliAgencyRules.h"

class QLabel;
class QStackedWidget;
class QTableWidget;
class TImage;

// The code box: a paste, by keys or by its context menu, keeps only the
// clipboard's ASCII letters and digits, upper-cased and cut to the box's
// length; an empty result leaves the box as it was.
class TAuthCodeEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TAuthCodeEdit(QWidget* AParent);

    // Pastes the text by the rule above; the caret goes to the end.
    void prPasteFiltered(const QString& AText);

protected:
    void keyPressEvent(QKeyEvent* AEvent) override;
    void contextMenuEvent(QContextMenuEvent* AEvent) override;
};

// The authentication-code panel of one slot of the linking screen: staff
// paste the code from the agency's program, search the agency's shops under
// this business and pick one, whose code the record then carries for the
// Link button. Step 1 code entry, 2 shop choice, 3 a held code, read-only.
class TfrmDeliAgencyLogisAll : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmDeliAgencyLogisAll(QWidget* AParent);

    std::shared_ptr<TSetDeliAgent> SelectDeliAgent;
    // Shows a message; the sender, a QWidget or null, takes the focus after.
    TMessageProc MessageProc;
    TNoParameterProc EnableUnlinkLinkButtonProc;
    // How the search is sent (fnSendJSonObject); tests replace it.
    TDeliAgencySend FSend;

    int32_t Step() const { return FStep; }
    void SetStep(int32_t AValue);
    void InitForm();
    const QList<TMappingShop>& MappingShopList() const { return FMappingShopList; }

    void Img_PasteClick();
    void Img_LogisAllSearchClick();
    void grdShopListClick(int32_t ARow);
    void Img_BackwardClick();

    QStackedWidget* FPages;
    QWidget* Pan_DeliAgencyLogisAll1;
    QWidget* Pan_DeliAgencyLogisAll2;
    QLineEdit* Edt_BizRegNo;
    TAuthCodeEdit* Edt_AuthCode;
    TImage* Img_Paste;
    TImage* Img_LogisAllSearch;
    QTableWidget* grdShopList;
    TImage* Img_Backward;
    TImage* Img_ShopUp;
    TImage* Img_ShopDown;

protected:
    void showEvent(QShowEvent* AEvent) override;

private:
    void prApplyMaxLength();
    void prSetSearchEnabled();
    void prShowShops();
    void prCheckRow(int32_t ARow);
    void prMessage(QWidget* ASender, const QString& AMessage);
    void prSetParentHeight(int32_t AHeight);

    QList<TMappingShop> FMappingShopList;
    int32_t FStep = 1;
};
