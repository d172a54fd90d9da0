#pragma once
#include <stdexcept>

namespace engine {

// A platform service failed for its caller (bad setting, a file that cannot be written).
class PlatformError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace engine
