#pragma once
// What the popups ask of the layers above them (the roster, the story, the notices, the gift bags, the shop,
// the outfits, the gacha, the messenger, the fishing and the feature entry). The client's wiring step fills
// them all; empty (a test without that layer), the popups read it as absent: nothing shown or opened, no
// price and no purchase left.
#include <any>
#include <memory>

#include "core/callback.h"
#include "engine/base/join.h"

namespace engine {
class GameObject;
class ScrollRect;
class Sprite;
}  // namespace engine

namespace varel::game {

class CharacterInfo;
class EquipItem;
class ItemReferenceRendererModel;

// What the first-meet tips read of a roster record: (id, relation, relation changed in the last update).
struct CharacterFacts {
  int id = 0;
  int relation = 0;
  bool relationChanged = false;
};

struct PopupJoins {
  // ---- the popup queue
  // Whether a date's story is playing (its favour changes show in the date's own settlement); filled by
  // the story library.
  engine::RequiredJoin<bool()> playingDateStory{"PopupJoins::playingDateStory"};
  // Runs after each tip is done (the gift-bag feature shows a waiting new-bag tip); filled by its owner.
  engine::RequiredJoin<void()> afterTipFinished{"PopupJoins::afterTipFinished"};
  // Whether the bulletin and sign-in data are in; filled by the notices library.
  engine::RequiredJoin<bool()> bulletinDataCollected{"PopupJoins::bulletinDataCollected"};
  // A roster record's facts for the first-meet tips; filled by the roster.
  engine::RequiredJoin<CharacterFacts(const CharacterInfo&)> characterFacts{"PopupJoins::characterFacts"};

  // ---- the popup view
  // Hands the character screen the role it opens on (the screens' hand-over state, filled above).
  engine::RequiredJoin<void(int roleId)> setCharacterRoleID{"PopupJoins::setCharacterRoleID"};
  // The gacha screen's resource check before it opens; filled by the gacha.
  engine::RequiredJoin<void(CallBack<>)> gachaResCheck{"PopupJoins::gachaResCheck"};
  // Opens the messenger on an item (1 an official-account article, 2 a chat list); filled by the top.
  engine::RequiredJoin<void(int itemType, int id)> openMessenger{"PopupJoins::openMessenger"};
  // Shares the picture on screen; the sharing raises "ENDSHARE" when it is over. Filled by its owner.
  engine::RequiredJoin<void()> sharePicture{"PopupJoins::sharePicture"};
  // Fills the gift bag tip object with an offer (a store gift bag or a package, as the caller queued it),
  // wiring its buy button to run `buy` and then `click`; returns the tip's scroll list, or null when it
  // cannot show the offer. Filled by the shop, which owns the tip component.
  engine::RequiredJoin<engine::ScrollRect*(engine::GameObject* tip, const std::any& offer, CallBack<> buy,
                                           CallBack<> click)>
      fillGiftBag{"PopupJoins::fillGiftBag"};
  // What the quick-equip offer needs of the outfits: whether a character's battle slot is worn (the
  // inventory's quick-equip prompt asks it too; filled by the outfits), and the request that puts a piece
  // on (success, error; filled by the top).
  engine::RequiredJoin<bool(int roleId, int position)> outfitSlotFilled{"PopupJoins::outfitSlotFilled"};
  engine::RequiredJoin<void(std::shared_ptr<EquipItem>, CallBack<>, CallBack<>)> equipOutfit{
      "PopupJoins::equipOutfit"};

  // ---- the other popups
  // The item information's jump to a source; filled by the feature entry, which owns the jumps.
  engine::RequiredJoin<void(const ItemReferenceRendererModel&)> itemReferenceJump{
      "PopupJoins::itemReferenceJump"};
  // Whether the fishing runs in its normal mode (not a special space); filled by the fishing.
  engine::RequiredJoin<bool()> fishingNormalMode{"PopupJoins::fishingNormalMode"};
  // The unlock confirmation's icon of a cost element (element type, id); filled by the feature entry, which
  // owns that lookup.
  engine::RequiredJoin<engine::Sprite*(int, int)> unlockIconOf{"PopupJoins::unlockIconOf"};

  // ---- the resource purchase service (the shop, above the popups)
  // Diamonds for one vitality purchase; purchases left.
  engine::RequiredJoin<int()> vitalityPrice{"PopupJoins::vitalityPrice"};
  engine::RequiredJoin<int()> vitalityCanBuyTimes{"PopupJoins::vitalityCanBuyTimes"};
  // Asks for the vitality purchase confirmation.
  engine::RequiredJoin<void()> buyVitality{"PopupJoins::buyVitality"};
  // Uses that many small or big vitality items (nothing below 1).
  engine::RequiredJoin<void(int count)> useSmallVitality{"PopupJoins::useSmallVitality"};
  engine::RequiredJoin<void(int count)> useBigVitality{"PopupJoins::useBigVitality"};
  int VitalityPrice() const { return vitalityPrice ? vitalityPrice() : 0; }
  int VitalityCanBuyTimes() const { return vitalityCanBuyTimes ? vitalityCanBuyTimes() : 0; }
  void BuyVitality() const {
    if (buyVitality) buyVitality();
  }
  void UseSmallVitality(int count) const {
    if (useSmallVitality) useSmallVitality(count);
  }
  void UseBigVitality(int count) const {
    if (useBigVitality) useBigVitality(count);
  }

  // Made on first use, so that nothing registers while the program loads; the wiring step fills it.
  static PopupJoins& Get();
};

// Fills the joins of the layers below that this library answers; called once by the client's wiring step.
void WirePopupJoins();

}  // namespace varel::game
