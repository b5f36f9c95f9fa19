#pragma once

#include <functional>

#include <QString>

#include "Platform/Messages.h"

class TOrderStore;
class QWidget;

// What the order tabs use of the data module: its order store and its
// order-detail thread. The program's tabs reach the one data module; tests
// hand in a store of their own.
struct TOrderTabServices
{
    // Null while no store exists.
    std::function<TOrderStore*()> Store;
    // Asks for an order's detail; the notice goes to the target.
    std::function<void(THandle ATarget, const QString& APatStoNo, const QString& AOrdNo)> RequestOrderDetail;
};

TOrderTabServices fnDataModuleOrderServices();

// Stops a widget's repainting while it lives and lets it repaint at its end,
// so that a rebuild shows as one picture; also when the rebuild fails half
// way.
class TUpdateLock
{
public:
    explicit TUpdateLock(QWidget* AWidget);
    ~TUpdateLock();
    TUpdateLock(const TUpdateLock&) = delete;
    TUpdateLock& operator=(const TUpdateLock&) = delete;

private:
    QWidget* const FWidget;
    const bool FWasEnabled;
};
