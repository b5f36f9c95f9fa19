#pragma once

#include <cstdint>
#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

#include "Agent/Common/uPrintOutputFormat.h"

// The receipt-form preview: a stack of pre-drawn strips, chosen by the order
// kind, the receipt kind and the edited formats.

enum TReceiptOrderKind { okDelivery, okPackaging, okShopMeal };
enum TReceiptKind { rkCustomer, rkShop, rkKitchen, rkExchange };

// The four formats of one order kind; delivery has no voucher.
struct TPreviewForms
{
    TPrintOutFormat FCust;
    TPrintOutFormat FShop;
    TPrintOutFormat FKitchen;
    std::optional<TPrintOutFormat> FExchange;
};

// The strips in stacking order, the running top after the last one and the
// height of the preview panel.
struct TPreviewStack
{
    QStringList FNames;
    int32_t FTop = 0;
    int32_t FHeight = 0;
};

struct TPreviewStrip
{
    QString FName;
    int32_t FHeight = 0;
};

constexpr int32_t cPreviewStripWidth = 302;
// The stack starts this far below the panel's top.
constexpr int32_t cPreviewFirstTop = 7;
// The preview box's own height: the panel is never lower.
constexpr int32_t cPreviewMinHeight = 413;

TPreviewStack fnBuildPreview(TReceiptOrderKind AOrderKind, TReceiptKind AReceiptKind, const TPreviewForms& AForms);

// Every strip the preview can stack, each sized family in its six variants.
QList<TPreviewStrip> fnPreviewStrips();
// The height of the strip; 0 for a name that is none.
int32_t fnPreviewStripHeight(const QString& AName);
