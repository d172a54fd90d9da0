/*
 * Fills and animates the win and fail screens after a battle. The win screen works from the model
 * handed to OnSetData and runs its steps in a fixed order; the fail screen sets itself up each
 * time it is enabled. Stage, limit and cost for the attempt count and for fighting again come from
 * the battle config, which is looked up anew on each use. When characters levelled up, their list
 * comes first, and a button then swaps the scroll list over to the drops, scrolls it and flips the
 * cells. Tweens and timed routines can outlive a view, so they carry a reference that is tested
 * before use.
 */
#include "game/battle/view/battle_result_views.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "account/account_data_service.h"
#include "config/level_walk.h"
#include "config/tables/activity_tables.h"
#include "config/tables/battle_talk_tables.h"
#include "config/tables/character_tables.h"
#include "config/tables/daily_stage_tables.h"
#include "config/tables/stage_tables.h"
#include "config/tables/text_tables.h"
#include "config/texts.h"
#include "core/audio_manager.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/base/math.h"
#include "engine/base/log.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite.h"
#include "engine/tween/shortcuts.h"
#include "engine/tween/tween_animation.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "frame/view/view_map.h"
#include "frame/view/view_mgr.h"
#include "game/battle/battle_data.h"
#include "game/battle/battle_helper.h"
#include "game/battle/battle_manager.h"
#include "game/battle/battle_service.h"
#include "game/battle/view/battle_cut_in_show_view.h"
#include "game/battle/view/battle_rt_mgr.h"
#include "game/battle/view/battle_view_util.h"
#include "game/battle/view/pre_battle_screen.h"
#include "game/characters/character_service.h"
#include "game/characters/favour_details.h"
#include "game/guide/player_guide_manager.h"
#include "game/stages/chapter_service.h"
#include "game/stages/daily_mission_service.h"
#include "game/stages/stage_data.h"
#include "proto/logic.pb.h"
#include "resources/resource_manager.h"
#include "resources/sprite_loader.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/ui_game_item.h"

namespace varel::game {
namespace {


// Switches the whole object that carries the component, not just the component; an unbound layout
// field is passed over.
template <class C>
void ShowComp(const engine::Ref<C>& c, bool on) {
  if (auto* comp = c.get()) comp->gameObject()->SetActive(on);
}

// The pointer aims into BattleData and is null when no battle data is held. Callers fetch it at
// the start of each call and do not store it, since a reset or a new battle may replace what it
// points to.
const BattleConfigData* Cfg() {
  auto mgr = BattleManager::gi();
  return mgr && mgr->BattleData ? &mgr->BattleData->CfgData : nullptr;
}

// The cell numbered `count` (from 1) of a list: the first child is copied in as the last while there are
// too few.
template <class T>
T* GetItem(engine::Transform* content, size_t count) {
  // Numbering starts at 1, so 0 has no cell. An empty list has nothing to copy from and also gives
  // null, which callers take as "skip this entry".
  if (!content || count == 0) return nullptr;
  auto children = content->children();
  if (children.empty() || !children[0]) return nullptr;
  while (children.size() < count) {
    // The template may already be filled with the first entry when it is copied, so a new cell
    // starts with that entry's look. Callers therefore have to set the data on every cell they
    // get.
    engine::Instantiate(children[0]->gameObject(), content);
    // The local list is a copy, so it has to be read again or the loop would not see the new
    // child.
    children = content->children();
  }
  engine::GameObject* cell = children[count - 1]->gameObject();
  T* item = cell->GetComponent<T>();
  return item ? item : cell->AddComponent<T>();
}

int ActiveChildren(engine::Transform* content) {
  int n = 0;
  if (content)
    for (auto* child : content->children())
      if (child && child->gameObject()->activeSelf()) ++n;
  return n;
}

}  // namespace

std::vector<DropElement> BattleWinViewModel::Drops() const {
  // The enemy each list belongs to is dropped here, and null entries are passed on, so callers
  // must test each element.
  std::vector<DropElement> out;
  for (const auto& [npc, elements] : NpcDrops) out.insert(out.end(), elements.begin(), elements.end());
  return out;
}

// ---- shared by both screens

int BattleOverView::GetShowRoleId() {
  auto characters = CharacterService::gi();
  // 1 stands for the main character and is the answer whenever there is no real choice: no
  // service, no team, or fewer than two filled slots.
  if (!characters || !characters->CurTeam) return 1;
  const auto& team = *characters->CurTeam;
  int members = 0;
  for (int id : team)
    if (id != 0) ++members;
  if (members < 2) return 1;
  int best = 1;
  // Starting at -1 lets a member with 0 favourability win, while an empty slot, also rated -1,
  // never can. With a team of {1, 5, 7, 0} where 5 and 7 both have 120, 5 is chosen: the
  // comparison is strict, so the earlier slot keeps a tie.
  int bestExp = -1;
  for (int id : team) {
    if (id == 1) continue;
    const int exp = id == 0 ? -1 : characters->GetFavorabilityTotalExp(id);
    if (exp > bestExp) {
      best = id;
      bestExp = exp;
    }
  }
  return best;
}

// Order matters: the rig is fetched into usingRT before any path reaches SetEndDialog, because the
// closing line's expression is played on that rig's model.
void BattleOverView::SetRoleImgAndDialog(bool isWin) {
  const int shown = GetShowRoleId();
  if (auto rigs = BattleRTMgr::gi()) {
    usingRT = rigs->GetRT(BattleRTMgr::RTType::Result, shown, {0, 0, 0});
    // The rig's camera draws into its texture, which the image shows.
    if (auto* img = roleImg.get()) {
      img->color(engine::Color::white());
      if (usingRT) img->texture(usingRT->RT.get());
    }
  }
  // The line follows the portrait's slide; a layout without one shows it at once.
  auto* slide = roleImgTween.get();
  // The tween component serves only as a source of numbers here: its end value, duration and delay
  // feed a tween built below, whose end can then be used to bring up the line.
  auto* rect = slide ? dynamic_cast<engine::RectTransform*>(slide->transform()) : nullptr;
  if (!rect) {
    SetEndDialog(isWin);
    return;
  }
  // A slide still running from an earlier showing would fight the new one over the same position.
  if (roleImgSlide_) roleImgSlide_->Kill();
  // Each showing slides in from where the layout put the portrait.
  if (!roleImgFrom_) roleImgFrom_ = rect->anchoredPosition();
  rect->anchoredPosition(*roleImgFrom_);
  engine::Ref<BattleOverView> self(this);
  roleImgSlide_ = engine::DoAnchorPos(rect, {slide->endValueV3.x, slide->endValueV3.y}, slide->duration);
  roleImgSlide_->SetDelay(slide->delay).OnComplete([self, isWin] {
    if (self) self->SetEndDialog(isWin);
  });
}

void BattleOverView::SetEndDialog(bool isWin) {
  // The talk is looked up for the role GetShowRoleId picks, the same rule that chose the portrait,
  // so face and words belong to one character as long as the team is unchanged.
  auto talks = FightTalkDB::gi();
  auto line = talks ? talks->GetBattleOverViewTalk(GetShowRoleId(), isWin) : nullptr;
  // A row with empty content hides the bubble but still plays its expression and voice; a missing
  // row hides the bubble and plays nothing.
  const bool shown = line && !line->Content.empty();
  battle_view::SwitchOn(dialogGo, shown);
  std::string text;
  if (shown) {
    // The content column holds a text id as a string. std::stoi throws on a non-number or an id
    // out of int range; both are caught here, so the bubble stays up with empty text and the rest
    // of the screen goes on.
    try {
      text = ReturnTextById(std::stoi(line->Content));
    } catch (const std::exception&) {
      engine::console::Error("BattleOverView: the closing line's text id \"" + line->Content + "\" is not a number");
    }
  }
  if (auto* t = dialogTxt.get()) t->text(text);
  // The bubble's size depends on the text just set, so the layout is rebuilt at once and not left
  // at the previous size.
  if (auto* go = dialogGo.get())
    if (auto* rect = dynamic_cast<engine::RectTransform*>(go->transform()))
      engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
  if (!line) return;
  PlayEndExpression(line->Expression);
  PlayEndVoice(*line);
}

void BattleOverView::PlayEndVoice(const FightTalkModel& endDialog) {
  if (endDialog.Voice.empty()) return;
  auto audio = AudioManager::gi();
  auto resources = ResourceManager::gi();
  if (!audio || !resources) return;
  // A voice that does not load is skipped (the loader logs it).
  if (auto* clip = resources->LoadResources<engine::AudioClip>("AudioClip/FightTalk/" +
                                                               audio->CombineUniformSuffix(endDialog.Voice)))
    audio->PlayVoice(clip, false, false, {}, MixerGroup::Main);
}

// The closing line's face on the portrait's model: its mouth stops following the sound while the clip plays.
void BattleOverView::PlayEndExpression(const std::string& expression) {
  // Relies on usingRT from SetRoleImgAndDialog; without a rig or a model on it, null is handed on
  // as the target.
  battle_view::PlayModelExpression(usingRT && usingRT->L2D ? usingRT->L2D->Go.get() : nullptr, expression,
                                   "BattleOverView");
}

// A stage whose row or record is missing counts as untouched today: the stage's whole limit.
int BattleOverView::GetRemainCount() {
  // Only daily and main stages have a count to look up. Any other fight type ends at 0, as does a
  // missing config, so MeetFightCond lets such types through only when their limit is 0.
  const BattleConfigData* cfg = Cfg();
  if (!cfg) return 0;
  const std::string stage = std::to_string(cfg->StageId);
  if (cfg->FightType == FightType::Daily) {
    auto rows = DailyStageDB::gi();
    auto row = rows ? rows->GetDataById(cfg->StageId) : nullptr;
    if (!row) {
      engine::console::Error("BattleOverView: daily stage " + stage + " has no row");
      return cfg->LimitNum;
    }
    auto daily = DailyMissionService::gi();
    // Daily attempts are counted per stage type, not per stage, so all stages of one type share
    // the number.
    return daily ? daily->GetRemainNum(row->Type) : cfg->LimitNum;
  }
  if (BattleHelper::IsMainStage(cfg->FightType)) {
    auto rows = StageDataDB::gi();
    auto row = rows ? rows->GetDataById(cfg->StageId) : nullptr;
    if (!row) {
      engine::console::Error("BattleOverView: main stage " + stage + " has no row");
      return cfg->LimitNum;
    }
    auto chapters = ChapterService::gi();
    const auto record = chapters ? chapters->GetMainStageData(cfg->StageId) : nullptr;
    if (!record) {
      engine::console::Error("BattleOverView: no record of stage " + stage + " in chapter " + std::to_string(row->Chapter));
      return cfg->LimitNum;
    }
    // Until the record carries a fight result there is no count to read, and the full limit
    // applies.
    return record->HasFightResult ? record->FightResult.RemainingCount : cfg->LimitNum;
  }
  return 0;
}

bool BattleOverView::MeetFightCond() {
  const BattleConfigData* cfg = Cfg();
  if (!cfg) return false;
  // A limit of 0 means unlimited, so the count is ignored then. With a limit of 3 and none left,
  // message 94 is shown and vitality is not looked at; with one left, vitality decides.
  if (GetRemainCount() > 0 || cfg->LimitNum == 0) {
    auto account = AccountDataService::gi();
    // Vitality equal to the cost is enough. A missing account service is handled like too little
    // vitality and shows message 91.
    if (account && account->getAccountData().vitality >= cfg->PowerCost) return true;
    PopupMessageManager::ShowInfo(91);
    return false;
  }
  PopupMessageManager::ShowInfo(94);
  return false;
}

void BattleOverView::Restart() {
  const BattleConfigData* cfg = Cfg();
  // MeetFightCond has already told the player the reason when it returns false, so nothing more is
  // reported here.
  if (!cfg || !MeetFightCond()) return;
  auto service = BattleService::gi();
  if (!service) {
    engine::console::Error("BattleOverView: no battle service to fight again");
    return;
  }
  // A battle left meanwhile (its result screen quit) is not fought again over wherever the player went.
  service->RequestStart(static_cast<int>(cfg->FightType), cfg->StageId, CallBack<>([] {
                          if (auto mgr = BattleManager::gi()) mgr->Reset(true);
                        }),
                        this);
}

// Differs from QuitBattle in two ways: the same conditions as a new fight must hold first, and the
// close event carries true, which is how its receivers tell a sweep from plain leaving.
void BattleOverView::Jump2Sweep() {
  if (!MeetFightCond()) return;
  PopupMessageManager::Wait(3, 0, LoadingType::Default, {}, true, "");
  Messenger::DispatchEvent(Notif::CLOSE_BATTLE_RESULT_VIEW, true);
}

void BattleOverView::QuitBattle() {
  PopupMessageManager::Wait(3, 0, LoadingType::Default, {}, true, "");
  Messenger::DispatchEvent(Notif::CLOSE_BATTLE_RESULT_VIEW, false);
}

// ---- cells

void BattleDropItem::SetData(std::any value) {
  ViewComponent::SetData(value);
  // The cast matches only this exact pair type. Anything else leaves the previous model in place,
  // and a null element ends the call before the cell is touched.
  if (auto* pair = std::any_cast<std::pair<int, DropElement>>(&value)) model = *pair;
  const auto& [npc, element] = model;
  if (!element) return;
  // The item is filled before the rarity is read further down, because that rarity is taken from
  // the item widget.
  if (auto* item = uiGameItem.get()) {
    item->WithResource(*element)->WithoutName()->WithOnClickCallback(CallBack<>([] {
      // The item view opens in its own layer, under the result screen; it is lifted above it.
      if (engine::GameObject* info = ViewMgr::GetShownView(ViewMap::UIItemView))
        if (auto* top = ViewMgr::vTopHolder.get()) info->transform()->SetParent(top, false);
    }));
    // Enemy id 0 means the drop came from no enemy: the item shows straight away. Any other id
    // hides it behind the enemy's head until DoFlipAnim swaps the two.
    item->gameObject()->SetActive(npc == 0);
  }
  if (npc != 0) {
    // Indexed by rarity, so rarity 3 loads "SR.png". Slot 0 is a filler, and the range check below
    // keeps 0 and anything above 4 from the table, leaving the frame's sprite as it was.
    static const char* kRarity[] = {"", "A", "R", "SR", "SSR"};
    const int rarity = uiGameItem ? static_cast<int>(uiGameItem->Rarity()) : 0;
    if (auto* frame = quality.get())
      if (rarity >= 1 && rarity <= 4)
        frame->sprite(battle_view::ViewSprite(std::string("Atlas/UI/Battle/Result/ResultAtlas/") + kRarity[rarity] + ".png"));
    if (auto* picture = head.get()) {
      picture->sprite(SpriteLoader::LoadEnemySprite(npc));
      picture->SetNativeSize();
    }
  }
  battle_view::SwitchOn(headGo, npc != 0);
}

// The turn is faked by squeezing the cell's x scale from 1 to 0, swapping head for item while it
// has no width, and widening it again, 0.2 seconds each way. onEnd runs at the swap, when the
// second half has just been started, not when the cell is fully open; it may be empty.
void BattleDropItem::DoFlipAnim(float delayTime, std::function<void()> onEnd) {
  engine::Transform* t = transform();
  t->localScale({1, 1, 1});
  engine::Ref<BattleDropItem> self(this);
  engine::Tweens::To(
      t, [t] { return t->localScale().x; }, [t](float x) { t->localScale({x, 1, 1}); }, 0.0f, 0.2f)
      ->SetDelay(delayTime)
      .OnComplete([self, onEnd] {
        if (!self) return;
        if (auto* item = self->uiGameItem.get()) item->gameObject()->SetActive(true);
        battle_view::SwitchOn(self->headGo, false);
        engine::Transform* tt = self->transform();
        engine::Tweens::To(
            tt, [tt] { return tt->localScale().x; }, [tt](float x) { tt->localScale({x, 1, 1}); }, 1.0f, 0.2f);
        if (onEnd) onEnd();
      });
}

void BattleFailTipsItem::SetData(std::any value) {
  ViewComponent::SetData(value);
  if (auto* row = std::any_cast<std::shared_ptr<BattleFailTipsModel>>(&value)) model = *row;
  gameObject()->SetActive(true);
  // The cell is switched on before this test, so one without a row stays visible with whatever it
  // showed before.
  if (!model) return;
  if (auto* image = icon.get()) image->sprite(battle_view::ViewSprite("Icons/FunctionIcon/" + model->Icon + ".png"));
  if (auto* t = title.get()) t->text(ReturnTextById(model->Title));
  if (auto* t = words.get()) t->text(ReturnTextById(model->Content));
}

// ---- the win screen

void BattleWinView::Init() {
  // Listeners are bound once, and the model is read inside them at the moment of a click, since
  // OnSetData may hand over a new one later.
  BattleOverView::Init();
  engine::Ref<BattleWinView> self(this);
  if (auto* b = btnRestart.get())
    b->onClick.AddListener(CallBack<>([self] {
      if (!self) return;
      battle_view::ViewSound("sound_effect_ClickLong.ogg");
      // Three or more met stars turn the button into a sweep. SetBtns uses the same threshold for
      // the caption, so both must change together.
      const size_t stars = self->model && self->model->StarIds ? self->model->StarIds->size() : 0;
      if (stars > 2) self->Jump2Sweep();
      else self->Restart();
    }));
  for (auto* b : {btnConfirmB.get(), btnConfirmY.get()})
    if (b)
      b->onClick.AddListener(CallBack<>([self] {
        battle_view::ViewSound("sound_effect_ClickLong.ogg");
        if (self) self->QuitBattle();
      }));
  if (auto* b = btnLevelUp2Drops.get())
    b->onClick.AddListener(CallBack<>([self] {
      battle_view::ViewSound("sound_effect_Cancel.ogg");
      if (self) self->LevelUpSwitch2Drops();
    }));
  battleCutInShowViewModel = std::make_shared<BattleCutInShowViewModel>();
  if (auto* b = shareBtn.get())
    b->onClick.AddListener(CallBack<>([self] {
      if (self && !ViewMgr::ShowView<BattleCutInShowView>(std::any(self->battleCutInShowViewModel), ViewMgr::vTopHolder.get()))
        engine::console::Error("BattleWinView: the share screen could not be shown");
    }));
}

void BattleWinView::OnEnabled() {
  BattleOverView::OnEnabled();
  engine::Ref<BattleWinView> self(this);
  // Both listeners are filed under this view, which lets OnDisabled remove them in one call. The
  // pair keeps a view that is enabled again from reacting twice.
  Messenger::AddEventListener(Notif::DAILY_STAGE_REMAIN_COUN_UPD, this,
                              CallBack<int, int>([self](int dailyType, int remainCount) {
                                if (self) self->RefreshDailyRemainCount(dailyType, remainCount);
                              }));
  Messenger::AddEventListener(Notif::UPDATE_STAGE_NODE, this, CallBack<std::shared_ptr<StageData>>(
                                                                  [self](std::shared_ptr<StageData> stageData) {
                                                                    if (self) self->RefreshMainStageRemainTimes(stageData);
                                                                  }));
}

void BattleWinView::OnDisabled() {
  Messenger::ClearListener(this);
  BattleOverView::OnDisabled();
}

void BattleWinView::OnSetData(std::any value) {
  BattleOverView::OnSetData(value);
  model = DataAs<BattleWinViewModel>(value);
  // The steps below read the model without testing it, so they must not run when the data was
  // missing or of another type.
  if (!model) {
    engine::console::Error("BattleWinView: no result to show");
    return;
  }
  if (auto audio = AudioManager::gi()) audio->StopBgm(true);
  battle_view::ViewSound("sound_effect_BattleWin.ogg");
  SetStars();
  SetGoldAndExpAndFavourate();
  SetRoleImgAndDialog(true);
  ShowLevelUpAndDrops();
  SetRemainTimes();
  SetBtns();
}

// The view and model are tested after the wait because the screen may have closed or been given
// other data in the meantime. Static with a reference passed by value, the routine keeps its own
// copy and never touches a raw this.
engine::Routine BattleWinView::ShowStar(engine::Ref<BattleWinView> self, size_t index, float delay) {
  co_await engine::WaitUnscaled(delay);
  if (!self || !self->model || index >= self->stars.size()) co_return;
  const size_t met = self->model->StarIds ? self->model->StarIds->size() : 0;
  // Every star gets its turn and its sound, met or not; only the first `met` of them are lit. With
  // two met of three, the third is switched off when its turn comes.
  battle_view::SwitchOn(self->stars[index], index < met);
  battle_view::ViewSound("sound_effect_ItemDown.ogg");
}

void BattleWinView::SetStars() {
  battle_view::SwitchOn(starsParent, model->ShowStars);
  // No star list at all starts no routine, whereas an empty list runs them all and lights none.
  if (!model->StarIds) return;
  // The stars land one after another, at 0.5, 0.7 and 0.9 seconds for the first three.
  for (size_t i = 0; i < stars.size(); ++i)
    StartRoutine(ShowStar(engine::Ref<BattleWinView>(this), i, 0.5f + 0.2f * static_cast<float>(i)));
}

void BattleWinView::SetGoldAndExpAndFavourate() {
  // Totals start from zero on each call, so showing a second result does not add to the first.
  gold = exp = favourRole = favourGain = 0;
  for (const auto& e : model->Drops()) {
    if (!e) continue;
    switch (e->etype()) {
      case GAME_ELE_T_COIN: gold = level_walk::Plus(gold, e->ncount()); break;
      case GAME_ELE_T_PROTAGONIST_EXP: exp = level_walk::Plus(exp, e->ncount()); break;
      case GAME_ELE_T_FAVOURITE:
        // The screen has room for one character, so the first favourability drop picks it and
        // gains of other characters are left out. Drops of 10 for id 5, 20 for id 8 and 5 for id 5
        // give id 5 a gain of 15.
        if (favourRole == 0) favourRole = e->nid();
        if (e->nid() == favourRole) favourGain = level_walk::Plus(favourGain, e->ncount());
        break;
      default: break;
    }
  }
  if (auto* t = goldNum.get()) t->text("+" + std::to_string(gold));
  battle_view::SwitchOn(gotGold, gold > 0);
  if (auto* t = expNum.get()) t->text("+" + std::to_string(exp));
  battle_view::SwitchOn(gotExp, exp > 0);
  if (favourRole == 0) return;
  battle_view::SwitchOn(favourateGo, true);
  auto characters = CharacterService::gi();
  if (characters)
    StartExpAnim(characters->GetFavorabilityExpByCharacterId(favourRole), favourGain,
                 characters->GetFavorabilityLevelByCharacterId(favourRole));
}

// Fills the bar for one level and calls itself for the next one with what is left over. With 80 of
// 100 and a gain of 50, it runs from 80 towards 130; on reaching 100 it restarts at level + 1 from
// 0 with 130 - 100 = 30 to go.
void BattleWinView::StartExpAnim(int startExp, int addExp, int curLevel) {
  std::shared_ptr<FavorabilityExpModel> row;
  if (auto db = FavorabilityExpDB::gi())
    for (const auto& r : db->GetAllData())
      if (r && r->Level == curLevel) {
        row = r;
        break;
      }
  // A level without a row has a full value of 0: the bar is shown empty and no animation starts,
  // which also keeps the divisions below from dividing by zero.
  const int full = row ? row->Exp : 0;
  // Uses a raw this, so the tween's update must test its own reference before calling it. The
  // number is rounded up while the fill uses the exact value: 80.2 of 100 reads 81 with the bar at
  // 0.802.
  auto show = [this, full, curLevel](float v) {
    if (auto* t = favourateLevel.get()) t->text(std::to_string(curLevel));
    if (auto* t = curFavourate.get())
      t->text(std::to_string(engine::mathf::CeilToInt(v)) + "<color=#>/" + std::to_string(full) + "</color>");
    if (auto* img = curFavourateImg.get()) img->fillAmount(full >= 1 ? v / static_cast<float>(full) : 0.0f);
  };
  // Drawn once before the early return, so a bar with nothing to gain still shows its level and
  // value.
  show(static_cast<float>(startExp));
  if (addExp < 1 || full < 1) return;
  if (favourateTween) favourateTween->Kill();
  auto value = std::make_shared<float>(static_cast<float>(startExp));
  engine::Ref<BattleWinView> self(this);
  // Each point takes 0.01 seconds, so a gain of 50 lasts half a second and the pace stays the same
  // across levels. The sum is widened to 64 bits so that two large ints cannot overflow.
  favourateTween = engine::Tweens::To(
      [value] { return *value; }, [value](float v) { *value = v; }, static_cast<float>(int64_t{startExp} + addExp),
      static_cast<float>(addExp) * 0.01f);
  favourateTween->SetEase(engine::Ease::Linear).OnUpdate([self, value, show, full, addExp, startExp, curLevel] {
    if (!self) return;
    show(*value);
    // Its own update kills it: the next level's bar takes over with the rest.
    if (*value / static_cast<float>(full) >= 1)
      self->StartExpAnim(0, level_walk::ToInt(int64_t{addExp} + startExp - full), level_walk::Plus(curLevel, 1));
  });
}

// Leaves out kinds that are not shown as item cells. Coins are the one case that depends on the
// stage: they get a cell only in a daily stage whose row has type 1, and a missing row hides them
// as well.
bool BattleWinView::IsNotShowDropItem(const PTGameElement& dropItem) const {
  switch (dropItem.etype()) {
    case GAME_ELE_T_FAVOURITE:
    case GAME_ELE_T_PROTAGONIST_EXP:
    case GAME_ELE_T_COSTAR_EXP:
    case GAME_ELE_T_FISHING_EXP: return true;
    case GAME_ELE_T_COIN: {
      if (model->FightType != FightType::Daily) return true;
      auto rows = DailyStageDB::gi();
      auto row = rows ? rows->GetDataById(model->StageId) : nullptr;
      return !(row && row->Type == 1);
    }
    default: return false;
  }
}

void BattleWinView::ShowLevelUpAndDrops() {
  for (size_t k = 0; k < model->LevelUps.size(); ++k)
    if (auto* cell = GetItem<RoleLevelUpItem>(levelUpContent.get(), k + 1))
      cell->SetData(std::any(model->LevelUps[k]));
  shownDrops.clear();
  for (const auto& [npc, elements] : model->NpcDrops) {
    std::vector<DropElement> list = elements;
    // Merging is done inside one enemy's list, so the same item from two enemies keeps two cells.
    // Daily results keep each entry as it came, nulls included, hence the null test in the loop
    // below.
    if (model->FightType != FightType::Daily) {
      // Equal kinds and ids become one entry, in first-seen order.
      std::vector<DropElement> merged;
      std::map<std::pair<int, int>, std::shared_ptr<PTGameElement>> byKey;
      for (const auto& e : list) {
        if (!e) continue;
        auto key = std::make_pair(static_cast<int>(e->etype()), e->nid());
        auto it = byKey.find(key);
        if (it != byKey.end()) {
          // The map and the merged list share the same object, so raising the count here also
          // changes the listed entry: 2 and then 5 of one item end as a single entry of 7.
          it->second->set_ncount(level_walk::Plus(it->second->ncount(), e->ncount()));
          continue;
        }
        // The model's elements are shared and const, so the sum is kept in a copy and the model's
        // own counts stay as delivered.
        auto copy = std::make_shared<PTGameElement>(*e);
        byKey.emplace(key, copy);
        merged.push_back(copy);
      }
      list = std::move(merged);
    }
    for (const auto& e : list) {
      if (!e || IsNotShowDropItem(*e)) continue;
      // Added before the cell is fetched, because the new size is the cell's number, counted from
      // 1. Skipped drops thus leave no gaps in the grid.
      shownDrops.emplace_back(npc, e);
      if (auto* cell = GetItem<BattleDropItem>(dropContent.get(), shownDrops.size())) {
        cell->gameObject()->SetActive(true);
        cell->SetData(std::any(std::make_pair(npc, e)));
      }
    }
  }
  const bool levelUps = !model->LevelUps.empty();
  if (auto* b = btnLevelUp2Drops.get()) b->enabled(levelUps);
  // The exit buttons are held back until the player has moved on from the level-ups;
  // LevelUpSwitch2Drops brings them back and removes the hint.
  if (levelUps) {
    battle_view::SwitchOn(btns, false);
    battle_view::SwitchOn(switchTips, true);
  }
  engine::RectTransform* content = levelUps ? levelUpContent.get() : dropContent.get();
  if (auto* s = scroll.get()) s->content(content);
  if (content) content->gameObject()->SetActive(true);
  // Comes last, since it measures the scroll list's current content and counts the cells that are
  // active by now.
  SetContentSize();
}

// Makes the viewport just wide enough for its cells in a single row, up to the scroll list's own
// width. Three cells of 100 with spacing 10 and padding 5 on both sides need 2 * 10 + 300 + 10 =
// 330; if the list is only 300 wide, 300 is used.
void BattleWinView::SetContentSize() {
  auto* s = scroll.get();
  engine::RectTransform* content = s ? s->content() : nullptr;
  if (!content) return;
  auto* grid = content->gameObject()->GetComponent<engine::GridLayoutGroup>();
  if (!grid) return;
  const int n = ActiveChildren(content);
  const float width = std::min(grid->spacing().x * static_cast<float>(n - 1) + grid->cellSize().x * static_cast<float>(n) +
                                   static_cast<float>(grid->padding().left + grid->padding().right),
                               engine::RectTransformUtil::GetRect(dynamic_cast<engine::RectTransform*>(s->transform())).width);
  if (auto* viewport = s->viewport()) viewport->sizeDelta({width, viewport->sizeDelta().y});
}

void BattleWinView::LevelUpSwitch2Drops() {
  // Without level-ups the drops are already the list's content, so there is nothing to switch.
  if (!model || model->LevelUps.empty()) return;
  battle_view::SwitchOn(switchTips, false);
  ShowComp(levelUpContent, false);
  battle_view::SwitchOn(btns, true);
  if (auto* s = scroll.get())
    if (auto* rect = dynamic_cast<engine::RectTransform*>(s->transform())) rect->sizeDelta({rect->sizeDelta().x, 280});
  if (auto* s = scroll.get()) s->content(dropContent.get());
  ShowComp(dropContent, true);
  SetContentSize();
  StartScrollAnim();
  // The switch goes one way; disabling the button keeps a further press from running the scroll
  // and flips again.
  if (auto* b = btnLevelUp2Drops.get()) b->enabled(false);
}

void BattleWinView::StartScrollAnim() {
  auto* s = scroll.get();
  auto* rect = s ? dynamic_cast<engine::RectTransform*>(s->transform()) : nullptr;
  if (!s || !rect) {
    DoDropsFlipAnim();
    return;
  }
  // A list taller than 220 is run from position 1 to 0 and back before the cells flip; a lower
  // one, or a missing list, goes on to the flips at once.
  if (engine::RectTransformUtil::GetRect(rect).height > 220) {
    s->verticalNormalizedPosition(1);
    const int a = ActiveChildren(s->content());
    engine::Ref<BattleWinView> self(this);
    engine::Ref<engine::ScrollRect> sr(s);
    // Two yoyo loops make one trip out and one back, and only then the flips start. One way takes
    // 0.3 seconds per full four active cells: 9 cells give floor(2.25) * 0.3 = 0.6 seconds. The
    // list has its own reference, as it may vanish before the tween ends.
    engine::Tweens::To(
        s, [sr] { return sr ? sr->verticalNormalizedPosition() : 0.0f; },
        [sr](float v) {
          if (sr) sr->verticalNormalizedPosition(v);
        },
        0.0f, std::floor(static_cast<float>(a) * 0.25f) * 0.3f)
        ->SetLoops(2, engine::LoopType::Yoyo)
        .OnComplete([self] {
          if (self) self->DoDropsFlipAnim();
        });
    return;
  }
  s->verticalNormalizedPosition(0);
  DoDropsFlipAnim();
}

void BattleWinView::DoDropsFlipAnim() {
  // Flipping is meant for results with at least two drop lists, and the next test requires the
  // drops to be the content on show.
  if (!model || model->NpcDrops.size() < 2) return;
  auto* s = scroll.get();
  if (!s || !dropContent || s->content() != dropContent.get()) return;
  auto children = dropContent->children();
  for (size_t i = 0; i < children.size(); ++i) {
    if (!children[i] || !children[i]->gameObject()->activeSelf()) continue;
    auto* cell = children[i]->gameObject()->GetComponent<BattleDropItem>();
    // Only cells that came from an enemy are flipped, the others already show their item. Integer
    // division makes groups of four start together: indexes 0 to 3 at once, 4 to 7 after 0.1
    // seconds. Inactive children are skipped but still count towards the index.
    if (cell && cell->model.first != 0) cell->DoFlipAnim(static_cast<float>(i / 4) * 0.1f, {});
  }
}

void BattleWinView::SetRemainTimes() {
  const BattleConfigData* cfg = Cfg();
  auto* t = txtRemainCount.get();
  if (!t || !cfg) return;
  // A limit of 0 means no limit, so the counter is hidden; otherwise two attempts left of three
  // end the line with "2/3".
  if (cfg->LimitNum == 0) {
    t->gameObject()->SetActive(false);
    return;
  }
  t->text(ReturnTextById(230) + " " + std::to_string(GetRemainCount()) + "/" + std::to_string(cfg->LimitNum));
}

// The count is read afresh from the services, whatever the event says.
void BattleWinView::RefreshMainStageRemainTimes(std::shared_ptr<StageData>) { SetRemainTimes(); }
void BattleWinView::RefreshDailyRemainCount(int, int) { SetRemainTimes(); }

void BattleWinView::SetBtns() {
  const int type = static_cast<int>(model->FightType);
  // 0xb5 is a bit set of the fight types that can only be left: bits 0, 2, 4, 5 and 7. Type 2
  // gives 0xb5 >> 2 = 0x2d, whose lowest bit is 1; type 3 gives 0x16, whose lowest bit is 0. The
  // range test keeps the shift valid and sends types above 7 to the checks below. The bits follow
  // the enum's numeric values, so renumbering it changes the result.
  onlyLeave = type >= 0 && type <= 7 && ((0xb5 >> type) & 1) != 0;
  if (!onlyLeave) {
    const size_t met = model->StarIds ? model->StarIds->size() : 0;
    battle_view::SwitchOn(txtRestart, met < 3);
    battle_view::SwitchOn(txtSweep, met > 2);
    auto guide = PlayerGuideManager::gi();
    // A guide waiting for this stage to finish leaves only the way out, whatever the stage itself
    // would allow.
    if (guide && guide->IsWaitingForStageFinish(model->StageId)) onlyLeave = true;
    if (model->FightType == FightType::Cave) {
      auto rows = StageDataDB::gi();
      auto row = rows ? rows->GetDataById(model->StageId) : nullptr;
      // A cave stage can be fought again or swept only if its row exists, is not marked with sign
      // 1 and lists sweep drops. The activity caves follow the same rule from their own table.
      if (!row || row->StageSign == 1 || row->SweapDrop.empty()) onlyLeave = true;
    } else if (model->FightType == FightType::ActivityCave) {
      auto rows = ActivityStageDataDB::gi();
      auto row = rows ? rows->GetDataById(model->StageId) : nullptr;
      if (!row || row->StageSign == 1 || row->SweapDrop.empty()) onlyLeave = true;
    }
  }
  // Two layouts exclude each other: restart together with confirm B, or confirm Y alone. Both
  // confirm buttons do the same thing.
  ShowComp(btnRestart, !onlyLeave);
  ShowComp(btnConfirmB, !onlyLeave);
  ShowComp(btnConfirmY, onlyLeave);
}

// ---- the fail screen

void BattleFailView::Init() {
  BattleOverView::Init();
  engine::Ref<BattleFailView> self(this);
  if (auto* b = btnConfirm.get())
    b->onClick.AddListener(CallBack<>([self] {
      if (self) self->QuitBattle();
    }));
}

void BattleFailView::OnEnabled() {
  BattleOverView::OnEnabled();
  // Setup runs from here, so every enabling restarts the sound, portrait and tips. It has to come
  // before the events below, which announce the screen by name and then trigger its guide.
  OnStart();
  const BattleConfigData* cfg = Cfg();
  if (cfg && (cfg->FightType == FightType::Story || cfg->FightType == FightType::Cave)) {
    Messenger::DispatchEvent(Notif::SHOW_VIEW, std::string("BattleFailView"));
    Messenger::DispatchEvent(Notif::MESSAGE_TRIGGER_GUIDE, std::string("BattleFailView"));
  }
}

void BattleFailView::OnStart() {
  // Marks the screen started, so the framework's own start step does not set it up a second time.
  BattleOverView::OnStart();
  if (auto audio = AudioManager::gi()) audio->StopBgm(true);
  battle_view::ViewSound("sound_effect_BattleFail.ogg");
  SetRoleImgAndDialog(false);
  SetBattleFailTips();
}

void BattleFailView::SetBattleFailTips() {
  shownTips.clear();
  auto tips = BattleFailTipsDB::gi();
  auto characters = CharacterService::gi();
  if (!tips) return;
  // The tips depend on the level of character 1; without the character service, level 0 is asked
  // for.
  const auto rows = tips->GetTipsCfgs(characters ? characters->GetLevelById(1) : 0);
  for (size_t k = 0; k < rows.size(); ++k) {
    if (!rows[k]) continue;
    shownTips.push_back(rows[k]->Id);
    if (auto* cell = GetItem<BattleFailTipsItem>(tipsContent.get(), k + 1)) cell->SetData(std::any(rows[k]));
  }
}

// ---- the level list's placeholders

void BattleLevelItem::GoPreBattleView() {
  if (!ViewMgr::ShowView<UIPreBattle>())
    engine::console::Error("BattleLevelItem: the pre-battle screen could not be shown");
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::BattleWinViewModel, varel::game::VModel) {}
ENGINE_REGISTER(varel::game::BattleFailViewModel, varel::game::VModel) {}
// The names are plain strings, so renaming a member does not change the name it is registered
// under. State made at run time, such as usingRT and the slide's start position, is not
// registered.
ENGINE_REGISTER(varel::game::BattleOverView, varel::game::View) {
  using V = varel::game::BattleOverView;
  t.Field("roleImg", &V::roleImg);
  t.Field("roleImgTween", &V::roleImgTween);
  t.Field("dialogGo", &V::dialogGo);
  t.Field("dialogTxt", &V::dialogTxt);
}
ENGINE_REGISTER(varel::game::BattleDropItem, varel::game::ViewComponent) {
  using I = varel::game::BattleDropItem;
  t.Field("uiGameItem", &I::uiGameItem);
  t.Field("headGo", &I::headGo);
  t.Field("quality", &I::quality);
  t.Field("head", &I::head);
}
ENGINE_REGISTER(varel::game::BattleFailTipsItem, varel::game::ViewComponent) {
  using I = varel::game::BattleFailTipsItem;
  t.Field("icon", &I::icon);
  t.Field("title", &I::title);
  t.Field("words", &I::words);
}
// The portrait and dialog fields are registered with the base type given here and are not
// repeated. Totals, shownDrops and the running tween are left out, being worked out anew from each
// result.
ENGINE_REGISTER(varel::game::BattleWinView, varel::game::BattleOverView) {
  using V = varel::game::BattleWinView;
  // Registered as private although the C++ member is public.
  t.Field("model", &V::model, engine::Visibility::Private);
  t.Field("btnLevelUp2Drops", &V::btnLevelUp2Drops);
  t.Field("starsParent", &V::starsParent);
  t.Field("stars", &V::stars);
  t.Field("gotGold", &V::gotGold);
  t.Field("goldNum", &V::goldNum);
  t.Field("gotExp", &V::gotExp);
  t.Field("expNum", &V::expNum);
  t.Field("favourateGo", &V::favourateGo);
  t.Field("favourateLevel", &V::favourateLevel);
  t.Field("curFavourateImg", &V::curFavourateImg);
  t.Field("curFavourate", &V::curFavourate);
  t.Field("scroll", &V::scroll);
  t.Field("levelUpContent", &V::levelUpContent);
  t.Field("dropContent", &V::dropContent);
  t.Field("switchTips", &V::switchTips);
  t.Field("btns", &V::btns);
  t.Field("txtRemainCount", &V::txtRemainCount);
  t.Field("btnRestart", &V::btnRestart);
  t.Field("txtRestart", &V::txtRestart);
  t.Field("txtSweep", &V::txtSweep);
  t.Field("btnConfirmB", &V::btnConfirmB);
  t.Field("btnConfirmY", &V::btnConfirmY);
  t.Field("shareBtn", &V::shareBtn);
}
ENGINE_REGISTER(varel::game::BattleFailView, varel::game::BattleOverView) {
  using V = varel::game::BattleFailView;
  t.Field("model", &V::model, engine::Visibility::Private);
  t.Field("scroll", &V::scroll);
  t.Field("tipsContent", &V::tipsContent);
  t.Field("btnConfirm", &V::btnConfirm);
}
ENGINE_REGISTER(varel::game::BattleLevelItem, engine::Component) {}
ENGINE_REGISTER(varel::game::BattleLevelList, engine::Component) {}
ENGINE_REGISTER(varel::game::BattleWinViewController, varel::game::IUIController) {}
ENGINE_REGISTER(varel::game::BattleFailViewController, varel::game::IUIController) {}
