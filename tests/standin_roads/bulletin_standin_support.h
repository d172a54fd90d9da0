#pragma once
// The notices' screens after a real login on the stand-in: the login's steps with the account, inventory
// and roster they load into, an account "pw"-protected under the given name, and the login's end counted.
#include <functional>
#include <string>

#include "tests/support/login_services_support.h"

namespace varel::testing {}

namespace varel::game::testing {
// Code in varel::game that names `testing::X` of varel::testing still finds it once this namespace exists.
using namespace varel::testing;

class NoticesStandInTest : public varel::testing::LoginServicesTest {
 protected:
  // Adds `name` with a bare player and logs it on until the login's steps are done and `also` holds.
  [[nodiscard]] bool LogInNew(const std::string& name, const std::function<bool()>& also = [] { return true; }) {
    return AddAccount(name, R"({"initialize": {"name": "Player"}})") &&
           LogIn(name, [&] { return completed == 1 && also(); });
  }
};

}  // namespace varel::game::testing
