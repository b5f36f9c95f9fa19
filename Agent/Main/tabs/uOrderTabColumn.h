#pragma once

#include <array>

#include <QString>
#include <QWidget>

#include "Agent/Common/uTypeDef.h"
#include "Agent/Main/tabs/uOrderTabServices.h"

class QLabel;
class TImage;
class TfrmOrderList;

// What a tab calls the page controls of its column.
struct TOrderTabColumnNames
{
    QString PageUp;
    QString PageDown;
    QString Page;
    QString TotalPage;
};

// The left column of an order tab: the type filter ("배달", "포장",
// "매장"), the paged order list and the page buttons. A click on a box or
// its label toggles the box and hands the list the types still checked;
// the tab hears of it and refreshes.
class TOrderTabColumn final : public QWidget
{
    Q_OBJECT

public:
    TOrderTabColumn(QWidget* AParent, TOrderTabServices AServices, const TOrderTabColumnNames& ANames);

    TfrmOrderList* fnOrderList() const { return FFrmOrderList; }
    TImage* fnFilter(int AIndex) const { return FFilters[static_cast<size_t>(AIndex)]; }
    // The picture clicked toggles its type.
    void imgDeliveryClick(TImage* ASender);
    // The list's page and page count in the page labels.
    void prShowPage();
    QString fnPageText() const;

Q_SIGNALS:
    void FilterChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void prBuildFilters();
    void prBuildPager(const TOrderTabColumnNames& ANames);

    std::array<TOrderType, 3> FOrderTypes{otDelv, otPack, otShop};
    std::array<TImage*, 3> FFilters{};
    std::array<QLabel*, 3> FFilterLabels{};
    TfrmOrderList* FFrmOrderList = nullptr;
    QLabel* lblPage = nullptr;
    QLabel* lblTotalPage = nullptr;
};
