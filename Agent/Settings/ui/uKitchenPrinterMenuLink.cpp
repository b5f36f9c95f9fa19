/*
 * A frameless dialog that links menus to kitchen printers for the chosen shop. FRules holds the
 * printers, the selected printer, the shop number, the menu rows, change detection and saving;
 * this class draws the grids from it and forwards presses to it. On construction it loads the
 * printers and starts tmPatSto. That timer requests the shop list; the reply comes back as a
 * TMessageEvent through event(), selects the first shop and starts tmMenu, which requests that
 * shop's menus. Requests go through the FPostRequest seam. Save is enabled only while FRules
 * reports a change, and switching printer or shop with a pending change asks to save first.
 */
#include "uKitchenPrinterMenuLink.h"

#include <algorithm>

#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTimer>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uWindowLayout.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Common/uServicePaths.h"
#include "Agent/Widgets/uDropDownPicker.h"
#include "Agent/Widgets/uFormHelper.h"
#include "Agent/Widgets/uMessagePopUp.h"
#include "Agent/Widgets/uPopUpScreen.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Widgets/uRolling.h"
#include "Agent/Widgets/uScreenControls.h"
#include "Agent/Server/uDMCommon.h"
#include "Agent/Server/uRequestHttpThread.h"
#include "Agent/Settings/ui/uKitchenPrinterMenuLinkConfirm.h"

namespace {

// Texts of the save-before-switching question and of the failed-save message.
const QString cChanged = QStringLiteral("변경된 메뉴 연결 설정이 있습니다.");
const QString cNotSaved = QStringLiteral("메뉴 연결 설정이 저장되지 않았습니다.");
// Menu rows per page. The grid is 44 × 11 = 484 px high, and the scroll buttons move by this many
// rows.
constexpr int32_t cMenuPage = 11;
constexpr int32_t cShopRowHeight = 36;
// Row height and total height of the shop drop-down. ShowShopList uses the height to decide
// whether the list opens above its frame.
constexpr int32_t cShopListHeight = 183;

// Builds a headerless, read-only grid that selects one whole row and shows no scroll bars; the
// dialog scrolls it with its own buttons.
QTableWidget* fnGrid(QWidget* parent, const QString& name, int32_t rowHeight, const QRect& place)
{
    auto* grid = new QTableWidget(parent);
    grid->setObjectName(name);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(rowHeight);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows are chosen and menus ticked by a press: no focus frame marks a
    // cell as chosen.
    grid->setFocusPolicy(Qt::NoFocus);
    grid->setShowGrid(false);
    grid->setGeometry(place);
    return grid;
}

QPixmap fnCheckPicture(bool checked)
{
    prInitFormImages();
    return QPixmap(checked ? QStringLiteral(":/images/IMG_CHECKBOX_ON") : QStringLiteral(":/images/IMG_CHECKBOX_OFF"));
}

// The printer row: the slot's name over its link count, both escaped.
QString fnPrinterRowHtml(const TPrinterSetting& slot, int32_t linkCount)
{
    // The count is formatted with the English locale, so 1234 shows as "1,234". The font names and
    // the printer name are HTML-escaped because they are placed inside rich text.
    const QString medium = fnBuiltInFontName(QStringLiteral("Noto Sans KR Medium"));
    const QString regular = fnBuiltInFontName(QStringLiteral("Noto Sans KR"));
    return QStringLiteral("<p></p><p align=\"left\"><span style=\"font-family:'%1'; font-size:12pt; color:#181818\">"
                          "&nbsp;&nbsp;&nbsp;%2</span><br/><span style=\"font-family:'%3'; font-size:11pt; color:#181818\">"
                          "&nbsp;&nbsp;&nbsp;&nbsp;연결메뉴 %4개</span></p>")
        .arg(medium.toHtmlEscaped(), slot.PrinterName.toHtmlEscaped(), regular.toHtmlEscaped(),
            QLocale(QLocale::English).toString(linkCount));
}

} // namespace

// FPostRequest defaults to prPostRequestHttp. The link-check thread starts only when dmCommon
// exists.
TfrmKitchendPrinterMenuLink::TfrmKitchendPrinterMenuLink(QWidget* AOwner)
    : QDialog(AOwner)
    , FPostRequest(&prPostRequestHttp)
    , FStartMenuLinkCheck([] {
        if (dmCommon)
            dmCommon->StartCheckKitchenPrinterMenuLinkThread(gMainWindowHandle);
    })
{
    setObjectName(QStringLiteral("frmKitchendPrinterMenuLink"));
    setWindowFlag(Qt::FramelessWindowHint);
    setFixedSize(1000, 720);
    setStyleSheet(QStringLiteral("TfrmKitchendPrinterMenuLink { background: white; }"));
    prBuild();
    prSetFormStyle(this);
    // The printers are loaded before the list is drawn, so the use switch and link counts come
    // from the stored settings. The menu grid and its scroll buttons stay hidden until menus
    // arrive, and the shop selector stays hidden unless the reply lists more than one shop.
    LoadPrinters();
    grdPrinterList->hide();
    grdMenuList->hide();
    Img_Menu_Scroll_Up->hide();
    Img_Menu_Scroll_Down->hide();
    ShowPrinterList();
    ShowAllCheckButtons();
    Lb_Patsto->setText(QStringLiteral("가게선택"));
    for (QWidget* widget : { static_cast<QWidget*>(Lb_Patsto), FPatstoFrame, static_cast<QWidget*>(Img_DownCombo_Patsto) })
        widget->hide();
    // The single-shot 1 ms timer sends the shop request from the event loop rather than from
    // inside the constructor.
    tmPatSto->start();
}

TfrmKitchendPrinterMenuLink::~TfrmKitchendPrinterMenuLink() = default;

void TfrmKitchendPrinterMenuLink::prBuild()
{
    fnTextLabel(this, QStringLiteral("주방 프린터 메뉴 연결 설정"), QRect(30, 16, 500, 36), 24);
    fnTextLabel(this, QStringLiteral("사용여부"), QRect(30, 70, 100, 34));
    auto* base = new TImage(this);
    base->setResName(QStringLiteral("IMG_ON_OFF_BASE"));
    base->setGeometry(140, 70, 124, 34);
    Img_Use_On = fnStemImage(this, QStringLiteral("Img_Use_On"), QStringLiteral("IMG_ON"), QRect(142, 72, 60, 30));
    Img_Use_Off = fnStemImage(this, QStringLiteral("Img_Use_Off"), QStringLiteral("IMG_OFF"), QRect(202, 72, 60, 30));
    // Each half reacts only while its tag is 0, meaning it is not the side already chosen, so
    // pressing the lit side does nothing.
    connect(Img_Use_On, &TImage::MouseDown, this, [this] {
        if (fnImageTag(Img_Use_On) == 0)
            prUseSwitch(true);
    });
    connect(Img_Use_Off, &TImage::MouseDown, this, [this] {
        if (fnImageTag(Img_Use_Off) == 0)
            prUseSwitch(false);
    });

    Pan_Main = new QWidget(this);
    Pan_Main->setObjectName(QStringLiteral("Pan_Main"));
    Pan_Main->setGeometry(30, 110, 940, 530);
    fnTextLabel(Pan_Main, QStringLiteral("주방 프린터 선택"), QRect(0, 0, 210, 30));
    FNoPrinterPanel = new QWidget(Pan_Main);
    FNoPrinterPanel->setGeometry(0, 40, 210, 440);
    fnTextLabel(FNoPrinterPanel, QStringLiteral("설정 가능한 프린터가 없습니다."), QRect(0, 80, 210, 24));
    fnTextLabel(FNoPrinterPanel, QStringLiteral("프린터 설정에서 "), QRect(0, 110, 210, 20), 13);
    fnTextLabel(FNoPrinterPanel, QStringLiteral("주방 주문서를 선택해 주세요."), QRect(0, 130, 210, 20), 13);
    Img_GoPrinterSetting = fnStemImage(FNoPrinterPanel, QStringLiteral("Img_GoPrinterSetting"), QStringLiteral("IMG_GO_PRINTER_SETTING"),
        QRect(5, 170, 200, 48));
    connect(Img_GoPrinterSetting, &TImage::Click, this, [this] {
        if (FGoPrinterSettingProc)
            FGoPrinterSettingProc(this);
    });
    // The hidden columns 1 and 2 hold "PrinterNN" and the printer's index; prChoosePrinter reads
    // the index from column 2.
    grdPrinterList = fnGrid(Pan_Main, QStringLiteral("grdPrinterList"), 70, QRect(0, 40, 210, 440));
    grdPrinterList->setColumnCount(3);
    grdPrinterList->setColumnWidth(0, 210);
    grdPrinterList->setColumnHidden(1, true);
    grdPrinterList->setColumnHidden(2, true);
    connect(grdPrinterList, &QTableWidget::cellPressed, this, [this](int row, int) { prChoosePrinter(row); });

    fnTextLabel(Pan_Main, QStringLiteral("메뉴 설정"), QRect(240, 0, 120, 30));
    FPatstoFrame = new QWidget(Pan_Main);
    FPatstoFrame->setObjectName(QStringLiteral("FPatstoFrame"));
    FPatstoFrame->setStyleSheet(QStringLiteral("#FPatstoFrame { border: 1px solid #dddddd; }"));
    FPatstoFrame->setGeometry(360, 0, 220, 34);
    Lb_Patsto = fnTextLabel(Pan_Main, QString(), QRect(368, 2, 176, 30));
    Lb_Patsto->setObjectName(QStringLiteral("Lb_Patsto"));
    Lb_Patsto->installEventFilter(this);
    Img_DownCombo_Patsto = fnStemImage(Pan_Main, QStringLiteral("Img_DownCombo_Patsto"), QStringLiteral("IMG_SOLDOUT_DOWNCOMBO"),
        QRect(548, 2, 30, 30));
    Img_DownCombo_Patsto->setResDownName(QStringLiteral("IMG_SOLDOUT_DOWNCOMBO_OFF"));
    connect(Img_DownCombo_Patsto, &TImage::MouseDown, this, &TfrmKitchendPrinterMenuLink::ShowShopList);
    Img_All_Checked = fnStemImage(Pan_Main, QStringLiteral("Img_All_Checked"), QStringLiteral("IMG_MENU_ALL_CHECKED"),
        QRect(710, 0, 110, 36), true);
    Img_All_Unchecked = fnStemImage(Pan_Main, QStringLiteral("Img_All_Unchecked"), QStringLiteral("IMG_MENU_ALL_UNCHECKED"),
        QRect(830, 0, 110, 36), true);
    // The two buttons share one handler that checks or clears every row. It does nothing while
    // there are no menu rows.
    for (const bool checked : { true, false })
        connect(checked ? Img_All_Checked : Img_All_Unchecked, &TImage::Click, this, [this, checked] {
            if (FRules.Rows().isEmpty())
                return;
            FRules.CheckAll(checked);
            ShowMenuList();
            ShowPrinterList();
            IsMenuLinkChanged();
        });
    FNoMenuText = fnTextLabel(Pan_Main, QStringLiteral("설정 가능한 메뉴가 없습니다."), QRect(240, 200, 660, 30));
    FNoMenuText->setAlignment(Qt::AlignCenter);
    grdMenuList = fnGrid(Pan_Main, QStringLiteral("grdMenuList"), 44, QRect(240, 44, 660, 44 * cMenuPage));
    grdMenuList->setColumnCount(8);
    grdMenuList->setColumnWidth(0, 44);
    grdMenuList->setColumnWidth(1, 44);
    grdMenuList->setColumnWidth(2, 535);
    for (int column = 3; column < 8; ++column)
        grdMenuList->setColumnHidden(column, true);
    // The menu name takes what the grid has left, so that a chosen row is
    // marked across the whole grid.
    grdMenuList->horizontalHeader()->setStretchLastSection(true);
    // Only a press on a row's check cell counts: column 0 for group rows and column 1 for menu
    // rows. Presses with no printer selected are ignored.
    connect(grdMenuList, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (FRules.SelectPrinter() < 0 || row < 0 || row >= FRules.Rows().size())
            return;
        if (column != (FRules.Rows().at(row).FGroup ? 0 : 1))
            return;
        FRules.ClickRow(row);
        ShowMenuList();
        ShowPrinterList();
        IsMenuLinkChanged();
    });
    Img_Menu_Scroll_Up = fnStemImage(Pan_Main, QStringLiteral("Img_Menu_Scroll_Up"), QStringLiteral("IMG_SCROLL_UP"), QRect(905, 44, 40, 30), true);
    // The down button sits at the bottom of the grid: 44 + 484 − 30 = 498.
    Img_Menu_Scroll_Down = fnStemImage(Pan_Main, QStringLiteral("Img_Menu_Scroll_Down"), QStringLiteral("IMG_SCROLL_DOWN"),
        QRect(905, 44 + 44 * cMenuPage - 30, 40, 30), true);
    connect(Img_Menu_Scroll_Up, &TImage::Click, this, [this] { prMenuScroll(-1); });
    connect(Img_Menu_Scroll_Down, &TImage::Click, this, [this] { prMenuScroll(1); });

    Img_Save = fnStemImage(this, QStringLiteral("Img_Save"), QStringLiteral("IMG_SAVE_KITCHENPRINTER"), QRect(660, 650, 150, 56), true);
    Img_Cancel = fnStemImage(this, QStringLiteral("Img_Cancel"), QStringLiteral("IMG_CLOSE_KITCHENPRINTER"), QRect(820, 650, 150, 56));
    // Save starts disabled; IsMenuLinkChanged turns it on once FRules reports a change.
    Img_Save->setEnabled(false);
    connect(Img_Save, &TImage::Click, this, &TfrmKitchendPrinterMenuLink::Img_SaveClick);
    connect(Img_Cancel, &TImage::Click, this, &TfrmKitchendPrinterMenuLink::Img_CancelClick);

    Pan_PatStoList = new TDropDownPicker(this);
    Pan_PatStoList->setObjectName(QStringLiteral("Pan_PatStoList"));
    Pan_PatStoList->prSetMetrics(cShopRowHeight, cShopListHeight);
    connect(Pan_PatStoList, &TDropDownPicker::RowChosen, this, [this](int32_t, int32_t row, const QString&) { prChooseShop(row); });
    connect(Pan_PatStoList, &TDropDownPicker::Closed, this,
        [this] { Img_DownCombo_Patsto->setResName(QStringLiteral("IMG_SOLDOUT_DOWNCOMBO_OFF")); });

    tmPatSto = new QTimer(this);
    tmMenu = new QTimer(this);
    for (QTimer* timer : { tmPatSto, tmMenu }) {
        timer->setSingleShot(true);
        timer->setInterval(1);
    }
    // Each timer shows the progress roller with its request as the roller's routine. The roller is
    // hidden when the reply or an error event arrives.
    connect(tmPatSto, &QTimer::timeout, this, [this] { ShowProgress(true, [this] { RequestShopList(); }); });
    connect(tmMenu, &QTimer::timeout, this, [this] { ShowProgress(true, [this] { RequestMenuList(); }); });
}

void TfrmKitchendPrinterMenuLink::LoadPrinters()
{
    FRules.LoadPrinters();
    prShowUseSwitch(FRules.UseSwitchOn());
}

void TfrmKitchendPrinterMenuLink::prShowUseSwitch(bool AOn)
{
    // The lit side gets tag 1, which the MouseDown guards in prBuild check. With the switch off,
    // the whole menu area is hidden.
    Img_Use_On->setResName(AOn ? QStringLiteral("IMG_ON_ON") : QStringLiteral("IMG_ON_OFF"));
    Img_Use_Off->setResName(AOn ? QStringLiteral("IMG_OFF_OFF") : QStringLiteral("IMG_OFF_ON"));
    prSetImageTag(Img_Use_On, AOn ? 1 : 0);
    prSetImageTag(Img_Use_Off, AOn ? 0 : 1);
    Pan_Main->setVisible(AOn);
}

void TfrmKitchendPrinterMenuLink::prUseSwitch(bool AOn)
{
    // The switch image changes first, then the rules record the choice, and the Save button
    // follows the result.
    prShowUseSwitch(AOn);
    FRules.SetMenuLinkUse(AOn);
    IsMenuLinkChanged();
}

void TfrmKitchendPrinterMenuLink::ShowPrinterList()
{
    // Blocks the grid's signals while its rows are rebuilt and one is selected again.
    const QSignalBlocker blocker(grdPrinterList);
    FRules.ShowPrinterList();
    // ListedPrinters gives the indices of the printers to show. A row's existing label widget is
    // reused, and a new one is created only when the cell has none.
    const QList<int32_t> listed = FRules.ListedPrinters();
    grdPrinterList->setRowCount(int(listed.size()));
    for (int row = 0; row < listed.size(); ++row) {
        const int32_t index = listed.at(row);
        auto* text = qobject_cast<QLabel*>(grdPrinterList->cellWidget(row, 0));
        if (!text) {
            text = new QLabel;
            text->setTextFormat(Qt::RichText);
            grdPrinterList->setCellWidget(row, 0, text);
        }
        text->setText(fnPrinterRowHtml(FRules.PrinterSettingList().at(index), FRules.LinkCount(index)));
        // Index 3 gives "Printer03".
        grdPrinterList->setItem(row, 1, new QTableWidgetItem(QStringLiteral("Printer%1").arg(index, 2, 10, QLatin1Char('0'))));
        grdPrinterList->setItem(row, 2, new QTableWidgetItem(QString::number(index)));
        if (index == FRules.SelectPrinter())
            grdPrinterList->selectRow(row);
    }
    // With no listed printer, the placeholder panel with the printer-setting button shows instead
    // of the grid.
    grdPrinterList->setVisible(!listed.isEmpty());
    FNoPrinterPanel->setVisible(listed.isEmpty());
}

void TfrmKitchendPrinterMenuLink::ShowMenuList()
{
    const QList<TMenuLinkRow>& rows = FRules.Rows();
    // The scroll position is kept across the rebuild. Spans are cleared because group rows span
    // columns 1 and 2, and the new rows may put groups elsewhere.
    const int32_t top = grdMenuList->verticalScrollBar()->value();
    grdMenuList->clearSpans();
    grdMenuList->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        const TMenuLinkRow& line = rows.at(row);
        // Every row gets eight new items. The hidden columns 3 to 7 carry the menu id, group id,
        // shop number, group flag and checked state.
        for (int column = 0; column < 8; ++column)
            grdMenuList->setItem(row, column, new QTableWidgetItem);
        auto* check = grdMenuList->item(row, line.FGroup ? 0 : 1);
        check->setData(Qt::DecorationRole, fnCheckPicture(line.FChecked));
        if (line.FGroup) {
            grdMenuList->item(row, 1)->setText(line.FName);
            QFont font = grdMenuList->font();
            font.setBold(true);
            grdMenuList->item(row, 1)->setFont(font);
            grdMenuList->setSpan(row, 1, 1, 2);
        } else {
            grdMenuList->item(row, 2)->setText(line.FName);
        }
        grdMenuList->item(row, 3)->setText(line.FMenuId);
        grdMenuList->item(row, 4)->setText(line.FGroupId);
        grdMenuList->item(row, 5)->setText(line.FPatStoNo);
        grdMenuList->item(row, 6)->setText(line.FGroup ? QStringLiteral("1") : QStringLiteral("0"));
        grdMenuList->item(row, 7)->setData(Qt::CheckStateRole, line.FChecked ? Qt::Checked : Qt::Unchecked);
    }
    grdMenuList->verticalScrollBar()->setValue(top);
    const bool any = !rows.isEmpty();
    grdMenuList->setVisible(any);
    FNoMenuText->setVisible(!any);
    Img_Menu_Scroll_Up->setVisible(any);
    Img_Menu_Scroll_Down->setVisible(any);
    ShowAllCheckButtons();
    prSetMenuScrollButtons();
}

void TfrmKitchendPrinterMenuLink::ShowAllCheckButtons()
{
    Img_All_Checked->setEnabled(FRules.AllCheckEnabled());
    Img_All_Unchecked->setEnabled(FRules.NoneCheckEnabled());
}

bool TfrmKitchendPrinterMenuLink::IsMenuLinkChanged()
{
    const bool changed = FRules.IsMenuLinkChanged();
    Img_Save->setEnabled(changed);
    return changed;
}

void TfrmKitchendPrinterMenuLink::prMenuScroll(int32_t ADelta)
{
    QScrollBar* bar = grdMenuList->verticalScrollBar();
    const int32_t rowCount = grdMenuList->rowCount();
    const int32_t top = bar->value();
    // Up moves back one page, or to 0 when less than a page is above. Down moves forward one page
    // but stops at rowCount − cMenuPage. With 30 rows: down goes 0 → 11 → 19 and then no further,
    // and up goes 19 → 8 → 0.
    if (ADelta < 0)
        bar->setValue(top <= cMenuPage - 1 ? 0 : top - cMenuPage);
    else if (top < rowCount - cMenuPage)
        bar->setValue(std::min(top + cMenuPage, rowCount - cMenuPage));
    prSetMenuScrollButtons();
}

void TfrmKitchendPrinterMenuLink::prSetMenuScrollButtons()
{
    const QScrollBar* bar = grdMenuList->verticalScrollBar();
    Img_Menu_Scroll_Up->setEnabled(bar->value() > 0);
    // Down stays enabled while rows lie beyond the current page, so with 11 rows or fewer both
    // buttons are disabled.
    Img_Menu_Scroll_Down->setEnabled(bar->value() < grdMenuList->rowCount() - cMenuPage);
}

int32_t TfrmKitchendPrinterMenuLink::GetTextWidth(const QString& AText) const
{
    QFont font(fnBuiltInFontName(QStringLiteral("Noto Sans KR")));
    font.setPixelSize(15);
    // The width of a name in the 15 px built-in font, plus 8 px of margin.
    return QFontMetrics(font).horizontalAdvance(AText) + 8;
}

void TfrmKitchendPrinterMenuLink::ShowShopList()
{
    // A press while the list is open closes it, so the label and arrow act as a toggle.
    if (Pan_PatStoList->Owner() != TDropDownPicker::cNoOwner) {
        Pan_PatStoList->prClose();
        return;
    }
    if (FShops.isEmpty())
        return;
    QStringList names;
    int32_t width = FPatstoFrame->width();
    int32_t selected = 0;
    for (int row = 0; row < FShops.size(); ++row) {
        names.append(FShops.at(row).FName);
        // The list is at least as wide as the frame and widens to fit the longest name plus 41 px.
        width = std::max(width, GetTextWidth(FShops.at(row).FName) + 41);
        // The current shop is preselected; row 0 is used when none matches.
        if (FShops.at(row).FPatStoNo == FRules.PatStoNo())
            selected = row;
    }
    const QRect frame(FPatstoFrame->mapTo(this, QPoint(0, 0)), FPatstoFrame->size());
    // The list opens above the frame when opening below would run past the dialog's bottom edge.
    const bool above = frame.bottom() + cShopListHeight > height();
    const QRect anchor(frame.left(), frame.top(), width, frame.height());
    Img_DownCombo_Patsto->setResName(QStringLiteral("IMG_SOLDOUT_UPCOMBO_OFF"));
    Pan_PatStoList->prOpen(0, names, selected, 0, anchor, above,
        { Lb_Patsto, Img_DownCombo_Patsto, FPatstoFrame });
}

bool TfrmKitchendPrinterMenuLink::ConfirmMenuLinkChange(int32_t AViewType, const QString& AMsg)
{
    // The suspension object lives until the confirmation dialog returns.
    const TModalHooksSuspension suspension;
    TfrmKitchenPrinterMenuLinkConfirm confirm(this);
    confirm.setViewType(AViewType);
    confirm.setMsg(AMsg);
    return fnShowModalOverPopUpScreen(&confirm, this) == QDialog::Accepted;
}

// Saves, then reloads the printers, so the use switch and link counts show what was stored. On a
// failed save nothing is reloaded.
bool TfrmKitchendPrinterMenuLink::fnSaveAndReload()
{
    if (!FRules.SaveMenuLinks())
        return false;
    LoadPrinters();
    ShowPrinterList();
    IsMenuLinkChanged();
    return true;
}

void TfrmKitchendPrinterMenuLink::prChoosePrinter(int32_t ARow)
{
    // The printer index comes from hidden column 2. Text that doesn't parse gives −1, and pressing
    // the printer already selected does nothing.
    const QTableWidgetItem* item = ARow >= 0 ? grdPrinterList->item(ARow, 2) : nullptr;
    if (!item || item->text().isEmpty())
        return;
    bool ok = false;
    int32_t index = item->text().toInt(&ok);
    if (!ok)
        index = -1;
    if (index == FRules.SelectPrinter())
        return;
    // With pending changes and the question confirmed, the links are saved before switching. A
    // failed save keeps the current printer and redraws the list so its selection comes back. When
    // the question is declined, the switch goes ahead without a save.
    if (IsMenuLinkChanged() && ConfirmMenuLinkChange(0, cChanged)) {
        if (!fnSaveAndReload()) {
            prShowMessage(cNotSaved);
            ShowPrinterList();
            return;
        }
        if (FStartMenuLinkCheck)
            FStartMenuLinkCheck();
    }
    FRules.SetSelectPrinter(index);
    ShowPrinterList();
    ShowMenuList();
}

void TfrmKitchendPrinterMenuLink::prChooseShop(int32_t ARow)
{
    // Presses outside the list, or on the shop already chosen, are ignored.
    if (ARow < 0 || ARow >= FShops.size() || FShops.at(ARow).FPatStoNo == FRules.PatStoNo())
        return;
    if (IsMenuLinkChanged() && ConfirmMenuLinkChange(0, cChanged)) {
        if (!fnSaveAndReload()) {
            prShowMessage(cNotSaved);
            return;
        }
        if (FStartMenuLinkCheck)
            FStartMenuLinkCheck();
    }
    // The new shop's menus are requested through tmMenu, after the label and FRules take the
    // shop's number.
    Lb_Patsto->setText(FShops.at(ARow).FName);
    prEllipsisLabel(Lb_Patsto);
    FRules.SetPatStoNo(FShops.at(ARow).FPatStoNo);
    tmMenu->start();
}

void TfrmKitchendPrinterMenuLink::Img_SaveClick()
{
    // A failed save leaves the grids as they are and only shows the failure message.
    if (!fnSaveAndReload()) {
        prShowMessage(cNotSaved);
        return;
    }
    ShowMenuList();
    if (FStartMenuLinkCheck)
        FStartMenuLinkCheck();
    prShowMessage(QStringLiteral("메뉴 연결 설정이 저장되었습니다."));
    IsMenuLinkChanged();
}

void TfrmKitchendPrinterMenuLink::Img_CancelClick()
{
    // With pending changes, a confirmed question (view type 1) saves first, and a failed save
    // keeps the dialog open. A declined question or a successful save closes it with reject.
    if (IsMenuLinkChanged() && ConfirmMenuLinkChange(1, cChanged) && !FRules.SaveMenuLinks()) {
        prShowMessage(cNotSaved);
        return;
    }
    reject();
}

bool TfrmKitchendPrinterMenuLink::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    // A press on the shop label opens the list just as the arrow does; the event still goes on to
    // the default filter.
    if (AWatched == Lb_Patsto && AEvent->type() == QEvent::MouseButtonPress)
        ShowShopList();
    return QDialog::eventFilter(AWatched, AEvent);
}

void TfrmKitchendPrinterMenuLink::prShowMessage(const QString& AText)
{
    fnShowMessagePopUp(this, QString(), AText, false, 0, true);
}

void TfrmKitchendPrinterMenuLink::ShowProgress(bool AShow, std::function<void()> AProc)
{
    // The roller covers the owner's window, or this dialog when it has no parent.
    QWidget* owner = parentWidget() ? parentWidget()->window() : this;
    prShowRolling(AShow, owner, std::move(AProc));
}

void TfrmKitchendPrinterMenuLink::prPostRequest(const QString& ABody, const QString& AUrl, int32_t AMsg)
{
    // The reply comes back to this dialog as an event whose type is Msg, which event() dispatches.
    // Without an FPostRequest the record is dropped and no request is made.
    auto record = std::make_unique<TRequestHttp>();
    record->RequestStr = ABody;
    record->Url = AUrl;
    record->Msg = AMsg;
    record->Target = fnHandle();
    if (FPostRequest)
        FPostRequest(record);
}

void TfrmKitchendPrinterMenuLink::RequestShopList()
{
    prPostRequest(TKitchenPrinterMenuLinkRules::fnShopListRequest(gBizRegNo.fnGet()), gUrlRequestQryShopInfo.fnGet(),
        WM_RESPONSEPATSTOLIST);
}

void TfrmKitchendPrinterMenuLink::RequestMenuList()
{
    prPostRequest(TKitchenPrinterMenuLinkRules::fnMenuListRequest(FRules.PatStoNo()), gUrlRequestChgMenuSoldOut.fnGet(),
        WM_RESPONSEMENULIST);
}

void TfrmKitchendPrinterMenuLink::WMResponsePatStoList(const QString& AReply)
{
    // When the reply can't be read or lists no shops, the roller is hidden and no menus are
    // requested. Otherwise the first shop is chosen, and the roller stays up until the menu reply
    // arrives.
    if (!TKitchenPrinterMenuLinkRules::fnReadShopList(AReply, FShops) || FShops.isEmpty()) {
        ShowProgress(false);
        return;
    }
    Lb_Patsto->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Lb_Patsto->setText(FShops.first().FName);
    Lb_Patsto->setToolTip(FShops.first().FName);
    FRules.SetPatStoNo(FShops.first().FPatStoNo);
    // The selector appears only when there is more than one shop to choose from.
    if (FShops.size() > 1) {
        for (QWidget* widget : { static_cast<QWidget*>(Lb_Patsto), FPatstoFrame, static_cast<QWidget*>(Img_DownCombo_Patsto) })
            widget->show();
        prEllipsisLabel(Lb_Patsto);
    }
    tmMenu->start();
}

void TfrmKitchendPrinterMenuLink::WMResponseMenuList(const QString& AReply)
{
    // The menu grid is redrawn only when FRules could read the reply; the roller is hidden either
    // way.
    if (FRules.fnReadMenuReply(AReply))
        ShowMenuList();
    ShowProgress(false);
}

void TfrmKitchendPrinterMenuLink::WMRefreshPrinterMenuLink()
{
    // Reloads the printers and redraws both grids and the Save state.
    LoadPrinters();
    ShowPrinterList();
    FRules.ShowMenuList();
    ShowMenuList();
    IsMenuLinkChanged();
}

bool TfrmKitchendPrinterMenuLink::event(QEvent* AEvent)
{
    const int type = int(AEvent->type());
    // Only TMessageEvent is dispatched here. A missing QString payload is passed on as an empty
    // string, and every other event goes to QDialog.
    auto* message = dynamic_cast<TMessageEvent*>(AEvent);
    if (!message)
        return QDialog::event(AEvent);
    const QString* reply = message->fnPayload<QString>();
    switch (type) {
    case WM_RESPONSEPATSTOLIST:
        WMResponsePatStoList(reply ? *reply : QString());
        return true;
    case WM_RESPONSEMENULIST:
        WMResponseMenuList(reply ? *reply : QString());
        return true;
    case WM_RESPONSEERROR:
        ShowProgress(false);
        return true;
    case WM_REFRESHMENULINK:
        WMRefreshPrinterMenuLink();
        return true;
    default:
        return QDialog::event(AEvent);
    }
}
