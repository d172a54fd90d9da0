#pragma once
#include <string>

namespace varel::game {

// Whether a link from the settings, the tables or the server may be handed to the platform's opener: web
// (http, https) and store (market) links only, so that a table value cannot open a file, an intent or a
// script.
bool IsOpenableLink(const std::string& url);
// Opens the link when it is openable; a refused one is logged. True when opened.
bool OpenLink(const std::string& url);

}  // namespace varel::game
