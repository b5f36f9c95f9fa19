#pragma once

#include <cstdint>
#include <optional>

#include <QString>

// The payload of WM_BIZSTATUSLIST: the notice text (empty for none) and,
// when the status was read, the status code with the number of shops
// stopped automatically for not accepting orders.
struct TBizStatusListResult
{
    int32_t StatusCode = 0;
    int32_t NoAcptTmpStopCnt = 0;
};

struct TBizStatusListNotice
{
    QString Text;
    std::optional<TBizStatusListResult> Result;
};
