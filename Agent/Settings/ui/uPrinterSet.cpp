#include "uPrinterSet.h"

#include <algorithm>

#include <QKeyEvent>
#include <QRegularExpression>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QStackedWidget>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uSettingKeys.h"
#include "Agent/Main/ui/uDropDownPicker.h"
#include "Agent/Main/ui/uFormHelper.h"
#include "Agent/Main/ui/uMessagePopUp.h"
#include "Agent/Main/ui/uPopupOKCancel.h"
#include "Agent/Main/ui/uQXImage.h"
#include "Agent/Print/uPrint.h"
#include "Agent/Print/ui/uGenericPrint.h"

namespace {

const QString cReceiptPrinter = QStringLiteral("영수증 프린터");
const QString cGenericPrinter = QStringLiteral("일반 프린터");
const QString cCheckOn = QStringLiteral("IMG_CHECKBOX_ON");
const QString cCheckOff = QStringLiteral("IMG_CHECKBOX_OFF");
const QString cPickerClosed = QStringLiteral("IMG_PRINT_OPTION_SELECT_DOWN_OFF");
const QString cPickerOpen = QStringLiteral("IMG_PRINT_OPTION_SELECT_UP_OFF");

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
constexpr int32_t cDeliveryExchangeRow = 3;
constexpr std::array<int32_t, 2> cExchangeRows { 7, 11 };

// A pressable picture: "_OFF" idle, "_ON" while pressed.
TImage* fnImage(QWidget* parent, const QString& name, const QString& stem, const QRect& place)
{
    auto* image = new TImage(parent);
    image->setObjectName(name);
    image->setResName(stem + QStringLiteral("_OFF"));
    image->setResDownName(stem + QStringLiteral("_ON"));
    image->setGeometry(place);
    return image;
}

// A picture whose state the screen sets itself.
TImage* fnPicture(QWidget* parent, const QString& name, const QString& resName, const QRect& place)
{
    auto* image = new TImage(parent);
    image->setObjectName(name);
    image->setResName(resName);
    image->setResDownName(resName);
    image->setGeometry(place);
    return image;
}

QLabel* fnLabel(QWidget* parent, const QString& text, const QRect& place, int32_t pixelSize = 15)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    label->setGeometry(place);
    return label;
}

QLineEdit* fnEdit(QWidget* parent, const QString& name, int32_t maxLength, const QRect& place)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    edit->setAlignment(Qt::AlignCenter);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    edit->setGeometry(place);
    return edit;
}

void prSetTag(TImage* image, int32_t tag)
{
    image->setProperty("tag", tag);
}

int32_t fnTag(const TImage* image)
{
    return image->property("tag").toInt();
}

} // namespace

TfrmPrinterSet::TfrmPrinterSet(QWidget* AOwner)
    : QDialog(AOwner)
    , FRules(std::make_unique<TPrinterSetRules>())
{
    FRules->FGenericTestPrint = [](const QString& printerName) {
        return TGenericPrinterOutput(fnSystemPrinters()).Generic_Printer_Test_Print(printerName);
    };
    setObjectName(QStringLiteral("frmPrinterSet"));
    setWindowFlag(Qt::FramelessWindowHint);
    setFixedSize(1000, 700);
    setStyleSheet(QStringLiteral("TfrmPrinterSet { background: white; } QLineEdit { border: none; font-size: 18px; }"));
    prBuild();
    prSetFormStyle(this);
    FComPortList = ReadComPorts();
    FUSBList = ReadUsbPrinters();
    FBaudRateList = cBaudRates;
    for (QLineEdit* edit : ED_IP) {
        const QSignalBlocker blocker(edit);
        edit->clear();
    }
    prShowAppSwitch();
    ShowSelectPrinter();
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
    fnLabel(this, QStringLiteral("프린터 설정"), QRect(30, 16, 400, 36), 24);
    for (int32_t index = 0; index < 5; ++index) {
        const int32_t number = index + 1;
        Img_Print[size_t(index)] = fnPicture(this, QStringLiteral("Img_Print%1").arg(number),
            QStringLiteral("IMG_PRINT%1_OFF").arg(number), QRect(30, 80 + index * 60, 120, 48));
        Img_Print_Use[size_t(index)] = fnPicture(this, QStringLiteral("Img_Print_Use%1").arg(number),
            QStringLiteral("IMG_PRINT_USE_POINT"), QRect(156, 97 + index * 60, 14, 14));
        connect(Img_Print[size_t(index)], &TImage::MouseDown, this, [this, index] {
            if (fnTag(Img_Print[size_t(index)]) != 0)
                return;
            FRules->SetSelectPrinter(GetPrinterNumber(Img_Print[size_t(index)]->objectName()) - 1);
            ShowSelectPrinter();
        });
    }

    fnLabel(this, QStringLiteral("주문접수APP 영수증 출력 설정"), QRect(200, 80, 260, 34));
    fnPicture(this, QStringLiteral("Img_OrdAPP_Base"), QStringLiteral("IMG_ON_OFF_BASE"), QRect(470, 80, 124, 34));
    Img_OrdAPP_On = fnPicture(this, QStringLiteral("Img_OrdAPP_On"), QStringLiteral("IMG_ON_OFF"), QRect(472, 82, 60, 30));
    Img_OrdAPP_Off = fnPicture(this, QStringLiteral("Img_OrdAPP_Off"), QStringLiteral("IMG_OFF_ON"), QRect(532, 82, 60, 30));
    connect(Img_OrdAPP_On, &TImage::MouseDown, this, [this] {
        FRules->SetAutoAppPrint(true);
        prShowAppSwitch();
    });
    connect(Img_OrdAPP_Off, &TImage::MouseDown, this, [this] {
        FRules->SetAutoAppPrint(false);
        prShowAppSwitch();
    });

    fnLabel(this, QStringLiteral("프린터사용"), QRect(200, 130, 120, 36));
    Img_PrintY = fnPicture(this, QStringLiteral("Img_PrintY"), QStringLiteral("IMG_PRINT_USE_Y_OFF"), QRect(330, 130, 90, 36));
    Img_PrintN = fnPicture(this, QStringLiteral("Img_PrintN"), QStringLiteral("IMG_PRINT_USE_N_ON"), QRect(430, 130, 90, 36));
    prSetTag(Img_PrintN, 1);
    connect(Img_PrintY, &TImage::MouseDown, this, [this] {
        if (fnTag(Img_PrintY) == 0)
            prSwitchUse(true);
    });
    connect(Img_PrintN, &TImage::MouseDown, this, [this] {
        if (fnTag(Img_PrintN) != 0)
            return;
        const TPrinterSetting& slot = FRules->SelectedSlot();
        if (FRules->fnStoredSlotInUse(FRules->SelectPrinter())
            && !fnShowOKCancelPopUp(this, QString(), QStringLiteral("\"%1\" 를 미사용 설정 하시겠습니까?").arg(slot.PrinterName)))
            return;
        prSwitchUse(false);
    });

    // What a slot in use shows.
    FUseArea = new QWidget(this);
    FUseArea->setObjectName(QStringLiteral("FUseArea"));
    FUseArea->setGeometry(200, 176, 780, 440);
    fnLabel(FUseArea, QStringLiteral("연결방식"), QRect(0, 0, 120, 40));
    Img_Serial = fnPicture(FUseArea, QStringLiteral("Img_Serial"), QStringLiteral("IMG_PRINT_SERIAL_OFF"), QRect(130, 0, 120, 40));
    Img_USB = fnPicture(FUseArea, QStringLiteral("Img_USB"), QStringLiteral("IMG_PRINT_USB_OFF"), QRect(260, 0, 120, 40));
    Img_Network = fnPicture(FUseArea, QStringLiteral("Img_Network"), QStringLiteral("IMG_PRINT_NETWORK_OFF"), QRect(390, 0, 120, 40));
    const std::array<std::pair<TImage*, QString>, 3> kinds { { { Img_Serial, QStringLiteral("COM") },
        { Img_USB, QStringLiteral("USB") }, { Img_Network, QStringLiteral("NET") } } };
    for (const auto& kind : kinds) {
        TImage* image = kind.first;
        const QString printType = kind.second;
        connect(image, &TImage::MouseDown, this, [this, image, printType] {
            if (fnTag(image) != 0)
                return;
            FRules->SetPrintType(printType);
            prShowKind(printType);
            if (printType == QLatin1String("NET") && ED_IP[0]->isEnabled()) {
                ED_IP[0]->setFocus();
                Img_IP_Line->setResName(QStringLiteral("IMG_PRINT_INPUT_NLINE_ON"));
            }
        });
    }
    PC_PrintDiv = new QStackedWidget(FUseArea);
    PC_PrintDiv->setObjectName(QStringLiteral("PC_PrintDiv"));
    PC_PrintDiv->setGeometry(0, 50, 780, 170);
    PC_PrintDiv->addWidget(fnBuildPortPage());
    PC_PrintDiv->addWidget(fnBuildUsbPage());
    PC_PrintDiv->addWidget(fnBuildNetworkPage());

    fnLabel(FUseArea, QStringLiteral("인쇄 설정"), QRect(0, 230, 120, 40));
    Img_Delivery = fnPicture(FUseArea, QStringLiteral("Img_Delivery"), QStringLiteral("IMG_DELIVERY_RECEIPT_ON"), QRect(130, 230, 130, 40));
    Img_Packaging = fnPicture(FUseArea, QStringLiteral("Img_Packaging"), QStringLiteral("IMG_PACKAGING_RECEIPT_OFF"), QRect(270, 230, 130, 40));
    Img_ShopMeal = fnPicture(FUseArea, QStringLiteral("Img_ShopMeal"), QStringLiteral("IMG_SHOPMEAL_RECEIPT_OFF"), QRect(410, 230, 130, 40));
    const std::array<TImage*, 3> tabs { Img_Delivery, Img_Packaging, Img_ShopMeal };
    for (int32_t page = 0; page < 3; ++page)
        connect(tabs[size_t(page)], &TImage::MouseDown, this, [this, page, tabs] {
            if (fnTag(tabs[size_t(page)]) == 0)
                prShowOutputTab(page);
        });
    PC_OutputDiv = new QStackedWidget(FUseArea);
    PC_OutputDiv->setObjectName(QStringLiteral("PC_OutputDiv"));
    PC_OutputDiv->setGeometry(0, 280, 780, 160);
    PC_OutputDiv->addWidget(fnBuildOutputPage(0, 2, nullptr, nullptr));
    PC_OutputDiv->addWidget(
        fnBuildOutputPage(4, 7, &Img_OrderAccept_OutputTime_Packaging, &Img_OrderFinish_OutputTime_Packaging));
    PC_OutputDiv->addWidget(
        fnBuildOutputPage(8, 11, &Img_OrderAccept_OutputTime_ShopMeal, &Img_OrderFinish_OutputTime_ShopMeal));

    Img_PrintTest = fnImage(this, QStringLiteral("Img_PrintTest"), QStringLiteral("IMG_PRINT_TEST"), QRect(500, 630, 150, 56));
    Img_PrintSave = fnImage(this, QStringLiteral("Img_PrintSave"), QStringLiteral("IMG_PRINT_SAVE"), QRect(660, 630, 150, 56));
    Img_Print_Cancel = fnImage(this, QStringLiteral("Img_Print_Cancel"), QStringLiteral("IMG_PRINT_CANCEL"), QRect(820, 630, 150, 56));
    connect(Img_PrintTest, &TImage::Click, this, &TfrmPrinterSet::Img_PrintTestClick);
    connect(Img_PrintSave, &TImage::Click, this, &TfrmPrinterSet::Img_PrintSaveClick);
    connect(Img_Print_Cancel, &TImage::Click, this, &QDialog::reject);

    Pan_Grid = new TDropDownPicker(this);
    connect(Pan_Grid, &TDropDownPicker::RowChosen, this, &TfrmPrinterSet::prChoose);
    connect(Pan_Grid, &TDropDownPicker::Closed, this, &TfrmPrinterSet::prPickerClosed);
}

QWidget* TfrmPrinterSet::fnBuildPortPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TS_PrintDiv_PORT"));
    fnLabel(page, QStringLiteral("연결포트"), QRect(0, 10, 120, 34));
    LB_PPortValue = fnLabel(page, QString(), QRect(130, 10, 200, 34));
    LB_PPortValue->setObjectName(QStringLiteral("LB_PPortValue"));
    Img_ComPortSelect = fnPicture(page, QStringLiteral("Img_ComPortSelect"), cPickerClosed, QRect(330, 10, 30, 30));
    Img_Comport_Line = fnPicture(page, QStringLiteral("Img_Comport_Line"), QStringLiteral("IMG_PRINT_INPUT_SLINE_OFF"), QRect(130, 44, 240, 2));
    Img_ComPrintSearch = fnImage(page, QStringLiteral("Img_ComPrintSearch"), QStringLiteral("IMG_PRINT_SEARCH"), QRect(390, 10, 70, 34));
    fnLabel(page, QStringLiteral("연결속도"), QRect(0, 70, 120, 34));
    LB_BaudRateValue = fnLabel(page, QString(), QRect(130, 70, 200, 34));
    LB_BaudRateValue->setObjectName(QStringLiteral("LB_BaudRateValue"));
    Img_BaudRateSelect = fnPicture(page, QStringLiteral("Img_BaudRateSelect"), cPickerClosed, QRect(330, 70, 30, 30));
    Img_BaudRate_Line = fnPicture(page, QStringLiteral("Img_BaudRate_Line"), QStringLiteral("IMG_PRINT_INPUT_NLINE_OFF"), QRect(130, 104, 240, 2));
    connect(Img_ComPrintSearch, &TImage::Click, this, [this] { FComPortList = ReadComPorts(); });
    connect(Img_ComPortSelect, &TImage::MouseDown, this, [this] { ShowPicker(pkPort); });
    connect(Img_BaudRateSelect, &TImage::MouseDown, this, [this] { ShowPicker(pkBaudRate); });
    for (QLabel* label : { LB_PPortValue, LB_BaudRateValue })
        label->installEventFilter(this);
    return page;
}

QWidget* TfrmPrinterSet::fnBuildUsbPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TS_PrintDiv_USB"));
    fnLabel(page, QStringLiteral("프린터 장치"), QRect(0, 10, 120, 34));
    fnLabel(page, QStringLiteral("네트워크 드라이버 제외"), QRect(0, 40, 160, 20), 12);
    LB_USBValue = fnLabel(page, QString(), QRect(130, 10, 200, 34));
    LB_USBValue->setObjectName(QStringLiteral("LB_USBValue"));
    Img_USBSelect = fnPicture(page, QStringLiteral("Img_USBSelect"), cPickerClosed, QRect(330, 10, 30, 30));
    Img_USB_Line = fnPicture(page, QStringLiteral("Img_USB_Line"), QStringLiteral("IMG_PRINT_INPUT_NLINE_OFF"), QRect(130, 44, 240, 2));
    Img_PrintSearch_USB = fnImage(page, QStringLiteral("Img_PrintSearch_USB"), QStringLiteral("IMG_PRINT_SEARCH"), QRect(390, 10, 70, 34));
    fnLabel(page, QStringLiteral("프린터종류"), QRect(0, 110, 120, 34));
    LB_USBPrintTypeValue = fnLabel(page, QString(), QRect(130, 110, 200, 34));
    LB_USBPrintTypeValue->setObjectName(QStringLiteral("LB_USBPrintTypeValue"));
    Img_USBPrintTypeSelect = fnPicture(page, QStringLiteral("Img_USBPrintTypeSelect"), cPickerClosed, QRect(330, 110, 30, 30));
    Img_USBPrintType_Line = fnPicture(page, QStringLiteral("Img_USBPrintType_Line"), QStringLiteral("IMG_PRINT_INPUT_NLINE_OFF"), QRect(130, 144, 240, 2));
    connect(Img_PrintSearch_USB, &TImage::Click, this, [this] { FUSBList = ReadUsbPrinters(); });
    connect(Img_USBSelect, &TImage::MouseDown, this, [this] { ShowPicker(pkDevice); });
    connect(Img_USBPrintTypeSelect, &TImage::MouseDown, this, [this] { ShowPicker(pkPrinterKind); });
    for (QLabel* label : { LB_USBValue, LB_USBPrintTypeValue })
        label->installEventFilter(this);
    return page;
}

QWidget* TfrmPrinterSet::fnBuildNetworkPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TS_PrintDiv_NETWORK"));
    fnLabel(page, QStringLiteral("IP"), QRect(0, 10, 120, 34));
    for (int32_t part = 0; part < 4; ++part) {
        QLineEdit* edit = fnEdit(page, QStringLiteral("ED_IP%1").arg(part), 3, QRect(130 + part * 65, 10, 50, 34));
        ED_IP[size_t(part)] = edit;
        if (part < 3)
            fnLabel(page, QStringLiteral("."), QRect(182 + part * 65, 10, 10, 34));
        connect(edit, &QLineEdit::textChanged, this, [this, edit] {
            if (edit->text().size() == 3 && edit != ED_IP[3])
                fnNextEdit(edit, 1)->setFocus();
            prIPChanged();
        });
        edit->installEventFilter(this);
    }
    Img_IP_Line = fnPicture(page, QStringLiteral("Img_IP_Line"), QStringLiteral("IMG_PRINT_INPUT_NLINE_OFF"), QRect(130, 44, 250, 2));
    fnLabel(page, QStringLiteral("연결포트"), QRect(0, 70, 120, 34));
    ED_IPPort = fnEdit(page, QStringLiteral("ED_IPPort"), 5, QRect(130, 70, 120, 34));
    ED_IPPort->installEventFilter(this);
    connect(ED_IPPort, &QLineEdit::textChanged, this, [this] { FRules->SetNetPortText(ED_IPPort->text()); });
    Img_IP_Port_Line = fnPicture(page, QStringLiteral("Img_IP_Port_Line"), QStringLiteral("IMG_PRINT_INPUT_SLINE_OFF"), QRect(130, 104, 120, 2));
    for (int32_t digit = 0; digit < 10; ++digit) {
        const int32_t column = digit == 0 ? 9 : digit - 1;
        Img_PKey[size_t(digit)] = fnImage(page, QStringLiteral("Img_PKey%1").arg(digit),
            QStringLiteral("IMG_PRINT_KEYPAD%1").arg(digit), QRect(420 + (column % 5) * 64, 10 + (column / 5) * 50, 60, 44));
        connect(Img_PKey[size_t(digit)], &TImage::MouseDown, this, [this, digit] { prKeypad(QString::number(digit)); });
    }
    Img_PKeyBack = fnImage(page, QStringLiteral("Img_PKeyBack"), QStringLiteral("IMG_PRINT_KEYPADBACK"), QRect(420, 110, 60, 44));
    connect(Img_PKeyBack, &TImage::MouseDown, this, [this] { prKeypad(QStringLiteral("Back")); });
    return page;
}

QWidget* TfrmPrinterSet::fnBuildOutputPage(int32_t AFirstRow, int32_t ALastRow, TImage** AAccept, TImage** AFinish)
{
    auto* page = new QWidget;
    for (int32_t row = AFirstRow; row <= ALastRow; ++row) {
        const TMatrixNames& names = cMatrix[size_t(row)];
        const int32_t top = (row - AFirstRow) * 36;
        const auto index = size_t(row);
        FCheck[index] = fnPicture(page, QString::fromUtf8(names.FCheck), cCheckOff, QRect(0, top + 6, 24, 24));
        FCaption[index] = fnLabel(page, QString::fromUtf8(names.FText), QRect(32, top, 140, 36));
        FCaption[index]->setObjectName(QString::fromUtf8(names.FCaption));
        FCaption[index]->installEventFilter(this);
        FCountBox[index] = new QWidget(page);
        FCountBox[index]->setObjectName(QString::fromUtf8(names.FBox));
        FCountBox[index]->setGeometry(180, top, 120, 36);
        FMinus[index] = fnImage(FCountBox[index], QString::fromUtf8(names.FArrows) + QStringLiteral("_Minus"),
            QStringLiteral("IMG_ARROW_DOWN_NORMAL"), QRect(0, 3, 30, 30));
        FCount[index] = new QLineEdit(FCountBox[index]);
        FCount[index]->setObjectName(QString::fromUtf8(names.FEdit));
        FCount[index]->setReadOnly(true);
        FCount[index]->setAlignment(Qt::AlignCenter);
        FCount[index]->setGeometry(34, 3, 50, 30);
        FPlus[index] = fnImage(FCountBox[index], QString::fromUtf8(names.FArrows) + QStringLiteral("_Plus"),
            QStringLiteral("IMG_ARROW_UP_NORMAL"), QRect(88, 3, 30, 30));
        connect(FCheck[index], &TImage::MouseDown, this, [this, row] { prToggleReceipt(row); });
        connect(FMinus[index], &TImage::MouseDown, this, [this, row] { prStepCount(row, -1); });
        connect(FPlus[index], &TImage::MouseDown, this, [this, row] { prStepCount(row, 1); });
    }
    if (AAccept && AFinish) {
        fnLabel(page, QStringLiteral("출력시점"), QRect(360, 0, 100, 34));
        const bool packaging = AFirstRow == 4;
        const QString kind = packaging ? QStringLiteral("Packaging") : QStringLiteral("ShopMeal");
        *AAccept = fnPicture(page, QStringLiteral("Img_OrderAccept_OutputTime_") + kind,
            QStringLiteral("IMG_ORDER_ACCEPT_OUTPUT_TIME_ON"), QRect(460, 0, 110, 34));
        *AFinish = fnPicture(page, QStringLiteral("Img_OrderFinish_OutputTime_") + kind,
            QStringLiteral("IMG_ORDER_FINISH_OUTPUT_TIME_OFF"), QRect(580, 0, 110, 34));
        for (const TPrintOutTime time : { ptAccept, ptFinish })
            connect(time == ptAccept ? *AAccept : *AFinish, &TImage::MouseDown, this, [this, packaging, time] {
                if (packaging)
                    FRules->SetPackOutputTime(time);
                else
                    FRules->SetShopMealOutputTime(time);
                ShowPrinterSetting(FRules->SelectedSlot().UsePrinter, false);
            });
    }
    return page;
}

int32_t TfrmPrinterSet::GetPrinterNumber(const QString& AName)
{
    QString digits;
    for (const QChar character : AName.trimmed())
        if (character.isDigit())
            digits.append(character);
    return digits.isEmpty() ? 0 : digits.toInt();
}

void TfrmPrinterSet::prLight(TImage* AImage, const QString& AStem, bool AOn)
{
    AImage->setResName(AStem + (AOn ? QStringLiteral("_ON") : QStringLiteral("_OFF")));
    AImage->setResDownName(AImage->ResName());
    prSetTag(AImage, AOn ? 1 : 0);
}

void TfrmPrinterSet::prShowAppSwitch()
{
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
    ShowPrinterSetting(AUse, AUse);
}

void TfrmPrinterSet::ShowPrinterSetting(bool AUse, bool AReload)
{
    FRules->ShowPrinterSetting(AUse, AReload);
    const TPrinterSetting& slot = FRules->SelectedSlot();
    prLight(Img_PrintY, QStringLiteral("IMG_PRINT_USE_Y"), slot.UsePrinter);
    prLight(Img_PrintN, QStringLiteral("IMG_PRINT_USE_N"), !slot.UsePrinter);
    for (int32_t index = 0; index < 5; ++index)
        Img_Print_Use[size_t(index)]->setVisible(FRules->PrinterSettingList().at(index).UsePrinter);
    FUseArea->setVisible(slot.UsePrinter);
    LB_USBPrintTypeValue->setText(slot.GenericPrinter ? cGenericPrinter : cReceiptPrinter);
    for (int32_t row = 0; row < 12; ++row)
        prShowReceiptRow(row);
    const std::array<std::pair<TImage*, TImage*>, 2> times { { { Img_OrderAccept_OutputTime_Packaging,
        Img_OrderFinish_OutputTime_Packaging }, { Img_OrderAccept_OutputTime_ShopMeal, Img_OrderFinish_OutputTime_ShopMeal } } };
    const std::array<TPrintOutTime, 2> values { slot.PackOutputTime, slot.ShopMealOutputTime };
    for (size_t index = 0; index < times.size(); ++index) {
        prLight(times[index].first, QStringLiteral("IMG_ORDER_ACCEPT_OUTPUT_TIME"), values[index] == ptAccept);
        prLight(times[index].second, QStringLiteral("IMG_ORDER_FINISH_OUTPUT_TIME"), values[index] == ptFinish);
    }
    prShowKind(slot.PrintType);
    LB_PPortValue->setText(slot.ComPort);
    LB_BaudRateValue->setText(slot.BaudRate);
    LB_USBValue->setText(slot.USBPrint);
    {
        const QSignalBlocker blocker(ED_IPPort);
        ED_IPPort->setText(QString::number(slot.Net_Port));
    }
    const QStringList parts = QString(slot.Net_IP.trimmed()).remove(u'.').isEmpty() ? QStringList() : slot.Net_IP.split(u'.');
    for (int32_t part = 0; part < 4; ++part) {
        const QSignalBlocker blocker(ED_IP[size_t(part)]);
        ED_IP[size_t(part)]->setText(part < parts.size() ? parts.at(part) : QString());
    }
}

void TfrmPrinterSet::prShowKind(const QString& APrintType)
{
    const std::array<std::tuple<TImage*, QString, QString>, 3> kinds { {
        { Img_Serial, QStringLiteral("COM"), QStringLiteral("IMG_PRINT_SERIAL") },
        { Img_USB, QStringLiteral("USB"), QStringLiteral("IMG_PRINT_USB") },
        { Img_Network, QStringLiteral("NET"), QStringLiteral("IMG_PRINT_NETWORK") },
    } };
    bool known = false;
    for (const auto& [image, printType, stem] : kinds)
        known = known || printType == APrintType;
    if (!known)
        return;
    for (const auto& [image, printType, stem] : kinds)
        prLight(image, stem, printType == APrintType);
    PC_PrintDiv->setCurrentIndex(int(FRules->ConnectionPage()));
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
    if (ARow == cDeliveryExchangeRow)
        return;
    const auto index = size_t(ARow);
    const TSlotReceipt& receipt = cSlotReceipts[index];
    const TPrinterSetting& slot = FRules->SelectedSlot();
    const bool on = slot.*receipt.FSwitch;
    FCountBox[index]->setVisible(on && !FCheck[index]->isHidden());
    FCheck[index]->setResName(on ? cCheckOn : cCheckOff);
    FCheck[index]->setResDownName(FCheck[index]->ResName());
    prSetTag(FCheck[index], on ? 1 : 0);
    FCount[index]->setText(QString::number(slot.*receipt.FCount));
}

void TfrmPrinterSet::prToggleReceipt(int32_t ARow)
{
    FRules->SetReceiptSwitch(ARow, fnTag(FCheck[size_t(ARow)]) == 0);
    prShowReceiptRow(ARow);
}

void TfrmPrinterSet::prStepCount(int32_t ARow, int32_t ADelta)
{
    FCount[size_t(ARow)]->setText(QString::number(FRules->StepReceiptCount(ARow, ADelta)));
}

void TfrmPrinterSet::ShowPicker(TPicker APicker)
{
    const bool wasOpen = Pan_Grid->Owner() == APicker;
    Pan_Grid->prClose();
    if (wasOpen)
        return;
    struct TPlace
    {
        QLabel* FValue = nullptr;
        TImage* FArrow = nullptr;
        TImage* FLine = nullptr;
        QStringList FItems;
    };
    const TPrinterSetting& slot = FRules->SelectedSlot();
    TPlace place;
    switch (APicker) {
    case pkPort:
        place = { LB_PPortValue, Img_ComPortSelect, Img_Comport_Line, FComPortList };
        break;
    case pkBaudRate:
        place = { LB_BaudRateValue, Img_BaudRateSelect, Img_BaudRate_Line, FBaudRateList };
        break;
    case pkDevice:
        place = { LB_USBValue, Img_USBSelect, Img_USB_Line, FUSBList };
        break;
    case pkPrinterKind:
        place = { LB_USBPrintTypeValue, Img_USBPrintTypeSelect, Img_USBPrintType_Line, { cReceiptPrinter, cGenericPrinter } };
        break;
    }
    place.FArrow->setResName(cPickerOpen);
    prSetTag(place.FArrow, 1);
    const QRect line(place.FLine->mapTo(this, QPoint(0, 0)), place.FLine->size());
    if (APicker == pkPrinterKind) {
        Pan_Grid->prOpen(APicker, place.FItems, slot.GenericPrinter ? 1 : 0, 0, line, true, { place.FValue, place.FArrow });
        return;
    }
    const TPickerPosition position = TPrinterSetRules::fnPickerPosition(place.FItems, place.FValue->text());
    Pan_Grid->prOpen(APicker, place.FItems, position.FSelected, position.FTopRow, line, false, { place.FValue, place.FArrow });
}

void TfrmPrinterSet::prPickerClosed()
{
    for (TImage* arrow : { Img_ComPortSelect, Img_BaudRateSelect, Img_USBSelect, Img_USBPrintTypeSelect }) {
        arrow->setResName(cPickerClosed);
        prSetTag(arrow, 0);
    }
}

void TfrmPrinterSet::prChoose(int32_t APicker, int32_t ARow, const QString& AText)
{
    switch (APicker) {
    case pkPort:
        FRules->SetComPort(AText);
        LB_PPortValue->setText(AText);
        break;
    case pkBaudRate:
        FRules->SetBaudRate(AText);
        LB_BaudRateValue->setText(AText);
        break;
    case pkDevice:
        FRules->SetUSBPrint(AText);
        LB_USBValue->setText(AText);
        break;
    case pkPrinterKind:
        FRules->SetGenericPrinter(ARow == 1);
        LB_USBPrintTypeValue->setText(AText);
        break;
    default:
        break;
    }
}

void TfrmPrinterSet::prIPChanged()
{
    QStringList parts;
    for (const QLineEdit* edit : ED_IP)
        parts.append(edit->text());
    FRules->SetNetIPParts(parts);
}

QLineEdit* TfrmPrinterSet::fnNextEdit(QLineEdit* AEdit, int32_t AStep) const
{
    const std::array<QLineEdit*, 5> edits { ED_IP[0], ED_IP[1], ED_IP[2], ED_IP[3], ED_IPPort };
    const auto found = std::find(edits.cbegin(), edits.cend(), AEdit);
    const auto index = std::clamp<std::ptrdiff_t>(std::distance(edits.cbegin(), found) + AStep, 0, 4);
    return edits[size_t(index)];
}

void TfrmPrinterSet::prKeypad(const QString& AKey)
{
    QLineEdit* edit = nullptr;
    for (QLineEdit* candidate : { ED_IP[0], ED_IP[1], ED_IP[2], ED_IP[3], ED_IPPort })
        if (candidate->hasFocus())
            edit = candidate;
    if (!edit)
        return;
    const bool back = AKey == QLatin1String("Back");
    const bool addressPart = edit != ED_IPPort;
    if (back) {
        const bool wasEmpty = edit->text().isEmpty();
        if (!wasEmpty) {
            if (edit->hasSelectedText())
                edit->del();
            else
                edit->backspace();
        }
        if (addressPart && edit != ED_IP[0] && edit->text().isEmpty())
            fnNextEdit(edit, -1)->setFocus();
        return;
    }
    if (!edit->hasSelectedText()) {
        if (edit == ED_IPPort && edit->text().size() >= 5)
            return;
        if (edit == ED_IP[3] && edit->text().size() >= 3)
            return;
        if (addressPart && edit->text().size() >= 3) {
            fnNextEdit(edit, 1)->setFocus();
            return;
        }
    }
    const QString trimmed = edit->text().trimmed();
    if (trimmed != edit->text())
        edit->setText(trimmed);
    edit->insert(AKey);
}

bool TfrmPrinterSet::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AEvent->type() == QEvent::MouseButtonPress) {
        if (AWatched == LB_PPortValue)
            ShowPicker(pkPort);
        else if (AWatched == LB_BaudRateValue)
            ShowPicker(pkBaudRate);
        else if (AWatched == LB_USBValue)
            ShowPicker(pkDevice);
        else if (AWatched == LB_USBPrintTypeValue)
            ShowPicker(pkPrinterKind);
        for (int32_t row = 0; row < 12; ++row)
            if (FCaption[size_t(row)] && AWatched == FCaption[size_t(row)])
                prToggleReceipt(row);
    }
    auto* edit = qobject_cast<QLineEdit*>(AWatched);
    if (edit && (AEvent->type() == QEvent::FocusIn || AEvent->type() == QEvent::FocusOut)) {
        const bool lit = AEvent->type() == QEvent::FocusIn;
        if (edit == ED_IPPort)
            Img_IP_Port_Line->setResName(lit ? QStringLiteral("IMG_PRINT_INPUT_SLINE_ON") : QStringLiteral("IMG_PRINT_INPUT_SLINE_OFF"));
        else
            Img_IP_Line->setResName(lit ? QStringLiteral("IMG_PRINT_INPUT_NLINE_ON") : QStringLiteral("IMG_PRINT_INPUT_NLINE_OFF"));
    }
    if (edit && edit != ED_IPPort && edit != ED_IP[3] && AEvent->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(AEvent);
        if (key->key() != Qt::Key_Backspace && edit->text().size() >= 3 && !edit->hasSelectedText()) {
            fnNextEdit(edit, 1)->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(AWatched, AEvent);
}

void TfrmPrinterSet::prShowMessage(const QString& AText)
{
    fnShowMessagePopUp(this, QString(), AText, false, 0, true);
}

void TfrmPrinterSet::Img_PrintSaveClick()
{
    QString message;
    const int32_t shown = FRules->SelectPrinter();
    if (!FRules->fnSave(message)) {
        if (shown != FRules->SelectPrinter())
            ShowSelectPrinter();
        prShowMessage(message);
        return;
    }
    accept();
}

void TfrmPrinterSet::Img_PrintTestClick()
{
    const QString message = FRules->fnTestPrint();
    if (!message.isEmpty())
        prShowMessage(message);
}
