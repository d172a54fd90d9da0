/*
 * Fills one history row from a story node: SetData unwraps the node and hands it to CurData, which
 * keeps it and lets RefreshData set the texts, show or hide the replay button and fit the row's
 * height. A click on the button looks the clip up again through RecordingOf, so the button's
 * visibility and the playback rest on the same test. The row holds a bare pointer to the node and
 * doesn't own it, so the node must outlive the row's use of it.
 */
#include "game/story/story_history_dialog.h"

#include "account/account_data_service.h"
#include "core/audio_manager.h"
#include "engine/audio/audio_clip.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/text.h"
#include "game/story/game_story_manager.h"
#include "game/story/graph/story_types.h"

namespace varel::game {
namespace {

// Null covers each way of having no clip: no node, an empty path, or either manager gone.
engine::AudioClip* RecordingOf(const StoryActionData* data) {
  const std::string path = data ? data->localDialogRecordingPath() : std::string();
  auto audio = AudioManager::gi();
  auto runner = GameStoryManager::gi();
  if (path.empty() || !audio || !runner) return nullptr;
  try {
    return runner->LoadStoryResource<engine::AudioClip>(audio->CombineUniformSuffix(path));
  } catch (const std::exception&) {
    return nullptr;  // a refused path counts as missing
  }
}

}  // namespace

void StoryHistoryDialog::Init() {
  if (engine::Transform* t = transform()->Find("Name")) actorName = t->GetComponent<engine::Text>();
  if (engine::Transform* t = transform()->Find("Dialog")) content = t->GetComponent<engine::Text>();
  if (engine::Transform* t = transform()->Find("Button")) dialogRecording = t->GetComponent<engine::Button>();
}

void StoryHistoryDialog::OnEnabled() {
  ItemRenderer::OnEnabled();
  if (dialogRecording) dialogRecording->onClick.AddListener(ENGINE_BIND(this, StoryHistoryDialog::PlayerDialogRecording));
}

void StoryHistoryDialog::OnDisabled() {
  if (dialogRecording)
    dialogRecording->onClick.RemoveListener(ENGINE_BIND(this, StoryHistoryDialog::PlayerDialogRecording));
  StopPlayDialogRecording();
  ItemRenderer::OnDisabled();
}

void StoryHistoryDialog::OnDestroyed() {
  ItemRenderer::OnDestroyed();
  StopPlayDialogRecording();
}

void StoryHistoryDialog::SetData(std::any value) {
  const StoryActionData* node = nullptr;
  // any_cast matches the exact type, so the const and non-const pointers need a try each. Any
  // other value leaves node null, and the row keeps the node it had.
  if (auto* held = std::any_cast<StoryActionData*>(&value))
    node = *held;
  else if (auto* shown = std::any_cast<const StoryActionData*>(&value))
    node = *shown;
  ItemRenderer::SetData(std::move(value));
  if (node) CurData(node);
}

void StoryHistoryDialog::CurData(const StoryActionData* data) {
  curData_ = data;
  RefreshData();
}

engine::RectTransform* StoryHistoryDialog::Rect() const { return gameObject()->rectTransform(); }

void StoryHistoryDialog::RefreshData() {
  const StoryActionData* data = curData_;
  if (!data) return;
  std::string name = data->ShowName();
  const Actor* actor = data->TalkActor();
  // The account's name replaces ShowName for the main actor and for a clicked choice; without the
  // account service ShowName's result stays.
  if ((actor && actor->actorType == ActorType::MainActor) || data->actionType == StoryActionType::ClickChoice)
    if (auto account = AccountDataService::gi()) name = account->getAccountData().name;
  if (actorName) actorName->text(name);
  if (content) content->text(data->CurHistoryDialogText());
  if (dialogRecording) dialogRecording->gameObject()->SetActive(RecordingOf(data) != nullptr);
  const float nameHeight = actorName ? actorName->rectTransform()->sizeDelta().y : 0;
  float textHeight = 0;
  if (content) {
    engine::RectTransform* rect = content->rectTransform();
    // Read after the text is set, since the preferred height depends on it.
    textHeight = content->preferredHeight();
    rect->sizeDelta({rect->sizeDelta().x, textHeight});
  }
  // Only the height changes: a name of 40, a text of 90 and a lineSpace of 30 give 160.
  if (engine::RectTransform* own = Rect()) own->sizeDelta({own->sizeDelta().x, nameHeight + textHeight + lineSpace});
}

void StoryHistoryDialog::PlayerDialogRecording() {
  if (engine::AudioClip* clip = RecordingOf(curData_))
    if (auto audio = AudioManager::gi()) audio->PlayVoice(clip, false, false, {}, MixerGroup::Story);
}

void StoryHistoryDialog::StopPlayDialogRecording() {
  // StopVoice is given no clip, so a row whose node has no recording leaves the voice alone: it
  // can't have started it.
  if (!curData_ || curData_->localDialogRecordingPath().empty()) return;
  if (auto audio = AudioManager::gi()) audio->StopVoice(false);
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::StoryHistoryDialog, varel::game::ui::ItemRenderer) {
  t.Field("lineSpace", &varel::game::StoryHistoryDialog::lineSpace);
}
