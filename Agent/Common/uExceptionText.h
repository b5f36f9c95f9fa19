#pragma once

#include <QString>

// Called inside a catch block: the readable class name of the exception
// being handled ("std::runtime_error", "int", ...), also for one that is not
// a std::exception; "unknown" when the type cannot be told.
QString fnCurrentExceptionClassName();
// Called inside a catch block: the message of the exception being handled,
// empty for one that is not a std::exception.
QString fnCurrentExceptionMessage();
