// A push message body as the broker delivers it to this device.

#include "Agent/Server/uPushMessage.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fnReadPushMessage(fnFuzzText(data, size), QStringLiteral("12345678900000device-1"));
    return 0;
}
