/*
 * Edits the usable hours of the chosen shop's meal-ticket menus. Each row is a TframeMenuTimeTable
 * on a panel inside a scroll area with no scroll bars, and up and down buttons step it one row at
 * a time. A menu-list reply is filtered to the shop, fed into FRules, and a frame is built for
 * each shown row. The menu picker chooses a menu and Add appends its row. A time box opens the
 * shared hour or minute picker, whose owner number encodes the frame index times 4 plus the field.
 * Save checks the rows and sends FRules' request while FSelfSave keeps saves and reloads from
 * overlapping.
 */
#include "uMealTicketTimeSetting.h"

#include <algorithm>
#include <cmath>

#include <QEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include "Agent/Common/uLog.h"
#include "Agent/Common/uServicePaths.h"
#include "Agent/Widgets/uDropDownPicker.h"
#include "Agent/Widgets/uFormHelper.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Widgets/uScreenControls.h"
#include "Agent/MealTicket/uMealTicketPOSRules.h"
#include "Agent/MealTicket/ui/uMealTicketShopPicker.h"
#include "Agent/MealTicket/ui/uMenuTimeTable.h"
#include "Agent/Server/uSendJSon.h"

namespace {

const QString cUnit = QStringLiteral("uMealTicketTimeSetting");
// The scroll step and the row pitch are both exactly one frame's height.
constexpr int32_t cRowHeight = TframeMenuTimeTable::cHeight;
constexpr int32_t cTimeRowHeight = 34;
constexpr int32_t cTimeListHeight = 207;
constexpr int32_t cTimeRowsShown = 6;
constexpr int32_t cMenuRowHeight = 36;
// The menu list shows 10 rows: 36 * 10 + 2 = 362 pixels.
constexpr int32_t cMenuRowsShown = 10;
constexpr int32_t cSaveBottomGap = 8;
constexpr int32_t cRowsBottomGap = 16;

// Hours give 24 entries, 0 to 23. Minutes give six entries in steps of ten, 0 to 50, so a stored
// minute such as 15 matches no entry.
QStringList fnTimeListTexts(TTimeField AField)
{
    QStringList texts;
    if (AField == tfStartHour || AField == tfEndHour) {
        for (int32_t hour = 0; hour < 24; ++hour)
            texts.append(fnHourText(hour));
    } else {
        for (int32_t minute = 0; minute < 60; minute += 10)
            texts.append(fnMinuteText(minute));
    }
    return texts;
}

bool fnIsHour(TTimeField AField)
{
    return AField == tfStartHour || AField == tfEndHour;
}

// Picks the string for the field and reads it as a number; text that is not a number reads as 0.
int32_t fnFieldValue(const TMealTicketMenuSetting& ARow, TTimeField AField)
{
    const QString& text = AField == tfStartHour ? ARow.MealTcktUseStaHour
        : AField == tfStartMin                  ? ARow.MealTcktUseStaMin
        : AField == tfEndHour                   ? ARow.MealTcktUseEndHour
                                                : ARow.MealTcktUseEndMin;
    return text.toInt();
}

} // namespace

TfrmMealTicketTimeSetting::TfrmMealTicketTimeSetting(QWidget* AParent)
    : TfrmMealTicketShopPageBase(AParent, cUnit, QRect(20, 48, 300, 44))
{
    setObjectName(QStringLiteral("frmMealTicketTimeSetting"));
    resize(860, 620);
    prBuild();
    prSetFormStyle(this);
    // Add, save and scrolling stay disabled and the rows stay hidden until a menu reply arrives
    // and rows exist.
    Img_MealTicketMenu_Add->setEnabled(false);
    Img_MealTicketSettingSave->setEnabled(false);
    Img_Scroll_Up->setEnabled(false);
    Img_Scroll_Down->setEnabled(false);
    scbMenuTimeTable->hide();
}

TfrmMealTicketTimeSetting::~TfrmMealTicketTimeSetting() = default;

void TfrmMealTicketTimeSetting::prBuild()
{
    fnTextLabel(this, QStringLiteral("이용시간을 제한할 필요가 있는 식권만 이용시간을 설정해주세요."), QRect(20, 10, 820, 30), 14);

    Pan_MenuCombo = new QWidget(this);
    Pan_MenuCombo->setObjectName(QStringLiteral("Pan_MenuCombo"));
    Pan_MenuCombo->setAttribute(Qt::WA_StyledBackground);
    Pan_MenuCombo->setStyleSheet(QStringLiteral("#Pan_MenuCombo { border: 1px solid #DDDDDD; border-radius: 6px; background: white; }"));
    Pan_MenuCombo->setGeometry(20, 104, 420, 44);
    Lb_MealTicketMenu = fnTextLabel(Pan_MenuCombo, QStringLiteral("식권 메뉴 선택"), QRect(10, 2, 360, 40));
    Lb_MealTicketMenu->setObjectName(QStringLiteral("Lb_MealTicketMenu"));
    Img_DownCombo_MealTicketMenu = fnFixedImage(Pan_MenuCombo, QStringLiteral("Img_DownCombo_MealTicketMenu"),
        QStringLiteral("IMG_SOLDOUT_DOWNCOMBO_OFF"), QRect(382, 7, 30, 30));
    prSetImageTag(Img_DownCombo_MealTicketMenu, 0);
    Img_MealTicketMenu_Add = fnStemImage(this, QStringLiteral("Img_MealTicketMenu_Add"), QStringLiteral("IMG_MEAL_TICKET_MENU_ADD"),
        QRect(450, 104, 120, 44), true);
    connect(Img_MealTicketMenu_Add, &TImage::Click, this, &TfrmMealTicketTimeSetting::Img_MealTicketMenu_AddClick);

    scbMenuTimeTable = new QScrollArea(this);
    scbMenuTimeTable->setObjectName(QStringLiteral("scbMenuTimeTable"));
    // A starting height only; InitForm fits it between the combo and the save button.
    scbMenuTimeTable->setGeometry(20, 160, 820, 4 * cRowHeight + 128);
    scbMenuTimeTable->setFrameShape(QFrame::NoFrame);
    scbMenuTimeTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scbMenuTimeTable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The row panel is given to the scroll area; prLayoutFrames grows its height by one row per
    // frame.
    FRowPanel = new QWidget;
    FRowPanel->resize(820, 0);
    scbMenuTimeTable->setWidget(FRowPanel);
    Img_Scroll_Up = fnStemImage(this, QStringLiteral("Img_Scroll_Up"), QStringLiteral("IMG_SCROLL_UP"), QRect(806, 110, 40, 40), true);
    Img_Scroll_Down = fnStemImage(this, QStringLiteral("Img_Scroll_Down"), QStringLiteral("IMG_SCROLL_DOWN"),
        QRect(806, 520, 40, 40), true);
    connect(Img_Scroll_Up, &TImage::Click, this, [this] { prScrollRows(-cRowHeight); });
    connect(Img_Scroll_Down, &TImage::Click, this, [this] { prScrollRows(cRowHeight); });
    Img_MealTicketSettingSave = fnStemImage(this, QStringLiteral("Img_MealTicketSettingSave"),
        QStringLiteral("IMG_MEAL_TICKET_SETTING_SAVE"), QRect(340, 560, 180, 52), true);
    connect(Img_MealTicketSettingSave, &TImage::Click, this, &TfrmMealTicketTimeSetting::Img_MealTicketSettingSaveClick);

    Pan_MenuList = new TDropDownPicker(this);
    Pan_MenuList->setObjectName(QStringLiteral("Pan_MenuList"));
    Pan_MenuList->prSetMetrics(cMenuRowHeight, cMenuRowHeight * cMenuRowsShown + 2);
    connect(Pan_MenuList, &TDropDownPicker::RowChosen, this,
        [this](int32_t, int32_t ARow, const QString&) { grdMenuListClickCell(ARow); });
    connect(Pan_MenuList, &TDropDownPicker::Closed, this, [this] {
        Img_DownCombo_MealTicketMenu->setResName(QStringLiteral("IMG_SOLDOUT_DOWNCOMBO_OFF"));
        prSetImageTag(Img_DownCombo_MealTicketMenu, 0);
    });
    for (QWidget* control : { Pan_MenuCombo, static_cast<QWidget*>(Lb_MealTicketMenu),
             static_cast<QWidget*>(Img_DownCombo_MealTicketMenu) })
        control->installEventFilter(this);

    Pan_HourList = new TDropDownPicker(this);
    Pan_HourList->setObjectName(QStringLiteral("Pan_HourList"));
    Pan_HourList->prSetMetrics(cTimeRowHeight, cTimeListHeight);
    // The picker's owner number is decoded in prTimeChosen; the row index is not used.
    connect(Pan_HourList, &TDropDownPicker::RowChosen, this,
        [this](int32_t AOwner, int32_t, const QString& AText) { prTimeChosen(AOwner, AText); });
    connect(Pan_HourList, &TDropDownPicker::Closed, this, [this] {
        // On close, the open look is cleared from the field that opened the picker, if its frame
        // still exists, and the selection is forgotten.
        if (TframeMenuTimeTable* frame = fnFrame(FSelectMenuId))
            frame->prSetOpen(FSelectField, false);
        FSelectMenuId.clear();
    });
}

void TfrmMealTicketTimeSetting::InitForm()
{
    // Leaves room for the arrow plus 16 pixels: 420 - 30 - 16 = 374.
    Lb_MealTicketMenu->resize(Pan_MenuCombo->width() - Img_DownCombo_MealTicketMenu->width() - 16, Lb_MealTicketMenu->height());
    // The save button keeps to the bottom edge of whatever height the tab
    // gives the page; the rows and the lower scroll button take the rest.
    const int32_t saveTop = height() - Img_MealTicketSettingSave->height() - cSaveBottomGap;
    Img_MealTicketSettingSave->move((width() - Img_MealTicketSettingSave->width()) / 2, saveTop);
    Img_Scroll_Down->move(Img_Scroll_Down->x(), saveTop - Img_Scroll_Down->height());
    // For a 620-high page: the save button's top is 620 - 52 - 8 = 560, the down button moves to
    // 520, and the rows get max(row height, 560 - 16 - 160) = 384.
    scbMenuTimeTable->resize(scbMenuTimeTable->width(), std::max(cRowHeight, saveTop - cRowsBottomGap - scbMenuTimeTable->y()));
    prUpdateButtons();
}

void TfrmMealTicketTimeSetting::RefreshForm()
{
    // While a save is in progress the reload is skipped; the save path restarts the menu timer
    // itself when the reply asks for it.
    if (!FSelfSave)
        prLoadLists();
}

void TfrmMealTicketTimeSetting::WMResponseMealTicketMenuList(const QString& AReply)
{
    const TMealTicketMenuReply reply = fnReadMealTicketMenuList(cUnit, AReply);
    if (reply.FAccepted) {
        // Repainting is held off while every row is rebuilt.
        setUpdatesEnabled(false);
        // Both pickers close first, because their owners point at frames that are about to be
        // deleted.
        Pan_HourList->prClose();
        Pan_MenuList->prClose();
        Lb_MealTicketMenu->setText(QStringLiteral("식권 메뉴 선택"));
        FRules.prClear();
        qDeleteAll(FMenuFrameList);
        FMenuFrameList.clear();
        FShopMenus.clear();
        for (const TMealTicketMenu& menu : reply.FMenus) {
            // Menus of other shops are skipped, both for the picker and for the rows.
            if (menu.PatstoNo != FShopPicker->PatStoNo())
                continue;
            FShopMenus.append(menu);
            // A frame is added only when FRules grew its shown rows for this menu; fnRow then
            // finds that row.
            const qsizetype before = FRules.ShownRows().size();
            FRules.prAddLoadedMenu(menu);
            if (FRules.ShownRows().size() > before)
                prAddFrame(*FRules.fnRow(menu.MenuId));
        }
        // Only a complete reply is stored, and it is stored whole, other shops' menus included.
        if (reply.FComplete)
            prStoreMealTicketMenus(cUnit, reply.FMenus);
        // Add is enabled whenever the reply held any menu at all, even if none of them belong to
        // this shop.
        Img_MealTicketMenu_Add->setEnabled(!reply.FMenus.isEmpty());
        prLayoutFrames();
        scbMenuTimeTable->verticalScrollBar()->setValue(0);
        setUpdatesEnabled(true);
    }
    // The progress message is taken down whether or not the reply was accepted.
    ShowPnlProgressMessage(false);
}

void TfrmMealTicketTimeSetting::prAddFrame(const TMealTicketMenuSetting& ARow)
{
    auto* frame = new TframeMenuTimeTable(FRowPanel);
    int32_t number = 0;
    // New names count on from the highest suffix in use. With MenuTimeTable1 and MenuTimeTable3
    // present, the next frame is MenuTimeTable4.
    for (const TframeMenuTimeTable* other : FMenuFrameList)
        number = std::max(number, other->objectName().mid(int(qstrlen("MenuTimeTable"))).toInt());
    frame->setObjectName(QStringLiteral("MenuTimeTable%1").arg(number + 1));
    frame->setMenuID(ARow.MenuID);
    frame->setMenuNm(ARow.MenuNm);
    for (const TTimeField field : { tfStartHour, tfStartMin, tfEndHour, tfEndMin })
        frame->prSetValue(field, fnFieldValue(ARow, field));
    // The lambdas capture the menu id, not the position, because positions shift when a row is
    // deleted.
    const QString menuId = ARow.MenuID;
    connect(frame, &TframeMenuTimeTable::FieldPressed, this,
        [this, menuId](TTimeField AField) { prTimeFieldPressed(menuId, AField); });
    connect(frame, &TframeMenuTimeTable::DeleteClicked, this, [this, menuId] { DeleteMenuTimeTable(menuId); });
    FMenuFrameList.append(frame);
    frame->show();
}

void TfrmMealTicketTimeSetting::prLayoutFrames()
{
    // Frames are stacked one row apart, and the panel is exactly as tall as the rows it holds. An
    // empty list hides the scroll area.
    for (qsizetype index = 0; index < FMenuFrameList.size(); ++index)
        FMenuFrameList.at(index)->setGeometry(0, int(index) * cRowHeight, FRowPanel->width(), cRowHeight);
    FRowPanel->resize(FRowPanel->width(), int(FMenuFrameList.size()) * cRowHeight);
    scbMenuTimeTable->setVisible(!FMenuFrameList.isEmpty());
    prUpdateButtons();
}

void TfrmMealTicketTimeSetting::prUpdateButtons()
{
    const QScrollBar* bar = scbMenuTimeTable->verticalScrollBar();
    Img_Scroll_Up->setEnabled(bar->value() > 0);
    Img_Scroll_Down->setEnabled(bar->value() < bar->maximum());
    Img_MealTicketSettingSave->setEnabled(FRules.IsChanged());
}

void TfrmMealTicketTimeSetting::prScrollRows(int32_t ADelta)
{
    QScrollBar* bar = scbMenuTimeTable->verticalScrollBar();
    // The new position is clamped, so scrolling up from 0 stays at 0 and scrolling down stops at
    // the bar's maximum.
    bar->setValue(std::clamp(bar->value() + ADelta, 0, bar->maximum()));
    prUpdateButtons();
}

TframeMenuTimeTable* TfrmMealTicketTimeSetting::fnFrame(const QString& AMenuId) const
{
    for (TframeMenuTimeTable* frame : FMenuFrameList)
        if (frame->MenuID() == AMenuId)
            return frame;
    return nullptr;
}

void TfrmMealTicketTimeSetting::prToggleMenuPicker()
{
    // A press while the list is open only closes it.
    if (Pan_MenuList->Owner() != TDropDownPicker::cNoOwner) {
        Pan_MenuList->prClose();
        return;
    }
    if (FShopMenus.isEmpty())
        return;
    QStringList names;
    for (const TMealTicketMenu& menu : FShopMenus)
        names.append(menu.MenuNm);
    Img_DownCombo_MealTicketMenu->setResName(QStringLiteral("IMG_SOLDOUT_UPCOMBO_OFF"));
    prSetImageTag(Img_DownCombo_MealTicketMenu, 1);
    // Opens over the combo's own rectangle, below it, with the first menu selected and at the top.
    Pan_MenuList->prOpen(cMenuPickerOwner, names, 0, 0, Pan_MenuCombo->geometry(), false,
        { Pan_MenuCombo, Lb_MealTicketMenu, Img_DownCombo_MealTicketMenu });
}

void TfrmMealTicketTimeSetting::grdMenuListClickCell(int32_t ARow)
{
    // Out-of-range rows are ignored and the list stays open.
    if (ARow < 0 || ARow >= FShopMenus.size())
        return;
    const TMealTicketMenu& menu = FShopMenus.at(ARow);
    Lb_MealTicketMenu->setText(menu.MenuNm);
    // Choosing only records the menu in FRules; Add is what makes the row.
    FRules.prChooseMenu(menu);
    Pan_MenuList->prClose();
}

void TfrmMealTicketTimeSetting::Img_MealTicketMenu_AddClick()
{
    switch (FRules.fnAddChosenMenu()) {
    case arNoMenu:
        prShowMessage(QStringLiteral("식권 메뉴를 선택해 주세요."));
        return;
    case arExists:
        prShowMessage(QStringLiteral("이미 추가된 식권 메뉴입니다."));
        return;
    case arAdded:
        break;
    }
    // FRules appended the new menu, so it is the last shown row.
    const QString menuId = FRules.ShownRows().constLast();
    prAddFrame(*FRules.fnRow(menuId));
    prLayoutFrames();
    QScrollBar* bar = scbMenuTimeTable->verticalScrollBar();
    // The overflow is rounded up to whole rows, and setValue clamps to the maximum. If the rows
    // pass the view by 1.3 row heights, the bar scrolls two rows, which shows the new last row.
    const int32_t overflow = FRowPanel->height() - scbMenuTimeTable->viewport()->height();
    if (overflow > 0)
        bar->setValue(cRowHeight * int32_t(std::ceil(double(overflow) / cRowHeight)));
    prUpdateButtons();
}

void TfrmMealTicketTimeSetting::DeleteMenuTimeTable(const QString& AMenuId)
{
    TframeMenuTimeTable* frame = fnFrame(AMenuId);
    if (!frame)
        return;
    // The time picker closes only if it was opened from the row being deleted.
    if (FSelectMenuId == AMenuId)
        Pan_HourList->prClose();
    FRules.prRemoveRow(AMenuId);
    FMenuFrameList.removeAll(frame);
    // The delete is deferred because this runs from the frame's own DeleteClicked signal. Hiding
    // it now takes it off the screen straight away.
    frame->deleteLater();
    frame->hide();
    QScrollBar* bar = scbMenuTimeTable->verticalScrollBar();
    // The position is read before the relayout shrinks the panel, then stepped back one row so the
    // view moves with the removed row. For example, two rows down becomes one.
    const int32_t position = bar->value();
    prLayoutFrames();
    if (position >= cRowHeight)
        bar->setValue(position - cRowHeight);
    prUpdateButtons();
}

void TfrmMealTicketTimeSetting::prTimeFieldPressed(const QString& AMenuId, TTimeField AField)
{
    TframeMenuTimeTable* frame = fnFrame(AMenuId);
    if (!frame)
        return;
    // A second press on the field that is already open just closes the picker. A press on another
    // field closes it and reopens it there.
    const bool sameField = FSelectMenuId == AMenuId && FSelectField == AField;
    if (Pan_HourList->Owner() != TDropDownPicker::cNoOwner) {
        Pan_HourList->prClose();
        if (sameField)
            return;
    }
    const QStringList texts = fnTimeListTexts(AField);
    const QString current = frame->fnText(AField)->text();
    // A value that is not in the list selects row 0.
    const int32_t selected = std::max<int32_t>(0, int32_t(texts.indexOf(current)));
    // The top row scrolls only when the selection is past row 5. Hour 20 gives top = min(20, 24 -
    // 6) = 18, and hour 3 gives 0. The six-entry minute list always starts at 0.
    const int32_t top = selected > 5 ? std::min<int32_t>(selected, int32_t(texts.size()) - cTimeRowsShown) : 0;
    QWidget* box = frame->fnBox(AField);
    const QRect place(box->mapTo(this, QPoint(0, 0)), box->size());
    // The list opens above the box when opening it below would run past the page's bottom edge.
    const bool above = place.bottom() + cTimeListHeight > height();
    frame->prSetOpen(AField, true);
    FSelectMenuId = AMenuId;
    FSelectField = AField;
    // Frame index 2 with field f gives owner 8 + f; prTimeChosen recovers the frame by dividing by
    // 4 and the field from the remainder.
    const int32_t owner = int32_t(FMenuFrameList.indexOf(frame)) * 4 + int32_t(AField);
    Pan_HourList->prOpen(owner, texts, selected, top, place, above, { box, frame->fnText(AField), frame->fnArrow(AField) });
}

void TfrmMealTicketTimeSetting::prTimeChosen(int32_t AOwner, const QString& AText)
{
    // A negative owner, or one pointing past the current frames, is ignored.
    const int32_t index = AOwner / 4;
    if (AOwner < 0 || index >= FMenuFrameList.size())
        return;
    TframeMenuTimeTable* frame = FMenuFrameList.at(index);
    const auto field = static_cast<TTimeField>(AOwner % 4);
    // Hour texts are read through fnHourFromText and minute texts through their digits.
    const int32_t value = fnIsHour(field) ? fnHourFromText(AText) : fnNumberInText(AText);
    frame->prSetValue(field, value);
    frame->prSetOpen(field, false);
    FRules.prSetValue(frame->MenuID(), field, value);
    prUpdateButtons();
}

void TfrmMealTicketTimeSetting::Img_MealTicketSettingSaveClick()
{
    // A save already running, or a page with no rows, does nothing.
    if (FSelfSave || FRules.MenuTimeList().isEmpty())
        return;
    // A non-empty text from the rules check is shown and stops the save.
    const QString problem = FRules.fnCheckRows();
    if (!problem.isEmpty()) {
        prShowMessage(problem);
        return;
    }
    if (FRules.fnChangeList().empty()) {
        prShowMessage(QStringLiteral("변경된 내용이 없습니다."));
        return;
    }
    // Set only while the request runs within this call, so a RefreshForm arriving meanwhile does
    // not reload.
    FSelfSave = true;
    QString reply;
    if (!fnSendJSonObject(gUrlRequestCafeteriaMenuUseTmChange.fnGet(), FRules.fnSaveRequest(FShopPicker->PatStoNo()), reply)) {
        // A failed send is only logged; no message is shown.
        prWriteLog(llFailure, fnLogText(cUnit + QStringLiteral(".SaveMealTicketTimeList"),
                                  QStringLiteral("식권 메뉴 이용시간 변경을 실패하였습니다.")));
    } else {
        const TTimeSaveResult result = TMealTicketTimeRules::fnReadSaveReply(reply);
        if (!result.FText.isEmpty())
            prShowMessage(result.FText, result.FTitle);
        // The reply decides whether the menu timer restarts.
        if (result.FReload)
            tmMealTicketMenu->start();
    }
    FSelfSave = false;
}

bool TfrmMealTicketTimeSetting::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    // Only presses on the menu combo's three widgets are handled here; every other event goes to
    // the base page.
    if (AEvent->type() == QEvent::MouseButtonPress
        && (AWatched == Pan_MenuCombo || AWatched == Lb_MealTicketMenu || AWatched == Img_DownCombo_MealTicketMenu)) {
        prToggleMenuPicker();
        return true;
    }
    return TfrmMealTicketShopPageBase::eventFilter(AWatched, AEvent);
}
