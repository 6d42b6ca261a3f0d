// Standard error, where zuvlab writes its diagnostics and its progress
// line, and whether it is a terminal.
#ifndef ZUV_PLATFORM_STANDARD_ERROR_H_
#define ZUV_PLATFORM_STANDARD_ERROR_H_

#include "platform/platform.h"

namespace zuv {

// Lives for the whole program; closing it is a no-op.
OutputStream& StandardError();
bool StandardErrorIsTerminal();

}  // namespace zuv

#endif  // ZUV_PLATFORM_STANDARD_ERROR_H_
