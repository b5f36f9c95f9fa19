#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include <QDialog>
#include <QList>

#include "Agent/Settings/uReceiptFormEditor.h"

class QFrame;
class QLabel;
class QScrollArea;
class QStackedWidget;
class TImage;

// The modal dialog "주문전표 설정": the slip preview on the left, the pages
// of size, weight and visibility buttons on the right. What the buttons do
// lives in TReceiptFormEditor; this window shows its state and the strips.
class TfrmReceiptFormSet final : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmReceiptFormSet(QWidget* owner = nullptr);
    ~TfrmReceiptFormSet() override;

    // One row of size and weight buttons.
    struct TRowControls
    {
        QWidget* FPanel = nullptr;
        QLabel* FLabel = nullptr;
        std::array<TImage*, 3> FSize {};  // large, medium, small
        std::array<TImage*, 2> FWeight {};  // normal, bold
    };
    // One Off/On pair with its label.
    struct TSwitchControls
    {
        QLabel* FLabel = nullptr;
        TImage* FOff = nullptr;
        TImage* FOn = nullptr;
    };

    const TReceiptFormEditor& fnEditor() const { return FEditor; }

    TImage* Img_Delivery;
    TImage* Img_Package;
    TImage* Img_ShopMeal;
    TImage* Img_Receipt_Cust;
    TImage* Img_Receipt_Shop;
    TImage* Img_Kitchen_Order;
    TImage* Img_Exchange_Voucher;
    QScrollArea* Sb_ReceiptFormPreview;
    QWidget* Pnl_Preview;
    QFrame* Shp_PreviewBack;
    TImage* Img_Preview_Scroll_Up;
    TImage* Img_Preview_Scroll_Down;
    QScrollArea* Sb_ReceiptFormSet;
    QStackedWidget* Pc_ReceiptFormSet;
    TImage* Img_Settings_Scroll_Up;
    TImage* Img_Settings_Scroll_Down;
    TImage* Img_Init;
    TImage* Img_Save;
    TImage* Img_Cancel;
    std::array<TRowControls, cFormatRowCount> FRowControls;
    std::array<TSwitchControls, cFormatSwitchCount> FSwitchControls;
    std::array<TImage*, 3> FUnitButtons {};  // per order, per menu group, per menu
    // The strips in stacking order with their names.
    QList<std::pair<QString, QLabel*>> FPreviewImageList;

    void BuildPreview();
    // The strip below the running top, which grows by the strip's height.
    QLabel* AddPreviewImage(int32_t& ATop, const QString& AName);
    void ClearPreviewImages();
    void SetSettingScrollButtons();
    void SetPreviewScrollButtons();
    // Scrolling as the buttons and the wheel do it.
    void prScrollSettings(bool ADown);
    void prScrollPreview(bool ADown);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void InitButtonImages();
    void prBuildTopBar();
    void prBuildPreviewBox();
    void prBuildSettingsBox();
    void prBuildBottomBar();
    QWidget* fnBuildPage(TReceiptKind APage);
    // Latches every control as the editor's state says.
    void prShowEditorState();
    void prOrderKindDown(TReceiptOrderKind AOrderKind);
    void prReceiptKindDown(TReceiptKind AReceiptKind);
    // After every click on a page: the buttons, then the strips.
    void prPageClicked();

    TReceiptFormEditor FEditor;
};
