// The preset editor: placing, focusing and removing nodes, the save and open round trip, and file names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/files.h"
#include "engine/object/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/dropdown.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/events/event_data.h"
#include "engine/ui/image.h"
#include "game/minigames/speech_qte_editor.h"
#include "resources/resource_manager.h"
#include "tests/support/game_fixture.h"

namespace varel::game::editor {
namespace {

// Drives a SpeechQTEEditor assembled in code, writing its input fields, clicking its nodes and
// calling its methods as the screen would. StartSelect adds a node and gives it the focus, and the
// shared input fields then hold that node's values until the focus moves or the preset is saved.
// The tests compare the two sides that have to agree: the preset in editor->data and the node
// objects under AreaRoot. LoadFile needs a frame after it before the rebuilt nodes can be looked
// at.
class SpeechQTEEditorTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    resources = DataPath() + "/Resources";
    std::filesystem::create_directories(resources);
    engine::resources::SetRoot(resources);
    ResourceManager::Create(true);
    auto* root = engine::GameObject::Create("Editor", true);
    // The root stays inactive while the editor's references are filled in. It is switched on at
    // the end of SetUp, once the area, node prefab, fields, dropdown and path are all set.
    root->SetActive(false);
    auto* canvas = root->AddComponent<engine::Canvas>();
    (void)canvas;
    editor = root->AddComponent<SpeechQTEEditor>();
    auto* area = engine::GameObject::Create("Area", true);
    area->transform()->SetParent(root->transform(), false);
    area->AddComponent<SpeechQTEPlayer>();
    editor->AreaRoot = area->transform();
    auto* node = engine::GameObject::Create("Node", true);
    node->AddComponent<engine::Image>();
    editor->nodePrefab = node;
    // Walks over the addresses of the editor's members so that each one gets an InputField on an
    // object of its own.
    for (auto* field : {&editor->stageIDText, &editor->stageScoreText, &editor->openStageText,
                        &editor->nodeStartTimeText, &editor->nodePressTimeText, &editor->nodeClickCountText}) {
      auto* obj = engine::GameObject::Create("Field", true);
      obj->transform()->SetParent(root->transform(), false);
      *field = obj->AddComponent<engine::InputField>();
    }
    auto* drop = engine::GameObject::Create("Kind", true);
    drop->transform()->SetParent(root->transform(), false);
    editor->qteType = drop->AddComponent<engine::Dropdown>();
    editor->qteType->options = {{"tap", {}}, {"multi-tap", {}}, {"hold", {}}};
    // File names are appended straight to this path, with no separator added in between.
    editor->filePath = resources + "/" + SpeechQTEEditor::kPresetFolder;
    root->SetActive(true);
  }
  // Finds a node by its child index, not by its id, so the index shifts when an earlier node is
  // removed.
  engine::GameObject* NodeAt(int i) { return editor->AreaRoot->GetChild(i)->gameObject(); }
  // Calls the node's click handler directly with only the button set, so no hit test is involved
  // and the node's position does not matter.
  void Click(engine::GameObject* node, engine::InputButton button) {
    engine::PointerEventData e;
    e.button = button;
    node->GetComponent<SpeechQTEEditorHelper>()->OnPointerClick(e);
  }
  std::string resources;
  engine::Ref<SpeechQTEEditor> editor;
};

TEST_F(SpeechQTEEditorTest, NodesArePlacedTimedSavedAndOpenedAgain) {
  editor->StartSelect(0);
  EXPECT_TRUE(NodeAt(0)->GetComponent<SpeechQTEEditorHelper>()->followCursor);
  Click(NodeAt(0), engine::InputButton::Left);  // put down
  EXPECT_FALSE(NodeAt(0)->GetComponent<SpeechQTEEditorHelper>()->followCursor);
  NodeAt(0)->rectTransform()->anchoredPosition({120, -30});
  editor->nodeStartTimeText->text("1.5");
  editor->nodePressTimeText->text("0");
  editor->nodeClickCountText->text("1");
  editor->StartSelect(2);  // the focus moves: node 0 takes the fields first
  ASSERT_EQ(editor->data.nodes->size(), 2u);
  EXPECT_FLOAT_EQ((*editor->data.nodes)[0].startTime, 1.5f);
  EXPECT_FLOAT_EQ((*editor->data.nodes)[0].position.x, 120);
  Click(NodeAt(1), engine::InputButton::Left);
  NodeAt(1)->rectTransform()->anchoredPosition({-50, 40});
  // Nothing moves the focus between here and Save, so the 2 read back after loading shows that the
  // current node's edits reach the file too.
  editor->nodePressTimeText->text("2");
  editor->stageIDText->text("s1");
  editor->stageScoreText->text("1");
  editor->Save();
  const std::string file = editor->filePath + "s1.json";
  ASSERT_TRUE(engine::files::Exists(file));

  editor->openStageText->text("s1");
  editor->LoadFile();
  EXPECT_EQ(editor->AreaRoot->childCount(), 0) << "reset at once, rebuilt on the next frame";
  driver.Step();
  ASSERT_EQ(editor->AreaRoot->childCount(), 2);
  EXPECT_EQ(NodeAt(1)->name(), "1");
  EXPECT_EQ(NodeAt(1)->rectTransform()->anchoredPosition(), (engine::Vector2{-50, 40}));
  EXPECT_FALSE(NodeAt(1)->GetComponent<SpeechQTEEditorHelper>()->followCursor);
  EXPECT_EQ(editor->data.nodes->at(1).qteType, 2);
  EXPECT_FLOAT_EQ(editor->data.nodes->at(1).pressTime, 2);
  EXPECT_EQ(editor->stageIDText->text(), "s1");
  EXPECT_EQ(editor->data.winScore, 1);

  // A right click takes the node out of the data and the area at once, with no frame in between,
  // and leaves no node focused, which is id -1.
  Click(NodeAt(0), engine::InputButton::Right);
  EXPECT_EQ(editor->data.nodes->size(), 1u);
  EXPECT_EQ(editor->AreaRoot->childCount(), 1);
  EXPECT_EQ(editor->currentNodeId, -1);
}

TEST_F(SpeechQTEEditorTest, AStageIdThatIsNotAFileNameWritesNothing) {
  for (const char* bad : {"../evil", "a/b", "a\\b", ".."}) {
    editor->stageIDText->text(bad);
    editor->Save();
  }
  // Single dots and the empty id pass, while separators, dot-dot and an embedded NUL do not. The
  // NUL case needs the explicit length 3, as a plain literal would be cut to "a".
  const std::pair<std::string, bool> names[] = {{"s1", true}, {"", true}, {"a.b", true}, {"..", false},
                                                {"x/../y", false}, {std::string("a\0b", 3), false}, {"a\\b", false}};
  for (const auto& [name, safe] : names) EXPECT_EQ(SpeechQTEEditor::SafeStageId(name), safe) << name;
  EXPECT_FALSE(engine::files::DirectoryExists(editor->filePath)) << "nothing was written anywhere";
  EXPECT_FALSE(engine::files::Exists(resources + "/StoryData/SpeechGameData/evil.json"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "nothing saved"));
}

TEST_F(SpeechQTEEditorTest, AMalformedFieldStopsTheWriteBackAndBadFilesLeaveTheEditorEmpty) {
  editor->StartSelect(1);
  // The write-back goes start time, press time, click count. The 2 is stored, "x" stops it, and
  // the 3 is dropped, leaving a new node's click count of 1.
  editor->nodeStartTimeText->text("2");
  editor->nodePressTimeText->text("x");
  editor->nodeClickCountText->text("3");
  editor->SaveCurrentNodeInfo();
  EXPECT_FLOAT_EQ((*editor->data.nodes)[0].startTime, 2);
  EXPECT_EQ((*editor->data.nodes)[0].clickCount, 1) << "the fields after the bad one are not written";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "节点设置出现错误"));
  std::filesystem::create_directories(editor->filePath);
  // The temporary stream is destroyed at the end of this statement, so the text is flushed and the
  // file closed before LoadFile reads it.
  std::ofstream(editor->filePath + "broken.json") << "{nodes: [";
  editor->openStageText->text("broken");
  editor->LoadFile();
  // Gives a delayed rebuild its chance to run; without this frame the empty area would show only
  // the immediate reset.
  driver.Step();
  EXPECT_EQ(editor->AreaRoot->childCount(), 0);
  EXPECT_TRUE(editor->data.nodes->empty());
}

}  // namespace
}  // namespace varel::game::editor
