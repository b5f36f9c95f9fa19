#pragma once

#include <array>
#include <cstdint>

#include <QStringList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QStackedWidget;
class TImage;

// How a printer is connected, as the printer settings screens show it: the
// three kind images over three pages (a port with its speed; a printer
// device with its kind; a network address and port with their keypad). It
// shows values and tells what was pressed or typed; the screen decides.
class TPrinterConnectionArea : public QWidget
{
    Q_OBJECT

public:
    enum TKindPage { kpPort = 0, kpUSB = 1, kpNetwork = 2 };
    // The pickers of the area, by the tag the drop-down list gives them.
    enum TPicker { pkPort = 0, pkBaudRate = 1, pkDevice = 4, pkPrinterKind = 6 };

    explicit TPrinterConnectionArea(QWidget* AParent);

    // Lights the kind of the page and shows the page.
    void prShowKind(TKindPage APage);
    // Hides the driver page's printer-kind row, caption included, for the
    // printers that have no kind to choose.
    void prHidePrinterKind();
    // Fills the value labels and edits without reporting them back; an
    // address is split at "." into the four parts.
    void prShowValues(const QString& AComPort, const QString& ABaudRate, const QString& AUSBPrint,
        const QString& APrinterKind, const QString& AAddress, int32_t APort);
    void prSetPickerValue(TPicker APicker, const QString& AValue);
    // The picker's arrow and underline as open or closed.
    void prShowPickerOpen(TPicker APicker, bool AOpen);
    QLabel* fnPickerLabel(TPicker APicker) const;
    TImage* fnPickerArrow(TPicker APicker) const;
    TImage* fnPickerLine(TPicker APicker) const;
    QStringList fnAddressParts() const;
    // The keypad's key on the focused edit: a digit or "Back".
    void prKeypad(const QString& AKey);
    // The first address part takes the focus, its underline lit.
    void prFocusAddress();

    TImage* Img_Serial;
    TImage* Img_USB;
    TImage* Img_Network;
    QStackedWidget* PC_PrintDiv;
    QLabel* LB_PPortValue;
    TImage* Img_ComPortSelect;
    TImage* Img_Comport_Line;
    TImage* Img_ComPrintSearch;
    QLabel* LB_BaudRateValue;
    TImage* Img_BaudRateSelect;
    TImage* Img_BaudRate_Line;
    QLabel* LB_USBValue;
    TImage* Img_USBSelect;
    TImage* Img_USB_Line;
    TImage* Img_PrintSearch_USB;
    QLabel* Lb_USBPrintType;
    QLabel* LB_USBPrintTypeValue;
    TImage* Img_USBPrintTypeSelect;
    TImage* Img_USBPrintType_Line;
    std::array<QLineEdit*, 4> ED_IP {};
    QLineEdit* ED_IPPort;
    TImage* Img_IP_Line;
    TImage* Img_IP_Port_Line;
    std::array<TImage*, 10> Img_PKey {};
    TImage* Img_PKeyBack;

Q_SIGNALS:
    void KindPressed(int32_t APage);
    void PickerPressed(int32_t APicker);
    void PortSearchClicked();
    void DeviceSearchClicked();
    void AddressChanged(const QStringList& AParts);
    void PortTextChanged(const QString& AText);

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    QWidget* fnBuildPortPage();
    QWidget* fnBuildUsbPage();
    QWidget* fnBuildNetworkPage();
    QLineEdit* fnNextEdit(QLineEdit* AEdit, int32_t AStep) const;
};
