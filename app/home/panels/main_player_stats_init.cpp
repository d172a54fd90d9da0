/*
 * Fills the status bar from the character, inventory, account and setting services, then follows
 * gold, diamonds, name, avatar and frame through messenger events while enabled. InitPlayerInfo is
 * the full pass, and the one place here that writes level and experience. Most refreshes ignore
 * what an event carries and read the service again; the avatar is the exception and uses the id it
 * is given. The purchase buttons just hand over to the shop service or the purchase screen.
 */
#include "app/home/panels/main_player_stats_init.h"

#include <string>

#include "account/account_data_service.h"
#include "account/setting_service.h"
#include "app/home/panels/main_level_exp_init.h"
#include "config/level_info_db.h"
#include "core/callback.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/reflect/register.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/view/view_mgr.h"
#include "game/characters/character_service.h"
#include "game/items/inventory_service.h"
#include "game/shop/resource_purchase_service.h"
#include "resources/sprite_loader.h"

namespace varel::game {
namespace {

constexpr int kPlayer = CharacterService::kPlayerCharacterId;

// A text that is not assigned is skipped, so one missing widget does not stop the rest of the bar
// from being filled.
void SetText(engine::Text* text, const std::string& value) {
  if (text) text->text(value);
}
// The same rule for images; a null sprite is still passed on and replaces the previous picture.
void SetSprite(engine::Image* image, engine::Sprite* sprite) {
  if (image) image->sprite(sprite);
}

}  // namespace

void MainPlayerStatsInit::RefreshGold() {
  auto inventory = InventoryService::gi();
  // Shows 0 when there is no inventory service, rather than leaving an old figure standing.
  SetText(goldText.get(), std::to_string(inventory ? inventory->Gold() : 0));
}

void MainPlayerStatsInit::RefreshDiamond() {
  auto inventory = InventoryService::gi();
  SetText(crystalText.get(), std::to_string(inventory ? inventory->Diamond() : 0));
}

// Every service is tested on its own, so a missing one costs its own figures and the others still
// appear.
void MainPlayerStatsInit::InitPlayerInfo() {
  auto characters = CharacterService::gi();
  // Level 1 and a total of 0 stand in when the character service is not there.
  int level = characters ? characters->GetLevelById(kPlayer) : 1;
  int64_t total = characters ? characters->GetExpById(kPlayer) : 0;
  SetText(LevelText.get(), std::to_string(level));
  auto levels = LevelInfoDB::gi();
  auto row = levels ? levels->GetDataById(level) : nullptr;
  // A level without a row has no figures.
  SetText(EXPText.get(), row ? std::to_string(total) + "/" + std::to_string(row->RoleExp) : std::string());
  RefreshGold();
  RefreshDiamond();
  RefreshName();
  auto settings = SettingService::gi();
  // Both pictures fall back to id 0 without the setting service.
  SetSprite(Avatar.get(), SpriteLoader::loadHeadImagePic(settings ? settings->GetCurHeadImageID() : 0));
  SetSprite(HeadFrame.get(), SpriteLoader::loadHeadFramePic(settings ? settings->GetCurHeadFrameID() : 0));
}

// Shows the id from the selection event directly, without asking whether the settings already hold
// it.
void MainPlayerStatsInit::RefreshAvatar(int id) { SetSprite(Avatar.get(), SpriteLoader::loadHeadImagePic(id)); }

// The parameter stays because the event delivers an int and the bound method must fit
// CallBack<int>.
void MainPlayerStatsInit::RefreshHeadFrame(int /*id*/) {
  auto settings = SettingService::gi();
  SetSprite(HeadFrame.get(), SpriteLoader::loadHeadFramePic(settings ? settings->GetCurHeadFrameID() : 0));
}

void MainPlayerStatsInit::RefreshName() {
  auto account = AccountDataService::gi();
  // An empty name replaces the old one when there is no account service.
  SetText(NameText.get(), account ? account->getAccountData().name : std::string());
}

void MainPlayerStatsInit::GetMoreGold() {
  if (auto purchase = ResourcePurchaseService::gi()) purchase->WTBGold();
}

void MainPlayerStatsInit::GetMoreVitality() {
  if (auto purchase = ResourcePurchaseService::gi()) purchase->WTAddVitality();
}

void MainPlayerStatsInit::GetMoreDiamond() { ViewMgr::ShowView("PurchaseView"); }

// The home screen stays enabled under the screens opened over it (the mailbox, the purchase screen): gold and
// diamonds paid there must show when the player is back, not at the next showing of the home screen.
void MainPlayerStatsInit::OnEnabled() {
  // Changes made while the component was disabled reached no listener, so both figures are read
  // again first. Name, avatar and frame are not read here; they wait for InitPlayerInfo or their
  // own event.
  RefreshGold();
  RefreshDiamond();
  Messenger::AddEventListener(Notif::GOLD_UPDATE, this, CallBack<>(ENGINE_BIND(this, MainPlayerStatsInit::RefreshGold)));
  Messenger::AddEventListener(Notif::DIAMOND_UPDATE, this, CallBack<>(ENGINE_BIND(this, MainPlayerStatsInit::RefreshDiamond)));
  Messenger::AddEventListener(Notif::NAME_CHANGED, this, CallBack<>(ENGINE_BIND(this, MainPlayerStatsInit::RefreshName)));
  // The two selection events carry an id, hence CallBack<int> where the three above take nothing.
  Messenger::AddEventListener(Notif::SETTING_AVATAR_SELECT, this, CallBack<int>(ENGINE_BIND(this, MainPlayerStatsInit::RefreshAvatar)));
  Messenger::AddEventListener(Notif::SETTING_AVATAR_FRAME_SELECT, this,
                              CallBack<int>(ENGINE_BIND(this, MainPlayerStatsInit::RefreshHeadFrame)));
}

// Mirrors OnEnabled line for line. A listener added there needs its removal here with the same
// event, signature and method, or it would stay registered after the panel is disabled.
void MainPlayerStatsInit::OnDisabled() {
  Messenger::RemoveEventListener(Notif::GOLD_UPDATE, CallBack<>(ENGINE_BIND(this, MainPlayerStatsInit::RefreshGold)));
  Messenger::RemoveEventListener(Notif::DIAMOND_UPDATE, CallBack<>(ENGINE_BIND(this, MainPlayerStatsInit::RefreshDiamond)));
  Messenger::RemoveEventListener(Notif::NAME_CHANGED, CallBack<>(ENGINE_BIND(this, MainPlayerStatsInit::RefreshName)));
  Messenger::RemoveEventListener(Notif::SETTING_AVATAR_SELECT, CallBack<int>(ENGINE_BIND(this, MainPlayerStatsInit::RefreshAvatar)));
  Messenger::RemoveEventListener(Notif::SETTING_AVATAR_FRAME_SELECT,
                                 CallBack<int>(ENGINE_BIND(this, MainPlayerStatsInit::RefreshHeadFrame)));
}

}  // namespace varel::game

// These strings are the names reflection knows the members by, so renaming a C++ member does not
// by itself change them.
ENGINE_REGISTER(varel::game::MainPlayerStatsInit, engine::Component) {
  using varel::game::MainPlayerStatsInit;
  t.Field("LevelText", &MainPlayerStatsInit::LevelText);
  t.Field("EXPText", &MainPlayerStatsInit::EXPText);
  t.Field("goldText", &MainPlayerStatsInit::goldText);
  t.Field("crystalText", &MainPlayerStatsInit::crystalText);
  t.Field("NameText", &MainPlayerStatsInit::NameText);
  t.Field("Avatar", &MainPlayerStatsInit::Avatar);
  t.Field("HeadFrame", &MainPlayerStatsInit::HeadFrame);
  t.Field("mainEXPBar", &MainPlayerStatsInit::mainEXPBar);
  // The event handlers are not listed, as the messenger reaches them through bound callbacks and
  // not by name.
  t.Method("InitPlayerInfo", &MainPlayerStatsInit::InitPlayerInfo);
  t.Method("GetMoreGold", &MainPlayerStatsInit::GetMoreGold);
  t.Method("GetMoreVitality", &MainPlayerStatsInit::GetMoreVitality);
  t.Method("GetMoreDiamond", &MainPlayerStatsInit::GetMoreDiamond);
}
