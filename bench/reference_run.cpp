// The reference model as a program, with the same command line as zuv.
#include <string>
#include <vector>

#include "platform/platform.h"
#include "reference/reference_model.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  return zuv::reference::RunReference(arguments, zuv::SystemPlatform());
}
