/*
 * Lets only links with an accepted scheme and something behind it through to the platform's
 * opener.
 */
#include "account/open_link.h"

#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/platform/host.h"

namespace varel::game {

bool IsOpenableLink(const std::string& url) {
  const std::string lower = engine::ToLower(url);
  for (const char* scheme : {"https://", "http://", "market://"})
    if (engine::StartsWith(lower, scheme) && lower.size() > std::char_traits<char>::length(scheme)) return true;
  return false;
}

bool OpenLink(const std::string& url) {
  if (!IsOpenableLink(url)) {
    engine::console::Warning("not a web or store link, not opened: " + url);
    return false;
  }
  if (auto host = engine::host::Current()) host->OpenUrl(url);
  return true;
}

}  // namespace varel::game
