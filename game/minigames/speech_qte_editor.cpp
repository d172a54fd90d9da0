/*
 * Keeps a preset in data in step with the node objects under AreaRoot, tied together by id: a
 * node's object is named after its id. Clicks on a node object reach its helper, which moves the
 * focus in the editor; a change of focus first writes the input fields back into the node that had
 * it, then fills them from the new one. Play and Save flush the stage and node fields the same way
 * before they use data. A file load and the end of a test play both go through Load, which
 * rebuilds the area one frame later. A currentNodeId of -1 means no node has the focus.
 */
#include "game/minigames/speech_qte_editor.h"

#include <optional>

#include "core/utils/cells.h"
#include "engine/assets/assets.h"
#include "engine/assets/files.h"
#include "engine/assets/resources.h"
#include "engine/base/color.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/input/input.h"
#include "engine/loop/routine.h"
#include "engine/object/transform.h"
#include "engine/platform/app.h"
#include "engine/reflect/register.h"
#include "engine/render/sprite.h"
#include "engine/ui/controls/dropdown.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/events/event_data.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "resources/resource_manager.h"

namespace varel::game::editor {

namespace {

constexpr const char* kNodeError = "节点设置出现错误";

std::string Field(const engine::Ref<engine::InputField>& field) { return field ? field->text() : std::string(); }
void SetField(const engine::Ref<engine::InputField>& field, const std::string& text) {
  if (field) field->text(text);
}

}  // namespace

// ---- Node

void SpeechQTEEditorHelper::SetNode(int type, int nodeId, SpeechQTEEditor* editor, bool needFollow) {
  // The id must be the one the object is named after, since the editor finds the object again by
  // that name.
  id = nodeId;
  manager = editor;
  followCursor = needFollow;
  const char* faces[] = {"点击1", "1连击1", "长按1"};
  if (type < 0 || type > 2) return;  // other kinds keep the template's image
  if (auto* image = gameObject()->GetComponent<engine::Image>())
    image->sprite(engine::resources::Load<engine::Sprite>(std::string(SpeechQTENode::kFolder) + faces[type]));
}

void SpeechQTEEditorHelper::OnFrame() {
  if (!followCursor) return;
  auto* rect = gameObject()->rectTransform();
  if (!rect) return;
  // Takes the screen point (540, 960) as the area's origin and keeps the node inside 400 by 640
  // units around it: a mouse at (1000, 960) gives x 460, held to 400, and y 0.
  const engine::Vector3 mouse = engine::Input::mousePosition();
  rect->anchoredPosition({engine::mathf::Clamp(mouse.x - 540.f, -400.f, 400.f),
                          engine::mathf::Clamp(mouse.y - 960.f, -640.f, 640.f)});
}

void SpeechQTEEditorHelper::OnPointerClick(engine::PointerEventData& e) {
  if (!manager) return;
  switch (e.button) {
    case engine::InputButton::Left:
      // A node made by StartSelect already follows the mouse, so its first left click drops it and
      // the next picks it up again. FocusNode then saves the focused node, which is how the
      // dropped position reaches the preset.
      followCursor = !followCursor;
      transform()->SetAsLastSibling();
      manager->FocusNode(id);
      break;
    case engine::InputButton::Right:
      // Giving up the focus comes first: it saves the node being edited, which may be another one,
      // and leaves currentNodeId off the node about to go.
      manager->FocusNode(-1);
      manager->RemoveNode(id);
      followCursor = false;
      // Destroys this helper along with its object, so no member may be touched after this line.
      engine::Object::DestroyImmediate(gameObject());
      break;
    case engine::InputButton::Middle:
      manager->FocusNode(id);
      break;
  }
}

// ---- Editor

void SpeechQTEEditor::OnCreated() {
  data = QTEPreset();
  currentNodeId = -1;
  if (AreaRoot) player = AreaRoot->gameObject()->GetComponent<SpeechQTEPlayer>();
  // A path set beforehand is kept; the assets' preset folder is just the default.
  if (filePath.empty()) filePath = engine::app::AssetsPath() + "/Resources/" + kPresetFolder;
}

void SpeechQTEEditor::OnFrame() {
  if (!timeText) return;
  const int score = player ? player->currentScore : 0;
  const size_t count = player ? player->nodes->size() : 0;
  // Shows the player's score against its node count, such as "3/10", and "0/0" without a player.
  timeText->text(std::to_string(score) + "/" + std::to_string(count));
}

// Looks the object up by name rather than by child index, as a left click reorders the children.
engine::GameObject* SpeechQTEEditor::NodeObject(int id) const {
  if (!AreaRoot) return nullptr;
  auto* found = AreaRoot->Find(std::to_string(id));
  return found ? found->gameObject() : nullptr;
}

// Makes the object alone; the caller must already hold a node with this id in data. Returns null
// when the template or the area is not set.
engine::GameObject* SpeechQTEEditor::MakeNode(int type, int id, bool follow) {
  if (!nodePrefab || !AreaRoot) {
    engine::console::Error("SpeechQTEEditor: no node template or area");
    return nullptr;
  }
  auto* node = engine::Instantiate(nodePrefab.get(), AreaRoot.get());
  node->name(std::to_string(id));
  node->AddComponent<SpeechQTEEditorHelper>()->SetNode(type, id, this, follow);
  return node;
}

void SpeechQTEEditor::StartSelect(int type) {
  QTEPreset::QTENode& node = data.AddNode();
  // The type has to be set before FocusNode, which copies it from the node into the dropdown.
  node.qteType = type;
  MakeNode(type, node.id, true);
  FocusNode(node.id);
}

void SpeechQTEEditor::FocusNode(int id) {
  // Must run while currentNodeId still names the old node and the fields still hold its text;
  // after the lines below, the old edits would be gone.
  SaveCurrentNodeInfo();
  currentNodeId = id;
  const QTEPreset::QTENode* node = id == -1 ? nullptr : data.GetNode(id);
  if (!node) {
    // An id that data does not know ends up here too and counts as no focus.
    currentNodeId = -1;
    for (auto* field : {&nodeStartTimeText, &nodePressTimeText, &nodeClickCountText}) SetField(*field, "");
    if (qteType) qteType->value(0);
    return;
  }
  SetField(nodeStartTimeText, engine::FormatNumber(node->startTime));
  SetField(nodePressTimeText, engine::FormatNumber(node->pressTime));
  SetField(nodeClickCountText, std::to_string(node->clickCount));
  if (qteType) qteType->value(node->qteType);
}

// Takes the node out of the preset only; the helper that calls this destroys the object itself.
void SpeechQTEEditor::RemoveNode(int id) { data.RemoveNode(id); }

void SpeechQTEEditor::SaveCurrentNodeInfo() {
  if (currentNodeId == -1) return;
  QTEPreset::QTENode* node = data.GetNode(currentNodeId);
  if (!node) return;
  // In order; a field that does not parse stops there and keeps what was written before it.
  auto start = Utils::TryParseFloat(Field(nodeStartTimeText));
  // With "1.5" as start and "abc" as press time, startTime becomes 1.5 while the press time,
  // count, type and position stay as they were.
  if (!start) return engine::console::Error(kNodeError);
  node->startTime = *start;
  auto press = Utils::TryParseFloat(Field(nodePressTimeText));
  if (!press) return engine::console::Error(kNodeError);
  node->pressTime = *press;
  auto count = Utils::TryParseInt(Field(nodeClickCountText));
  if (!count) return engine::console::Error(kNodeError);
  node->clickCount = *count;
  node->qteType = qteType ? qteType->value() : 0;
  // The position is read from the live object, since dragging moves that object and leaves data
  // alone until this point.
  auto* object = NodeObject(currentNodeId);
  auto* rect = object ? object->rectTransform() : nullptr;
  if (!rect) return engine::console::Error(kNodeError);
  node->position = rect->anchoredPosition();
}

void SpeechQTEEditor::saveStageData() {
  data.stageId = Field(stageIDText);
  // Text that is not a whole number keeps the earlier winning score.
  if (auto score = Utils::TryParseInt(Field(stageScoreText))) data.winScore = *score;
}

void SpeechQTEEditor::Play() {
  saveStageData();
  SaveCurrentNodeInfo();
  // The edits are stored by now. Without a focus, a later FocusNode cannot write the fields into a
  // node again.
  currentNodeId = -1;
  if (!player) {
    engine::console::Error("SpeechQTEEditor: no player on the area");
    return;
  }
  // The callback runs when the play ends, by which time the editor may be destroyed; the reference
  // then tests false and nothing is loaded.
  engine::Ref<SpeechQTEEditor> self(this);
  player->SetData(data, [self](int) {
    if (self) self->Load(self->data);
  });
  player->PlayQTE();
  // Blue marks a running test play; Load turns the text red again.
  if (timeText) timeText->color(engine::Color(0, 0, 1, 1));
}

bool SpeechQTEEditor::SafeStageId(const std::string& stageId) {
  if (stageId.find('/') != std::string::npos || stageId.find('\\') != std::string::npos) return false;
  // Looks for ".." anywhere in the id, so "part..2" is refused as well as "..".
  if (stageId.find('\0') != std::string::npos || stageId.find("..") != std::string::npos) return false;
  return true;
}

void SpeechQTEEditor::Save() {
  saveStageData();
  SaveCurrentNodeInfo();
  if (!SafeStageId(data.stageId)) {
    engine::console::Error("SpeechQTEEditor: \"" + data.stageId + "\" is not a file name; nothing saved");
    return;
  }
  try {
    engine::files::CreateDirectory(filePath);
    // Replaces the file whole: the old one stays until the new one is complete.
    engine::files::WriteAllText(engine::files::Confine(filePath, data.stageId + ".json"), data.ToJson());
  } catch (const std::exception& e) {
    engine::console::Error(std::string("SpeechQTEEditor: the preset was not saved: ") + e.what());
  }
}

void SpeechQTEEditor::LoadFile() {
  Reset();
  // Reset leaves openStageText alone, so the typed name can still be read here. A refused name or
  // a file that is not found leaves the editor empty.
  const std::string name = Field(openStageText);
  if (!SafeStageId(name)) {
    engine::console::Error("SpeechQTEEditor: \"" + name + "\" is not a preset name");
    return;
  }
  auto resources = ResourceManager::gi();
  auto* file = resources ? resources->LoadResources<engine::TextAsset>(kPresetFolder + name + ".json") : nullptr;
  if (!file) return;
  if (auto preset = QTEPreset::FromJson(file->text())) Load(*preset);
}

void SpeechQTEEditor::Load(const QTEPreset& preset) {
  // The editor and the copy are parameters and not captures: a coroutine keeps its parameters in
  // its own frame, while captures would die with this temporary lambda at the first wait. The
  // clone is taken before the wait, so Reset may wipe data even when data itself was passed in, as
  // Play does.
  StartRoutine([](SpeechQTEEditor* self, QTEPreset copy) -> engine::Routine {
    // Lets the caller return first, so the area's children are not destroyed in the middle of the
    // player's end callback.
    co_await engine::NextFrame{};
    self->Reset();
    self->data = std::move(copy);
    SetField(self->stageIDText, self->data.stageId);
    SetField(self->stageScoreText, std::to_string(self->data.winScore));
    if (self->timeText) self->timeText->color(engine::Color(1, 0, 0, 1));
    for (const QTEPreset::QTENode& node : *self->data.nodes)
      if (auto* object = self->MakeNode(node.qteType, node.id, false))
        if (auto* rect = object->rectTransform()) rect->anchoredPosition(node.position);
  }(this, preset.Clone()));
}

void SpeechQTEEditor::Reset() {
  // Goes from the last child to the first, because each immediate destroy shortens the list and
  // would shift the indexes still to come.
  if (AreaRoot)
    for (int i = AreaRoot->childCount() - 1; i >= 0; --i) engine::Object::DestroyImmediate(AreaRoot->GetChild(i)->gameObject());
  for (auto* field : {&nodeStartTimeText, &nodePressTimeText, &nodeClickCountText, &stageIDText, &stageLengthText,
                      &stageScoreText})
    SetField(*field, "");
  if (qteType) qteType->value(0);
  // With the old focus kept, the next FocusNode would try to save the emptied fields.
  currentNodeId = -1;
  data = QTEPreset();
}

}  // namespace varel::game::editor

// Registers no fields: MakeNode adds the helper in code and SetNode fills it.
ENGINE_REGISTER(varel::game::editor::SpeechQTEEditorHelper, engine::Component) {}
ENGINE_REGISTER(varel::game::editor::SpeechQTEEditor, engine::Component) {
  using E = varel::game::editor::SpeechQTEEditor;
  // These strings are the names the members are reached by through reflection, so renaming one
  // also breaks whatever refers to it by name. The player is not among them, as OnCreated takes it
  // from the area.
  t.Field("stageIDText", &E::stageIDText);
  t.Field("stageScoreText", &E::stageScoreText);
  t.Field("stageLengthText", &E::stageLengthText);
  t.Field("openStageText", &E::openStageText);
  t.Field("nodeStartTimeText", &E::nodeStartTimeText);
  t.Field("nodePressTimeText", &E::nodePressTimeText);
  t.Field("nodeClickCountText", &E::nodeClickCountText);
  t.Field("qteType", &E::qteType);
  t.Field("timeText", &E::timeText);
  t.Field("AreaRoot", &E::AreaRoot);
  t.Field("nodePrefab", &E::nodePrefab);
  t.Method("StartSelect", &E::StartSelect);
  t.Method("Reset", &E::Reset);
  t.Method("Play", &E::Play);
  t.Method("Save", &E::Save);
  t.Method("LoadFile", &E::LoadFile);
}
