// The resource roots, the names a resource path takes (bundle suffix, voice folder, versioned cache names)
// and the lookup order: memory, the download cache (hot update on), the streaming assets, the built-in
// resources.
#include <nlohmann/json.hpp>

#include "core/audio_manager.h"
#include "engine/assets/assets.h"
#include "engine/assets/files.h"
#include "engine/base/json_depth.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/loop/loop.h"
#include "engine/platform/app.h"
#include "resources/file_helper.h"
#include "resources/game_setting.h"
#include "resources/resource_manager.h"
#include "resources/resources_resets.h"

namespace varel::game {

namespace {

const auto kResetRoots = [] {
  ResourceManager::NET_ASSETS.clear();
  ResourceManager::CDN_ADDRESS.clear();
  ResourceManager::PERSISTENT_PATH.clear();
  ResourceManager::PERSISTENT_HEADER.clear();
  ResourceManager::NET_HEADER.clear();
  ResourceManager::URL_HEADER.clear();
  ResourceManager::CDN_ASSET_PATH.clear();
  ResourceManager::CoreVersion = "1";
  ResourceManager::copyRightInfo.clear();
};

std::string WithoutTrailingSlash(std::string text) {
  while (!text.empty() && text.back() == '/') text.pop_back();
  return text;
}

bool EndsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Percent-escapes what a URI may not hold as it is (blanks, non-ASCII letters as UTF-8 bytes).
std::string EscapeUri(const std::string& text) {
  static const std::string kept = "-_.~!*'();:@&=+$,/?#[]";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) && c < 0x80) {
      out += static_cast<char>(c);
    } else if (kept.find(static_cast<char>(c)) != std::string::npos || c == '%') {
      out += static_cast<char>(c);
    } else {
      static const char* hex = "0123456789ABCDEF";
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string FileNameOf(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// Lower-cased extension with the dot, "" without one.
std::string LowerExtensionOf(const std::string& path) {
  const std::string name = FileNameOf(path);
  const size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? std::string() : engine::ToLower(name.substr(dot));
}

}  // namespace

std::string ResourceManager::CDN_RES_PATH() {
  platformType = "Android";
  return "Packages/" + platformType + "/";
}

std::string ResourceManager::PackageFile() { return engine::app::AssetsPath() + "/app.package"; }

std::string ResourceManager::LocalDataFolder() {
  return engine::ReplaceAll(WithoutTrailingSlash(engine::app::PersistentDataPath()), engine::app::ProductName(),
                            "TheLegendOfVarel");
}

void ResourceManager::Init() {
  if (!httpLoad) httpLoad = gameObject()->GetComponent<HttpDownLoad>();
  if (!httpLoad) httpLoad = gameObject()->AddComponent<HttpDownLoad>();
  auto settings = GameSetting::gi();
  if (!settings) throw GameSettingError(std::string("no game settings at ") + GameSetting::kPath);
  netAssetPath = NET_ASSETS = settings->NET_ASSETS;
  CDN_ADDRESS = WithoutTrailingSlash(engine::Trim(settings->CDN_ADDRESS)) + "/" + NET_ASSETS + "/";
  PERSISTENT_PATH = LocalDataFolder();
  engine::files::CreateDirectory(PERSISTENT_PATH);
  URL_HEADER = "jar:file://" + PackageFile() + "!/assets/";
  NET_HEADER = "file://" + PERSISTENT_PATH + "/" + NET_ASSETS + "/";
  PERSISTENT_HEADER = PERSISTENT_PATH + "/" + NET_ASSETS + "/";
  CoreVersion = engine::Split(engine::app::Version(), '.').front();
  CDN_ASSET_PATH = CDN_ADDRESS + CDN_RES_PATH() + CDN_ASSET_HEADER;
}

std::string ResourceManager::ChangeSuffixToAssetbundle(const std::string& url) {
  static const std::vector<std::string> suffixes{".controller", ".asset", ".jpg", ".png", ".prefab",
                                                 ".shader",     ".mixer", ".mp3", ".ogg", ".wav"};
  for (const auto& suffix : suffixes)
    if (EndsWith(url, suffix)) return url + ".assetbundle";
  return url;
}

std::string ResourceManager::AudioPathConversion(const std::string& url) {
  for (std::string_view shared : {"AudioClip/Bgm", "AudioClip/StorySoundEffect", "AudioClip/UISounds", "AudioClip/Word"})
    if (engine::StartsWith(url, shared)) return url;
  if (!engine::StartsWith(url, "AudioClip")) return url;
  auto audio = AudioManager::gi();
  const std::string suffix = audio && audio->CurLanguage == AudioLanguage::ZH ? "_ZH" : "";
  return engine::ReplaceAll(url, "AudioClip", "AudioClip" + suffix);
}

std::string ResourceManager::GetResourceURL(const std::string& url, NetResourceType netResourceType) {
  std::string key = engine::ReplaceAll(url, "\\", "/");
  if (netResourceType != NetResourceType::CDN) key = NET_HEADER + CDN_ASSET_HEADER + "/" + key;
  return ChangeSuffixToAssetbundle(key);
}

bool ResourceManager::CheckPersistentFile(game::LoadResource& r, NetResourceType& netResourceType) {
  if (!hotUpdate) {
    Change2LocalURL(r, netResourceType);
    return netResourceType != NetResourceType::RESOURCES;
  }
  if (NET_ASSETS.empty() || r.url.find(NET_ASSETS) == std::string::npos) return false;
  // Cut at the cache root itself, so an asset folder named like the asset header is not mistaken for it.
  const size_t from = engine::StartsWith(r.url, NET_HEADER) ? NET_HEADER.size() - NET_ASSETS.size() - 1
                                                             : r.url.find(NET_ASSETS);
  const size_t lastSlash = r.url.find_last_of('/');
  const std::string folder = r.url.substr(from, lastSlash - from);
  std::string candidate = PERSISTENT_PATH + "/" + folder + "/" + FileNameOf(r.url);
  const std::string root = PERSISTENT_HEADER + CDN_ASSET_HEADER + "/";
  if (engine::StartsWith(candidate, root)) {
    const std::string name = engine::ReplaceAll(candidate.substr(root.size()), ".assetbundle", "");
    if (localResLoadedInfo)
      if (const ResInfo* info = localResLoadedInfo->Find(name))
        candidate = candidate.substr(0, candidate.find_last_of('/') + 1) + FileNameOf(GetNeedLoadRes({name, *info}));
  }
  if (engine::files::Exists(candidate)) {
    r.redirectUrl = "file://" + candidate;
    return true;
  }
  Change2LocalURL(r, netResourceType);
  return false;
}

void ResourceManager::Change2LocalURL(game::LoadResource& r, NetResourceType& netResourceType) {
  // The key's own prefix first: before Init the roots are empty and the key starts "NetAssets/".
  const std::string prefix = NET_HEADER + CDN_ASSET_HEADER + "/";
  const std::string marker = NET_ASSETS + "/" + CDN_ASSET_HEADER + "/";
  std::string rel = r.url;
  if (engine::StartsWith(r.url, prefix))
    rel = r.url.substr(prefix.size());
  else if (const size_t at = r.url.find(marker); at != std::string::npos)
    rel = r.url.substr(at + marker.size());
  switch (netResourceType) {
    case NetResourceType::RESOURCES:
      r.redirectUrl = ReturnResourcesPath(rel, r.extension);
      break;
    case NetResourceType::STREAMING_ASSETS:
      if (streamingAssetsInfo.count(rel)) {
        r.redirectUrl = URL_HEADER + EscapeUri(rel);
      } else {
        r.redirectUrl = ReturnResourcesPath(rel, r.extension);
        netResourceType = NetResourceType::RESOURCES;
      }
      break;
    case NetResourceType::CDN:
    case NetResourceType::CLOTHES:
      break;
  }
}

std::string ResourceManager::ReturnResourcesPath(const std::string& resourcePath, const std::string& extension) const {
  if (extension.empty()) return resourcePath;
  const bool bundle = std::find(resSuffix.begin(), resSuffix.end(), extension) != resSuffix.end();
  return engine::ReplaceAll(resourcePath, bundle ? extension + ".assetbundle" : extension, "");
}

std::string ResourceManager::GetNeedDelRes(const ResPair& pair, int ver) const {
  std::string name = pair.first;
  const std::string ext = LowerExtensionOf(name);
  if (std::find(resSuffix.begin(), resSuffix.end(), ext) != resSuffix.end() && !ext.empty()) name += ".assetbundle";
  name = CDN_ASSET_HEADER + "/" + name;
  if (ver == -1) return name;
  const size_t slash = name.find_last_of('/');
  const size_t dot = name.find_last_of('.');
  const std::string tag = "v_" + std::to_string(ver) + ".";
  if (dot == std::string::npos || dot < slash) return name + "." + tag.substr(0, tag.size() - 1);
  return name.substr(0, dot + 1) + tag + name.substr(dot + 1);
}

std::string ResourceManager::GetNeedLoadRes(const ResPair& pair) const { return GetNeedDelRes(pair, pair.second.ver); }

std::pair<std::string, std::string> ResourceManager::GetLocalSaveInfo(const ResPair& pair) const {
  const std::string full = PERSISTENT_HEADER + GetNeedLoadRes(pair);
  return {full.substr(0, full.find_last_of('/') + 1), full};
}

std::string ResourceManager::CheckLocalExist(game::LoadResource& r, const HotUpdateModel& hotUpdateModel) {
  const bool inCache = !NET_ASSETS.empty() && r.url.find(NET_ASSETS) != std::string::npos;
  if (!inCache && r.url.find(URL_HEADER) != std::string::npos) r.local = true;
  if (!inCache) return r.url;
  const size_t from = r.url.find(NET_ASSETS);
  const std::string folder = r.url.substr(from, r.url.find_last_of('/') - from);
  const std::string path = PERSISTENT_PATH + "/" + folder + "/" + FileNameOf(r.url);
  if (FileHelper::CheckFile(path, hotUpdateModel.md5)) {
    r.local = true;
    return redirect ? r.url : "file:///" + path;
  }
  r.local = false;
  return r.url;
}

namespace {
// Fills `info` from a streaming-asset list text; false (logged) when it is unreadable.
bool ParseStreamingList(const std::string& text, std::map<std::string, std::string>& info) {
  try {
    if (!engine::JsonWithinDepth(text))
      throw std::runtime_error("nested deeper than " + std::to_string(engine::kJsonDepthLimit) + " levels");
    auto parsed = nlohmann::json::parse(text);
    if (!parsed.is_object()) throw std::runtime_error("not a JSON object");
    for (auto& [name, value] : parsed.items()) info[name] = value.is_string() ? value.get<std::string>() : value.dump();
  } catch (const std::exception& e) {
    info.clear();
    engine::console::Error(std::string("StreamingAssetInfo.json is unreadable: ") + e.what());
    return false;
  }
  return true;
}
}  // namespace

void ResourceManager::SetStreamingAssetsInfo() {
  streamingAssetsInfo.clear();
  auto* asset = LoadResources<engine::TextAsset>("StreamingAssetInfo.json");
  if (!asset || asset->text().empty()) {
    engine::console::Warning(std::string("streaming assets info is null: ") + (asset ? "False" : "True"));
    return;
  }
  if (!ParseStreamingList(asset->text(), streamingAssetsInfo)) return;
  engine::console::Log("Streaming Assets Info Load Completed. Len: " + std::to_string(streamingAssetsInfo.size()));
}

void ResourceManager::ResetStreamingAssetsInfo() {
  streamingAssetsInfo.clear();
  auto* asset = LoadByResources<engine::TextAsset>("StreamingAssetInfo");
  if (!asset || asset->text().empty()) {
    engine::console::Warning(std::string("Reset streaming assets info is null: ") + (asset ? "False" : "True"));
    return;
  }
  if (!ParseStreamingList(asset->text(), streamingAssetsInfo)) return;
  engine::console::Log("Reset Streaming Assets Info Load Completed. Len: " + std::to_string(streamingAssetsInfo.size()));
}

}  // namespace varel::game

namespace varel::game::resets {
void ResourceRoots() { engine::loop::AddResetHandler(kResetRoots); }
}  // namespace varel::game::resets
