// Kept apart from the graph records: the downloader has a language enum of its own.
#include "game/story/story_download.h"

#include "resources/resource_downloader_manager.h"

namespace varel::game {

void CheckStoryFiles(const std::string& storyFile, std::function<void(bool)> ready) {
  auto downloader = ResourceDownloaderManager::gi();
  if (!downloader) {
    ready(true);  // nothing to download from
    return;
  }
  downloader->ResourceCheck_Story({storyFile}, CallBack<bool>([ready](bool ok) { ready(ok); }));
}

}  // namespace varel::game
