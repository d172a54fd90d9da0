/*
 * Draws exploration skill cards and runs the choice, detail and unlock-condition screens around
 * them. A card receives an ExploreCardModel through SetData, which hides the optional parts and
 * shows those its UIType needs; a click is then routed by the same UIType, to a screen or to the
 * CLICK_CHOOSE_CARD event. The choice screen listens for that event, edits its own copy of the
 * manager's CurTaskCards and hands it back only in Confirm, followed by REFRESH_EXPLORE_CARDS. The
 * other two screens each take a view model holding one table row. Init must run before data
 * arrives, because it looks up the template parts that the setters fill.
 */
#include "game/explore/explore_cards.h"

#include <algorithm>
#include <exception>
#include <string>

#include "config/tables/explore_tables.h"
#include "config/tables/text_tables.h"
#include "core/audio_manager.h"
#include "core/messenger.h"
#include "core/utils/cells.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/object/game_object.h"
#include "engine/reflect/register.h"
#include "engine/render/sprite.h"
#include "engine/tween/fade.h"
#include "engine/tween/tween.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/items/resource_type.h"
#include "frame/view/view_mgr.h"
#include "game/collection/encyclopedia_manager.h"
#include "game/explore/explore_manager.h"
#include "game/explore/explore_service.h"
#include "resources/resource_manager.h"
#include "ui/widgets/scroll_view_util.h"
#include "ui/widgets/ui_extension.h"
#include "ui/widgets/ui_game_item.h"
#include "ui/widgets/view_parts.h"
#include "config/texts.h"

ENGINE_REGISTER(varel::game::ui::ExploreCard, varel::game::ViewComponent) {}
ENGINE_REGISTER(varel::game::ui::ExploreCardChooseViewModel, varel::game::VModel) {
  using M = varel::game::ui::ExploreCardChooseViewModel;
  t.Field("MaxCardCount", &M::MaxCardCount);
  t.Field("CurChoosedCards", &M::CurChoosedCards);
}
ENGINE_REGISTER(varel::game::ui::ExploreCardChooseView, varel::game::View) {
  // The member is private, so naming it here relies on the access that ENGINE_REFLECT grants
  // inside the class.
  t.Field("model", &varel::game::ui::ExploreCardChooseView::model, engine::Visibility::Private);
}
ENGINE_REGISTER(varel::game::ui::ExploreCardChooseViewController, varel::game::IUIController) {}
ENGINE_REGISTER(varel::game::ui::ExploreCardInfoViewModel, varel::game::VModel) {}
ENGINE_REGISTER(varel::game::ui::ExploreCardInfoView, varel::game::View) {
  t.Field("model", &varel::game::ui::ExploreCardInfoView::model, engine::Visibility::Private);
}
ENGINE_REGISTER(varel::game::ui::ExploreCardInfoViewController, varel::game::IUIController) {}
ENGINE_REGISTER(varel::game::ui::ExploreCardUnlockViewModel, varel::game::VModel) {}
ENGINE_REGISTER(varel::game::ui::ExploreCardUnlockView, varel::game::View) {
  t.Field("model", &varel::game::ui::ExploreCardUnlockView::model, engine::Visibility::Private);
}
ENGINE_REGISTER(varel::game::ui::ExploreCardUnlockViewController, varel::game::IUIController) {}

namespace varel::game::ui {
namespace {

// File names are appended directly, so the trailing slash matters: a row of Quality 3 uses
// "Frame3.png" and "Quality3.png" in this folder.
constexpr const char* kCardAtlas = "Atlas/UI/Explore/Atlas1/";
constexpr const char* kCardCancel = "sound_effect_Cancel.ogg";


engine::Sprite* CardSprite(const std::string& path) { return ResourceManager::LoadByResources<engine::Sprite>(path); }

// The story picture's name inside an icon path: after its last "/", before its last "."; empty without both.
std::string StoryThumbName(const std::string& icon) {
  // "a/b.png" gives "b". In "a.b/c" the last dot lies before the slash, so the result is empty;
  // without that test the unsigned length would wrap and substr would return "c".
  const size_t slash = icon.rfind('/'), dot = icon.rfind('.');
  if (slash == std::string::npos || dot == std::string::npos || dot <= slash) return {};
  return icon.substr(slash + 1, dot - slash - 1);
}

// The first number of a '_'-separated text; none when it holds no number.
std::optional<int> FirstNumber(const std::string& text) {
  // Only the first piece is tried: "12_5" gives 12, while "x_5" gives none although a number
  // follows.
  auto parts = engine::Split(text, '_');
  return parts.empty() ? std::nullopt : Utils::TryParseInt(parts[0]);
}

// Returns exactly -1, 0 or 1. SortCards multiplies the result by fixed weights, which a plain
// difference such as a - b would break.
int Compare(int a, int b) { return a < b ? -1 : a > b ? 1 : 0; }

// A missing table and a missing row both log an error and return null. Callers store the null as
// Cfg, which SetData reads as having no card to draw.
std::shared_ptr<DiscoverySkillModel> SkillRow(int id) {
  auto skills = DiscoverySkillDB::gi();
  auto row = skills ? skills->GetDataById(id) : nullptr;
  if (!row) engine::console::Error("DiscoverySkill: no card " + std::to_string(id));
  return row;
}

}  // namespace

// ---- card

void ExploreCard::Init() {
  btn = gameObject()->GetComponent<engine::Button>();
  picture = parts::Part<engine::Image>(this, "Mask/Pic");
  quality = parts::Part<engine::Image>(this, "Quality");
  frame = parts::Part<engine::Image>(this, "Frame");
  add = parts::PartObject(this, "Add");
  up = parts::PartObject(this, "Up");
  skill = parts::PartObject(this, "Skill");
  skillName = parts::Part<engine::Text>(this, "Skill/Name");
  cardName = parts::Part<engine::Text>(this, "Name");
  desc = parts::Part<engine::Text>(this, "Desc");
  bottomName = parts::Part<engine::Text>(this, "BottomName");
  choosed = parts::PartObject(this, "Choosed");
  usingMark = parts::PartObject(this, "Using");
  unlock = parts::PartObject(this, "Unlock");
  unlockDesc = parts::Part<engine::Text>(this, "Unlock/Desc");
  // The listener captures this card, and OnClick reads the model at click time, so one listener
  // serves whatever data the card is given later.
  if (btn) UIExtension::AddSound(btn.get(), "sound_effect_ClickShort.ogg")->onClick.AddListener([this] { OnClick(); });
}

// The value must hold exactly a shared_ptr to ExploreCardModel. The pointer form of any_cast
// yields null for another type instead of throwing, and the card then keeps its former model and
// looks.
void ExploreCard::SetData(std::any value) {
  ViewComponent::SetData(value);
  auto* given = std::any_cast<std::shared_ptr<ExploreCardModel>>(&value);
  if (!given || !*given) return;
  model = *given;
  // Clears what an earlier form may have shown. The add, up, choosed, using and skill parts are
  // not reset here; the forms that use them set them, and the skill mark waits for SetSkillName.
  parts::Show(picture, false);
  parts::Show(quality, false);
  parts::Show(cardName, false);
  parts::Show(desc, false);
  parts::Show(bottomName, false);
  parts::Show(unlock, false);
  const auto& cfg = model->Cfg;
  switch (model->UIType) {
    case ExploereCardUIType::Large:
      if (!cfg) break;
      SetPicture();
      SetQuality();
      SetFrame();
      if (cardName) cardName->text(ReturnTextById(cfg->Title));
      if (desc) desc->text(ReturnTextById(cfg->Desc));
      parts::Show(cardName, true);
      parts::Show(desc, true);
      break;
    // Both forms draw alike and differ in what a click does. Without a row the card leaves here
    // with its picture and names still hidden.
    case ExploereCardUIType::Choose:
    case ExploereCardUIType::List:
      if (!cfg) break;
      // Also picks the bottom name and loads the picture, which is why SetPicture is not called
      // here directly.
      SetGot(model->isGot);
      SetQuality();
      SetFrame();
      parts::Show(bottomName, true);
      SetChoosed(model->isChoosed);
      SetUsing(model->isUsing);
      break;
    // A null row is a valid state here: an empty slot showing the add mark and the same frame a
    // Quality 2 card gets. The picture and quality stay hidden from the reset above.
    case ExploereCardUIType::Process:
      if (cfg) {
        parts::Show(add, false);
        SetPicture();
        SetQuality();
        SetFrame();
        parts::Show(up, model->isDropUp);
      } else {
        if (frame) frame->sprite(CardSprite(std::string(kCardAtlas) + "Frame2.png"));
        parts::Show(add, true);
        parts::Show(up, false);
      }
      break;
    case ExploereCardUIType::Unlock:
      // No later SetData call enables the button again, so a card shown in this form stays
      // unclickable when it is given another one.
      if (btn) btn->enabled(false);
      parts::Show(unlock, true);
      if (unlockDesc && cfg) unlockDesc->text(ReturnTextById(cfg->Desc));
      if (cfg) SetFrame();
      break;
  }
}

void ExploreCard::SetFrame() {
  if (frame && model && model->Cfg)
    frame->sprite(CardSprite(std::string(kCardAtlas) + "Frame" + std::to_string(model->Cfg->Quality) + ".png"));
}

void ExploreCard::SetQuality() {
  if (!quality || !model || !model->Cfg) return;
  // SetData hid this part, so it has to be switched on again here.
  quality->gameObject()->SetActive(true);
  quality->sprite(CardSprite(std::string(kCardAtlas) + "Quality" + std::to_string(model->Cfg->Quality) + ".png"));
  // Takes its size from the current sprite, so it must come after the assignment.
  quality->SetNativeSize();
}

void ExploreCard::SetPicture() {
  if (!picture || !model || !model->Cfg) return;
  const auto& cfg = *model->Cfg;
  picture->gameObject()->SetActive(true);
  auto* rect = picture->gameObject()->rectTransform();
  // Type 1 pictures outside the Large form come from another folder under the same file name: an
  // Icon of "a/b.png" loads "Atlas/UI/BG_S/CG/b.png".
  if (model->UIType != ExploereCardUIType::Large && cfg.Type == 1) {
    const std::string name = StoryThumbName(cfg.Icon);
    // With no usable name the sprite stays as it was, and the picture is still shown and sized.
    if (name.empty()) engine::console::Error("DiscoverySkill " + std::to_string(cfg.Id) + ": Icon \"" + cfg.Icon + "\"");
    else picture->sprite(CardSprite("Atlas/UI/BG_S/CG/" + name + ".png"));
    if (rect) rect->sizeDelta({518, 921.6f});
    return;
  }
  picture->sprite(CardSprite(cfg.Icon));
  // In the Large form a Type 1 picture gets a fixed size, 200 units taller than in the other
  // forms. Other types take the sprite's own size in every form.
  if (cfg.Type == 1) {
    if (rect) rect->sizeDelta({518, 1121.6f});
  } else {
    picture->SetNativeSize();
  }
}

// Records the flag in the model, so a later click opens the matching screen. A card not yet owned
// hides its picture and shows kUnknownName instead of its title.
void ExploreCard::SetGot(bool got) {
  if (!model) return;
  model->isGot = got;
  parts::Show(picture, got);
  if (bottomName) bottomName->text(got && model->Cfg ? ReturnTextById(model->Cfg->Title) : kUnknownName);
  if (got) SetPicture();
}

// Writes the model as well as the mark, so that both agree for everyone sharing this model.
void ExploreCard::SetChoosed(bool chosen) {
  if (model) model->isChoosed = chosen;
  parts::Show(choosed, chosen);
}

// The flag also blocks clicks: OnClick sends nothing for a Choose card that is in use.
void ExploreCard::SetUsing(bool bound) {
  if (model) model->isUsing = bound;
  parts::Show(usingMark, bound);
}

// Needs a model, so it has to be called after SetData. A card without a row, or with an unreadable
// SkillParm1, hides the skill mark.
void ExploreCard::SetSkillName() {
  if (!model || !model->Cfg) {
    parts::Show(skill, false);
    return;
  }
  const auto first = FirstNumber(model->Cfg->SkillParm1);
  if (!first) {
    engine::console::Error("DiscoverySkill " + std::to_string(model->Cfg->Id) + ": SkillParm1 \"" +
                           model->Cfg->SkillParm1 + "\" holds no number");
    parts::Show(skill, false);
    return;
  }
  // Packs two values into one key: SkillParm1 "12_5" with SkillType 3 gives 12 * 10 + 3 = 123.
  // Keys stay distinct only while SkillType is 0 to 9, and CurTaskDropKeys has to be encoded the
  // same way.
  const int key = *first * 10 + model->Cfg->SkillType;
  auto manager = ExploreManager::gi();
  // No manager or no planned key set counts as raising nothing.
  const bool raises = manager && manager->CurTaskDropKeys && manager->CurTaskDropKeys->count(key) != 0;
  parts::Show(skill, raises);
  // Set even while the mark is hidden, so the text is always that of the current row.
  if (skillName) skillName->text(ReturnTextById(model->Cfg->SkillTitle));
}

// Large and Unlock cards fall to the default and ignore clicks.
void ExploreCard::OnClick() {
  if (!model) return;
  switch (model->UIType) {
    case ExploereCardUIType::List:
      OnClickCard();
      break;
    case ExploereCardUIType::Process:
      // An empty slot opens the choice screen just as a filled one does; only canChange decides.
      if (model->canChange) ViewMgr::ShowView<ExploreCardChooseView>();
      break;
    case ExploereCardUIType::Choose:
      // The card passes itself as an ExploreCard pointer, the type the choice screen's callback is
      // declared with; the two have to stay the same.
      if (!model->isUsing) Messenger::DispatchEvent("CLICK_CHOOSE_CARD", this);
      break;
    default:
      break;
  }
}

// Opens the detail screen for an owned card and the unlock screen for any other. OnClick comes
// here only for List cards.
void ExploreCard::OnClickCard() {
  if (!model) return;
  if (model->UIType == ExploereCardUIType::List) {
    if (model->isGot) {
      auto info = VModel::New<ExploreCardInfoViewModel>();
      info->Cfg = model->Cfg;
      ViewMgr::ShowView<ExploreCardInfoView>(std::any(info));
    } else {
      auto unlockModel = VModel::New<ExploreCardUnlockViewModel>();
      unlockModel->Cfg = model->Cfg;
      ViewMgr::ShowView<ExploreCardUnlockView>(std::any(unlockModel));
    }
  } else if (model->UIType == ExploereCardUIType::Choose) {
    // Redraws the mark from the model without toggling it; the toggling is done by the choice
    // screen.
    SetChoosed(model->isChoosed);
  }
}

// ---- choice

void ExploreCardChooseView::SortCards(std::vector<int>& cardIds, const std::vector<int>& usingCards, int curRoleId) {
  auto bound = [&](int id) { return std::find(usingCards.begin(), usingCards.end(), id) != usingCards.end() ? 1 : 0; };
  auto skills = DiscoverySkillDB::gi();
  // An id without a row sorts as quality 0 and character 0.
  auto rowOf = [&](int id) { return skills ? skills->GetDataById(id) : nullptr; };
  // Cards that compare equal keep their former order, because the sort is stable.
  std::stable_sort(cardIds.begin(), cardIds.end(), [&](int a, int b) {
    auto ra = rowOf(a), rb = rowOf(b);
    const int qa = ra ? ra->Quality : 0, qb = rb ? rb->Quality : 0;
    const int roleA = ra ? ra->RoleId : 0, roleB = rb ? rb->RoleId : 0;
    // Gives -1 when only a belongs to the planned character, 1 when only b does, and 0 when both,
    // neither or no character is planned.
    const int mine = curRoleId == 0 ? 0 : (roleB == curRoleId) - (roleA == curRoleId);
    // Each weight exceeds the sum of the lower ones (4 + 2 + 1 = 7 < 8), so a later criterion only
    // breaks ties. A free card of quality 2 against a bound one of quality 5 gives -8 + 4 = -4,
    // and the other terms add at most 3, so the free card still comes first.
    return (bound(a) - bound(b)) * 8 - Compare(qa, qb) * 4 + mine * 2 + Compare(roleA, roleB) < 0;
  });
}

void ExploreCardChooseView::Init() {
  View::Init();
  // Each reference is replaced only when the part is found, so one that was set beforehand
  // survives a template without that path.
  if (auto* back = parts::Part<engine::Button>(this, "BtnBack")) btnBack = back;
  if (auto* confirm = parts::Part<engine::Button>(this, "BtnConfirm")) btnConfirm = confirm;
  if (auto* shown = parts::Part<ExploreCard>(this, "Preview")) preview = shown;
  if (auto* list = parts::PartObject(this, "List/Viewport/Content")) cardList = list->transform();
  if (btnBack) UIExtension::AddSound(btnBack.get(), kCardCancel)->onClick.AddListener([this] { Close(); });
  if (btnConfirm) btnConfirm->onClick.AddListener([this] { Confirm(); });
}

void ExploreCardChooseView::OnEnabled() {
  View::OnEnabled();
  // Registered with this view as owner, which is what lets OnDisabled remove it again.
  Messenger::AddEventListener("CLICK_CHOOSE_CARD", this, CallBack<ExploreCard*>([this](ExploreCard* card) {
                                OnClickChooseCard(card);
                              }));
  // Runs on every enabling and starts over from the manager's cards, so choices left unconfirmed
  // last time are dropped.
  Build();
}

void ExploreCardChooseView::OnDisabled() {
  View::OnDisabled();
  // The callback captures this view, so it must not stay registered while the view is disabled.
  Messenger::ClearListener(this);
}

void ExploreCardChooseView::Build() {
  // The model object is reused between openings; its contents are replaced just below.
  if (!model) model = VModel::New<ExploreCardChooseViewModel>();
  auto manager = ExploreManager::gi();
  auto service = ExploreService::gi();
  model->MaxCardCount = manager ? manager->MacCardCount : 0;
  // A copy, so clicks do not touch the task until Confirm hands the list back.
  model->CurChoosedCards = manager ? manager->CurTaskCards : std::vector<int>{};
  if (!service || !cardList) return;
  const int curRole = manager && manager->CurTaskRoleID ? *manager->CurTaskRoleID : 0;
  // Sorts the service's own list in place. Other readers see the new order too, and the loop below
  // relies on it to pair card i with id i.
  SortCards(service->UnlockCards, service->UsingCards, curRole);
  engine::GameObject* prefab = ResourceManager::LoadByResources<engine::GameObject>(ExploreCard::kTemplate);
  // A missing prefab is tolerated when the list already has children.
  if (!prefab && cardList->childCount() == 0) {
    engine::console::Error("ExploreCardChooseView: no card template");
    return;
  }
  cards.clear();
  for (auto* card : ScrollViewUtil::CreatePrefab<ExploreCard>(nullptr, cardList.get(), prefab,
                                                              static_cast<int>(service->UnlockCards.size())))
    cards.emplace_back(card);
  const auto& chosen = model->CurChoosedCards;
  // Both sizes are checked, so receiving more or fewer widgets than ids is harmless to the
  // indexing.
  for (size_t i = 0; i < cards.size() && i < service->UnlockCards.size(); ++i) {
    const int id = service->UnlockCards[i];
    auto shown = std::make_shared<ExploreCardModel>();
    shown->UIType = ExploereCardUIType::Choose;
    shown->Cfg = SkillRow(id);
    shown->isChoosed = std::find(chosen.begin(), chosen.end(), id) != chosen.end();
    shown->isUsing = std::find(service->UsingCards.begin(), service->UsingCards.end(), id) != service->UsingCards.end();
    // The ids come from UnlockCards, so each card is owned and shows its picture and title.
    shown->isGot = true;
    cards[i]->SetData(shown);
    // Must follow SetData, since it reads the model just assigned.
    cards[i]->SetSkillName();
  }
  // After sorting, the front card is the best free one, if there is one. An empty list leaves the
  // preview as it is.
  if (!service->UnlockCards.empty()) RefreshShowCard(service->UnlockCards.front());
}

void ExploreCardChooseView::RefreshShowCard(int cardId) {
  if (!preview) return;
  // A card already in the preview is not loaded again.
  if (preview->model && preview->model->Cfg && preview->model->Cfg->Id == cardId) return;
  auto shown = std::make_shared<ExploreCardModel>();
  shown->UIType = ExploereCardUIType::Large;
  shown->Cfg = SkillRow(cardId);
  preview->SetData(shown);
}

void ExploreCardChooseView::OnClickChooseCard(ExploreCard* card) {
  if (!model || !card || !card->model || !card->model->Cfg) return;
  const int id = card->model->Cfg->Id;
  // The preview follows each click, even one that the card limit then refuses.
  RefreshShowCard(id);
  auto& chosen = model->CurChoosedCards;
  auto it = std::find(chosen.begin(), chosen.end(), id);
  // Removal is tested before the limit, so a full selection can still be reduced.
  if (it != chosen.end()) {
    chosen.erase(it);
    card->SetChoosed(false);
    return;
  }
  auto manager = ExploreManager::gi();
  // With a limit of 3 and three cards chosen, a fourth click adds nothing until one of them is
  // removed. Without a manager nothing can be added.
  if (manager && static_cast<int>(chosen.size()) < manager->MacCardCount) {
    chosen.push_back(id);
    card->SetChoosed(true);
  }
}

void ExploreCardChooseView::Confirm() {
  // The manager gets the new list before the event below goes out, so listeners that read it see
  // the confirmed cards.
  if (auto manager = ExploreManager::gi(); manager && model) manager->RefreshTaskCards(model->CurChoosedCards);
  Close();
  Messenger::DispatchEvent("REFRESH_EXPLORE_CARDS");
}

// ---- detail

void ExploreCardInfoView::Init() {
  View::Init();
  btnBack = parts::Part<engine::Button>(this, "BtnBack");
  storyPic = parts::Part<engine::Image>(this, "StoryPic");
  rolePic = parts::Part<engine::Image>(this, "RolePic");
  quality = parts::Part<engine::Image>(this, "Quality");
  cardName = parts::Part<engine::Text>(this, "Name");
  desc = parts::Part<engine::Text>(this, "Desc");
  if (btnBack) UIExtension::AddSound(btnBack.get(), kCardCancel)->onClick.AddListener([this] { Close(); });
}

// Missing data is logged and the screen keeps what it showed before.
void ExploreCardInfoView::OnSetData(std::any value) {
  model = DataAs<ExploreCardInfoViewModel>(value);
  if (!model || !model->Cfg) {
    engine::console::Error("ExploreCardInfoView: no card");
    return;
  }
  const auto& cfg = *model->Cfg;
  // Type 1 rows use the story picture and all others the role picture. The unused one is hidden,
  // so reused screens do not show both.
  engine::Image* shown = cfg.Type == 1 ? storyPic.get() : rolePic.get();
  parts::Show(storyPic, cfg.Type == 1);
  parts::Show(rolePic, cfg.Type != 1);
  if (shown) {
    shown->sprite(CardSprite(cfg.Icon));
    // Unlike the card widget, this screen shows every type at the sprite's own size.
    shown->SetNativeSize();
  }
  if (quality) {
    quality->sprite(CardSprite(std::string(kCardAtlas) + "Quality" + std::to_string(cfg.Quality) + ".png"));
    quality->SetNativeSize();
  }
  if (cardName) cardName->text(ReturnTextById(cfg.Title));
  if (desc) desc->text(ReturnTextById(cfg.Desc));
}

// ---- unlock conditions

void ExploreCardUnlockView::Init() {
  View::Init();
  // The button and the image below are two components of the same object: one closes the screen,
  // the other is faded in.
  mask = parts::Part<engine::Button>(this, "Mask");
  maskImage = parts::Part<engine::Image>(this, "Mask");
  if (auto* go = parts::PartObject(this, "Content")) content = go->transform();
  card = parts::Part<ExploreCard>(this, "Content/Card");
  conditionGroup = parts::PartObject(this, "Content/Condition");
  conditionText = parts::Part<engine::Text>(this, "Content/Condition/Text");
  clothesGroup = parts::PartObject(this, "Content/Clothes");
  if (auto* go = parts::PartObject(this, "Content/Clothes/Items")) clothesItems = go->transform();
  if (mask) UIExtension::AddSound(mask.get(), kCardCancel)->onClick.AddListener([this] { Close(); });
}

void ExploreCardUnlockView::OnEnabled() {
  View::OnEnabled();
  if (content) {
    // The tween callbacks copy this reference rather than capture the view, and test it on each
    // step. If the transform is gone, the getter reports 1, the end value.
    engine::Ref<engine::Transform> shown = content;
    shown->localScale({0, 0, 0});
    engine::Tweens::To(
        content.get(), [shown] { return shown ? shown->localScale().x : 1.0f; },
        [shown](float s) {
          if (shown) shown->localScale({s, s, s});
        },
        1.0f, 0.2f);
  }
  if (maskImage) {
    engine::Ref<engine::Image> image = maskImage;
    engine::Color c = image->color();
    // Starts fully transparent, so the fade runs from 0 to 0.85 instead of from the template's
    // alpha.
    c.a = 0;
    image->color(c);
    engine::DoFade(maskImage.get(), 0.85f, 0.2f);
  }
}

void ExploreCardUnlockView::OnSetData(std::any value) {
  model = DataAs<ExploreCardUnlockViewModel>(value);
  if (!model || !model->Cfg) {
    engine::console::Error("ExploreCardUnlockView: no card");
    return;
  }
  if (card) {
    auto shown = std::make_shared<ExploreCardModel>();
    shown->UIType = ExploereCardUIType::Unlock;
    shown->Cfg = model->Cfg;
    card->SetData(shown);
  }
  std::vector<std::vector<int>> groups;
  // Bad table text is logged rather than thrown out of the screen. The assignment then never
  // happens, so groups stays empty.
  try {
    groups = Utils::ParseEncodedIntArrayArray(model->Cfg->Limit);
  } catch (const std::exception& e) {
    engine::console::Error("DiscoverySkill " + std::to_string(model->Cfg->Id) + ": Limit \"" + model->Cfg->Limit +
                           "\": " + e.what());
  }
  // An empty or unreadable condition leaves both groups as they are.
  if (groups.empty() || groups.front().empty()) return;
  // The first number of the first group picks the layout for the whole condition.
  const int type = groups.front().front();
  if (type == 1 || type == 5 || type == 9) {
    parts::Show(conditionGroup, true);
    // Receives the raw Limit text, not the groups parsed above.
    if (conditionText) conditionText->text(EncyclopediaManager::GetLimitTips(model->Cfg->Limit));
    parts::Show(clothesGroup, false);
    return;
  }
  // Any other type leaves both groups as they are, like an empty condition.
  if (type != 8) return;
  parts::Show(conditionGroup, false);
  parts::Show(clothesGroup, true);
  if (!clothesItems) return;
  engine::GameObject* prefab = ResourceManager::LoadByResources<engine::GameObject>("Prefabs/UI/Common/UIGameItem");
  // One item per group, so that item i matches group i below.
  auto items = ScrollViewUtil::CreatePrefab<UIGameItem>(nullptr, clothesItems.get(), prefab, static_cast<int>(groups.size()));
  for (size_t i = 0; i < items.size() && i < groups.size(); ++i) {
    const auto& group = groups[i];
    // The size test comes first because group[1] is read as the item id. Groups {8,501}, {8,502}
    // and {1,3} create three items: the first two show 501 and 502, and the third is switched off.
    const bool cloth = group.size() >= 2 && group[0] == 8;
    items[i]->gameObject()->SetActive(cloth);
    if (cloth) items[i]->WithItemID(group[1], ResourceType::TOOL)->WithName()->WithoutAmount();
  }
}

}  // namespace varel::game::ui
