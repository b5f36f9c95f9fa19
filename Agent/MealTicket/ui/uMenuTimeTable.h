#pragma once

#include <array>
#include <cstdint>

#include <QWidget>

#include "Agent/MealTicket/uMealTicketTimeRules.h"

class QLabel;
class TImage;

// One row of the usage-time page: a menu's name, its window as four time
// fields (start hour and minute, end hour and minute) and a delete button.
class TframeMenuTimeTable : public QWidget
{
    Q_OBJECT

public:
    static constexpr int32_t cHeight = 64;

    explicit TframeMenuTimeTable(QWidget* AParent);

    QString MenuID() const { return FMenuID; }
    void setMenuID(const QString& AValue) { FMenuID = AValue; }
    QString MenuNm() const;
    void setMenuNm(const QString& AValue);
    int32_t fnValue(TTimeField AField) const { return FValues[AField]; }
    // An hour writes its hour text, a minute "%d 분".
    void prSetValue(TTimeField AField, int32_t AValue);

    // The field's box, text and arrow.
    QWidget* fnBox(TTimeField AField) const { return FBoxes[AField]; }
    QLabel* fnText(TTimeField AField) const { return FTexts[AField]; }
    TImage* fnArrow(TTimeField AField) const { return FArrows[AField]; }
    // The field's arrow shows its list open or closed (Tag 1 or 0).
    void prSetOpen(TTimeField AField, bool AOpen);
    bool fnIsOpen(TTimeField AField) const;

    QLabel* Lb_MenuNm;
    TImage* Img_Delete;

Q_SIGNALS:
    void FieldPressed(TTimeField AField);
    void DeleteClicked();

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    QString FMenuID;
    QString FMenuName;
    std::array<int32_t, 4> FValues { 11, 0, 11, 30 };
    std::array<QWidget*, 4> FBoxes {};
    std::array<QLabel*, 4> FTexts {};
    std::array<TImage*, 4> FArrows {};
};
