#pragma once
// The host app's store bridge answers one store request several times (purchasing, the transaction, the
// receipt), while the SDK bridge keeps one callback per request code and drops it after one answer. So every
// payment answer carrying "PayType" goes to the receiver filled here instead, when there is one.
#include <functional>
#include <map>
#include <string>

#include "engine/base/join.h"

namespace varel::game {

using StoreAnswerReceiver = std::function<void(const std::map<std::string, std::string>& answer)>;
// The one receiver of the run, filled by the App Store proxy when it asks the store; empty (other stores),
// store answers reach the payment callback.
engine::OptionalJoin<void(const std::map<std::string, std::string>& answer)>& StoreAnswers();

}  // namespace varel::game
