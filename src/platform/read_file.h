// Reading a whole file into memory through the platform.
#ifndef ZUV_PLATFORM_READ_FILE_H_
#define ZUV_PLATFORM_READ_FILE_H_

#include <string>

#include "platform/platform.h"

namespace zuv {

// The file's whole content. A failure to open, read or close it is a fatal
// error naming `name`.
std::string ReadWholeFile(Platform& platform, const std::string& name);

}  // namespace zuv

#endif  // ZUV_PLATFORM_READ_FILE_H_
