/*
 * Drives one fighter's card: its bars, buff icons, marks and hit, death and escape animations, and
 * the clicks on it. Init binds the Role on the same object and makes the card ready for that
 * fighter. Changes to health and power are written to the Role first and then shown by a tween,
 * whose completion carries the flow on to a waiting death or to the full-power message. That
 * message reaches the cards through Messenger and switches their glow. Completion callbacks hold
 * weak-style Refs and check them, because a card can be gone before its tween ends.
 */
#include "game/battle/battle_unit.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "config/tables/battle_setup_tables.h"
#include "config/tables/character_tables.h"
#include "config/tables/skill_tables.h"
#include "core/event_listener.h"
#include "core/logger.h"
#include "core/messenger.h"
#include "core/utils/cells.h"
#include "core/notif.h"
#include "engine/anim/animator.h"
#include "engine/assets/resources.h"
#include "engine/object/transform_decl.h"
#include "engine/reflect/register.h"
#include "engine/render/material.h"
#include "engine/tween/ease.h"
#include "engine/tween/fade.h"
#include "engine/tween/shortcuts.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "game/battle/buff_handler.h"
#include "game/battle/combined_anime.h"
#include "game/battle/enemy_ai.h"
#include "game/battle/battle_manager.h"
#include "game/battle/battle_unit_mgr.h"
#include "game/battle/fight_type.h"
#include "game/battle/role.h"
#include "game/battle/wait_role.h"
#include "engine/base/random.h"
#include "frame/view/view_mgr.h"
#include "game/battle/battle_helper.h"
#include "game/battle/view/battle_buff_panel.h"
#include "game/battle/view/battle_rt_mgr.h"
#include "game/battle/view/battle_view.h"
#include "game/battle/view/effects/effect_helper.h"
#include "game/battle/view/battle_view_model.h"
#include "game/characters/character_service.h"
#include "game/guide/player_guide_manager.h"
#include "resources/sprite_loader.h"

namespace varel::game {

namespace {

void Show(const engine::Ref<engine::GameObject>& obj, bool on) {
  if (auto* go = obj.get()) go->SetActive(on);
}

engine::TweenRef FillTo(engine::Image* bar, float to, float duration) {
  return engine::Tweens::To(
      bar, [bar] { return bar->fillAmount(); }, [bar](float v) { bar->fillAmount(v); }, to, duration);
}

engine::TweenRef ColorTo(engine::Image* image, engine::Color to, float duration) {
  return engine::Tweens::To(
      image, [image] { return image->color(); }, [image](engine::Color c) { image->color(c); }, to, duration);
}

engine::TweenRef AlphaTo(engine::Image* image, float to, float duration) {
  return engine::DoFade(image, to, duration);
}

engine::Sprite* UnitSprite(const std::string& path) { return SpriteLoader::LoadSpriteWithFullPath(path); }

// A relation stage from a favour level; level 0 has none.
int StageOfFavour(int level) {
  if (level <= 0) return 0;
  auto db = FavorabilityExpDB::gi();
  auto row = db ? db->GetDataById(level) : nullptr;
  return row ? row->Stage : 0;
}

// The Id of such a role is not the one its pictures are filed under; Init takes RoleCfg->RoleId
// for them instead.
bool IsAssistantRow(const Role& r) { return r.RoleCfg && r.RoleCfg->Type == 3; }

}  // namespace

// Can run again on a card already in use: the interface is reset and the listeners are bound anew.
// The Role must be initialised before anything else here, since the bars, camp and art are read
// from it.
void BattleUnit::Init(int id, int camp, int posIndex) {
  Role* fighter = GetComponent<Role>();
  if (!fighter) throw std::runtime_error("the unit object has no Role");
  role = fighter;
  fighter->InitRole(id, camp, posIndex);
  fighter->BattleUnit = this;
  // A change of 0 alters no value; these two calls just start the bars towards what the Role now
  // holds.
  UpdateHP(0, 1);
  UpdatePower(0, false);
  if (!enemyAI) enemyAI = GetComponent<EnemyAI>();
  // Enemies start with automatic skills and friendly fighters without, so the player's side waits
  // for a click.
  SwitchAutoSkill(static_cast<RoleCamp>(camp) == RoleCamp::ENEMY);
  if (static_cast<RoleCamp>(camp) == RoleCamp::FRIENDLY) {
    if (!combinedAnime) combinedAnime = GetComponent<CombinedAnime>();
    if (auto* anime = combinedAnime.get()) anime->Init(fighter);
  }
  ResetUI();
  // AddListener does nothing while the card is listening, so the old handlers must go first or a
  // reused card would keep them.
  RemoveListener();
  AddListener();

  const bool monster = Role::IsNpc(id);
  const bool assistant = IsAssistantRow(*fighter);
  // Monsters share the background numbered 0, assistants borrow that of the role they stand for,
  // and the rest use their own id.
  const int art = monster ? 0 : assistant ? fighter->RoleCfg->RoleId : id;
  const std::string index = std::to_string(art);
  if (auto* mid = bgMid.get()) mid->sprite(UnitSprite("Atlas/UI/Battle/Unit/BgMid" + index + ".png"));
  if (auto* frame = bgFrame.get()) frame->sprite(UnitSprite("Atlas/UI/Battle/Unit/BgFrame" + index + ".png"));
  // Has to come after ResetUI, which hides the tips. The same goes for SetRelationIcon, which can
  // show the icon but never hides it.
  Show(helperTips, assistant);
  SetRelationIcon();
  if (auto* head = Head.get()) {
    auto rigs = BattleRTMgr::gi();
    head->sprite(rigs ? rigs->GetRoleHeadSprite(id) : nullptr);
    if (monster || BattleHelper::IsNpcAssis(id)) head->SetNativeSize();
  }
}

void BattleUnit::OpenBuffInfoPanel(engine::GameObject* /*go*/) {
  auto panelModel = VModel::New<BattleBuffPanelModel>();
  panelModel->BattleRole = this;
  ViewMgr::ShowView<BattleBuffPanel>(std::any(panelModel), ViewMgr::vTopHolder.get());
}

// Switches the children and not the card object itself, so this component stays active while
// nothing of it is seen.
void BattleUnit::SwitchUI(bool open) {
  for (auto* child : gameObject()->transform()->children())
    if (child) child->gameObject()->SetActive(open);
}

void BattleUnit::ResetUI() {
  // Turns every child on first; the lines below then hide those that must not be seen at the
  // start. The other way round they would all show.
  SwitchUI(true);
  if (auto* frame = bgFrame.get()) frame->material(nullptr);
  Show(helperTips, false);
  if (auto* icon = relationIcon.get()) icon->gameObject()->SetActive(false);
  for (auto* obj : {&GrayMark, &effMgBlink, &effRelationBlink, &effBgFlow, &effMgFull}) Show(*obj, false);
  if (auto* bar = hp.get()) bar->fillAmount(1);
  if (auto* bar = mp.get()) bar->fillAmount(0);
  // Forgets the icons' order only; the buffs on the fighter are not touched.
  showingBuffs.clear();
  for (auto& icon : buffIcons)
    if (auto* image = icon.get()) image->gameObject()->SetActive(false);
}

void BattleUnit::AddListener() {
  // Guards against a second subscription, which would count an absorbed orb or a click twice.
  if (listening_) return;
  listening_ = true;
  Messenger::AddEventListener(Notif::POWER_FULL_HIT, this,
                              CallBack<Role*, bool>([this](Role* target, bool full) { OnRolePowerFullOrUsed(target, full); }));
  Messenger::AddEventListener(Notif::ORB_ABSORB, this, CallBack<int>([this](int value) { OrbAbsorbHandler(value); }));
  // A click asks a friendly fighter's ultimate and makes an enemy the focus target; a long press opens the
  // buff panel.
  if (auto* area = clickArea.get()) {
    // The handlers live on the click area, so they hold a Ref and do nothing once the card is
    // gone.
    engine::Ref<BattleUnit> self(this);
    EventListener::Get(area)->onLongPressed.AddListener([self](engine::PointerEventData*) {
      if (BattleUnit* unit = self.get()) unit->OpenBuffInfoPanel();
    });
    EventListener::Get(area)->onClick.AddListener([self](engine::PointerEventData*) {
      BattleUnit* unit = self.get();
      Role* fighter = unit ? unit->role.get() : nullptr;
      if (!fighter) return;
      if (fighter->Camp == RoleCamp::FRIENDLY) unit->SendActiveSkill();
      else unit->SetAllFire();
    });
  }
}

void BattleUnit::RemoveListener() {
  // The subscriptions were made under this object, so this one call drops both of them.
  Messenger::ClearListener(this);
  if (auto* area = clickArea.get())
    if (auto* relay = area->GetComponent<EventListener>()) {
      // Empties the events completely, which also takes away handlers that other code may have
      // added to this click area.
      relay->onClick.RemoveAllListeners();
      relay->onLongPressed.RemoveAllListeners();
    }
  listening_ = false;
}

void BattleUnit::OnDestroyed() { RemoveListener(); }

// `val` is a signed change, damage being negative. The sum is made in 64 bits and clamped, so a
// huge hit or heal cannot wrap around.
void BattleUnit::UpdateHP(int val, float animTime) {
  Role* fighter = role.get();
  if (!fighter) return;
  fighter->CurHp(static_cast<int32_t>(std::clamp<int64_t>(int64_t{fighter->CurHp()} + val, INT32_MIN, INT32_MAX)));
  // While isIntervening is set the fighter cannot be brought below 1 health, so it stays on the
  // living side of the death limit.
  if (fighter->isIntervening && fighter->CurHp() < 1) fighter->CurHp(1);
  engine::Image* bar = hp.get();
  if (!bar) return;
  // The local copy keeps the tween alive while it completes, because its callback sets hpTween to
  // null. Completing also sets off a death that was waiting for this bar, so that is not lost when
  // health changes again.
  if (auto running = hpTween) running->Complete();
  const int maxHp = fighter->attributes[UnitAtt::Hp];
  // The division is made in double, as whole numbers would give 0 or 1: 300 of 1200 becomes 0.25.
  // A maximum of 0 shows an empty bar.
  const float to = maxHp > 0 ? static_cast<float>(static_cast<double>(fighter->CurHp()) / maxHp) : 0.0f;
  hpTween = FillTo(bar, to, animTime);
  engine::Ref<BattleUnit> self(this);
  hpTween->OnComplete([self] {
    if (auto* unit = self.get()) unit->hpTween = nullptr;
  });
}

// Nothing happens for a fighter out of battle or without an active skill, so such a card sends no
// full-power message from here either.
void BattleUnit::UpdatePower(int val, bool pureAdd) {
  Role* fighter = role.get();
  if (!fighter || !fighter->InBattle() || fighter->ActiveSkillId == 0) return;
  // Only gains are scaled by the fighter's bonus; a cost or a 0 passes unchanged. A gain of 10
  // with a bonus of 0.25 is 12.5 and is rounded down to 12. A penalty beyond 100 percent gives 0
  // rather than taking power away, and pureAdd skips the bonus.
  if (val >= 1) {
    const double factor = pureAdd ? 1.0 : 1.0 + fighter->GetPercentAtt(UnitAtt::PowerGetAddition, false);
    val = static_cast<int>(std::clamp(std::floor(std::max(0.0, factor) * val), 0.0, double(INT32_MAX)));
  }
  fighter->CurPower(static_cast<int32_t>(std::clamp<int64_t>(int64_t{fighter->CurPower()} + val, INT32_MIN, INT32_MAX)));
  engine::Image* bar = mp.get();
  if (!bar) return;
  // Dropped instead of completed, unlike the health tween, so the outdated target does not
  // announce a full bar.
  if (mpTween_) mpTween_->Kill(false);
  const int limit = fighter->GetAtt(UnitAtt::PowerLimit, false);
  const float to = limit > 0 ? static_cast<float>(static_cast<double>(fighter->CurPower()) / limit) : 0.0f;
  mpTween_ = FillTo(bar, to, 1.0f);
  engine::Ref<BattleUnit> self(this);
  mpTween_->OnComplete([self] {
    if (auto* unit = self.get()) unit->PowerTweenDone();
  });
}

// Reports after the bar has finished moving, so the glow and the guides start when the player sees
// it full. A full bar on a fighter that cannot act is reported as not full.
void BattleUnit::PowerTweenDone() {
  Role* fighter = role.get();
  engine::Image* bar = mp.get();
  if (!fighter || !bar) return;
  if (bar->fillAmount() != 1.0f || fighter->CannotAction()) {
    Messenger::DispatchEvent(Notif::POWER_FULL_HIT, fighter, false);
    return;
  }
  // The first still pending of the guides a full bar starts, at most one.
  if (auto guide = PlayerGuideManager::gi()) {
    if (!guide->isBattleCombineSkllGuideFinished) Messenger::DispatchEvent(Notif::GUIDE_COMBINED_SKILL);
    else if (!guide->isBattleATSystemGuideFinished) Messenger::DispatchEvent(Notif::GUIDE_AT_SYSTEM);
    else if (!guide->isBattlePowerFullGuideFinished) Messenger::DispatchEvent(Notif::GUIDE_POWER_FULL);
  }
  Messenger::DispatchEvent(Notif::POWER_FULL_HIT, fighter, true);
}

// Remembers the setting even when the card has no EnemyAI to switch.
void BattleUnit::SwitchAutoSkill(bool isOpen) {
  autoSkillOn = isOpen;
  if (auto* ai = enemyAI.get()) ai->enabled(isOpen);
}

void BattleUnit::SetRelationIcon() {
  Role* fighter = role.get();
  engine::Image* icon = relationIcon.get();
  if (!fighter || Role::IsNpc(fighter->Id)) return;
  auto chars = CharacterService::gi();
  int stage = 0;
  // The player's own character shows the highest stage found in the current team: members at
  // stages 1, 3 and 2 give 3. Others show their own stage. A 0 in the team is skipped.
  if (fighter->Id == CharacterService::kPlayerCharacterId) {
    if (chars && chars->CurTeam)
      for (int member : *chars->CurTeam)
        if (member != 0) stage = std::max(stage, StageOfFavour(chars->GetFavorabilityLevelByCharacterId(member)));
  } else if (chars) {
    stage = StageOfFavour(chars->GetFavorabilityLevelByCharacterId(fighter->Id));
  }
  // Below stage 1 the icon is left as it is, hidden by the earlier ResetUI.
  if (stage < 1 || !icon) return;
  icon->gameObject()->SetActive(true);
  icon->sprite(UnitSprite("Atlas/UI/Battle/Unit/Relation" + std::to_string(stage) + ".png"));
}

void BattleUnit::SwitchUIOrderBottom(bool bottom) {
  // At -5 the card is drawn beneath canvases of order 0, the value it goes back to.
  if (auto* canvas = Canvas.get()) canvas->sortingOrder(bottom ? -5 : 0);
  RefreshBuffEffOrder();
}

void BattleUnit::RefreshBuffEffOrder() {
  // The buff effects take their order from the card's canvas when they are shown; nothing to move here
  // until the battle view's effects carry renderers of their own.
}

// Every listening card gets the message about every fighter, so the first question is whose power
// it concerns. The frame, flow and full effects answer to the card's own fighter alone; the
// relation blink can also depend on somebody else.
void BattleUnit::OnRolePowerFullOrUsed(Role* target, bool isFull) {
  Role* own = role.get();
  if (!own || !target) return;
  if (target == own) {
    // Taking the material away brings back the frame's plain look when the power has been used.
    if (auto* frame = bgFrame.get())
      frame->material(isFull ? engine::resources::Load<engine::Material>(kLightFrameMaterial) : nullptr);
    Show(effBgFlow, isFull);
    Show(effMgFull, isFull);
  }
  // A monster's power has no part in combined skills, so the blink stays as it was.
  if (Role::IsNpc(target->Id)) return;
  auto mgr = BattleUnitMgr::gi();
  Role* queen = mgr ? mgr->Queen() : nullptr;
  // The queen's card needs a partner: another fighter of her camp with full power who can act and
  // has a combined skill.
  if (queen && own == queen) {
    bool ready = false;
    for (Role* other : mgr->GetRoleByCamp(static_cast<int>(own->Camp), false))
      if (other != queen && other->CurPower() >= other->GetAtt(UnitAtt::PowerLimit, false) && !other->CannotAction())
        ready = other->hasCombinedSkill();
    Show(effRelationBlink, isFull && ready);
  } else if (target == queen || target == own) {
    // Other cards answer to their own fighter and to the queen. Messages about the rest leave
    // their blink unchanged.
    Show(effRelationBlink, isFull && own->hasCombinedSkill());
  }
}

// Reads the bar and not CurPower, so it turns true only when the one-second fill gets there.
// Without a bar it is false.
bool BattleUnit::PowerIsFull() const {
  engine::Image* bar = mp.get();
  return bar && bar->fillAmount() >= 1.0f;
}

// Sends the state again at once, for when the ability to act may have changed while the power did
// not. Unlike PowerTweenDone it starts no guide.
void BattleUnit::CheckPowerFullHit() {
  Role* fighter = role.get();
  engine::Image* bar = mp.get();
  if (!fighter) return;
  Messenger::DispatchEvent(Notif::POWER_FULL_HIT, fighter,
                           bar && bar->fillAmount() == 1.0f && !fighter->CannotAction());
}

void BattleUnit::OrbAbsorbHandler(int value) {
  Role* fighter = role.get();
  if (!fighter || fighter->Camp != RoleCamp::FRIENDLY) return;
  // Switching off and on again restarts the effect when orbs arrive in quick succession.
  Show(effMgBlink, false);
  Show(effMgBlink, true);
  // The orb's value is added as it is, without the fighter's power bonus.
  UpdatePower(value, true);
}

void BattleUnit::SwichClickArea(bool open) { Show(clickArea, open); }

void BattleUnit::SwitchAtkMark(bool open) {
  engine::RectTransform* mark = atkMark.get();
  if (!mark) return;
  // The bobbing tween loops without end, so it must be killed both when the mark is hidden and
  // before a new one starts.
  for (auto& tween : markTweens_)
    if (tween) tween->Kill(false);
  markTweens_.clear();
  mark->gameObject()->SetActive(open);
  if (!open) return;
  // Back to the start first, as a killed tween leaves the mark somewhere between 0 and -40 and the
  // next swing would begin there.
  mark->anchoredPosition({0, 0});
  auto bob = engine::DoAnchorPos(mark, {0, -40}, 0.6f);
  bob->SetEase(engine::Ease::InOutQuad).SetLoops(-1, engine::LoopType::Yoyo);
  markTweens_.push_back(bob);
}

void BattleUnit::StartBehited() {
  engine::Animator* anim = animator.get();
  // The animator is off while the body shrinks to 0.85 and is switched on again when that is done.
  // Without a body there is nothing to wait for, so it comes back at once.
  if (anim) anim->enabled(false);
  if (auto* body = bottomTrans.get()) {
    body->localScale({1, 1, 1});
    engine::Ref<engine::Animator> animRef(anim);
    engine::DoScale(body, 0.85f, 0.15f)->OnComplete([animRef] {
      if (auto* a = animRef.get()) a->enabled(true);
    });
  } else if (anim) {
    anim->enabled(true);
  }
  if (auto* mid = bgMid.get()) {
    mid->color(engine::Color::white());
    engine::Ref<engine::Image> midRef(mid);
    // Two tweens in a row: a light red tint in 0.15 seconds, then back to white in 0.2. The second
    // begins in the first one's callback, so they never write the colour together.
    ColorTo(mid, engine::Color(1, 0.81f, 0.81f, 1), 0.15f)->OnComplete([midRef] {
      if (auto* m = midRef.get()) ColorTo(m, engine::Color::white(), 0.2f);
    });
  }
}

void BattleUnit::StartShock(float time, float strength) {
  engine::Transform* body = bottomTrans.get();
  if (!body) return;
  if (shockTween_) shockTween_->Kill(false);
  // A killed shake leaves the body off centre, so it is put back before the new one starts.
  body->localPosition({0, 0, 0});
  // 50 swings over the shake, each turned up to 90 degrees from the last, shrinking to rest.
  constexpr int kVibrato = 50;
  constexpr float kRandomness = 90;
  auto& random = engine::SharedRandom();
  std::vector<engine::Vector3> swings;
  swings.reserve(kVibrato + 1);
  float angle = random.Range(0.0f, 360.0f);
  for (int i = 0; i < kVibrato; ++i) {
    // The size falls in a straight line: a strength of 10 gives 10 for the first swing, 5 for
    // swing 25 and 0.2 for the last.
    const float fade = strength * (1.0f - static_cast<float>(i) / kVibrato);
    const float rad = angle * 3.14159265f / 180.0f;
    swings.push_back({std::cos(rad) * fade, std::sin(rad) * fade, 0});
    // The turn is half a circle plus or minus up to 90 degrees, so the next swing goes to the
    // other side. From 30 degrees it lands between 120 and 300.
    angle += 180.0f + random.Range(-kRandomness, kRandomness);
  }
  // The extra point makes swings[i + 1] valid for the last swing and ends the path at rest.
  swings.push_back({0, 0, 0});
  // Shared because the tween's getter and setter are separate closures and must see the same
  // value.
  auto progress = std::make_shared<float>(0.0f);
  shockTween_ = engine::Tweens::To(
      body, [progress] { return *progress; },
      [body, progress, swings](float p) {
        *progress = p;
        // Turns progress into a place on the path: 0.25 gives 12.5, halfway between points 12 and
        // 13. At 1 the value is 50, so the index is held at 49 and the fraction becomes 1, which
        // lands on the rest point.
        const float at = std::clamp(p, 0.0f, 1.0f) * kVibrato;
        const int i = std::min(static_cast<int>(at), kVibrato - 1);
        const float f = at - i;
        body->localPosition(swings[i] + (swings[i + 1] - swings[i]) * f);
      },
      1.0f, time);
  // Even progress keeps the 50 swings equally long; the fading is already in the points.
  shockTween_->SetEase(engine::Ease::Linear);
  engine::Ref<engine::Transform> bodyRef(body);
  shockTween_->OnComplete([bodyRef] {
    if (auto* b = bodyRef.get()) b->localPosition({0, 0, 0});
  });
}

// The hit tween of StartBehited ends at a scale of 0.85, and this puts the body back to 1.
void BattleUnit::ResetBottomScale() {
  if (auto* body = bottomTrans.get()) body->localScale({1, 1, 1});
}

void BattleUnit::StartRoleDie(bool energyOrb) {
  Role* fighter = role.get();
  if (!fighter) return;
  // Set at once, before the health bar has run out, so the fighter counts as dead while the card
  // is still playing.
  fighter->isDied = true;
  // With the bar at rest the death goes ahead immediately; otherwise it waits until the player has
  // seen the bar drop.
  if (!hpTween || hpTween->IsComplete()) {
    hpTween = nullptr;
    RoleDie(energyOrb);
    return;
  }
  engine::Ref<BattleUnit> self(this);
  hpTween->OnComplete([self, energyOrb] {
    if (auto* unit = self.get()) {
      // The clearing that UpdateHP's own callback does is repeated here, so hpTween does not keep
      // a finished tween.
      unit->hpTween = nullptr;
      unit->RoleDie(energyOrb);
    }
  });
}

// The order matters: orbs and drops are noted and the focus and buff panel released first, and
// ROLE_DIE goes out last, so its listeners find that work done.
void BattleUnit::RoleDie(bool energyOrb) {
  Role* fighter = role.get();
  if (!fighter) return;
  if (energyOrb) ProcessEnergyOrbGeneration();
  if (AllFireRole.get() == fighter) AllFireRole = nullptr;
  BattleBuffPanel::CloseFor(this);
  // Fallen enemies are recorded only in battles whose model asks for related drops.
  if (fighter->Camp == RoleCamp::ENEMY)
    if (auto mgr = BattleManager::gi(); mgr && mgr->battleModel && mgr->battleModel->isRelatedDrop)
      mgr->battleModel->diesMonster.push_back(fighter->Id);
  if (auto* group = CanvasGroup.get()) {
    engine::Ref<BattleUnit> self(this);
    // The children are switched off after the fade, not before, or there would be nothing left to
    // fade.
    engine::DoFade(group, 0.0f, 0.2f)->OnComplete([self] {
      if (auto* unit = self.get()) unit->SwitchUI(false);
    });
  }
  if (!dieEffName.empty())
    if (auto effects = EffectHelper::gi())
      effects->CreateEffect<Role>(fighter, nullptr, dieEffName, fighter->transform(), true);
  RemoveAllBuffs();
  Messenger::DispatchEvent(Notif::POWER_FULL_HIT, fighter, false);
  Messenger::DispatchEvent(Notif::ROLE_DIE, fighter);
}

// Orbs come only from fallen enemies whose NPC row has an Energy text.
void BattleUnit::ProcessEnergyOrbGeneration() {
  Role* fighter = role.get();
  if (!fighter || fighter->Camp != RoleCamp::ENEMY || !fighter->NpcCfg || fighter->NpcCfg->Energy.empty()) return;
  std::vector<int32_t> kinds;
  try {
    kinds = Utils::ParseEncodedIntArray(fighter->NpcCfg->Energy, '|');
  } catch (const std::exception&) {
    // A bad table text costs the orbs but not the death: the error stops here and RoleDie carries
    // on.
    Logger::LogError("Npc " + std::to_string(fighter->Id) + ": bad Energy \"" + fighter->NpcCfg->Energy + "\"");
    return;
  }
  if (auto* view = BattleView::gi().get()) view->GenerateEnergyOrb(fighter, kinds);
}

void BattleUnit::RemoveAllBuffs() {
  Role* fighter = role.get();
  if (!fighter) return;
  // Rebuilding the icons comes after the buffs are destroyed, so the row is drawn from what is
  // left.
  for (auto* buff : BuffsOn<BuffHandler>(*fighter->gameObject())) buff->Destroy();
  UpdateBuffIcons();
}

void BattleUnit::StartRoleEscape() {
  Role* fighter = role.get();
  // A fighter already dead or gone is left alone, so ROLE_DIE is not sent from here a second time.
  if (!fighter || fighter->isDied) return;
  fighter->isDied = true;
  // An escape sets both flags: isDied takes the fighter out like a death, and isEscaped tells the
  // two apart.
  fighter->isEscaped = true;
  if (AllFireRole.get() == fighter) AllFireRole = nullptr;
  if (auto* rect = gameObject()->rectTransform()) {
    // About 425 in each direction, so the card slides up and to the right for a second.
    const float d = 500 * 0.8509035f;
    engine::Vector2 to = rect->anchoredPosition();
    to.x += d;
    to.y += d;
    engine::Ref<engine::GameObject> card(gameObject());
    engine::DoAnchorPos(rect, to, 1.0f)->OnComplete([card] {
      // Here the whole card object is switched off, while a death hides only its children.
      if (auto* go = card.get()) go->SetActive(false);
    });
  }
  RemoveAllBuffs();
  RemoveLocks();
  Messenger::DispatchEvent(Notif::POWER_FULL_HIT, fighter, false);
  Messenger::DispatchEvent(Notif::ROLE_DIE, fighter);
}

// Works as a toggle: a click on the present target clears it, a click on another moves the mark
// there. Dead or frozen fighters cannot be chosen.
void BattleUnit::SetAllFire(engine::GameObject*) {
  Role* fighter = role.get();
  if (!fighter || fighter->isDie() || FirstBuffOn<FreezeBuff>(*fighter->gameObject())) return;
  if (FirstBuffOn<ConcealBuff>(*fighter->gameObject())) {
    // A concealed fighter can be picked only once nobody is left in the open.
    auto mgr = BattleUnitMgr::gi();
    if (mgr)
      for (Role* any : mgr->GetAllRole(true, static_cast<int>(fighter->Camp)))
        if (!FirstBuffOn<ConcealBuff>(*any->gameObject())) return;
  }
  Role* current = AllFireRole.get();
  if (current == fighter) {
    SwitchAtkMark(false);
    AllFireRole = nullptr;
    return;
  }
  // The old target's mark is taken off first, so two cards do not show it together.
  if (current)
    if (auto* other = current->BattleUnit.get()) other->SwitchAtkMark(false);
  SwitchAtkMark(true);
  AllFireRole = fighter;
}

// Frees fighters locked into a joint action that this one can no longer take part in. The role
// with Id 1 releases all members of its order action; another releases just the first member of
// its combined one.
void BattleUnit::RemoveLocks() {
  Role* fighter = role.get();
  if (!fighter) return;
  if (fighter->Id == 1) {
    if (auto order = WaitRole::GetWaitRole(fighter, SkillType::ORDER))
      for (auto& member : order->members) WaitRole::RemoveLock(member.lock());
    return;
  }
  if (auto part = WaitRole::GetWaitRole(fighter, SkillType::COMBINED))
    if (!part->members.empty()) WaitRole::RemoveLock(part->members.front().lock());
}

void BattleUnit::UpdateBuffIcons() {
  showingBuffs.clear();
  Role* fighter = role.get();
  if (fighter)
    for (auto* buff : BuffsOn<BuffHandler>(*fighter->gameObject()))
      if (buff->IsShown()) showingBuffs.emplace_back(buff);
  // Higher SortWeight comes first, then harmful before beneficial, then the fewest rounds left:
  // LastNum 5 after 3 rounds leaves 2 and stands before LastNum 4 after 1 round, which leaves 3.
  // Equal buffs keep the order they were found in. The sort matters because later buffs may get no
  // icon.
  std::stable_sort(showingBuffs.begin(), showingBuffs.end(), [](const auto& a, const auto& b) {
    const BuffModel& x = *a->buffModel;
    const BuffModel& y = *b->buffModel;
    if (x.SortWeight != y.SortWeight) return x.SortWeight > y.SortWeight;
    if (x.IsBeneficial != y.IsBeneficial) return x.IsBeneficial < y.IsBeneficial;
    return int64_t{x.LastNum} - a->round < int64_t{y.LastNum} - b->round;
  });
  for (size_t i = 0; i < buffIcons.size(); ++i) {
    engine::Image* icon = buffIcons[i].get();
    if (!icon) continue;
    // Icons and showingBuffs share their index. Buffs beyond the last icon stay in the list
    // without a picture, and spare icons are hidden.
    const bool shown = i < showingBuffs.size();
    icon->gameObject()->SetActive(shown);
    if (!shown) continue;
    // The icon may still be blinking for the buff it showed before; without this stop and the
    // white colour the new one would inherit the fading.
    engine::Tweens::Kill(icon);
    icon->color(engine::Color::white());
    icon->sprite(UnitSprite("Atlas/BuffIcon/" + showingBuffs[i]->buffModel->BuffIcon + ".png"));
  }
}

void BattleUnit::SetBuffIconBlink(BuffHandler* buff) {
  auto it = std::find_if(showingBuffs.begin(), showingBuffs.end(), [buff](const auto& b) { return b.get() == buff; });
  // A buff that is not shown, or is null, has nothing to blink.
  if (!buff || it == showingBuffs.end()) return;
  const size_t i = static_cast<size_t>(it - showingBuffs.begin());
  if (i >= buffIcons.size()) return;
  engine::Image* icon = buffIcons[i].get();
  if (!icon) return;
  engine::Tweens::Kill(icon);
  icon->color(engine::Color::white());
  // Fades out and in without end; the next UpdateBuffIcons stops it.
  AlphaTo(icon, 0.0f, 0.8f)->SetEase(engine::Ease::InCubic).SetLoops(-1, engine::LoopType::Yoyo);
}

}  // namespace varel::game

// The strings are the names under which the engine knows these members. They are independent of
// the C++ names, so renaming a member does not rename its entry.
ENGINE_REGISTER(varel::game::BattleUnit, engine::Component) {
  using U = varel::game::BattleUnit;
  t.Field("Canvas", &U::Canvas);
  t.Field("CanvasGroup", &U::CanvasGroup);
  t.Field("clickArea", &U::clickArea);
  t.Field("animator", &U::animator);
  t.Field("bottomTrans", &U::bottomTrans);
  t.Field("bgMid", &U::bgMid);
  t.Field("bgFrame", &U::bgFrame);
  t.Field("helperTips", &U::helperTips);
  t.Field("relationIcon", &U::relationIcon);
  t.Field("Head", &U::Head);
  t.Field("hp", &U::hp);
  t.Field("mp", &U::mp);
  t.Field("buffIcons", &U::buffIcons);
  t.Field("atkMark", &U::atkMark);
  t.Field("GrayMark", &U::GrayMark);
  t.Field("effMgBlink", &U::effMgBlink);
  t.Field("effBgFlow", &U::effBgFlow);
  t.Field("effMgFull", &U::effMgFull);
  t.Field("effRelationBlink", &U::effRelationBlink);
  // These two may be left empty in the data, since Init then looks for the components on the same
  // object; combinedAnime is looked up for friendly fighters only.
  t.Field("enemyAI", &U::enemyAI);
  t.Field("combinedAnime", &U::combinedAnime);
  t.Field("dieEffName", &U::dieEffName);
  t.Method("SkillHandler", &U::SkillHandler);
  t.Method("BeStunShock", &U::BeStunShock);
}
