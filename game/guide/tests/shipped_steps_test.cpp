// Every shipped tutorial step points at a part of the shipped scenes and templates: a step whose target is
// missing gives its whole section up. Read from the files, as the overlay walks them: "UIRoot" is the main
// stage's UI root, or outside its view layers the battle scene (its own UI root); "EffectHolder" is the
// battle scene's; "EventSystem" is the story scene's. A view under a layer is its template; a name ending
// in "(Clone)" that the template lacks is a template made there at run time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace varel::game {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

const fs::path kAssets = fs::path(VAREL_SOURCE_DIR) / "assets";

json Read(const fs::path& file) {
  std::ifstream in(file);
  return json::parse(in);
}

std::vector<std::string> Split(const std::string& path) {
  std::vector<std::string> parts;
  size_t at = 0;
  for (size_t cut; (cut = path.find('/', at)) != std::string::npos; at = cut + 1)
    parts.push_back(path.substr(at, cut - at));
  parts.push_back(path.substr(at));
  return parts;
}

// The shipped template of that name, anywhere under Prefabs.
std::optional<json> Template(const std::string& name) {
  for (const auto& entry : fs::recursive_directory_iterator(kAssets / "Resources/Prefabs"))
    if (entry.path().filename() == name + ".prefab") return Read(entry.path());
  return std::nullopt;
}

const json* Child(const json& node, const std::string& name) {
  if (!node.contains("children")) return nullptr;
  for (const json& child : node["children"])
    if (child.value("name", "") == name) return &child;
  return nullptr;
}

const json* SceneRoot(const json& scene, const std::string& name) {
  for (const json& root : scene["roots"])
    if (root.value("name", "") == name) return &root;
  return nullptr;
}

// Where the path stops being found, or nothing when all of it is there.
std::optional<std::string> Missing(const std::string& path) {
  static const json mainStage = Read(kAssets / "Scenes/MainStage.scene");
  static const json story = Read(kAssets / "Scenes/Story.scene");
  static const std::optional<json> battle = Template("BattleScene");
  std::vector<std::string> parts = Split(path);
  std::vector<json> held;  // templates entered on the way
  const json* node = nullptr;
  size_t next = 1;
  if (parts[0] == "UIRoot" && parts.size() > 1 && parts[1] == "Views") {
    node = SceneRoot(mainStage, "Canvas");
  } else if (parts[0] == "UIRoot" || parts[0] == "EffectHolder") {
    node = battle ? &*battle : nullptr;
    next = parts[0] == "UIRoot" ? 1 : 0;
  } else if (parts[0] == "EventSystem") {
    node = SceneRoot(story, "EventSystem");
  }
  if (!node) return "its root " + parts[0];
  held.reserve(parts.size());
  bool inLayer = false;
  for (size_t i = next; i < parts.size(); ++i) {
    const std::string& name = parts[i];
    const json* child = Child(*node, name);
    if (!child) {
      const std::string clone = "(Clone)";
      const bool made = name.size() > clone.size() && name.ends_with(clone);
      std::optional<json> source = inLayer ? Template(name)
                                   : made  ? Template(name.substr(0, name.size() - clone.size()))
                                           : std::nullopt;
      if (!source) return name;
      held.push_back(std::move(*source));
      child = &held.back();
    }
    inLayer = i == 2 && parts[0] == "UIRoot" && parts[1] == "Views";
    node = child;
  }
  return std::nullopt;
}

TEST(ShippedSteps, EveryStepTargetIsAPartOfTheShippedScreens) {
  const json steps = Read(kAssets / "Resources/Config/PlayerGuide.json")["PlayerGuide"];
  ASSERT_FALSE(steps.empty());
  for (const json& step : steps) {
    const std::string target = step["UiElement"];
    if (auto missing = Missing(target))
      ADD_FAILURE() << "step " << step["Id"] << ": " << target << " has no " << *missing;
  }
}

// The walk itself, on paths that name a layer, a view's own part, a part made at run time and none.
TEST(ShippedSteps, TheTargetWalkFollowsLayersTemplatesAndCopies) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"UIRoot/Views/Middle/MissionView/Tabs/Tab2", true},
      {"UIRoot/Views/Middle/MissionView/Pages/daily(Clone)/Button", true},
      {"UIRoot/Holder/RoleM/Role_1", true},
      {"UIRoot/Mid", false},
      {"UIRoot/Views/Middle/MissionView/TapRoot", false},
      {"UIRoot/Views/Middle/NoSuchView", false},
      {"EventSystem/StoryWindow(Clone)/SceneWindow/ClickBackground", true},
      {"EventSystem/Canvas/GameStoryWindow", false},
  };
  for (const auto& [path, found] : cases) EXPECT_EQ(!Missing(path), found) << path;
}

}  // namespace
}  // namespace varel::game
