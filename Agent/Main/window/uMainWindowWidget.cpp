/*
 * Wraps TWidgetManager in the TWidgetLinkPort interface the main window holds. The manager is
 * built with the handle the window answers on and with the order getter, and every call is
 * forwarded to it. ShowNotifyWindow turns its boolean into ntCookStart or ntNew. The caller owns
 * the returned link.
 */
#include "uMainWindowWidget.h"

#include "Agent/Order/uOrder.h"

namespace {

class TWidgetLink final : public TWidgetLinkPort
{
public:
    TWidgetLink(const QString& receiveHandle, TWidgetManager::TGetOrder getOrder)
        : FManager(receiveHandle, std::move(getOrder))
    {
    }

    void WidgetNewOnOff(bool on) override { FManager.WidgetNewOnOff(on); }
    void ShowNotifyWindow(const QString& ordNo, bool cookStart) override
    {
        FManager.ShowNotifyWindow(ordNo, cookStart ? ntCookStart : ntNew);
    }
    void CloseNotifyWindow(const QString& ordNo) override { FManager.CloseNotifyWindow(ordNo); }
    void CloseWaitProcess() override { FManager.CloseWaitProcess(); }
    void prHideWidget() override { FManager.HideWidget(); }
    void prShowWidget(bool newOrders) override { FManager.ShowWidget(newOrders); }
    void prSetWidgetWindow(const QString& link) override { FManager.prSetWidgetWindow(link); }

private:
    TWidgetManager FManager;
};

} // namespace

std::unique_ptr<TWidgetLinkPort> fnCreateWidgetLink(const QString& receiveHandle, TWidgetManager::TGetOrder getOrder)
{
    return std::make_unique<TWidgetLink>(receiveHandle, std::move(getOrder));
}
