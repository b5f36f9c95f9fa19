// The order detail reply, read as the flat detail, the grouped detail of a
// special store and the detail thread's reading, each into a fresh order.

#include "Agent/Order/uOrder.h"
#include "Agent/Order/uOrderDetail.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString reply = fnFuzzText(data, size);
    for (const auto parse : {fnParsingJSONAndInsertDataDetail, fnParsingJSONAndInsertDataDetailSpclSto,
                             fnParsingJSONAndInsertDataDetailThread}) {
        TOrder order;
        parse(order, reply);
    }
    return 0;
}
