#pragma once

#include <functional>
#include <memory>

#include <QDialog>
#include <QPointer>
#include <QString>

class TImage;
class TOrder;
class TOrderDetailPane;

// The read-only detail of one order of the search tab: the finished tab's
// detail pane, filled once on showing from a synchronous detail request.
class TfrmOnSearch_Detail final : public QDialog
{
    Q_OBJECT

public:
    // Fills the order from the service; false when it could not.
    using TRequestDetail = std::function<bool(TOrder& order)>;

    explicit TfrmOnSearch_Detail(QWidget* owner, TRequestDetail requestDetail = {});
    ~TfrmOnSearch_Detail() override;

    QString RPatsto_No;
    QString ROrdNo;

    TOrderDetailPane* fnDetailPane() const { return pnlDetail; }
    // Requests the order and fills the pane; the window stays blank when
    // the request fails.
    void SelectOrderInfo_Detail();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    const TRequestDetail FRequestDetail;
    TOrderDetailPane* pnlDetail = nullptr;
    TImage* btnClose = nullptr;
    bool FShown = false;
};

// The one detail window at a time, while it is shown.
extern QPointer<TfrmOnSearch_Detail> gfrmOnSearch_Detail;

// Opens the detail window of the order modally over the owner and frees it
// on return.
void prShowOnSearchDetail(QWidget* owner, const QString& patstoNo, const QString& ordNo);
