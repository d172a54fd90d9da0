#pragma once
// The auth-server login processor.
#include <string>

namespace varel::game {

class AuthProcessor {
 public:
  // The account name of the current auth login; it changes only at the next login.
  static inline std::string Account;
};

}  // namespace varel::game
