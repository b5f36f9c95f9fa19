/*
 * Handles the main window's side of barcode scanning. On the first start it builds one
 * TMainWindowScanners, using either the context's core-scanner factory or fnCreateCoreScanner, and
 * every later start reuses it. Scan-result messages go to that helper, and the window gives it the
 * meal-ticket tab's status page, the popups and the tab refresh that runs when the scanners
 * change.
 */
#include "uQXAgentMain.h"

#include "Agent/Common/uGlobal.h"
#include "Agent/MealTicket/uScanner.h"
#include "Agent/MealTicket/ui/uScanResultPopUps.h"
#include "Platform/Scanner.h"

void TfrmQXAgentMain::StartBarcodeScanner()
{
    // The helper is made only once, so the factory and reset interval read here from FContext are
    // fixed after the first start.
    if (!FScanners) {
        auto factory = FContext.FCoreScanner ? FContext.FCoreScanner
                                              : TMainWindowScanners::TCoreScannerFactory(&fnCreateCoreScanner);
        TScannerStateView& view = *this;
        FScanners = std::make_unique<TMainWindowScanners>(view, FReceiver.fnHandle(), std::move(factory),
                                                          FContext.FScannerResetMs);
    }
    FScanners->StartBarcodeScanner();
}

void TfrmQXAgentMain::WMBarcodeScanResult(TMessageEvent& message)
{
    TScanResult* result = message.fnPayload<TScanResult>();
    // A result that arrives before any start, or a message without a payload, is dropped.
    if (!FScanners || !result)
        return;
    FScanners->WMBarcodeScanResult(std::move(*result));
}

TMealTicketStatusPort* TfrmQXAgentMain::fnStatusPage()
{
    TTabForm* tab = FTabForms[tkOnMealTicket].get();
    // Null when the meal-ticket tab is not built yet.
    return tab ? tab->fnScannerStatusPage() : nullptr;
}

void TfrmQXAgentMain::prClosePopUps()
{
    prClosePopUpsExcept(std::nullopt);
}

void TfrmQXAgentMain::prShowScanResultPopUp(const TScanResult& result)
{
    ::prShowScanResultPopUp(this, result);
}

void TfrmQXAgentMain::prScannersChanged()
{
    prTab(tkOnManagement, [](TTabForm& tab) { tab.SetScannerSettingButton(); });
    prTab(tkOnMealTicket, [](TTabForm& tab) { tab.InitForm(); });
}
