#pragma once
// The host app's stores behind the SDK bridge: a TestHost whose payment requests (103) are answered by their
// kind as the publisher's, Google Play's and the App Store's billing answer them, and consumption requests
// (401) too; every other call is the TestHost's. Answers are flat JSON objects of texts, as the bridge
// delivers them, one request possibly answered several times.
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/platform/host.h"

namespace varel::testing {

class FakeStore : public engine::TestHost {
 public:
  enum class Kind { Publisher, Google, Apple };

  // What the store answers; tests change it before paying.
  int publisherState = 1;    // 1 paid, other values not
  int googleState = 1;       // 1 paid now, 0 an earlier unconsumed purchase, other values not paid
  int appleState = 0;        // the final state of an App Store purchase (0 paid)
  size_t receiptUnits = 4500;  // the length of the App Store receipt
  int consumeState = 1;

  explicit FakeStore(Kind kind) : kind_(kind) {}

  // A store of that kind installed as the current host.
  static std::shared_ptr<FakeStore> Install(Kind kind) {
    auto store = std::make_shared<FakeStore>(kind);
    engine::host::Install(store);
    return store;
  }

  void SdkCall(int code, const std::string& text) override {
    TestHost::SdkCall(code, text);  // recorded
    for (std::string& answer : Answer(code, text)) PostMessage(engine::host::SdkAnswer(std::move(answer)));
  }

  // Transactions the App Store finished, by id.
  const std::vector<std::string>& finished() const { return finished_; }
  const std::string& receipt() const { return receipt_; }

 private:
  using Json = nlohmann::json;
  static std::string Flat(int code, int state, std::map<std::string, std::string> fields) {
    Json out = Json::object();
    out["msgID"] = std::to_string(code);
    out["state"] = std::to_string(state);
    for (auto& [k, v] : fields) out[k] = v;
    return out.dump();
  }
  static std::string Field(const Json& request, const char* key) {
    auto it = request.find(key);
    return it != request.end() && it->is_string() ? it->get<std::string>() : std::string();
  }

  std::vector<std::string> Answer(int code, const std::string& text) {
    if (code == 401) return {Flat(401, consumeState, {})};
    if (code != 103) return {};
    const Json request = Json::parse(text, nullptr, false);
    if (!request.is_object()) return {Flat(103, 2, {})};
    switch (kind_) {
      case Kind::Publisher:
        return {Flat(103, publisherState, {})};
      case Kind::Google: {
        const std::string order = Field(request, "orderNumber");
        return {Flat(103, googleState, {{"sku", Field(request, "PID")}, {"token", "gp-token-" + order}, {"orderNumber", order}})};
      }
      case Kind::Apple:
        return AppleAnswer(request);
    }
    return {};
  }

  // PayType "0" (what the store still holds): nothing. "1": purchasing, then the transaction, then the
  // receipt. "2": the transaction finished.
  std::vector<std::string> AppleAnswer(const Json& request) {
    const std::string payType = Field(request, "PayType");
    auto answer = [](const std::string& type, int state, std::map<std::string, std::string> fields) {
      fields["PayType"] = type;
      fields["PayState"] = std::to_string(state);
      return Flat(103, 1, std::move(fields));
    };
    if (payType == "1") {
      const std::string id = "apple-t" + std::to_string(++transactions_);
      const std::string extra = Field(request, "Extra");
      if (appleState != 0) return {answer("1", 5, {}), answer("1", appleState, {{"Extra", extra}, {"transaction_id", id}})};
      receipt_ = std::string(receiptUnits, 'R');
      return {answer("1", 5, {}),
              answer("1", 0, {{"transaction_id", id}, {"product_id", Field(request, "GoodID")},
                              {"quantity", Field(request, "GoodNum")}, {"Extra", extra}}),
              answer("1", 0, {{"encodeStr", receipt_}})};
    }
    if (payType == "2") {
      finished_.push_back(Field(request, "Order"));
      return {answer("2", 0, {{"Order", Field(request, "Order")}})};
    }
    return {};
  }

  Kind kind_;
  int transactions_ = 0;
  std::vector<std::string> finished_;
  std::string receipt_;
};

}  // namespace varel::testing
