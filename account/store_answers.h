#pragma once
// The host app's store bridge answers one store request several times (purchasing, the transaction, the
// receipt), while the SDK bridge keeps one callback per request code and drops it after one answer. So every
// payment answer carrying "PayType" is offered to the receiver filled here first.
#include <functional>
#include <map>
#include <string>

#include "engine/base/join.h"

namespace varel::game {

// Whether the receiver took the answer: the App Store proxy takes them once it has asked the store; an answer
// it does not take (other stores, or no receiver) reaches the payment callback.
using StoreAnswerReceiver = std::function<bool(const std::map<std::string, std::string>& answer)>;
engine::OptionalJoin<bool(const std::map<std::string, std::string>& answer)>& StoreAnswers();

}  // namespace varel::game
