/*
 * Fills a list of rows from the service's model and replays the chosen line: its text types into a
 * box while the voice plays and the character model moves its mouth. Playback enters at
 * VoiceReviewItem::Play, which passes the row's position to the panel's Play; that loads the clip
 * and starts DoPlay, which raises the box before voice, mouth and typing begin. Rows learn the
 * selection from the kSelect message and the end of their line from the callback they hand over.
 * Starting or stopping a line raises play_, so a DoPlay or voice callback holding an older number
 * does nothing. Refresh has to come first, since it gives the rows their data and panel.
 */
#include "game/story/voice_review_panel.h"

#include <charconv>
#include <cmath>
#include <utility>

#include "config/tables/character_tables.h"
#include "config/texts.h"
#include "core/audio_manager.h"
#include "core/messenger.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/base/color.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/render/sprite.h"
#include "engine/tween/shortcuts.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/view/view_mgr.h"
#include "game/collection/encyclopedia_manager.h"
#include "game/items/tmp_static_data_save.h"
#include "game/models/custom_animation_player.h"
#include "game/models/live2_d_capture.h"
#include "game/models/model_mouth.h"
#include "game/story/graph/story_types.h"
#include "resources/resource_manager.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/text_animation.h"

namespace varel::game {
namespace {

constexpr int kFavourLimitText = 2160;
// Text ids of the frames shown beside the speaker's name. The silent frame is the last of the
// three, so stopping leaves the longest one standing.
constexpr int kSpeakingFrames[] = {2157, 2158, 2159};
constexpr int kSilentFrame = 2159;

// The parse result is not checked; colour starts out white, so a text that the parser leaves
// unwritten yields white.
engine::Color Hex(const char* text) {
  engine::Color colour = engine::Color::white();
  engine::ParseHtmlColor(text, colour);
  return colour;
}

// Reuses the component when the model already has one, so playing line after line does not stack
// copies on it.
template <class T>
T* TakeOrAdd(engine::GameObject* object) {
  if (auto* found = object->GetComponent<T>()) return found;
  return object->AddComponent<T>();
}

// The line's text: the texts its "|"-separated ids name, joined; a part that is no number names nothing.
std::string LineText(const std::string& content) {
  std::string out;
  for (const std::string& part : engine::Split(content, '|')) {
    int id = 0;
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), id);
    // The whole part has to be a number that fits an int. "11|x|12" joins texts 11 and 12, and
    // "12a" is skipped because the parse stops before its end.
    if (part.empty() || ec != std::errc() || end != part.data() + part.size()) continue;
    out += ReturnTextById(id);
  }
  return out;
}

}  // namespace

// ---- A row

void VoiceReviewItem::OnEnabled() {
  Messenger::AddEventListener(kSelect, this, CallBack<int>([this](int index) { CheckActive(index); }));
}

void VoiceReviewItem::OnDisabled() { Messenger::ClearListener(this); }

// The sibling index doubles as the index into the service's list, so the children of content must
// stay in list order, as Refresh fills them.
int VoiceReviewItem::Position() const { return transform()->GetSiblingIndex(); }

engine::Image* VoiceReviewItem::MarkImage() const { return ani ? ani->GetComponent<engine::Image>() : nullptr; }

// Rows are reused, so every look that depends on the lock is set both ways here. itemModel.data is
// read unchecked and must not be null.
void VoiceReviewItem::SetData(const VoiceReviewItemModel& itemModel, VoiceReviewPanel* owner) {
  panel = owner;
  isActive = itemModel.activity;
  const VoiceReviewModel& row = *itemModel.data;
  if (text) text->text(ReturnTextById(row.Title));
  lockText = GetDisplayText(row.Limit);
  if (icon) {
    auto resources = ResourceManager::gi();
    iconSp = resources && !row.Icon.empty() ? resources->LoadResources<engine::Sprite>(row.Icon + "_1.png", {}, true)
                                            : nullptr;
    icon->sprite(iconSp.get());
    icon->SetNativeSize();
    icon->color(isActive ? engine::Color::white() : Hex("#8CA096"));
  }
  if (highlight) highlight->gameObject()->SetActive(false);
  if (redDot) redDot->gameObject()->SetActive(false);
  if (canvasGroup) canvasGroup->alpha(isActive ? 1.f : 0.8f);
  if (btn) btn->sprite(isActive ? activeSp.get() : inactiveSp.get());
  if (ani) ani->enabled(isActive);
  if (auto* mark = MarkImage()) {
    mark->sprite(isActive ? idleSp.get() : lockSp.get());
    mark->SetNativeSize();
  }
}

// "2_1_5" splits into "2", "1" and "5", and the 5 replaces "{level}" in the favour text. "2_1" has
// only two parts and goes to the general condition texts.
std::string VoiceReviewItem::GetDisplayText(const std::string& limit) {
  const std::vector<std::string> parts = engine::Split(limit, '_');
  // A favour condition names its level third; one written shorter is an ordinary condition.
  if (parts.size() >= 3 && parts[0] == "2") {
    return engine::ReplaceAll(ReturnTextById(kFavourLimitText), "{level}", parts[2]);
  }
  return EncyclopediaManager::GetLimitTips(limit);
}

void VoiceReviewItem::Play() {
  if (!isActive) {
    PopupMessageManager::ShowInfo(lockText);
    return;
  }
  const int position = Position();
  // The panel may keep this callback longer than the row lives, so it holds a Ref and checks it
  // instead of capturing a bare this.
  engine::Ref<VoiceReviewItem> self(this);
  if (panel) panel->Play(position, CallBack<>([self] {
                           if (self) self->FinishCallback();
                         }));
  if (ani) ani->SetTrigger("Play");
  if (redDot) redDot->gameObject()->SetActive(false);
  // Reaches each enabled row, this one included: the one at this position lights up and the others
  // go dark.
  Messenger::DispatchEvent(kSelect, position);
}

// Touches only the play mark. The highlight stays after a voice ends by itself, until the next
// kSelect message moves or clears it.
void VoiceReviewItem::FinishCallback() {
  if (ani) ani->SetTrigger("Pause");
  if (auto* mark = MarkImage()) mark->sprite(idleSp.get());
}

void VoiceReviewItem::CheckActive(int index) {
  const bool selected = index == Position();
  if (highlight) highlight->gameObject()->SetActive(selected);
  // Selection wins over the lock state: a selected row takes col_1, otherwise an unlocked one
  // takes col_0 and a locked one col_2.
  if (text) text->color(Hex(selected ? col_1 : isActive ? col_0 : col_2));
}

// ---- The screen

std::shared_ptr<VoiceReviewPanelModel> VoiceReviewPanel::Model() const {
  auto service = VoiceReviewService::gi();
  return service ? service->GetModel() : nullptr;
}

void VoiceReviewPanel::OnEnabled() {
  View::OnEnabled();
  if (scroll) {
    scroll->anchoredPosition({0, 0});
    engine::DoAnchorPos(scroll.get(), {kListIn, 0}, 0.5f);
  }
}

void VoiceReviewPanel::OnDisabled() {
  // Set without a tween, one box height below the raised position, so the next opening starts with
  // the box down and DoPlay raises it again.
  if (Btm_Ani) Btm_Ani->anchoredPosition({Btm_Ani->anchoredPosition().x, -Btm_Ani->sizeDelta().y});
  View::OnDisabled();
}

void VoiceReviewPanel::Refresh() {
  auto list = Model();
  if (!list || !content || !itemPref) {
    engine::console::Error("VoiceReviewPanel: no list to fill");
    return;
  }
  const int count = static_cast<int>(list->data.size());
  for (int i = 0; i < count; ++i) {
    // Rows are added only when there are too few; the loop below hides the surplus for a later,
    // longer list. With 3 rows and 5 lines two are made, and going back to 3 lines hides two.
    if (i >= content->childCount()) engine::Instantiate(itemPref->gameObject(), content.get());
    if (auto* row = content->GetChild(i)->GetComponent<VoiceReviewItem>()) row->SetData(list->data[static_cast<size_t>(i)], this);
  }
  for (int i = 0; i < content->childCount(); ++i) content->GetChild(i)->gameObject()->SetActive(i < count);
  // The scroll position is reset only for a different character, so refreshing the same one keeps
  // the place in the list. currentRole must therefore be updated after this comparison.
  if (currentRole != list->currentRole)
    if (engine::Transform* view = transform()->Find("Scroll View"))
      if (auto* rect = view->GetComponent<engine::ScrollRect>()) rect->verticalNormalizedPosition(1);
  currentRole = list->currentRole;
}

// Starts the line at this position in the list. An index outside the list returns before anything
// changes, so a line already running goes on. rowFinished is kept in finishCallback until the
// voice ends, the player stops it or another line takes over.
void VoiceReviewPanel::Play(int index, CallBack<> rowFinished) {
  auto list = Model();
  if (!list || index < 0 || index >= static_cast<int>(list->data.size())) return;
  const VoiceReviewModel& row = *list->data[static_cast<size_t>(index)].data;
  // Recorded before the clip is looked for, so a line without audio counts as read too, and
  // replaying a line records it again.
  if (auto service = VoiceReviewService::gi()) service->RecordRead(row.Id);
  const int previous = std::exchange(CurrentId, row.Id);
  targetText = LineText(row.Content);
  // Blanked now because typing starts only once the box is up; otherwise the previous line would
  // show while it rises.
  if (contentText) contentText->text("");
  auto roles = RoleDB::gi();
  auto role = roles ? roles->GetDataById(list->currentRole) : nullptr;
  if (nameText) nameText->text(role ? ReturnTextById(role->ShortName) : std::string());

  auto audio = AudioManager::gi();
  auto resources = ResourceManager::gi();
  clip = nullptr;
  // A failed load may throw. It is caught so that clip stays null and the line continues on the
  // same path as one with no voice named: full text, no typing.
  if (audio && resources && !row.Voice.empty()) try {
      clip = resources->LoadResources<engine::AudioClip>(audio->CombineUniformSuffix(row.Voice), {}, true);
    } catch (const std::exception& e) {
      engine::console::Error(std::string("VoiceReviewPanel: ") + e.what());
    }
  if (previous != row.Id && finishCallback) finishCallback();
  finishCallback = std::move(rowFinished);
  const int play = ++play_;
  if (clip) {
    voiceLength = clip->length();
    StartRoutine(DoPlay(play));
  } else {
    engine::console::Error("VoiceReviewPanel: no voice " + row.Voice);
    voiceLength = 0;
    StartRoutine(PlayEnterAni());
    if (contentText) contentText->text(targetText);
    if (finishCallback) finishCallback();
  }
  // The Chinese motion is used only when the voice language is Chinese and the row names one; in
  // other cases Action is played.
  const bool chinese = audio && audio->CurLanguage == AudioLanguage::ZH;
  PlayLive2D(row.RoleId, chinese && !row.Action_Zh.empty() ? row.Action_Zh : row.Action);
}

engine::Routine VoiceReviewPanel::DoPlay(int play) {
  // Skipped when the box is already up, within 0.01 units, so going from line to line does not
  // wait another half second.
  if (Btm_Ani && std::abs(Btm_Ani->anchoredPosition().y - kRaised) > 0.01f) co_await PlayEnterAni();
  if (play != play_) co_return;  // a newer line has started meanwhile
  engine::Ref<VoiceReviewPanel> self(this);
  if (auto audio = AudioManager::gi())
    audio->PlayVoice(clip.get(), false, false, CallBack<>([self, play] {
                       if (!self || self->play_ != play) return;
                       self->isPlaying = false;
                       self->StopTextAni();
                       // Moved out before it runs, so the row is told once and finishCallback is
                       // already empty if the callback starts something new.
                       if (auto done = std::exchange(self->finishCallback, {})) done();
                       self->ShutUp();
                     }),
                     MixerGroup::Main);
  // Comes after PlayVoice because the mouth input is tied to the audio manager's voice source.
  VoiceMouth();
  PlayTextAni();
  // A replay can arrive while the last text is still typing; two live tweens would both write to
  // contentText.
  if (t && t->IsActive()) t->Kill();
  isPlaying = true;
  // Spreads the text over the clip's length, so typing and voice end at about the same time.
  t = engine::Tweens::TypeText(
      [self](const std::string& shown) {
        if (self && self->contentText) self->contentText->text(shown);
      },
      targetText, voiceLength);
}

engine::Routine VoiceReviewPanel::PlayEnterAni() {
  if (!Btm_Ani) co_return;
  engine::TweenRef rise = engine::DoAnchorPos(Btm_Ani.get(), {Btm_Ani->anchoredPosition().x, kRaised}, 0.5f);
  auto up = std::make_shared<bool>(false);
  // A killed tween does not complete, so the flag alone could leave the routine waiting forever;
  // the IsActive test below ends the wait in that case.
  rise->OnComplete([up] { *up = true; });
  // Named first: a co_await on a temporary holding the captures would free them twice.
  auto raised = [up, rise] { return *up || !rise->IsActive(); };
  engine::WaitUntil wait(raised);
  co_await wait;
}

// roleID comes from the row, while VoiceMouth uses the panel's currentRole. A missing model is
// logged and the voice still plays.
void VoiceReviewPanel::PlayLive2D(int roleID, const std::string& aniName) {
  if (aniName.empty()) return;
  auto stage = Live2DCapture::gi();
  Live2DCaptureHolder* holder = stage ? stage->GetLive2DCaptureHolder(roleID) : nullptr;
  auto* player = holder && holder->live2D ? holder->live2D->GetComponent<CustomAnimationPlayer>() : nullptr;
  if (!player) {
    engine::console::Error("VoiceReviewPanel: no model to move for role " + std::to_string(roleID));
    return;
  }
  player->m_CAT2SO = CAT2SO::Load("CATs/" + aniName);
  if (player->m_CAT2SO) player->PlayACustomAnimation(player->m_CAT2SO->customAnimation);
}

// Drives the mouth from one of two inputs: an automatic one when sound is muted, since there is
// nothing to hear, and the voice source otherwise. Both stay on the model between lines, so each
// branch switches the other input off.
void VoiceReviewPanel::VoiceMouth() {
  auto stage = Live2DCapture::gi();
  engine::GameObject* model = stage ? stage->GetRoleObject(currentRole) : nullptr;
  if (!model) {
    engine::console::Error("VoiceReviewPanel: no model to speak for role " + std::to_string(currentRole));
    return;
  }
  auto* controller = TakeOrAdd<CubismMouthController>(model);
  // Additive lets the mouth movement add to what the motion sets instead of replacing it.
  controller->BlendMode = CubismParameterBlendMode::Additive;
  controller->enabled(true);
  control = controller;
  auto audio = AudioManager::gi();
  if (audio && audio->Mute()) {
    TakeOrAdd<CubismAutoMouthInput>(model)->enabled(true);
    if (auto* input = model->GetComponent<CubismAudioMouthInput>()) input->enabled(false);
  } else {
    auto* input = TakeOrAdd<CubismAudioMouthInput>(model);
    input->enabled(true);
    const AudioManager::Info* voice = audio ? &audio->VoiceSource() : nullptr;
    input->AudioInput = voice && *voice ? (*voice)->Source.get() : nullptr;
    // Without an actor entry the input keeps the gain and smoothing it already has.
    if (const Actor* actor = StoryActors::GetActor(currentRole)) {
      input->Gain = actor->gain();
      input->Smoothing = actor->smoothing;
    }
    if (auto* automatic = model->GetComponent<CubismAutoMouthInput>()) automatic->enabled(false);
  }
  TakeOrAdd<MouthParamControl>(model);
}

// Only the controller is switched off; the components stay on the model and VoiceMouth enables
// them again for the next line.
void VoiceReviewPanel::ShutUp() {
  if (control) control->enabled(false);
}

void VoiceReviewPanel::PlayTextAni() {
  if (!nameTextAni) return;
  nameTextAni->textFrames.clear();
  for (int id : kSpeakingFrames) nameTextAni->textFrames.push_back(ReturnTextById(id));
}

void VoiceReviewPanel::StopTextAni() {
  if (!nameTextAni) return;
  nameTextAni->textFrames = {ReturnTextById(kSilentFrame)};
  // The list has shrunk from three frames to one, so an index of 1 or 2 would point past its end.
  nameTextAni->currentIndex = 0;
}

// The first tap while text is typing shows it whole and leaves the voice running; the next one
// lowers the box and stops the voice.
void VoiceReviewPanel::HandelBtmClick() {
  if (t && t->IsPlaying()) {
    t->Complete();
    return;
  }
  RewindBtm();
}

void VoiceReviewPanel::RewindBtm() {
  if (t && t->IsPlaying()) return;
  if (Btm_Ani) engine::DoAnchorPos(Btm_Ani.get(), {Btm_Ani->anchoredPosition().x, kLowered}, 0.5f);
  StopVoice();
  // No row has position -1, so this clears the highlight everywhere.
  Messenger::DispatchEvent(VoiceReviewItem::kSelect, -1);
}

void VoiceReviewPanel::StopVoice() {
  // Must precede the audio call: should stopping raise the voice's callback, it already sees a
  // newer number, and the row is told once, below.
  ++play_;  // the stopped voice's end reports nothing
  if (auto audio = AudioManager::gi()) audio->StopVoice(true);
  isPlaying = false;
  StopTextAni();
  if (auto done = std::exchange(finishCallback, {})) done();
  ShutUp();
}

// Stores the role for the character view before showing it. StopVoice leaves the typing tween
// alone, so it is killed here to stop it writing to contentText.
void VoiceReviewPanel::Close() {
  View::Close();
  TmpStaticDataSave::CharacterRoleID(currentRole);
  ViewMgr::ShowView(std::string("CharacterView"));
  StopVoice();
  if (t && t->IsActive()) t->Kill();
}

}  // namespace varel::game

// The strings are the names by which reflection knows the members and match the C++ names.
// isActive, lockText, iconSp and panel are absent because SetData fills them.
ENGINE_REGISTER(varel::game::VoiceReviewItem, engine::Component) {
  using I = varel::game::VoiceReviewItem;
  t.Field("text", &I::text);
  t.Field("icon", &I::icon);
  t.Field("highlight", &I::highlight);
  t.Field("redDot", &I::redDot);
  t.Field("btn", &I::btn);
  t.Field("ani", &I::ani);
  t.Field("canvasGroup", &I::canvasGroup);
  t.Field("idleSp", &I::idleSp);
  t.Field("lockSp", &I::lockSp);
  t.Field("activeSp", &I::activeSp);
  t.Field("inactiveSp", &I::inactiveSp);
  t.Method("Play", &I::Play);
}

ENGINE_REGISTER(varel::game::VoiceReviewPanel, varel::game::View) {
  using V = varel::game::VoiceReviewPanel;
  t.Field("model", &V::model, engine::Visibility::Private);
  t.Field("contentText", &V::contentText);
  t.Field("nameText", &V::nameText);
  t.Field("nameTextAni", &V::nameTextAni);
  t.Field("content", &V::content);
  t.Field("itemPref", &V::itemPref);
  t.Field("Btm_Ani", &V::Btm_Ani);
  t.Field("scroll", &V::scroll);
  t.Method("Refresh", &V::Refresh);
  t.Method("HandelBtmClick", &V::HandelBtmClick);
  t.Method("Close", static_cast<void (V::*)()>(&V::Close));
}
ENGINE_REGISTER(varel::game::VoiceReviewPanelController, varel::game::IUIController) {}
