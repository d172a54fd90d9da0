#pragma once
// The publisher SDK as a desktop machine stands in for it: each request gets the answer a phone's SDK gives in
// the common case, so that a development run walks the game's SDK paths. The desktop host answers with it
// where its settings file names no answer of its own.
#include <optional>
#include <string>

namespace engine::desktop_sdk {

// The answer text to request `code` (the flat JSON object the host sends back), or nullopt for the requests a
// phone's SDK answers nothing to (reports, analytics events, store review, customer service, exit).
// Login and account switch answer for the desktop account with a fresh token each time.
std::optional<std::string> Answer(int code, const std::string& param);

// The desktop account's id: the same for every run on one data folder.
std::string AccountId();

}  // namespace engine::desktop_sdk
