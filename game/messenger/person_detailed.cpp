/*
 * Fills a contact's card from config tables and live services, and carries a rename through its
 * two callbacks. SetData builds a fresh model for each contact: the standard name, description and
 * chat counts are fixed at that moment, while the nickname and favourability are asked of the
 * services on each call. Renaming, resetting and the history button work from that model, so they
 * do nothing before the first SetData.
 */
#include "game/messenger/person_detailed.h"

#include "account/login_name_panel.h"
#include "config/tables/character_tables.h"
#include "config/tables/messenger_tables.h"
#include "core/utils/cells.h"
#include "engine/base/log.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/view/opening.h"
#include "game/characters/character_service.h"
#include "game/messenger/lookups.h"
#include "game/messenger/we_chat_view.h"
#include "game/messenger/wechat_service.h"
#include "resources/sprite_loader.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {

using namespace messenger;

// ---- Model

ui::PersonDetailedModel::PersonDetailedModel(int phone) : phoneId(phone) {
  auto contact = RowOf<WeChatListDB>(phoneId);
  // A role that is missing or does not parse becomes 0, which skips the role lookup: the name and
  // description stay empty, and isNpc stays false, so the card takes the character layout.
  roleId = contact ? Utils::TryParseInt(contact->Role).value_or(0) : 0;
  if (auto role = roleId > 0 ? RowOf<RoleDB>(roleId) : nullptr) {
    standardName = TextOf(role->Name);
    isNpc = role->Type == 2;
    content = TextOf(role->Desc);
  }
  auto service = WechatService::gi();
  // Together with historyCount this becomes the "unlocked/total" text: 3 children in the record
  // and 8 table rows with this ListId read "3/8". Either number is 0 when its source is absent.
  auto record = service ? service->GetUnlockedMsg(phoneId) : nullptr;
  unLockHistory = record ? static_cast<int>(record->children.size()) : 0;
  auto messages = WeChatMessageDB::gi();
  historyCount = messages ? static_cast<int>(messages->GetDatasByProperty("ListId", phoneId).size()) : 0;
}

std::string ui::PersonDetailedModel::userName() const {
  auto service = WechatService::gi();
  return service ? service->GetUsername(phoneId, true) : std::string();
}

int ui::PersonDetailedModel::favorLv() const {
  auto characters = CharacterService::gi();
  return characters ? characters->GetFavorabilityLevelByCharacterId(roleId) : 0;
}

int ui::PersonDetailedModel::favorVal() const {
  auto characters = CharacterService::gi();
  return characters ? characters->GetFavorabilityExpByCharacterId(roleId) : 0;
}

// ---- Card

void PersonDetailed::OnCreated() {
  if (btnHistory)
    btnHistory->onClick.AddListener([this] {
      // The model is read at the click, not when the listener is added, so the history opened is
      // that of the contact set last.
      gameObject()->SetActive(false);
      if (weChatView && model) weChatView->OpenHistoryList(model->phoneId);
    });
}

namespace {
void Portrait(engine::Image* image, int roleId) {
  if (!image) return;
  image->sprite(SpriteLoader::LoadRoleAvatarSprite(roleId));
  image->SetNativeSize();
}
// The parent object of the text, so hiding the line takes everything under that parent with it.
// Null when the text or its parent is absent.
engine::GameObject* LineOf(const engine::Ref<engine::Text>& text) {
  engine::Transform* parent = text ? text->transform()->parent() : nullptr;
  return parent ? parent->gameObject() : nullptr;
}
}  // namespace

// With a nickname the standard name gets a line of its own and can be reset to; without one the
// userName text alone carries the standard name.
void PersonDetailed::NameLines(bool nicknamed) {
  Show(LineOf(standardName), nicknamed);
  Show(resetBtn, nicknamed);
}

PersonDetailed* PersonDetailed::SetData(int phoneId) {
  model = std::make_shared<ui::PersonDetailedModel>(phoneId);
  // Both branches set the same four objects, because one card can serve an NPC after a character
  // and would otherwise keep parts of the other layout.
  if (model->isNpc) {
    Portrait(headImg_npc.get(), model->roleId);
    if (standardName_npc) standardName_npc->text(model->standardName);
    Show(favorBar.get(), false);
    Show(favorBg.get(), false);
    Show(npcPanel.get(), true);
    Show(mainPanel.get(), false);
  } else {
    Portrait(headImg.get(), model->roleId);
    if (standardName) standardName->text(model->standardName);
    const std::string name = model->userName();
    NameLines(name != model->standardName);
    if (userName) userName->text(name == model->standardName ? model->standardName : name);
    Show(favorBar.get(), true);
    Show(favorBg.get(), true);
    Show(mainPanel.get(), true);
    Show(npcPanel.get(), false);
    const int level = model->favorLv();
    const int exp = model->favorVal();
    if (favorLv) favorLv->text(std::to_string(level));
    auto table = FavorabilityExpDB::gi();
    // Experience is measured against the row of the current level: 30 gained where the row asks
    // 120 fills the slider to 0.25 and reads "30/120".
    auto row = table ? table->GetDataByProperty("Level", level) : nullptr;
    const int full = row ? row->Exp : 0;
    // No level row or no experience to fill: an empty bar rather than a division by zero.
    if (slider) slider->value(full > 0 ? static_cast<float>(exp) / static_cast<float>(full) : 0.f);
    if (favorInfo) favorInfo->text("<color=#ffffff>" + std::to_string(exp) + "</color>/" + std::to_string(full));
  }
  if (personDetailed) personDetailed->text(model->content);
  if (historyVal) historyVal->text(std::to_string(model->unLockHistory) + "/" + std::to_string(model->historyCount));
  return this;
}

// The field is emptied first, so the text of an earlier attempt does not come back with the popup.
void PersonDetailed::EditName() {
  if (editNameField) editNameField->text("");
  Show(editorPopup.get(), true);
}

// Two steps in a row: the local check of the name, then the service's rename. The button is
// disabled before the first and given back on a refused check, a card that is gone or reopened, a
// missing service, a result or a failed request. The input is captured by value, so both steps use
// the text as it stood at the tap.
void PersonDetailed::ChangeName() {
  if (!model) return;
  const std::string input = editNameField ? editNameField->text() : std::string();
  if (editorReturnBtn) editorReturnBtn->interactable(false);
  // The card may be shut, or show another contact, by the time the check or the rename answers: the button
  // taken for the request comes back whatever, the card changes only for the opening that asked.
  Opening<PersonDetailed> self = this;
  auto giveBack = [self] {
    PersonDetailed* card = self.screen();
    if (card && card->editorReturnBtn) card->editorReturnBtn->interactable(true);
  };
  ChangeNamePanel::CheckNameLocal(input, CallBack<bool>([self, input, giveBack](bool ok) {
    PersonDetailed* card = self.get();
    auto service = WechatService::gi();
    if (!ok || !card || !service || !card->model) {
      giveBack();
      return;
    }
    // The rename goes by role id, while the model looks the nickname up by phone id; the two are
    // not interchangeable.
    service->SetUsername(
        card->model->roleId, input,
        CallBack<int>([self, input, giveBack](int result) {
          giveBack();
          // What the server said of the name is told whether or not the card is still up.
          switch (result) {
            // 1 is the one result that changes the card and closes the popup. 0, 2 and -1 each
            // show a text of their own and leave the popup open; an unlisted value shows nothing.
            case 1: PopupMessageManager::ShowInfo(TextOf(2549)); break;
            case 0: PopupMessageManager::ShowInfo(TextOf(2548)); break;
            case 2: PopupMessageManager::ShowInfo(TextOf(2539)); break;
            case -1: PopupMessageManager::ShowInfo(TextOf(2547)); break;
            default: break;
          }
          PersonDetailed* card = self.get();
          if (result != 1 || !card) return;
          if (card->userName) card->userName->text(input);
          card->NameLines(true);
          Show(card->editorPopup.get(), false);
        }),
        // A failed answer leaves the popup usable for another try.
        CallBack<>(giveBack));
  }));
}

void PersonDetailed::ResetName() {
  if (!model) return;
  // The card returns to the standard name at once and the service is told last; no answer is
  // waited for here.
  if (userName) userName->text(model->standardName);
  NameLines(false);
  if (auto service = WechatService::gi()) service->ResetUsername(model->roleId);
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::PersonDetailed, varel::game::WechatBasePanel) {
  using P = varel::game::PersonDetailed;
  // Each string is the name a member is registered under and is independent of the C++ name, so
  // renaming a member in code does not have to change it.
  t.Field("headImg", &P::headImg);
  t.Field("headImg_npc", &P::headImg_npc);
  t.Field("standardName", &P::standardName);
  t.Field("userName", &P::userName);
  t.Field("favorLv", &P::favorLv);
  t.Field("favorInfo", &P::favorInfo);
  t.Field("standardName_npc", &P::standardName_npc);
  t.Field("personDetailed", &P::personDetailed);
  t.Field("historyVal", &P::historyVal);
  t.Field("resetBtn", &P::resetBtn);
  t.Field("btnHistory", &P::btnHistory);
  t.Field("editorReturnBtn", &P::editorReturnBtn);
  t.Field("slider", &P::slider);
  t.Field("favorBar", &P::favorBar);
  t.Field("favorBg", &P::favorBg);
  t.Field("mainPanel", &P::mainPanel);
  t.Field("npcPanel", &P::npcPanel);
  t.Field("editorPopup", &P::editorPopup);
  t.Field("editNameField", &P::editNameField);
  // These three get no listener in OnCreated, which wires the history button alone; registration
  // makes them reachable by name.
  t.Method("EditName", &P::EditName);
  t.Method("ChangeName", &P::ChangeName);
  t.Method("ResetName", &P::ResetName);
}
