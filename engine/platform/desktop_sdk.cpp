#include "engine/platform/desktop_sdk.h"

#include <nlohmann/json.hpp>

#include "engine/crypto/crypto.h"
#include "engine/platform/device.h"

namespace engine::desktop_sdk {
namespace {

using json = nlohmann::json;

// The request codes of the bridge that a phone's SDK answers.
enum Code {
  kInit = 100,
  kLogin = 101,
  kSwitch = 102,
  kPay = 103,
  kLogout = 106,
  kConfigInfo = 201,
  kShare = 204,
  kConsumeOrder = 401,
  kClearNotification = 701,
  kRegisterNotification = 702,
};

std::string Done(int code) { return json{{"msgID", code}, {"state", 1}}.dump(); }

std::string HexOf(const crypto::Bytes& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

// The order number a payment names, when its parameter is an object that carries one.
std::string OrderOf(const std::string& param) {
  json doc = json::parse(param, nullptr, false);
  if (!doc.is_object()) return {};
  for (const char* key : {"orderId", "orderID", "order_no"}) {
    auto it = doc.find(key);
    if (it != doc.end() && it->is_string()) return it->get<std::string>();
  }
  return {};
}

}  // namespace

std::string AccountId() {
  // Derived, not the device id itself: the id travels to the servers and into logs.
  return "desktop-" + crypto::Sha256Hex("varel-desktop-account:" + device::UniqueIdentifier()).substr(0, 16);
}

std::optional<std::string> Answer(int code, const std::string& param) {
  switch (code) {
    case kInit:
    case kLogout:
    case kShare:
    case kClearNotification:
    case kRegisterNotification:
      return Done(code);
    case kLogin:
    case kSwitch:
      // A switch is answered as a login: the game goes on with the account it lands on.
      return json{{"msgID", kLogin}, {"state", 1}, {"uid", AccountId()}, {"token", HexOf(crypto::RandomBytes(16))}}
          .dump();
    case kPay: {
      json answer{{"msgID", kPay}, {"state", 1}};
      if (std::string order = OrderOf(param); !order.empty()) answer["orderId"] = order;
      return answer.dump();
    }
    case kConsumeOrder:
      return json{{"msgID", kConsumeOrder}, {"state", 1}, {"orderId", param}}.dump();
    case kConfigInfo:
      return json{{"msgID", kConfigInfo}, {"state", 1}, {"deviceID", device::UniqueIdentifier()}}.dump();
    default:
      return std::nullopt;
  }
}

}  // namespace engine::desktop_sdk
