/*
 * Builds and drives the printer-setting dialog for five printer slots. It has a slot strip, the
 * order-app print switch and a use yes/no pair, and for a slot in use a connection area and three
 * tabbed pages of receipt check boxes and copy counts. Every press writes through TPrinterSetRules
 * and then redraws from the rules' selected slot, mostly through ShowPrinterSetting, so the values
 * on screen come from the rules. A lit picture carries image tag 1, and press handlers check that
 * tag to ignore presses on it. A single TDropDownPicker serves all four connection pickers and is
 * keyed by the picker id.
 */
#include "uPrinterSet.h"

#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uSettingKeys.h"
#include "Agent/Widgets/uDropDownPicker.h"
#include "Agent/Widgets/uFormHelper.h"
#include "Agent/Widgets/uMessagePopUp.h"
#include "Agent/Widgets/uPopupOKCancel.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Widgets/uScreenControls.h"
#include "Agent/Print/uPrint.h"
#include "Agent/Print/ui/uGenericPrint.h"

namespace {

const QString cReceiptPrinter = QStringLiteral("영수증 프린터");
const QString cGenericPrinter = QStringLiteral("일반 프린터");
const QString cCheckOn = QStringLiteral("IMG_CHECKBOX_ON");
const QString cCheckOff = QStringLiteral("IMG_CHECKBOX_OFF");

// Control names of the matrix by the rows of cSlotReceipts: check image,
// caption, group box, count edit, arrows' stem.
struct TMatrixNames
{
    const char* FCheck;
    const char* FCaption;
    const char* FBox;
    const char* FEdit;
    const char* FArrows;
    const char* FText;
};
// Indexed by the same row numbers as cSlotReceipts and the control arrays: 0-2 delivery, 3 an
// all-null placeholder, 4-7 packaging, 8-11 shop meal.
const std::array<TMatrixNames, 12> cMatrix { {
    { "Chk_Delivery_Cust", "Lb_Delivery_Cust", "GB_Delivery_Cust", "Ed_Delivery_Cust", "Img_Delivery_Cust", "고객 주문 전표" },
    { "Chk_Delivery_Shop", "Lb_Delivery_Shop", "GB_Delivery_Shop", "Ed_Delivery_Shop", "Img_Delivery_Shop", "가게 주문 전표" },
    { "Chk_Delivery_Kitchen", "Lb_Delivery_Kitchen", "GB_Delivery_Kitchen", "Ed_Delivery_Kitchen", "Img_Delivery_Kitchen",
        "주방 주문서" },
    { nullptr, nullptr, nullptr, nullptr, nullptr, nullptr },
    { "Chk_Packaging_Cust", "Lb_Packaging_Cust", "Gb_Packaging_Cust", "Ed_Packaging_Cust", "Img_Packaging_Cust", "고객 주문 전표" },
    { "Chk_Packaging_Shop", "Lb_Packaging_Shop", "Gb_Packaging_Shop", "Ed_Packaging_Shop", "Img_Packaging_Shop", "가게 주문 전표" },
    { "Chk_Packaging_Kitchen", "Lb_Packaging_Kitchen", "Gb_Packaging_Kitchen", "Ed_Packaging_Kitchen", "Img_Packaging_Kitchen",
        "주방 주문서" },
    { "Chk_Packaging_Exchange", "Lb_Packaging_Exchange", "Gb_Packaging_Exchange", "Ed_Packaging_Exchange",
        "Img_Packaging_Exchange", "메뉴 교환권" },
    { "Chk_ShopMeal_Cust", "LB_ShopMeal_Cust", "GB_ShopMeal_Cust", "Ed_ShopMeal_Cust", "Img_ShopMeal_Cust", "고객 주문 전표" },
    { "Chk_ShopMeal_Shop", "LB_ShopMeal_Shop", "GB_ShopMeal_Shop", "Ed_ShopMeal_Shop", "Img_ShopMeal_Shop", "가게 주문 전표" },
    { "Chk_ShopMeal_Kitchen", "LB_ShopMeal_Kitchen", "GB_ShopMeal_Kitchen", "Ed_ShopMeal_Kitchen", "Img_ShopMeal_Kitchen",
        "주방 주문서" },
    { "Chk_ShopMeal_Exchange", "LB_ShopMeal_Exchange", "GB_ShopMeal_Exchange", "Ed_ShopMeal_Exchange",
        "Img_ShopMeal_Exchange", "메뉴 교환권" },
} };
// The delivery row that has no controls; prShowReceiptRow returns early for it.
constexpr int32_t cDeliveryExchangeRow = 3;
// The two exchange-voucher rows, which are built but shown only when gShopMealSpclStoYN is set.
constexpr std::array<int32_t, 2> cExchangeRows { 7, 11 };

} // namespace

TfrmPrinterSet::TfrmPrinterSet(QWidget* AOwner)
    : QDialog(AOwner)
    , FRules(std::make_unique<TPrinterSetRules>())
{
    // The test-print hook is handed to the rules. Each call builds a new TGenericPrinterOutput
    // over the system printers and prints a test page to the named printer.
    FRules->FGenericTestPrint = [](const QString& printerName) {
        return TGenericPrinterOutput(fnSystemPrinters()).Generic_Printer_Test_Print(printerName);
    };
    setObjectName(QStringLiteral("frmPrinterSet"));
    setWindowFlag(Qt::FramelessWindowHint);
    setFixedSize(1000, 700);
    setStyleSheet(QStringLiteral("TfrmPrinterSet { background: white; } QLineEdit { border: none; font-size: 18px; }"));
    // prBuild must run before prShowAppSwitch and ShowSelectPrinter, because both dereference the
    // controls it creates.
    prBuild();
    prSetFormStyle(this);
    FComPortList = ReadComPorts();
    FUSBList = ReadUsbPrinters();
    FBaudRateList = cBaudRates;
    prShowAppSwitch();
    ShowSelectPrinter();
    // This runs after ShowSelectPrinter. prShowReceiptRow shows a count box only while its check
    // box is not hidden, so hiding the check and caption here keeps the exchange rows' boxes
    // hidden on every later redraw.
    for (const int32_t row : cExchangeRows) {
        FCheck[size_t(row)]->setVisible(gShopMealSpclStoYN);
        FCaption[size_t(row)]->setVisible(gShopMealSpclStoYN);
        if (!gShopMealSpclStoYN)
            FCountBox[size_t(row)]->hide();
    }
}

TfrmPrinterSet::~TfrmPrinterSet() = default;

void TfrmPrinterSet::prBuild()
{
    fnTextLabel(this, QStringLiteral("프린터 설정"), QRect(30, 16, 400, 36), 24);
    // Five slot pictures 60 px apart from y=80, each with a 14 px use marker beside it.
    for (int32_t index = 0; index < 5; ++index) {
        const int32_t number = index + 1;
        Img_Print[size_t(index)] = fnFixedImage(this, QStringLiteral("Img_Print%1").arg(number),
            QStringLiteral("IMG_PRINT%1_OFF").arg(number), QRect(30, 80 + index * 60, 120, 48));
        Img_Print_Use[size_t(index)] = fnFixedImage(this, QStringLiteral("Img_Print_Use%1").arg(number),
            QStringLiteral("IMG_PRINT_USE_POINT"), QRect(156, 97 + index * 60, 14, 14));
        connect(Img_Print[size_t(index)], &TImage::MouseDown, this, [this, index] {
            // A lit slot (tag 1) is already the selected one, so pressing it again does nothing.
            if (fnImageTag(Img_Print[size_t(index)]) != 0)
                return;
            // The slot index comes from the digits in the control's name: "Img_Print3" gives 3,
            // minus 1 gives slot 2, the zero-based index that ShowSelectPrinter compares.
            FRules->SetSelectPrinter(GetPrinterNumber(Img_Print[size_t(index)]->objectName()) - 1);
            ShowSelectPrinter();
        });
    }

    fnTextLabel(this, QStringLiteral("주문접수APP 영수증 출력 설정"), QRect(200, 80, 260, 34));
    fnFixedImage(this, QStringLiteral("Img_OrdAPP_Base"), QStringLiteral("IMG_ON_OFF_BASE"), QRect(470, 80, 124, 34));
    Img_OrdAPP_On = fnFixedImage(this, QStringLiteral("Img_OrdAPP_On"), QStringLiteral("IMG_ON_OFF"), QRect(472, 82, 60, 30));
    Img_OrdAPP_Off = fnFixedImage(this, QStringLiteral("Img_OrdAPP_Off"), QStringLiteral("IMG_OFF_ON"), QRect(532, 82, 60, 30));
    // The app switch has no tag check, so pressing the half that is already lit writes the same
    // value again and redraws.
    connect(Img_OrdAPP_On, &TImage::MouseDown, this, [this] {
        FRules->SetAutoAppPrint(true);
        prShowAppSwitch();
    });
    connect(Img_OrdAPP_Off, &TImage::MouseDown, this, [this] {
        FRules->SetAutoAppPrint(false);
        prShowAppSwitch();
    });

    fnTextLabel(this, QStringLiteral("프린터사용"), QRect(200, 130, 120, 36));
    Img_PrintY = fnFixedImage(this, QStringLiteral("Img_PrintY"), QStringLiteral("IMG_PRINT_USE_Y_OFF"), QRect(330, 128, 56, 40));
    Img_PrintN = fnFixedImage(this, QStringLiteral("Img_PrintN"), QStringLiteral("IMG_PRINT_USE_N_ON"), QRect(386, 128, 56, 40));
    // This tag matches the initial _ON picture; the ShowSelectPrinter call in the constructor
    // relights both pictures anyway.
    prSetImageTag(Img_PrintN, 1);
    connect(Img_PrintY, &TImage::MouseDown, this, [this] {
        // Switching use on passes AReload true to ShowPrinterSetting, while switching off passes
        // false.
        if (fnImageTag(Img_PrintY) == 0)
            prSwitchUse(true);
    });
    connect(Img_PrintN, &TImage::MouseDown, this, [this] {
        if (fnImageTag(Img_PrintN) != 0)
            return;
        const TPrinterSetting& slot = FRules->SelectedSlot();
        // Confirmation is asked only when fnStoredSlotInUse reports the selected slot; otherwise
        // the slot is switched off without asking. Cancel leaves it as it is.
        if (FRules->fnStoredSlotInUse(FRules->SelectPrinter())
            && !fnShowOKCancelPopUp(this, QString(), QStringLiteral("\"%1\" 를 미사용 설정 하시겠습니까?").arg(slot.PrinterName)))
            return;
        prSwitchUse(false);
    });

    // What a slot in use shows.
    FUseArea = new QWidget(this);
    FUseArea->setObjectName(QStringLiteral("FUseArea"));
    // FUseArea holds both the connection area and the output tabs, so ShowPrinterSetting hides all
    // of them with one call for a slot not in use.
    FUseArea->setGeometry(200, 176, 780, 440);
    prBuildConnection();

    fnTextLabel(FUseArea, QStringLiteral("인쇄 설정"), QRect(0, 230, 120, 40));
    Img_Delivery = fnFixedImage(FUseArea, QStringLiteral("Img_Delivery"), QStringLiteral("IMG_DELIVERY_RECEIPT_ON"), QRect(130, 230, 130, 40));
    Img_Packaging = fnFixedImage(FUseArea, QStringLiteral("Img_Packaging"), QStringLiteral("IMG_PACKAGING_RECEIPT_OFF"), QRect(270, 230, 130, 40));
    Img_ShopMeal = fnFixedImage(FUseArea, QStringLiteral("Img_ShopMeal"), QStringLiteral("IMG_SHOPMEAL_RECEIPT_OFF"), QRect(410, 230, 130, 40));
    // The tab's position is its page index (0 delivery, 1 packaging, 2 shop meal) and matches the
    // order in which the pages are added to PC_OutputDiv below.
    const std::array<TImage*, 3> tabs { Img_Delivery, Img_Packaging, Img_ShopMeal };
    for (int32_t page = 0; page < 3; ++page)
        connect(tabs[size_t(page)], &TImage::MouseDown, this, [this, page, tabs] {
            if (fnImageTag(tabs[size_t(page)]) == 0)
                prShowOutputTab(page);
        });
    PC_OutputDiv = new QStackedWidget(FUseArea);
    PC_OutputDiv->setObjectName(QStringLiteral("PC_OutputDiv"));
    PC_OutputDiv->setGeometry(0, 280, 780, 160);
    // Delivery covers rows 0-2 and has no output-time pair. Packaging (rows 4-7) and shop meal
    // (rows 8-11) each get an accept/finish pair, which is stored through the pointer arguments.
    PC_OutputDiv->addWidget(fnBuildOutputPage(0, 2, nullptr, nullptr));
    PC_OutputDiv->addWidget(
        fnBuildOutputPage(4, 7, &Img_OrderAccept_OutputTime_Packaging, &Img_OrderFinish_OutputTime_Packaging));
    PC_OutputDiv->addWidget(
        fnBuildOutputPage(8, 11, &Img_OrderAccept_OutputTime_ShopMeal, &Img_OrderFinish_OutputTime_ShopMeal));

    Img_PrintTest = fnStemImage(this, QStringLiteral("Img_PrintTest"), QStringLiteral("IMG_PRINT_TEST"), QRect(500, 630, 150, 56));
    Img_PrintSave = fnStemImage(this, QStringLiteral("Img_PrintSave"), QStringLiteral("IMG_PRINT_SAVE"), QRect(660, 630, 150, 56));
    Img_Print_Cancel = fnStemImage(this, QStringLiteral("Img_Print_Cancel"), QStringLiteral("IMG_PRINT_CANCEL"), QRect(820, 630, 150, 56));
    connect(Img_PrintTest, &TImage::Click, this, &TfrmPrinterSet::Img_PrintTestClick);
    connect(Img_PrintSave, &TImage::Click, this, &TfrmPrinterSet::Img_PrintSaveClick);
    connect(Img_Print_Cancel, &TImage::Click, this, &QDialog::reject);

    Pan_Grid = new TDropDownPicker(this);
    // The picker reports a chosen row and its closing separately; prPickerClosed resets the
    // owner's open look however the list was closed.
    connect(Pan_Grid, &TDropDownPicker::RowChosen, this, &TfrmPrinterSet::prChoose);
    connect(Pan_Grid, &TDropDownPicker::Closed, this, &TfrmPrinterSet::prPickerClosed);
}

void TfrmPrinterSet::prBuildConnection()
{
    FConnection = new TPrinterConnectionArea(FUseArea);
    FConnection->setGeometry(0, 0, 780, 220);
    connect(FConnection, &TPrinterConnectionArea::KindPressed, this, [this](int32_t page) {
        // The page number serves both as an index into this list and as a TKindPage, so the list
        // must follow the order of the kind pages.
        const std::array<QString, 3> printTypes { QStringLiteral("COM"), QStringLiteral("USB"), QStringLiteral("NET") };
        FRules->SetPrintType(printTypes[size_t(page)]);
        FConnection->prShowKind(TPrinterConnectionArea::TKindPage(page));
        if (page == TPrinterConnectionArea::kpNetwork)
            FConnection->prFocusAddress();
    });
    connect(FConnection, &TPrinterConnectionArea::PickerPressed, this,
        [this](int32_t picker) { ShowPicker(TPrinterConnectionArea::TPicker(picker)); });
    // The search buttons only refresh the lists; a new list is shown the next time its picker
    // opens.
    connect(FConnection, &TPrinterConnectionArea::PortSearchClicked, this, [this] { FComPortList = ReadComPorts(); });
    connect(FConnection, &TPrinterConnectionArea::DeviceSearchClicked, this, [this] { FUSBList = ReadUsbPrinters(); });
    connect(FConnection, &TPrinterConnectionArea::AddressChanged, this,
        [this](const QStringList& parts) { FRules->SetNetIPParts(parts); });
    connect(FConnection, &TPrinterConnectionArea::PortTextChanged, this,
        [this](const QString& text) { FRules->SetNetPortText(text); });
}

QWidget* TfrmPrinterSet::fnBuildOutputPage(int32_t AFirstRow, int32_t ALastRow, TImage** AAccept, TImage** AFinish)
{
    auto* page = new QWidget;
    for (int32_t row = AFirstRow; row <= ALastRow; ++row) {
        const TMatrixNames& names = cMatrix[size_t(row)];
        // Rows within a page are 36 px apart from 0, so packaging's row 4 sits at 0 and row 7 at
        // 108.
        const int32_t top = (row - AFirstRow) * 36;
        const auto index = size_t(row);
        FCheck[index] = fnFixedImage(page, QString::fromUtf8(names.FCheck), cCheckOff, QRect(0, top + 6, 24, 24));
        FCaption[index] = fnTextLabel(page, QString::fromUtf8(names.FText), QRect(32, top, 140, 36));
        FCaption[index]->setObjectName(QString::fromUtf8(names.FCaption));
        // A press on the caption reaches eventFilter, which toggles the row just as its check box
        // does.
        FCaption[index]->installEventFilter(this);
        FCountBox[index] = new QWidget(page);
        FCountBox[index]->setObjectName(QString::fromUtf8(names.FBox));
        FCountBox[index]->setGeometry(180, top, 120, 36);
        FMinus[index] = fnStemImage(FCountBox[index], QString::fromUtf8(names.FArrows) + QStringLiteral("_Minus"),
            QStringLiteral("IMG_ARROW_DOWN_NORMAL"), QRect(0, 3, 30, 30));
        FCount[index] = new QLineEdit(FCountBox[index]);
        FCount[index]->setObjectName(QString::fromUtf8(names.FEdit));
        // Read-only: counts change only through the arrows, which go through StepReceiptCount.
        FCount[index]->setReadOnly(true);
        FCount[index]->setAlignment(Qt::AlignCenter);
        FCount[index]->setGeometry(34, 3, 50, 30);
        FPlus[index] = fnStemImage(FCountBox[index], QString::fromUtf8(names.FArrows) + QStringLiteral("_Plus"),
            QStringLiteral("IMG_ARROW_UP_NORMAL"), QRect(88, 3, 30, 30));
        connect(FCheck[index], &TImage::MouseDown, this, [this, row] { prToggleReceipt(row); });
        connect(FMinus[index], &TImage::MouseDown, this, [this, row] { prStepCount(row, -1); });
        connect(FPlus[index], &TImage::MouseDown, this, [this, row] { prStepCount(row, 1); });
    }
    if (AAccept && AFinish) {
        fnTextLabel(page, QStringLiteral("출력시점"), QRect(360, 0, 100, 34));
        // Pointers are passed only for first row 4 or 8, so any first row other than 4 is treated
        // as shop meal.
        const bool packaging = AFirstRow == 4;
        const QString kind = packaging ? QStringLiteral("Packaging") : QStringLiteral("ShopMeal");
        *AAccept = fnFixedImage(page, QStringLiteral("Img_OrderAccept_OutputTime_") + kind,
            QStringLiteral("IMG_ORDER_ACCEPT_OUTPUT_TIME_ON"), QRect(460, 0, 110, 34));
        *AFinish = fnFixedImage(page, QStringLiteral("Img_OrderFinish_OutputTime_") + kind,
            QStringLiteral("IMG_ORDER_FINISH_OUTPUT_TIME_OFF"), QRect(580, 0, 110, 34));
        // One loop wires both pictures, and each lambda captures the page kind and the output time
        // it sets.
        for (const TPrintOutTime time : { ptAccept, ptFinish })
            connect(time == ptAccept ? *AAccept : *AFinish, &TImage::MouseDown, this, [this, packaging, time] {
                if (packaging)
                    FRules->SetPackOutputTime(time);
                else
                    FRules->SetShopMealOutputTime(time);
                // Redraws with the slot's current use flag and no reload, which relights both
                // output-time pairs.
                ShowPrinterSetting(FRules->SelectedSlot().UsePrinter, false);
            });
    }
    return page;
}

int32_t TfrmPrinterSet::GetPrinterNumber(const QString& AName)
{
    QString digits;
    // Digits count wherever they appear and are joined in order, so "Img_Print_Use2" gives 2 and a
    // name without digits gives 0.
    for (const QChar character : AName.trimmed())
        if (character.isDigit())
            digits.append(character);
    return digits.isEmpty() ? 0 : digits.toInt();
}

void TfrmPrinterSet::prLight(TImage* AImage, const QString& AStem, bool AOn)
{
    AImage->setResName(AStem + (AOn ? QStringLiteral("_ON") : QStringLiteral("_OFF")));
    AImage->setResDownName(AImage->ResName());
    // The tag mirrors the lit state; press handlers read it with fnImageTag to skip presses on lit
    // controls.
    prSetImageTag(AImage, AOn ? 1 : 0);
}

void TfrmPrinterSet::prShowAppSwitch()
{
    // Unlike prLight, this sets neither a tag nor a down picture, so either half reacts to every
    // press.
    const bool on = FRules->AutoAppPrint();
    Img_OrdAPP_On->setResName(on ? QStringLiteral("IMG_ON_ON") : QStringLiteral("IMG_ON_OFF"));
    Img_OrdAPP_Off->setResName(on ? QStringLiteral("IMG_OFF_OFF") : QStringLiteral("IMG_OFF_ON"));
}

void TfrmPrinterSet::ShowSelectPrinter()
{
    for (int32_t index = 0; index < 5; ++index)
        prLight(Img_Print[size_t(index)], QStringLiteral("IMG_PRINT%1").arg(index + 1), index == FRules->SelectPrinter());
    ShowPrinterSetting(FRules->SelectedSlot().UsePrinter, false);
}

void TfrmPrinterSet::prSwitchUse(bool AUse)
{
    // Turning a slot on asks the rules to reload it, while turning it off does not.
    ShowPrinterSetting(AUse, AUse);
}

void TfrmPrinterSet::ShowPrinterSetting(bool AUse, bool AReload)
{
    // The rules are updated first, so everything below reads the slot as it now stands.
    FRules->ShowPrinterSetting(AUse, AReload);
    const TPrinterSetting& slot = FRules->SelectedSlot();
    prLight(Img_PrintY, QStringLiteral("IMG_PRINT_USE_Y"), slot.UsePrinter);
    prLight(Img_PrintN, QStringLiteral("IMG_PRINT_USE_N"), !slot.UsePrinter);
    // Each slot's marker is taken from the rules' list, not only the selected slot's.
    for (int32_t index = 0; index < 5; ++index)
        Img_Print_Use[size_t(index)]->setVisible(FRules->PrinterSettingList().at(index).UsePrinter);
    FUseArea->setVisible(slot.UsePrinter);
    // All twelve rows are passed, and prShowReceiptRow skips the placeholder row.
    for (int32_t row = 0; row < 12; ++row)
        prShowReceiptRow(row);
    const std::array<std::pair<TImage*, TImage*>, 2> times { { { Img_OrderAccept_OutputTime_Packaging,
        Img_OrderFinish_OutputTime_Packaging }, { Img_OrderAccept_OutputTime_ShopMeal, Img_OrderFinish_OutputTime_ShopMeal } } };
    const std::array<TPrintOutTime, 2> values { slot.PackOutputTime, slot.ShopMealOutputTime };
    for (size_t index = 0; index < times.size(); ++index) {
        prLight(times[index].first, QStringLiteral("IMG_ORDER_ACCEPT_OUTPUT_TIME"), values[index] == ptAccept);
        prLight(times[index].second, QStringLiteral("IMG_ORDER_FINISH_OUTPUT_TIME"), values[index] == ptFinish);
    }
    // A kind the screen does not know leaves the page shown before.
    FConnection->prShowKind(TPrinterConnectionArea::TKindPage(FRules->ConnectionPage()));
    // The printer kind is shown as one of the two captions ShowPicker offers, so these texts must
    // stay equal to that list.
    FConnection->prShowValues(slot.ComPort, slot.BaudRate, slot.USBPrint,
        slot.GenericPrinter ? cGenericPrinter : cReceiptPrinter, slot.Net_IP, slot.Net_Port);
}

void TfrmPrinterSet::prShowOutputTab(int32_t APage)
{
    prLight(Img_Delivery, QStringLiteral("IMG_DELIVERY_RECEIPT"), APage == 0);
    prLight(Img_Packaging, QStringLiteral("IMG_PACKAGING_RECEIPT"), APage == 1);
    prLight(Img_ShopMeal, QStringLiteral("IMG_SHOPMEAL_RECEIPT"), APage == 2);
    PC_OutputDiv->setCurrentIndex(APage);
}

void TfrmPrinterSet::prShowReceiptRow(int32_t ARow)
{
    // Row 3 has no controls, so touching its array entries would dereference null.
    if (ARow == cDeliveryExchangeRow)
        return;
    const auto index = size_t(ARow);
    const TSlotReceipt& receipt = cSlotReceipts[index];
    const TPrinterSetting& slot = FRules->SelectedSlot();
    // cSlotReceipts gives member pointers into TPrinterSetting, one bool switch and one count per
    // row, which are read here for the selected slot.
    const bool on = slot.*receipt.FSwitch;
    // A checked row shows its count box only while its check box is not hidden.
    FCountBox[index]->setVisible(on && !FCheck[index]->isHidden());
    FCheck[index]->setResName(on ? cCheckOn : cCheckOff);
    FCheck[index]->setResDownName(FCheck[index]->ResName());
    prSetImageTag(FCheck[index], on ? 1 : 0);
    FCount[index]->setText(QString::number(slot.*receipt.FCount));
}

void TfrmPrinterSet::prToggleReceipt(int32_t ARow)
{
    // Tag 0 means unchecked, so a press asks the rules for the opposite state.
    FRules->SetReceiptSwitch(ARow, fnImageTag(FCheck[size_t(ARow)]) == 0);
    prShowReceiptRow(ARow);
}

void TfrmPrinterSet::prStepCount(int32_t ARow, int32_t ADelta)
{
    // The edit shows the count that StepReceiptCount returns, not the old text plus ADelta.
    FCount[size_t(ARow)]->setText(QString::number(FRules->StepReceiptCount(ARow, ADelta)));
}

void TfrmPrinterSet::ShowPicker(TPrinterConnectionArea::TPicker APicker)
{
    // A press on the picker that is already open closes it and stops, so the same control toggles
    // the list.
    const bool wasOpen = Pan_Grid->Owner() == APicker;
    Pan_Grid->prClose();
    if (wasOpen)
        return;
    QStringList items;
    switch (APicker) {
    case TPrinterConnectionArea::pkPort:
        items = FComPortList;
        break;
    case TPrinterConnectionArea::pkBaudRate:
        items = FBaudRateList;
        break;
    case TPrinterConnectionArea::pkDevice:
        items = FUSBList;
        break;
    case TPrinterConnectionArea::pkPrinterKind:
        items = QStringList { cReceiptPrinter, cGenericPrinter };
        break;
    }
    FConnection->prShowPickerOpen(APicker, true);
    const TImage* line = FConnection->fnPickerLine(APicker);
    // The list is anchored to the picker's line, mapped into the dialog's coordinates.
    const QRect anchor(line->mapTo(this, QPoint(0, 0)), line->size());
    // The label and the arrow go to the picker as its owner's controls.
    const QList<QWidget*> ownerControls { FConnection->fnPickerLabel(APicker), FConnection->fnPickerArrow(APicker) };
    if (APicker == TPrinterConnectionArea::pkPrinterKind) {
        // The kind picker preselects by the slot's GenericPrinter flag (row 1 for generic, 0 for
        // receipt) with top row 0.
        Pan_Grid->prOpen(APicker, items, FRules->SelectedSlot().GenericPrinter ? 1 : 0, 0, anchor, true, ownerControls);
        return;
    }
    // The other pickers preselect the row whose text matches the label; the rules work out the
    // selected row and top row.
    const TPickerPosition position =
        TPrinterSetRules::fnPickerPosition(items, FConnection->fnPickerLabel(APicker)->text());
    Pan_Grid->prOpen(APicker, items, position.FSelected, position.FTopRow, anchor, false, ownerControls);
}

void TfrmPrinterSet::prPickerClosed(int32_t APicker)
{
    FConnection->prShowPickerOpen(TPrinterConnectionArea::TPicker(APicker), false);
}

void TfrmPrinterSet::prChoose(int32_t APicker, int32_t ARow, const QString& AText)
{
    switch (APicker) {
    case TPrinterConnectionArea::pkPort:
        FRules->SetComPort(AText);
        break;
    case TPrinterConnectionArea::pkBaudRate:
        FRules->SetBaudRate(AText);
        break;
    case TPrinterConnectionArea::pkDevice:
        FRules->SetUSBPrint(AText);
        break;
    case TPrinterConnectionArea::pkPrinterKind:
        // Row 1 is the generic printer, matching the order of the list ShowPicker builds.
        FRules->SetGenericPrinter(ARow == 1);
        break;
    default:
        // An unknown picker id changes nothing and leaves the label as it was.
        return;
    }
    FConnection->prSetPickerValue(TPrinterConnectionArea::TPicker(APicker), AText);
}

bool TfrmPrinterSet::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    // Any mouse press on a row's caption toggles that row; the null check passes over row 3, whose
    // caption is never created.
    if (AEvent->type() == QEvent::MouseButtonPress)
        for (int32_t row = 0; row < 12; ++row)
            if (FCaption[size_t(row)] && AWatched == FCaption[size_t(row)])
                prToggleReceipt(row);
    // The event is not consumed, so the base filter still sees the press.
    return QDialog::eventFilter(AWatched, AEvent);
}

void TfrmPrinterSet::prShowMessage(const QString& AText)
{
    fnShowMessagePopUp(this, QString(), AText, false, 0, true);
}

void TfrmPrinterSet::Img_PrintSaveClick()
{
    QString message;
    // A failed fnSave can change the selected slot, so the strip and the slot's settings are
    // redrawn only when it did.
    const int32_t shown = FRules->SelectPrinter();
    if (!FRules->fnSave(message)) {
        if (shown != FRules->SelectPrinter())
            ShowSelectPrinter();
        prShowMessage(message);
        return;
    }
    // The dialog closes as Accepted only after fnSave succeeds; on failure it stays open with the
    // message.
    accept();
}

void TfrmPrinterSet::Img_PrintTestClick()
{
    const QString message = FRules->fnTestPrint();
    // An empty message from fnTestPrint shows no popup.
    if (!message.isEmpty())
        prShowMessage(message);
}
