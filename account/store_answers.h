#pragma once
// The host app's store bridge answers one store request several times (purchasing, the transaction, the
// receipt), while the SDK bridge keeps one callback per request code and drops it after one answer. So every
// payment answer carrying "PayType" goes to the receiver installed here instead, when there is one.
#include <functional>
#include <map>
#include <string>

namespace varel::game {

using StoreAnswerReceiver = std::function<void(const std::map<std::string, std::string>& answer)>;
// The one receiver of the run (the App Store proxy's); empty: store answers reach the payment callback.
StoreAnswerReceiver& StoreAnswers();

}  // namespace varel::game
