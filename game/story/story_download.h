#pragma once
// Makes a story's files present before its graph is read.
#include <functional>
#include <string>

namespace varel::game {

// `ready` gets true once the files are there, false when they cannot be had (the downloader says why).
void CheckStoryFiles(const std::string& storyFile, std::function<void(bool)> ready);

}  // namespace varel::game
