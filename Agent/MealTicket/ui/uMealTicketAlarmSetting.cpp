/*
 * Settings page for the meal-ticket alarm sounds: one row per menu with a success voice, a failure
 * voice and a switch, plus a shared volume stepper. RefreshForm starts the shop-list or menu-list
 * timer; the replies come back through fnMessage, and the menu reply rebuilds the rows from
 * FRules, which merges the menus with the stored sound options and tracks every change. The row
 * frames edit FRules' options through pointers, so FRules must not reload while frames exist;
 * SetMealTicketMenuList frees them first. A single drop-down picker serves every row, remembered
 * through FSelectFrame and FSelectSuccess, and the save button follows FRules.IsChanged.
 */
#include "uMealTicketAlarmSetting.h"

#include <algorithm>
#include <array>

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include "Agent/Common/uConst.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Common/uServicePaths.h"
#include "Agent/Common/uSoundManager.h"
#include "Agent/Widgets/uDropDownPicker.h"
#include "Agent/Widgets/uFormHelper.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Widgets/uRedrawLock.h"
#include "Agent/Widgets/uScreenControls.h"
#include "Agent/MealTicket/uMealTicketPOSRules.h"
#include "Agent/MealTicket/uMealTicketTabRules.h"
#include "Agent/MealTicket/ui/uMealTicketShopPicker.h"
#include "Agent/MealTicket/ui/uMenuAlarmTable.h"

namespace {

const QString cUnit = QStringLiteral("uMealTicketAlarmSetting");
// Equal to a row frame's height, so rows stack without gaps and one scroll step moves one row.
constexpr int32_t cRowHeight = TframeMenuAlarmTable::cHeight;
// Owner id handed to the drop-down picker when it is opened.
constexpr int32_t cVoiceOwner = 2000;
constexpr int32_t cBottomGap = 12;
constexpr int32_t cScrollStripWidth = 34;
constexpr int32_t cHeadingHeight = 36;
constexpr int32_t cVolumeGap = 6;
constexpr int32_t cVolumeRightInset = 30;

} // namespace

TfrmMealTicketAlarmSetting::TfrmMealTicketAlarmSetting(QWidget* AParent)
    : TfrmMealTicketPageBase(AParent)
{
    setObjectName(QStringLiteral("frmMealTicketAlarmSetting"));
    // Design size; InitForm lays the controls out again for the real size.
    resize(974, 622);
    prBuild();
    prSetFormStyle(this);
    // Loaded with no shop and no menus, so only the stored volume is shown until a menu list
    // arrives.
    FRules.prLoad(QString(), {}, {}, gSoundOption.fnGet().MealTicketVolume);
    prShowVolume();
    // Nothing to scroll or save before rows exist.
    Img_Scroll_Up->setEnabled(false);
    Img_Scroll_Down->setEnabled(false);
    Img_MealTicketSettingSave->setEnabled(false);
    Pan_MenuAlarmTable->hide();
}

TfrmMealTicketAlarmSetting::~TfrmMealTicketAlarmSetting() = default;

void TfrmMealTicketAlarmSetting::prBuild()
{
    prInitFormImages();
    FShopPicker = new TMealTicketShopPicker(this, QRect(0, 10, 300, 44), cUnit);
    Lb_Volume = fnTextLabel(this, QStringLiteral("알림음 볼륨"), QRect(620, 10, 110, 44), 16);
    Img_Minus_Volume = fnFixedImage(this, QStringLiteral("Img_Minus_Volume"), QStringLiteral("IMG_MINUS_ON"), QRect(740, 10, 44, 44));
    Img_Minus_Volume->setResDownName(QStringLiteral("IMG_MINUS_OFF"));
    Img_Minus_Volume->setResDisableName(QStringLiteral("IMG_MINUS_OFF"));
    Ed_Volume = new QLineEdit(this);
    Ed_Volume->setObjectName(QStringLiteral("Ed_Volume"));
    Ed_Volume->setReadOnly(true);
    Ed_Volume->setAlignment(Qt::AlignCenter);
    Ed_Volume->setGeometry(790, 10, 60, 44);
    Img_plus_Volume = fnFixedImage(this, QStringLiteral("Img_plus_Volume"), QStringLiteral("IMG_PLUS_ON"), QRect(856, 10, 44, 44));
    Img_plus_Volume->setResDownName(QStringLiteral("IMG_PLUS_OFF"));
    Img_plus_Volume->setResDisableName(QStringLiteral("IMG_PLUS_OFF"));
    connect(Img_Minus_Volume, &TImage::Click, this, [this] { prStepVolume(-1); });
    connect(Img_plus_Volume, &TImage::Click, this, [this] { prStepVolume(1); });

    Pan_MenuAlarmTable = new QWidget(this);
    Pan_MenuAlarmTable->setObjectName(QStringLiteral("Pan_MenuAlarmTable"));
    Pan_MenuAlarmTable->setGeometry(0, 66, 974, 470);
    FHeadings = { fnTextLabel(Pan_MenuAlarmTable, QStringLiteral("식권 메뉴명"), QRect(10, 0, 230, 36)),
        fnTextLabel(Pan_MenuAlarmTable, QStringLiteral("식권 사용 완료 ♪"), QRect(250, 0, 272, 36)),
        fnTextLabel(Pan_MenuAlarmTable, QStringLiteral("다시 시도해 주십시오~!"), QRect(540, 0, 272, 36)),
        fnTextLabel(Pan_MenuAlarmTable, QStringLiteral("알림음"), QRect(830, 0, 100, 36)) };
    scbMenuAlarmTable = new QScrollArea(Pan_MenuAlarmTable);
    scbMenuAlarmTable->setObjectName(QStringLiteral("scbMenuAlarmTable"));
    // Six rows in the design layout; InitForm recomputes the count.
    scbMenuAlarmTable->setGeometry(0, 40, 940, 6 * cRowHeight);
    scbMenuAlarmTable->setFrameShape(QFrame::NoFrame);
    scbMenuAlarmTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scbMenuAlarmTable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Owned by the scroll area through setWidget; its height grows by one row per frame.
    FRowPanel = new QWidget;
    FRowPanel->resize(940, 0);
    scbMenuAlarmTable->setWidget(FRowPanel);
    // The strip beside the rows is split in two with a 6 px gap: up takes half less 3 px, down
    // starts 3 px past the middle.
    Img_Scroll_Up = fnStemImage(Pan_MenuAlarmTable, QStringLiteral("Img_Scroll_Up"), QStringLiteral("IMG_SCROLL_UP"),
        QRect(940, 40, 34, 6 * cRowHeight / 2 - 3), true);
    Img_Scroll_Down = fnStemImage(Pan_MenuAlarmTable, QStringLiteral("Img_Scroll_Down"), QStringLiteral("IMG_SCROLL_DOWN"),
        QRect(940, 40 + 6 * cRowHeight / 2 + 3, 34, 6 * cRowHeight / 2 - 3), true);
    connect(Img_Scroll_Up, &TImage::Click, this, [this] { prScrollRows(-cRowHeight); });
    connect(Img_Scroll_Down, &TImage::Click, this, [this] { prScrollRows(cRowHeight); });

    Img_MealTicketSettingSave = fnStemImage(this, QStringLiteral("Img_MealTicketSettingSave"),
        QStringLiteral("IMG_MEAL_TICKET_SETTING_SAVE"), QRect(397, 556, 180, 52), true);
    connect(Img_MealTicketSettingSave, &TImage::Click, this, &TfrmMealTicketAlarmSetting::Img_MealTicketSettingSaveClick);

    Pan_AlarmTypeList = new TDropDownPicker(this);
    Pan_AlarmTypeList->setObjectName(QStringLiteral("Pan_AlarmTypeList"));
    Pan_AlarmTypeList->prSetMetrics(cVoiceRowHeight, cVoiceListHeight);
    // Only the row index is used; the owner id and text are ignored.
    connect(Pan_AlarmTypeList, &TDropDownPicker::RowChosen, this,
        [this](int32_t, int32_t ARow, const QString&) { grdAlarmTypeListClick(ARow); });
    connect(Pan_AlarmTypeList, &TDropDownPicker::Closed, this, [this] { prCloseVoiceList(); });

    tmPatSto = new QTimer(this);
    tmMealTicketMenu = new QTimer(this);
    // The shop picker starts the timers that request the shop and menu lists.
    prSetUpListTimers(FShopPicker, tmPatSto, tmMealTicketMenu);
}

void TfrmMealTicketAlarmSetting::InitForm()
{
    // The save bar at the bottom; the rows take whole rows of what is left,
    // and the scroll strip at the right end what the rows leave of the width.
    Img_MealTicketSettingSave->move((width() - Img_MealTicketSettingSave->width()) / 2,
        height() - Img_MealTicketSettingSave->height() - cBottomGap);
    Pan_MenuAlarmTable->resize(width(), Img_MealTicketSettingSave->y() - Pan_MenuAlarmTable->y() - cBottomGap);
    // Whole rows only, at least one: with a 60 px row height, 430 px give 7 rows and 10 px stay
    // unused.
    const int32_t rows = std::max(1, (Pan_MenuAlarmTable->height() - scbMenuAlarmTable->y()) / cRowHeight);
    const int32_t rowWidth = width() - cScrollStripWidth;
    scbMenuAlarmTable->resize(rowWidth, rows * cRowHeight);
    const int32_t strip = scbMenuAlarmTable->height();
    // The scroll-up button takes half the strip less 3 px, the down button the rest.
    Img_Scroll_Up->setGeometry(rowWidth, Img_Scroll_Up->y(), cScrollStripWidth, strip / 2 - 3);
    // Placed 6 px below the up button and given the rest of the strip.
    Img_Scroll_Down->setGeometry(rowWidth, Img_Scroll_Up->y() + Img_Scroll_Up->height() + 6, cScrollStripWidth,
        strip - Img_Scroll_Up->height() - 6);
    // Only the width follows; the height stays as many rows as there are frames.
    FRowPanel->resize(rowWidth, FRowPanel->height());
    for (TframeMenuAlarmTable* frame : FMenuFrameList)
        frame->resize(rowWidth, cRowHeight);
    const TAlarmColumns columns = fnAlarmColumns(rowWidth);
    const std::array<QRect, 4> headings { QRect(columns.FNameLeft, 0, columns.FNameWidth, cHeadingHeight),
        QRect(columns.FSuccessLeft, 0, columns.FSideWidth + cAlarmTestGap + cAlarmTestWidth, cHeadingHeight),
        QRect(columns.FFailureLeft, 0, columns.FSideWidth + cAlarmTestGap + cAlarmTestWidth, cHeadingHeight),
        QRect(columns.FSwitchLeft, 0, cAlarmSwitchWidth, cHeadingHeight) };
    for (size_t heading = 0; heading < headings.size(); ++heading)
        FHeadings[heading]->setGeometry(headings[heading]);
    // The volume stepper ends where the switch column's heading text does.
    Img_plus_Volume->move(columns.FSwitchLeft + cAlarmSwitchWidth - cVolumeRightInset - Img_plus_Volume->width(), Img_plus_Volume->y());
    // Laid out right to left from the plus button, each one gap apart.
    Ed_Volume->move(Img_plus_Volume->x() - cVolumeGap - Ed_Volume->width(), Ed_Volume->y());
    Img_Minus_Volume->move(Ed_Volume->x() - cVolumeGap - Img_Minus_Volume->width(), Img_Minus_Volume->y());
    // The label sits two gaps away from the minus button.
    Lb_Volume->move(Img_Minus_Volume->x() - 2 * cVolumeGap - Lb_Volume->width(), Lb_Volume->y());
}

void TfrmMealTicketAlarmSetting::RefreshForm()
{
    // Without a chosen shop the shop list is fetched first; its reply then starts the menu timer.
    if (FShopPicker->PatStoNo().isEmpty())
        tmPatSto->start();
    else
        tmMealTicketMenu->start();
}

void TfrmMealTicketAlarmSetting::WMResponsePatStoList(const QString& AReply)
{
    // On a rejected shop list the progress panel is hidden and no menu request follows.
    if (!FShopPicker->fnApplyShopList(AReply)) {
        ShowPnlProgressMessage(false);
        return;
    }
    tmMealTicketMenu->start();
}

void TfrmMealTicketAlarmSetting::WMResponseMealTicketMenuList(const QString& AReply)
{
    const TMealTicketMenuReply reply = fnReadMealTicketMenuList(cUnit, AReply);
    if (reply.FAccepted)
        SetMealTicketMenuList(reply.FMenus, reply.FComplete);
    // The progress panel is hidden whether or not the reply was accepted.
    ShowPnlProgressMessage(false);
}

void TfrmMealTicketAlarmSetting::SetMealTicketMenuList(const QList<TMealTicketMenu>& AMenus, bool AComplete)
{
    TRedrawLock lock(this);
    // Closed before the frames go, since the picker refers to widgets of the selected frame.
    Pan_AlarmTypeList->prClose();
    prFreeFrames();
    // Without a global list no stored options are merged in.
    FRules.prLoad(FShopPicker->PatStoNo(), AMenus,
        gGlobalList ? gGlobalList->MealTicketSoundOptionList() : TMealTicketSoundOptionList(),
        gSoundOption.fnGet().MealTicketVolume);
    prShowVolume();
    for (const TMealTicketSoundOption& option : FRules.Options())
        AddMealTicketMenuFrame(*FRules.fnOption(option.MenuID));
    prWriteLog(llNone, QStringLiteral("MenuAlarmList Count = %1").arg(FRules.Options().size()));
    prWriteLog(llNone, QStringLiteral("MealTicketMenuList Count = %1").arg(AMenus.size()));
    // Only a complete list is stored.
    if (AComplete)
        prStoreMealTicketMenus(cUnit, AMenus);
    Pan_MenuAlarmTable->setVisible(!FMenuFrameList.isEmpty());
    prUpdateScrollButtons();
    prUpdateSaveButton();
}

void TfrmMealTicketAlarmSetting::AddMealTicketMenuFrame(TMealTicketSoundOption& AOption)
{
    // A menu id already shown is skipped, so duplicates in the options add one row.
    const auto exists = std::any_of(FMenuFrameList.cbegin(), FMenuFrameList.cend(),
        [&AOption](const TframeMenuAlarmTable* frame) { return frame->MenuID() == AOption.MenuID; });
    if (exists)
        return;
    // Placed under the rows so far: the third frame starts at 2 * cRowHeight.
    const int32_t top = int32_t(FMenuFrameList.size()) * cRowHeight;
    Pan_MenuAlarmTable->show();
    // The row panel grows before the frame is placed so the new row lies inside it.
    FRowPanel->resize(scbMenuAlarmTable->width(), top + cRowHeight);
    auto* frame = new TframeMenuAlarmTable(FRowPanel);
    frame->setObjectName(QStringLiteral("MenuAlarmTable%1").arg(FMenuFrameList.size() + 1));
    frame->setGeometry(0, top, FRowPanel->width(), cRowHeight);
    frame->SetSoundOption(&AOption);
    frame->SetEnableDisableSaveButtonProc([this] { prUpdateSaveButton(); });
    connect(frame, &TframeMenuAlarmTable::SidePressed, this, [this, frame](bool ASuccess) { prSidePressed(frame, ASuccess); });
    connect(frame, &TframeMenuAlarmTable::TestClicked, this, &TfrmMealTicketAlarmSetting::prPlayTest);
    frame->show();
    FMenuFrameList.append(frame);
}

void TfrmMealTicketAlarmSetting::prFreeFrames()
{
    // Cleared because it points at a frame about to be deleted.
    FSelectFrame = nullptr;
    qDeleteAll(FMenuFrameList);
    FMenuFrameList.clear();
    FRowPanel->resize(FRowPanel->width(), 0);
}

void TfrmMealTicketAlarmSetting::prShowVolume()
{
    const int32_t volume = FRules.Volume();
    Ed_Volume->setText(QString::number(volume));
    // Each button is disabled at its bound, so the stepper cannot leave the volume range.
    Img_Minus_Volume->setEnabled(volume > cMinMealTicketVolume);
    Img_plus_Volume->setEnabled(volume < cMaxMealTicketVolume);
}

void TfrmMealTicketAlarmSetting::prStepVolume(int32_t ADelta)
{
    FRules.prStepVolume(ADelta);
    prShowVolume();
    prUpdateSaveButton();
}

void TfrmMealTicketAlarmSetting::prUpdateSaveButton()
{
    Img_MealTicketSettingSave->setEnabled(FRules.IsChanged());
}

void TfrmMealTicketAlarmSetting::prSidePressed(TframeMenuAlarmTable* AFrame, bool ASuccess)
{
    TImage* arrow = AFrame->fnArrow(ASuccess);
    // Tag 1 marks an open list; pressing the same open side only closes it.
    const bool wasOpen = fnImageTag(arrow) == 1;
    Pan_AlarmTypeList->prClose();
    if (wasOpen)
        return;
    arrow->setResName(QStringLiteral("IMG_UP_COMBO_OFF"));
    prSetImageTag(arrow, 1);
    FSelectFrame = AFrame;
    FSelectSuccess = ASuccess;
    QWidget* shape = AFrame->fnShape(ASuccess);
    const QRect anchor(shape->mapTo(this, QPoint(0, 0)), shape->size());
    // Opens upward when the list would run past the form's bottom edge.
    const bool above = anchor.bottom() + 1 + cVoiceListHeight > height();
    const QStringList voices = cMealTicketSoundNames.mid(mstMaleAnnouncer);
    // A label not among the voices gives index -1, which becomes row 0.
    const int32_t selected = std::max<int32_t>(0, int32_t(voices.indexOf(AFrame->fnLabel(ASuccess)->text())));
    // Selections up to row 5 keep the list at its top; later ones scroll it to the selected row.
    Pan_AlarmTypeList->prOpen(cVoiceOwner, voices, selected, selected <= 5 ? 0 : selected, anchor, above,
        { shape, AFrame->fnLabel(ASuccess), arrow });
}

void TfrmMealTicketAlarmSetting::prCloseVoiceList()
{
    // The side stays known: a chosen row arrives after the list closed.
    if (FSelectFrame) {
        TImage* arrow = FSelectFrame->fnArrow(FSelectSuccess);
        arrow->setResName(QStringLiteral("IMG_DOWN_COMBO_OFF"));
        prSetImageTag(arrow, 0);
    }
}

void TfrmMealTicketAlarmSetting::grdAlarmTypeListClick(int32_t ARow)
{
    TframeMenuAlarmTable* frame = FSelectFrame;
    // A negative row or no remembered frame does nothing.
    if (!frame || ARow < 0)
        return;
    Pan_AlarmTypeList->prClose();
    // The picker row is mapped to a voice id before it is shown and stored.
    const int32_t voice = fnVoiceOfRow(ARow);
    frame->fnLabel(FSelectSuccess)->setText(cMealTicketSoundNames.value(voice));
    if (FSelectSuccess)
        frame->SetSuccessSoundType(voice);
    else
        frame->SetFailureSoundType(voice);
    // Cleared so a later row event cannot reach this frame again.
    FSelectFrame = nullptr;
    prUpdateSaveButton();
}

void TfrmMealTicketAlarmSetting::prPlayTest(bool ASuccess, int32_t AVoice)
{
    bool ok = false;
    // The shown volume is used, including unsaved steps; unreadable text plays at 0.
    const int32_t volume = Ed_Volume->text().toInt(&ok);
    // Without a sound manager the test is silent.
    if (TSoundManager* sounds = gSoundManager.load())
        sounds->PlayTestSound(ASuccess ? stScanSuccess : stScanFailure, AVoice, ok ? volume : 0);
}

void TfrmMealTicketAlarmSetting::Img_MealTicketSettingSaveClick()
{
    if (FRules.Options().isEmpty())
        return;
    // After either result the menu list is fetched again, which rebuilds the rows from the stored
    // options.
    const bool saved = FRules.SaveMealTicketAlarmList();
    prShowMessage(saved ? QStringLiteral("식권 알림음이 설정되었습니다.") : QStringLiteral("식권 알림음이 설정되지 않았습니다."));
    tmMealTicketMenu->start();
}

void TfrmMealTicketAlarmSetting::prScrollRows(int32_t ADelta)
{
    TRedrawLock lock(this);
    QScrollBar* bar = scbMenuAlarmTable->verticalScrollBar();
    // Clamped to 0 and the bar's maximum, so one click past either end does nothing.
    bar->setValue(std::clamp(bar->value() + ADelta, 0, bar->maximum()));
    prUpdateScrollButtons();
}

void TfrmMealTicketAlarmSetting::prUpdateScrollButtons()
{
    const QScrollBar* bar = scbMenuAlarmTable->verticalScrollBar();
    Img_Scroll_Up->setEnabled(bar->value() > 0);
    Img_Scroll_Down->setEnabled(bar->value() < bar->maximum());
}

bool TfrmMealTicketAlarmSetting::fnMessage(int32_t AMsg, const QString& AReply, qintptr ALParam)
{
    switch (AMsg) {
    case WM_RESPONSEPATSTOLIST:
        WMResponsePatStoList(AReply);
        return true;
    case WM_RESPONSEMEALTICKETMENULIST:
        WMResponseMealTicketMenuList(AReply);
        return true;
    case WM_RESPONSEERROR:
        // Every error is reported as handled; the progress panel is hidden only for this page's
        // two requests.
        if (ALParam == WM_RESPONSEPATSTOLIST || ALParam == WM_RESPONSEMEALTICKETMENULIST)
            ShowPnlProgressMessage(false);
        return true;
    default:
        return false;
    }
}
