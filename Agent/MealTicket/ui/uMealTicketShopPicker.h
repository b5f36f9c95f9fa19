#pragma once

#include <cstdint>

#include <QList>
#include <QObject>
#include <QString>

#include "Agent/MealTicket/uMealTicketPOSRules.h"

class QLabel;
class QWidget;
class TDropDownPicker;
class TImage;

// The shop choice of the meal-ticket settings pages: a bar with the shop's
// name and an arrow over a drop-down list of the business's shops. Hidden
// while the business has one shop; a press elsewhere closes the list.
class TMealTicketShopPicker : public QObject
{
    Q_OBJECT

public:
    static constexpr int32_t cScrollStripWidth = 40;

    // The bar is placed on the page at the rectangle; the list opens in
    // the page below it. The unit names the page in log tags.
    TMealTicketShopPicker(QWidget* APage, const QRect& APlace, const QString& AUnit);

    // The shop list reply: true when a first shop was chosen (its menus are
    // to be loaded next); false when there is none or the reply did not read.
    bool fnApplyShopList(const QString& AReply);
    const QString& PatStoNo() const { return FPatStoNo; }

    void prToggle();
    void prChoose(int32_t ARow);

    QWidget* Pan_PatStoCombo;
    QLabel* Lb_Patsto;
    TImage* Img_DownCombo_Patsto;
    TDropDownPicker* Pan_PatStoList;

Q_SIGNALS:
    // Another shop was chosen in the list.
    void ShopChosen();

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void prShowName(const QString& AName);
    int32_t fnListWidth() const;

    const QString FUnit;
    QWidget* FPage;
    QList<TMealTicketShop> FShops;
    QString FPatStoNo;
};
