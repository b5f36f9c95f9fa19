// The day's order list reply, read into an order dictionary.

#include "Agent/Order/uOrderListReader.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TOrderDictionary orders;
    fnReadOrderList(QStringLiteral("fuzz"), fnFuzzText(data, size), orders);
    return 0;
}
