/*
 * Fills the manual from the fishing tables and the player's fish records. A space id, sent on the
 * bus by a clicked tab, becomes a list of fish ids in the grid, which drops its old buttons and
 * instantiates one copy per fish. Each copy then loads its own icon, quality frame, owned look and
 * crown. Selection among tabs and among fish is kept single by resetting all siblings under the
 * same parent before marking the clicked one, so tabs must share a parent with each other, and so
 * must fish buttons.
 */
#include "game/fishing/fish_manual.h"

#include "config/tables/fishing_tables.h"
#include "config/tables/item_tables.h"
#include "core/messenger.h"
#include "core/ugui_tools.h"
#include "core/utils/cells.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/fishing/fishing_manager.h"
#include "proto/logic.pb.h"
#include "resources/sprite_loader.h"
#include "game/fishing/fishing_parts.h"
#include "ui/widgets/view_parts.h"

// Bind finds the texts and images among the children; the two sprites are not looked up there and
// are reached by their registered names instead.
ENGINE_REGISTER(varel::game::FishingSpaceTagBtn, varel::game::FishingPart) {
  using B = varel::game::FishingSpaceTagBtn;
  t.Field("HightIcon", &B::HightIcon);
  t.Field("NormalIcon", &B::NormalIcon);
  t.Method("OnFishingSpaceBtnClick", &B::OnFishingSpaceBtnClick);
}
ENGINE_REGISTER(varel::game::FishBtn, varel::game::FishingPart) {
  using B = varel::game::FishBtn;
  t.Field("grayScale", &B::grayScale);
  t.Field("QualitySP", &B::QualitySP);
}
ENGINE_REGISTER(varel::game::FishManualSpawnFishBtn, varel::game::FishingPart) {}

namespace varel::game {

using namespace fishing_parts;
using parts::Show;

namespace {

// Null covers three cases alike: no manager, no entry for the fish, and an entry that holds an
// empty pointer.
std::shared_ptr<FishRecordData> RecordOf(int fishId) {
  auto fishing = FishingManager::gi();
  auto* record = fishing ? fishing->fishRecords.Find(fishId) : nullptr;
  return record ? *record : nullptr;
}

}  // namespace

// ---- space tag

void FishingSpaceTagBtn::Bind() {
  BtnName = Find<engine::Text>(this, "BtnName");
  HighlightBtnName = Find<engine::Text>(this, "HighlightBtnName");
  Icon = Find<engine::Image>(this, "Icon");
  Highlight = Find<engine::Image>(this, "Highlight");
  // The listener holds a Ref and tests it, so a click that arrives after the tab was destroyed
  // does nothing.
  if (auto* button = gameObject()->GetComponent<engine::Button>())
    button->onClick.AddListener([self = engine::Ref<FishingSpaceTagBtn>(this)] {
      if (self) self->OnFishingSpaceBtnClick();
    });
}

void FishingSpaceTagBtn::InitSpaceBtn(int spaceid) {
  EnsureBound();
  _SpaceID = spaceid;
  std::string name;
  // Id 0 is the tab for every fish and has no table row, so its name comes straight from the
  // texts. SpawnFishBtn reads 0 the same way.
  if (spaceid == 0) {
    name = FishingText(158);
  } else {
    auto spaces = FishingSpaceDB::gi();
    auto row = spaces ? spaces->GetDataById(spaceid) : nullptr;
    if (!row) {
      engine::console::Error("出现了不存在的钓场id");
      engine::Object::Destroy(gameObject());
      return;
    }
    name = FishingText(row->Name);
  }
  if (BtnName) BtnName->text(name);
  if (HighlightBtnName) HighlightBtnName->text(name);
}

void FishingSpaceTagBtn::OnFishingSpaceBtnClick() {
  // The loop also resets this tab, so the highlight has to follow it; the other way round the
  // clicked tab would end up normal.
  if (engine::Transform* parent = transform()->parent())
    for (int i = 0; i < parent->childCount(); ++i)
      if (auto* tag = parent->GetChild(i)->gameObject()->GetComponent<FishingSpaceTagBtn>()) tag->SetToNormal();
  SetToHightlight();
  Messenger::DispatchEvent("FISHING_MANAUL_FISHSPACETAG_BTN_CLICKED", _SpaceID);
}

void FishingSpaceTagBtn::SetToNormal() {
  EnsureBound();
  if (Icon) Icon->sprite(NormalIcon.get());
  Show(Highlight.get(), false);
  Show(HighlightBtnName.get(), false);
  Show(BtnName.get(), true);
}

void FishingSpaceTagBtn::SetToHightlight() {
  EnsureBound();
  if (Icon) Icon->sprite(HightIcon.get());
  Show(Highlight.get(), true);
  Show(HighlightBtnName.get(), true);
  Show(BtnName.get(), false);
}

// ---- fish grid

void FishManualSpawnFishBtn::Bind() {
  // The template is looked up beside this object, not below it, because InstantiateFishBtn clears
  // this object's children. A template that is already set is kept.
  if (!_btnPrefab) _btnPrefab = engine::Ref<engine::GameObject>(parts::ObjectAt(transform()->parent(), "FishBtnPrefab"));
}

std::vector<int> FishManualSpawnFishBtn::ParseFishList(const std::string& fishlistString) {
  std::vector<int> fish;
  // "101_5|102_3||0_9" gives {101, 102}: the empty part and the 0 id fall out. The weight is not
  // read here, so a bad weight does not cost the fish its button.
  for (const std::string& part : engine::Split(fishlistString, '|')) {
    if (part.empty()) continue;
    auto pieces = engine::Split(part, '_');
    if (pieces.size() != 2) continue;
    if (auto id = Utils::TryParseInt(pieces[0]); id && *id != 0) fish.push_back(*id);
  }
  return fish;
}

void FishManualSpawnFishBtn::SpawnFishBtn(int fishingspaceID) {
  EnsureBound();
  std::vector<int> fish;
  if (fishingspaceID == 0) {
    if (auto fishes = FishDB::gi())
      for (const auto& row : fishes->GetAllData())
        if (row->Id != 0) fish.push_back(row->Id);
  } else {
    // An unknown space leaves the list empty, and the call below then still clears the grid of the
    // previous space's fish.
    auto spaces = FishingSpaceDB::gi();
    auto row = spaces ? spaces->GetDataById(fishingspaceID) : nullptr;
    if (row) fish = ParseFishList(row->FishWeight);
  }
  InstantiateFishBtn(fish);
}

void FishManualSpawnFishBtn::InstantiateFishBtn(const std::vector<int>& fishList) {
  EnsureBound();
  UGUITools::ClearCurrentChildren(transform());
  if (!_btnPrefab) return;
  for (int id : fishList) {
    engine::GameObject* copy = engine::Instantiate(_btnPrefab.get(), transform());
    // Switched on explicitly, since a copy of an inactive template starts inactive too.
    copy->SetActive(true);
    auto* button = copy->GetComponent<FishBtn>();
    if (!button) continue;
    button->InitFishBtn(id);
    if (auto* click = copy->GetComponent<engine::Button>())
      click->onClick.AddListener([self = engine::Ref<FishBtn>(button)] {
        if (self) self->SelectAtManual();
      });
  }
}

// ---- fish button

void FishBtn::Bind() {
  FishImage = Find<engine::Image>(this, "FishImage");
  qualityImage = Find<engine::Image>(this, "qualityImage");
  ItemSelected = engine::Ref<engine::GameObject>(parts::ObjectAt(transform(), "ItemSelected"));
  Crown = Find<engine::Image>(this, "Crown");
  InactiveFadeGroup = engine::Ref<engine::CanvasGroup>(gameObject()->GetComponent<engine::CanvasGroup>());
}

void FishBtn::InitFishBtn(int fishID) {
  EnsureBound();
  // The four steps below read _fishID, so it is set first. CheckOwning only adds the grey look and
  // does not take it off, which is why the grid uses a new copy for each fish.
  _fishID = fishID;
  LoadFishIcon();
  LoadQuality();
  CheckOwning();
  CheckShowCrown();
}

void FishBtn::LoadFishIcon() {
  if (FishImage) FishImage->sprite(SpriteLoader::loadItemIconSprite(_fishID));
}

void FishBtn::LoadQuality() {
  auto items = ItemDB::gi();
  auto row = items ? items->GetDataById(_fishID) : nullptr;
  if (!row || !qualityImage) return;
  // Qualities count from 1 and sprites from 0: quality 3 takes QualitySP[2]. A quality without a
  // sprite slot leaves the image as it is.
  const int index = row->Quality - 1;
  if (index < 0 || index >= static_cast<int>(QualitySP.size())) return;
  qualityImage->sprite(QualitySP[index].get());
  if (QualitySP[index]) qualityImage->SetNativeSize();
}

void FishBtn::CheckOwning() {
  auto record = RecordOf(_fishID);
  // There are three looks: a caught fish stays untouched, a record with amount 0 is grey at full
  // opacity, and a fish without a record is grey at half opacity.
  if (record && record->amount() > 0) return;
  for (auto* image : gameObject()->GetComponentsInChildren<engine::Image>(true)) image->material(grayScale.get());
  // The loop above has just greyed the mask as well; its material is put back afterwards, so the
  // order matters.
  if (auto* mask = parts::At<engine::Image>(transform(), "Imagebg/mask")) mask->material(nullptr);
  if (InactiveFadeGroup) InactiveFadeGroup->alpha(record ? 1.0f : 0.5f);
}

void FishBtn::CheckShowCrown() {
  auto record = RecordOf(_fishID);
  auto fishes = FishDB::gi();
  auto row = fishes ? fishes->GetDataById(_fishID) : nullptr;
  // Reaching the special size is enough: with SpecialSize 80 a best catch of 80 shows the crown
  // and 79 does not. Without a record or a table row it is hidden.
  Show(Crown.get(), record && record->amount() > 0 && row && record->max_size() >= row->SpecialSize);
}

void FishBtn::SelectAtManual() {
  // Clears the mark on every sibling, this button included, before setting its own.
  if (engine::Transform* parent = transform()->parent())
    for (int i = 0; i < parent->childCount(); ++i)
      if (auto* other = parent->GetChild(i)->gameObject()->GetComponent<FishBtn>()) other->itemUnselected();
  itemSelected();
  Messenger::DispatchEvent("FISHING_MANAUL_FISH_BTN_CLICKED", _fishID);
}

void FishBtn::itemSelected() {
  EnsureBound();
  Show(ItemSelected.get(), true);
}

void FishBtn::itemUnselected() {
  EnsureBound();
  Show(ItemSelected.get(), false);
}

}  // namespace varel::game
