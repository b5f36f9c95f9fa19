/*
 * Declares the notice-list screen, which gets its request from the base notice screen and opens a
 * chosen notice only through the callback given at construction.
 */
#pragma once

#include <cstdint>
#include <functional>

#include "Agent/Screens/uNoticeScreen.h"

class QLabel;
class QTableWidget;

// The service's notices as a list, important ones first; a click on a row
// opens that notice.
class TfrmNoticeAll : public TfrmNoticeScreen
{
    Q_OBJECT

public:
    using TOpenNotice = std::function<void(int32_t ntceSerNo)>;

    TfrmNoticeAll(QWidget* owner, TOpenNotice openNotice);

    QTableWidget* grdNoticeList = nullptr;
    QLabel* Lb_NoNotice = nullptr;

    static constexpr int cRowHeight = 50;
    // Rows shown at once; the scroll bounds and the button states are worked out against it.
    static constexpr int cVisibleRows = 8;

protected:
    void InitControls() override;
    QString fnRequestUrl() const override;
    QString fnRequestText() const override;
    void DoLoadData(const QString& text) override;

private:
    void WMResponseNoticeList(const QString& text);
    void grdNoticeListClick(int row);
    void prScrollRows(int rows);
    void prFollowScrollButtons();

    TOpenNotice FOpenNotice;
};
