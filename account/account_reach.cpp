/*
 * Filters links by their prefix and hands the accepted ones to the host.
 */
#include "account/account_reach.h"

#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/platform/host.h"

namespace varel::game {

bool IsOpenableLink(const std::string& url) {
  // The lower-case copy serves the comparison only; OpenLink passes on the trimmed text with its
  // own case, since paths can depend on it.
  const std::string lower = engine::ToLower(engine::Trim(url));
  return engine::StartsWith(lower, "http://") || engine::StartsWith(lower, "https://") ||
         engine::StartsWith(lower, "market://");
}

void OpenLink(const std::string& url) {
  if (!IsOpenableLink(url)) {
    engine::console::Warning("not a web or store link, not opened: " + url);
    return;
  }
  engine::host::Current()->OpenUrl(engine::Trim(url));
}

}  // namespace varel::game
