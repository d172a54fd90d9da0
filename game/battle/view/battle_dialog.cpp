/*
 * Plays spoken lines during a battle in two layers. BattleDialogView queues lines, each with its
 * talk type, and gives them one at a time to the bubble for the speaker's side. BattleDialog turns
 * a line into a DialogCommand, and from OnFrame it slides in, shows the texts on a timer, slides
 * out and calls back, which makes the view's Execute send the next line. Callbacks passed to the
 * view wait until its whole queue has drained. A bubble changes the battle's speed while it plays
 * and restores it on closing.
 */
#include "game/battle/view/battle_dialog.h"

#include <algorithm>
#include <utility>

#include "account/account_data_service.h"
#include "config/tables/battle_setup_tables.h"
#include "config/tables/character_tables.h"
#include "config/tables/skill_tables.h"
#include "config/tables/text_tables.h"
#include "config/texts.h"
#include "core/audio_manager.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "core/utils/cells.h"
#include "engine/audio/audio_clip.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/text.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/render/render_texture.h"
#include "engine/tween/shortcuts.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/battle/battle_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/role.h"
#include "game/battle/skill.h"
#include "game/battle/wait_role.h"
#include "game/battle/view/battle_rt_mgr.h"
#include "game/battle/view/battle_view_model.h"
#include "game/battle/view/battle_view_util.h"
#include "resources/resource_manager.h"
#include "resources/sprite_loader.h"

namespace varel::game {

namespace {

// Ids from this one on are NPCs: 9999 is still a character, 10000 is not. The test decides the
// name table, the head and which bubble speaks.
constexpr int kDialogFirstNpcId = 10000;
constexpr int kDialogAssistantType = 3;

bool DialogIsNpc(int roleId) { return roleId >= kDialogFirstNpcId; }

// Gives 0 when there is no battle data; StartBattleCompleteDialog takes that as "no stage".
int DialogBattleStageId() {
  auto mgr = BattleManager::gi();
  return mgr && mgr->BattleData ? mgr->BattleData->CfgData.StageId : 0;
}
int DialogWave() {
  auto mgr = BattleManager::gi();
  return mgr ? mgr->SettingRound() : 0;
}

// Lines with equal ids keep the order they came in. The pointers are dereferenced, so null lines
// must be removed beforehand, as Popup does.
void DialogSortById(std::vector<std::shared_ptr<FightTalkModel>>& lines) {
  std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a->Id < b->Id; });
}

}  // namespace

// ---- bubble

void BattleDialog::OnCreated() {
  // References that are already set are kept; only empty ones are looked up by child path. A child
  // that is not found leaves its reference empty, and later uses test for that.
  engine::Component::OnCreated();
  auto find = [this](const char* path) -> engine::Transform* { return transform()->Find(path); };
  if (!txtName)
    if (auto* t = find("TxtName")) txtName = t->gameObject()->GetComponent<engine::Text>();
  if (!txtDialog)
    if (auto* t = find("TxtDialog")) txtDialog = t->gameObject()->GetComponent<engine::Text>();
  if (!img)
    if (auto* t = find("Head/Img")) img = t->gameObject()->GetComponent<engine::Image>();
  if (!live2dImg)
    if (auto* t = find("Head/Live2D")) live2dImg = t->gameObject()->GetComponent<engine::RawImage>();
}

void BattleDialog::OnDestroyed() {
  engine::Tweens::Kill(transform());
  ReturnRT();
  engine::Component::OnDestroyed();
}

// UsingRT is emptied before the rig is handed back, so calling this again, as closing and
// destruction both may, does nothing.
void BattleDialog::ReturnRT() {
  if (!UsingRT) return;
  const std::shared_ptr<BattleRT> rt = std::move(UsingRT);
  UsingRT.reset();
  if (auto rigs = BattleRTMgr::gi()) rigs->ReturnRT(rt);
}

// Resolves a line into a command and queues it; nothing plays until OnFrame finds the bubble idle.
// The callback runs after the bubble has slid out again.
void BattleDialog::Popup(std::shared_ptr<FightTalkModel> line, FightTalkType talkType, std::function<void()> callBack) {
  DialogCommand command;
  command.callBack = std::move(callBack);
  if (!line) {
    // Nothing to say: the line ends at once so that whoever waits on it goes on.
    if (command.callBack) command.callBack();
    return;
  }
  command.talkModel = line;
  if (!line->Voice.empty()) {
    auto audio = AudioManager::gi();
    const std::string path = std::string(DialogVoicePath) + line->Voice;
    // The resource manager resolves the file by its suffix; a voice that does not load leaves the line mute.
    auto resources = ResourceManager::gi();
    command.voice = resources ? resources->LoadResources<engine::AudioClip>(
                                    audio ? audio->CombineUniformSuffix(path) : path + ".ogg")
                              : nullptr;
  }
  if (DialogIsNpc(line->RoleId)) {
    auto npcs = NpcDB::gi();
    auto row = npcs ? npcs->GetDataById(line->RoleId) : nullptr;
    command.title = row ? ReturnTextById(row->Name) : "";
  } else if (line->RoleId == 1) {
    auto account = AccountDataService::gi();
    command.title = account ? account->getAccountData().name : "";
  } else {
    auto roles = RoleDB::gi();
    auto row = roles ? roles->GetDataById(line->RoleId) : nullptr;
    command.title = row ? ReturnTextById(row->ShortName) : "";
  }
  std::string content = line->Content;
  // Outside START and DIE, ';' separates alternatives, of which one is drawn at random, and '|'
  // then separates texts shown one after another. "101|102;103" therefore plays either 101
  // followed by 102, or 103 alone.
  if (talkType != FightTalkType::START && talkType != FightTalkType::DIE) {
    const std::vector<std::string> choices = engine::Split(content, ';');
    content = choices.empty() ? "" : choices[engine::SharedRandom().Range(0, static_cast<int32_t>(choices.size()))];
  }
  for (const std::string& piece : engine::Split(content, '|')) {
    // The try sits inside the loop, so a piece that is no number is logged and dropped while the
    // others are still shown.
    try {
      if (!piece.empty()) command.text.push_back(ReturnTextById(std::stoi(piece)));
    } catch (const std::exception&) {
      engine::console::Error("BattleDialog: line " + std::to_string(line->Id) + " text \"" + piece +
                             "\" is no text id");
    }
  }
  // ShowText takes one expression per text, in order. With fewer expressions than texts, the later
  // texts play none.
  for (const std::string& name : engine::Split(line->Expression, '|'))
    if (!name.empty()) command.expression.push_back(name);
  commandQueue.push_back(std::move(command));
  // The bubble has to be active for OnFrame to pick the command up.
  gameObject()->SetActive(true);
}

// state stays Running until the closing slide has ended, so commands never overlap.
void BattleDialog::OnFrame() {
  if (state == State::Idle) RunCommand();
}

void BattleDialog::RunCommand() {
  if (commandQueue.empty()) return;
  state = State::Running;
  current_ = std::move(commandQueue.front());
  commandQueue.pop_front();
  // Through the pauses: a line that starts or ends while the menu is open leaves the battle stopped.
  oriTimeScale = BattleViewModel::Speed();
  BattleViewModel::TimeScale(BattleManager::kTimeScale);
  // Paired with the `true` that CloseDialog sends.
  Messenger::DispatchEvent(Notif::BATTLE_TIME_SWITCH, false);
  // The voice's length is shared out among the texts: 6 seconds over 3 texts gives 2 seconds each,
  // or kMinWordsTime if that is longer. The count is at least 1, so a line with a voice but no
  // text does not divide by zero.
  const size_t texts = std::max<size_t>(1, current_.text.size());
  wordsWaitTime = current_.voice ? std::max(kMinWordsTime, current_.voice->length() / static_cast<float>(texts))
                                 : kMinWordsTime;
  if (current_.voice)
    if (auto audio = AudioManager::gi()) audio->PlayVoice(current_.voice, false, false, {}, MixerGroup::Battle);
  if (engine::Text* t = txtName.get()) t->text(current_.title);
  // Has to come before ShowText, because the expression played there needs the rig that this
  // borrows.
  if (current_.talkModel) SetHeadImg(*current_.talkModel);
  const bool hasText = !current_.text.empty();
  if (hasText) ShowText();
  engine::Ref<BattleDialog> self(this);
  Slide(ShownX(), [self, hasText] {
    if (!self) return;
    // A line without text closes right after its slide.
    if (hasText) self->WaitText();
    else self->CloseDialog();
  });
}

// Needs at least one text left, since it reads the front of the queue. RunCommand and WaitText
// both check for that first.
void BattleDialog::ShowText() {
  PlayExpression();
  if (engine::Text* t = txtDialog.get()) t->text(current_.text.front());
  current_.text.pop_front();
}

// The shown text stays its time on the unscaled clock, then the next one comes or the bubble closes.
void BattleDialog::WaitText() {
  engine::Ref<BattleDialog> self(this);
  engine::Tweens::DelayedCall(wordsWaitTime, [self] {
    if (!self) return;
    if (self->current_.text.empty()) {
      self->CloseDialog();
      return;
    }
    // Showing and waiting alternate until the queue is empty: two texts give show, wait, show,
    // wait, close.
    self->ShowText();
    self->WaitText();
  }, true);
}

// Slides the bubble out and only then undoes what RunCommand set up.
void BattleDialog::CloseDialog() {
  engine::Ref<BattleDialog> self(this);
  Slide(HiddenX(), [self] {
    if (!self) return;
    self->state = State::Idle;
    self->ReturnRT();
    BattleViewModel::TimeScale(self->oriTimeScale);
    Messenger::DispatchEvent(Notif::BATTLE_TIME_SWITCH, true);
    // The callback is taken out before current_ is reset and runs last. It usually leads to the
    // view queueing the next line, so by then the bubble must be idle, the rig returned and the
    // speed restored.
    std::function<void()> done = std::move(self->current_.callBack);
    self->current_ = DialogCommand{};
    if (done) done();
  });
}

// Moves only x and keeps the current height. Without a RectTransform the next step runs at once,
// so a line still reaches its end and whoever waits on it goes on.
void BattleDialog::Slide(float x, std::function<void()> then) {
  auto* rect = dynamic_cast<engine::RectTransform*>(transform());
  if (!rect) {
    then();
    return;
  }
  engine::DoAnchorPos(rect, {x, rect->anchoredPosition().y}, kSlideTime)->OnComplete(std::move(then));
}

// Picks between a still picture and a live model. NPCs, and characters of the assistant type whose
// RoleId is 0, follow HeadType: 0 is the picture, 2 the live model, and anything else leaves the
// head as it is. All other characters get the live model whatever HeadType says.
void BattleDialog::SetHeadImg(const FightTalkModel& line) {
  auto roles = RoleDB::gi();
  auto roleRow = roles && !DialogIsNpc(line.RoleId) ? roles->GetDataById(line.RoleId) : nullptr;
  const bool npcAssistant = roleRow && roleRow->Type == kDialogAssistantType && roleRow->RoleId == 0;
  if (DialogIsNpc(line.RoleId) || npcAssistant) {
    if (line.HeadType == 0) {
      if (engine::Image* image = img.get()) {
        // An assistant's picture comes from its character row, an NPC's from its id. npcAssistant
        // is true only when roleRow exists, so the dereference holds.
        image->sprite(npcAssistant ? SpriteLoader::LoadCharacterHalfLengthIcon(roleRow->Image)
                                   : SpriteLoader::LoadEnemySpriteBig(line.RoleId));
        image->SetNativeSize();
        image->gameObject()->SetActive(true);
      }
      if (engine::RawImage* raw = live2dImg.get()) raw->gameObject()->SetActive(false);
      return;
    }
    if (line.HeadType != 2) return;
  }
  // A live head: the speaker's standing model in a lent rig. An NPC's is placed by the line's cut-in row;
  // a character's rig places it from the character's own row.
  engine::Vector3 pos{0, 0, 0};
  engine::Vector2 headAt{-2, -20};
  if (DialogIsNpc(line.RoleId) || npcAssistant) {
    auto cutIns = CutInConfigDB::gi();
    auto row = cutIns ? cutIns->GetDataById(line.CutInId) : nullptr;
    // A missing row and a position that fails to parse end in the same error path below.
    bool placed = row != nullptr;
    if (row) {
      try {
        pos = Utils::ParseEncodedVec3(row->TalkPos, '|');
      } catch (const std::exception&) {
        placed = false;
      }
    }
    if (!placed) {
      // No stale face of the last speaker: the bubble goes without a head.
      engine::console::Error("BattleDialog: line " + std::to_string(line.Id) + " has no talk position in cut-in row " +
                             std::to_string(line.CutInId));
      if (engine::Image* image = img.get()) image->gameObject()->SetActive(false);
      if (engine::RawImage* raw = live2dImg.get()) raw->gameObject()->SetActive(false);
      return;
    }
    headAt = {31.5f, -67.5f};
  }
  // Any earlier rig goes back first, so the bubble holds at most one.
  ReturnRT();
  auto rigs = BattleRTMgr::gi();
  if (!rigs) {
    engine::console::Warning("BattleDialog: no render rigs for the head of " + std::to_string(line.RoleId));
    return;
  }
  UsingRT = rigs->GetRT(BattleRTMgr::RTType::Talk, line.RoleId, pos);
  if (engine::RawImage* raw = live2dImg.get()) {
    raw->texture(UsingRT ? UsingRT->RT.get() : nullptr);
    if (auto* rect = dynamic_cast<engine::RectTransform*>(raw->transform())) rect->anchoredPosition(headAt);
    raw->gameObject()->SetActive(true);
  }
  // The picture and the live head share the place, so showing one hides the other.
  if (engine::Image* image = img.get()) image->gameObject()->SetActive(false);
}

// The next expression on the lent model; its mouth stops following the voice while the clip plays.
void BattleDialog::PlayExpression() {
  // Without a rig the names stay queued and go when CloseDialog resets current_.
  if (!UsingRT || current_.expression.empty()) return;
  const std::string name = current_.expression.front();
  current_.expression.pop_front();
  battle_view::PlayModelExpression(UsingRT->L2D ? UsingRT->L2D->Go.get() : nullptr, name, "BattleDialog");
}

// ---- view

void BattleDialogView::OnCreated() {
  engine::Component::OnCreated();
  if (engine::GameObject* b = bg.get()) b->SetActive(false);
}

void BattleDialogView::OnFirstFrame() {
  engine::Component::OnFirstFrame();
  // Guards against registering twice, which would queue each announced line two times.
  if (listening_) return;
  listening_ = true;
  Messenger::AddEventListener(Notif::BATTLE_DIALOG_INTERVENE, this,
                              CallBack<std::shared_ptr<FightTalkModel>, CallBack<>>(
                                  [this](std::shared_ptr<FightTalkModel> line, CallBack<> done) {
                                    // An empty callback is turned into an empty std::function
                                    // rather than wrapped, so the tests for a callback further
                                    // down still see that there is none.
                                    OnIntervene(std::move(line), done ? std::function<void()>(done)
                                                                      : std::function<void()>());
                                  }));
  Messenger::AddEventListener(Notif::BATTLE_DIALOG_DIE, this,
                              CallBack<BattleDialog::DialogModel>([this](BattleDialog::DialogModel m) {
                                DieDialog(std::move(m));
                              }));
}

// The bus drops the view's listeners with it; the bubbles' heads go back with the view.
void BattleDialogView::OnDestroyed() {
  if (BattleDialog* d = selfDialog.get()) d->ReturnRT();
  if (BattleDialog* d = enemyDialog.get()) d->ReturnRT();
  engine::Component::OnDestroyed();
}

void BattleDialogView::OnIntervene(std::shared_ptr<FightTalkModel> line, std::function<void()> callBack) {
  InterveneDialog(std::move(line), std::move(callBack));
}

// Queues a batch of lines and starts playing if the view is idle. The callback waits for the whole
// queue, including lines queued before this batch or added while it plays.
void BattleDialogView::Popup(std::vector<std::shared_ptr<FightTalkModel>> lines, FightTalkType talkType,
                             std::function<void()> callBack) {
  // Nulls go first because the sort reads each line's Id. Sorting covers this batch only; lines
  // already queued stay ahead of it.
  lines.erase(std::remove(lines.begin(), lines.end(), nullptr), lines.end());
  DialogSortById(lines);
  for (auto& line : lines) {
    normalTalkQueue.push_back(line);
    // One type is pushed per line, because Execute pops both queues together and they must stay
    // the same length.
    typeQueue_.push_back(talkType);
  }
  if (callBack) callBacks_.push_back(std::move(callBack));
  if (talkType == FightTalkType::START && !lines.empty()) {
    bool dropped = false;
    for (BattleDialog* d : {selfDialog.get(), enemyDialog.get()})
      if (d) {
        // Looked at before Clear, while the waiting commands can still be seen.
        dropped = dropped || !d->commandQueue.empty();
        d->Clear();
      }
    // The line a bubble was handed but had not started is gone, and with it the bubble's call back here:
    // the view goes on with the next line itself.
    if (dropped && normalState == State::Running) {
      Execute();
      return;
    }
  }
  // A running line calls Execute when it ends and so reaches the new lines by itself.
  if (normalState == State::Running) return;
  Messenger::DispatchEvent(Notif::BATTLE_DIALOG_SWITCH, true);
  // Also run for an empty batch: Execute then goes straight to the waiting callbacks.
  Execute();
}

// Sends the next line to its bubble, or ends the run once the queue is empty. Each bubble calls
// back here when its line is over, so this one method drives the whole sequence.
void BattleDialogView::Execute() {
  if (!normalTalkQueue.empty()) {
    normalState = State::Running;
    if (engine::GameObject* b = bg.get()) b->SetActive(true);
    std::shared_ptr<FightTalkModel> line = normalTalkQueue.front();
    normalTalkQueue.pop_front();
    playingType_ = typeQueue_.front();
    typeQueue_.pop_front();
    BattleDialog* bubble = (DialogIsNpc(line->RoleId) ? enemyDialog : selfDialog).get();
    engine::Ref<BattleDialogView> self(this);
    auto next = [self] {
      if (self) self->Execute();
    };
    if (!bubble) {
      engine::console::Error("BattleDialogView: no bubble for line " + std::to_string(line->Id));
      // With no bubble to call back, the view moves on itself, or the queue and its callbacks
      // would be stuck.
      next();
      return;
    }
    bubble->Popup(line, playingType_, next);
    return;
  }
  // Set before the callbacks run, so that a Popup made by one of them starts a new run instead of
  // waiting for this finished one.
  normalState = State::Idle;
  if (engine::GameObject* b = bg.get()) b->SetActive(false);
  // Taken out first: an action may queue lines, whose own actions wait for their own end.
  std::vector<std::function<void()>> waiting = std::move(callBacks_);
  callBacks_.clear();
  for (auto& action : waiting)
    if (action) action();
  // If a callback has started new lines, the state is Running again and the closing notice is left
  // to the end of that run.
  if (normalState == State::Idle) Messenger::DispatchEvent(Notif::BATTLE_DIALOG_SWITCH, false);
}

void BattleDialogView::StartDoActionDialog(const std::shared_ptr<WaitRole>& action, const std::function<void()>& onEnd) {
  auto talks = FightTalkDB::gi();
  Role* actor = action ? action->role() : nullptr;
  const int skillId = action && action->skillModel() ? action->skillModel()->Id : 0;
  auto line = talks && actor ? talks->GetActionTalk(DialogBattleStageId(), actor->Id, skillId) : nullptr;
  if (!line) {
    // An action without a line goes on at once, without waiting for lines that may be playing.
    if (onEnd) onEnd();
    return;
  }
  Popup({line}, FightTalkType::ACTION, onEnd);
}

void BattleDialogView::StartHpLowDialog(const std::vector<FightTalkUnit>& roles, std::function<void()> callBack) {
  auto talks = FightTalkDB::gi();
  std::vector<std::shared_ptr<FightTalkModel>> kept;
  if (talks) {
    for (auto& line : talks->GetRoleHpLowDialogs(DialogBattleStageId(), roles, FightTalkType::HP_LOW)) {
      auto unit = std::find_if(roles.begin(), roles.end(), [&](const FightTalkUnit& u) { return u.id == line->TargetId; });
      if (unit == roles.end()) continue;
      std::vector<int>& said = talked[unit->id];
      if (std::find(said.begin(), said.end(), line->Id) != said.end()) continue;
      said.push_back(line->Id);
      kept.push_back(line);
    }
  }
  // Asked after every action: with nothing to say and nothing to run after, the dialogue stays closed.
  if (kept.empty() && !callBack) return;
  Popup(std::move(kept), FightTalkType::HP_LOW, std::move(callBack));
}

void BattleDialogView::StartBattleCompleteDialog() {
  const int stageId = DialogBattleStageId();
  if (stageId <= 0) return;
  auto mgr = BattleManager::gi();
  // A missing manager or battle model counts as a loss.
  const bool won = mgr && mgr->battleModel && mgr->battleModel->isWin;
  auto talks = FightTalkDB::gi();
  Popup(talks ? talks->GetBattleCompleteTalk(stageId, won) : std::vector<std::shared_ptr<FightTalkModel>>{},
        won ? FightTalkType::COMPLETE_WIN : FightTalkType::COMPLETE_LOSE, {});
}

void BattleDialogView::InterveneDialog(std::shared_ptr<FightTalkModel> line, std::function<void()> callBack) {
  std::vector<std::shared_ptr<FightTalkModel>> lines;
  // A null line still reaches Popup as an empty batch, so the callback is not lost.
  if (line) lines.push_back(std::move(line));
  Popup(std::move(lines), FightTalkType::INTERVENE, std::move(callBack));
}

// Queues at most one line per fallen role, and roles without a line are passed over. The stage is
// always the current battle's, replacing what the event carried. Popup sorts the lines by Id, so
// they need not follow the order of the roles.
void BattleDialogView::DieDialog(BattleDialog::DialogModel dialogModel) {
  if (dialogModel.roles.empty()) return;
  dialogModel.stageId = DialogBattleStageId();
  auto talks = FightTalkDB::gi();
  std::vector<std::shared_ptr<FightTalkModel>> lines;
  if (talks)
    for (int id : dialogModel.roles)
      if (auto line = talks->GetModel(dialogModel.stageId, DialogWave(), id, dialogModel.fightTalkType)) lines.push_back(line);
  Popup(std::move(lines), dialogModel.fightTalkType, {});
}

}  // namespace varel::game

// Only the references and isSelf are registered; the command queue, the state and the borrowed rig
// exist at run time only. OnCreated looks up the text and head references that are left empty.
ENGINE_REGISTER(varel::game::BattleDialog, engine::Component) {
  using C = varel::game::BattleDialog;
  t.Field("isSelf", &C::isSelf);
  t.Field("txtName", &C::txtName);
  t.Field("txtDialog", &C::txtDialog);
  t.Field("live2dImg", &C::live2dImg);
  t.Field("img", &C::img);
}
ENGINE_REGISTER(varel::game::BattleDialogView, engine::Component) {
  using C = varel::game::BattleDialogView;
  t.Field("selfDialog", &C::selfDialog);
  t.Field("enemyDialog", &C::enemyDialog);
  t.Field("bg", &C::bg);
}
