/*
 * Checks that a layout saved in the receipt-form editor is used by the print core for the next
 * slip. The editor writes its file into the test folder and the store is then dropped. A customer
 * slip is then printed to a local TCP capture and its bytes are compared with a golden file. The
 * fake clock and the simulator fixtures keep the slip's content fixed, so the bytes can match
 * exactly.
 */
#include <gtest/gtest.h>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uJSONSetting.h"
#include "Agent/Common/uLog.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Print/uReceiptOutput.h"
#include "Agent/Print/uReceiptSlips.h"
#include "Agent/Settings/ui/uReceiptFormSet.h"
#include "Platform/Sync.h"
#include "tests/Print/PrintTestSupport.h"
#include "tests/Print/SlipTestSupport.h"
#include "tests/Server/SimulatorFixture.h"
#include "tests/support/ClockFake.h"
#include "tests/support/TcpCapture.h"
#include "tests/support/WidgetTestSupport.h"

namespace {

// The customer slip's "메뉴" row in the screen table.
constexpr std::size_t cCustMenu = 5;

// A layout saved in the editor governs the next slip the print core builds.
TEST(ReceiptFormPrintTest, SavedLayoutGovernsTheNextSlip)
{
    TPrintEnvironment environment;
    // A fixed clock, so any date and time printed on the slip match the golden bytes.
    const TFakeClock clock { QDateTime(QDate(2024, 3, 5), QTime(18, 45, 30)) };
    TSimulatorLink link;
    QString error;
    ASSERT_TRUE(link.fnStart(QStringLiteral(QX_SOURCE_DIR "/tools/simulator/fixtures"), error)) << error.toStdString();
    gPrintWaitingTime = 50;
    // The editor reads and writes the receipt-form settings through this store, kept in the test's
    // own folder.
    gReceiptFormSettings
        = std::make_unique<TJSONSetting>(environment.FDir.fnFile(QStringLiteral("settings_receipt_form.json")));

    {
        // The block destroys the form after its save, before the store is reset below.
        TfrmReceiptFormSet form;
        // Sets the customer slip's menu row to the large letter size; the golden file is named for
        // this choice.
        prMouseClick(form.FRowControls[cCustMenu].FSize[sbLarge]);
        prMouseClick(form.Img_Save);
        ASSERT_EQ(form.result(), int(QDialog::Accepted));
    }
    gReceiptFormSettings.reset();

    TTcpCapture printer;
    TPrinterSetting slot;
    slot.PrintType = QStringLiteral("NET");
    slot.Net_IP = QStringLiteral("127.0.0.1");
    slot.Net_Port = printer.fnPort();
    slot.DeliCheck_custom = true;
    // Only the customer slip is enabled, so the printer receives one slip.
    slot.DeliCheck_shop = slot.DeliCheck_Kitchen = slot.DeliCheck_Exchange = false;
    environment.prSetSlots({ slot });
    TPrintOutputs outputs;
    outputs.FSlips = std::make_shared<TReceiptSlips>();
    TEvent stop { TEvent::rmManual };
    int32_t wait = 50;
    // Prints on slot 0 for shop P0001 and receipt R000000001, with the manual-reset event as the
    // stop signal.
    EXPECT_TRUE(Receipt_Printer_Output(outputs, 0, QStringLiteral("P0001"), QStringLiteral("R000000001"), wait, stop, false));
    ASSERT_TRUE(printer.fnWaitForConnections(1));
    // Exactly one connection is expected, and its bytes must equal the golden customer slip with
    // the large menu row.
    EXPECT_EQ(printer.fnConnections(), QList<QByteArray> { fnGoldenBytes(QStringLiteral("customer_menu_large")) });
}

} // namespace
