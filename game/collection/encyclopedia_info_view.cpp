// A title's info view with its entry rows and skills, an entry's details, and an activity title's stories.
#include <algorithm>
#include <string>

#include "config/tables/activity_tables.h"
#include "config/tables/skill_tables.h"
#include "config/tables/text_tables.h"
#include "config/tables/wiki_tables.h"
#include "core/extend.h"
#include "core/text_utils.h"
#include "core/utils/cells.h"
#include "engine/base/log.h"
#include "engine/object/game_object.h"
#include "engine/reflect/register.h"
#include "engine/render/sprite.h"
#include "engine/tween/fade.h"
#include "engine/tween/shortcuts.h"
#include "engine/tween/tween.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "frame/view/view_mgr.h"
#include "game/collection/collection_joins.h"
#include "game/collection/encyclopedia_service.h"
#include "game/collection/collection_texts.h"
#include "game/collection/encyclopedia_views.h"
#include "resources/resource_manager.h"
#include "resources/sprite_loader.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/ui_extension.h"
#include "ui/widgets/view_parts.h"

// Registers each class under its base type; the three views also register their model field, as
// private.
ENGINE_REGISTER(varel::game::ui::EoInfoItem, varel::game::ViewComponent) {}
ENGINE_REGISTER(varel::game::ui::EoSkillItem, varel::game::ViewComponent) {}
ENGINE_REGISTER(varel::game::ui::EncyclopediaInfoViewModel, varel::game::VModel) {}
ENGINE_REGISTER(varel::game::ui::EncyclopediaInfoView, varel::game::View) {
  t.Field("model", &varel::game::ui::EncyclopediaInfoView::model, engine::Visibility::Private);
}
ENGINE_REGISTER(varel::game::ui::EncyclopediaInfoViewController, varel::game::IUIController) {}
ENGINE_REGISTER(varel::game::ui::EncyclopediaDetailsViewModel, varel::game::VModel) {}
ENGINE_REGISTER(varel::game::ui::EncyclopediaDetailsView, varel::game::View) {
  t.Field("model", &varel::game::ui::EncyclopediaDetailsView::model, engine::Visibility::Private);
}
ENGINE_REGISTER(varel::game::ui::EncyclopediaDetailsViewController, varel::game::IUIController) {}
ENGINE_REGISTER(varel::game::ui::EncyclopediaActivityStoryViewModel, varel::game::VModel) {}
ENGINE_REGISTER(varel::game::ui::EncyclopediaActivityStoryView, varel::game::View) {
  t.Field("model", &varel::game::ui::EncyclopediaActivityStoryView::model, engine::Visibility::Private);
}
ENGINE_REGISTER(varel::game::ui::EncyclopediaActivityStoryViewController, varel::game::IUIController) {}

namespace varel::game::ui {

using parts::At;
using parts::ChildAt;
using parts::ObjectAt;
using parts::Show;

namespace {

// Text ids for title types 1 to 5, read at Type - 1, so type 3 takes 216.
constexpr int kTitleTexts[5] = {214, 215, 216, 217, 218};
// Stands in both element labels until a list gives at least one readable code.
constexpr int kNoElementText = 2686;

// Passes a null button through, so a caller can fetch, add the sound and attach the listener
// inside one if.
engine::Button* WithSound(engine::Button* button, const char* clip) {
  return button ? UIExtension::AddSound(button, clip) : nullptr;
}

// The names of a list of element codes joined by "、"; a code outside 0 to 7 is logged and left out.
std::string ElementNames(const std::vector<int>& codes) {
  std::string out;
  for (int code : codes) {
    // The check must come before the lookup below, since the code is used directly as an index
    // into kElementNames.
    if (code < 0 || code > 7) {
      engine::console::Warning("EncyclopediaInfoView: no element " + std::to_string(code));
      continue;
    }
    // Tests the output rather than the loop position, so a skipped first code leaves no leading
    // separator: 9, 1, 3 gives the names of 1 and 3 with one mark between.
    if (!out.empty()) out += "、";
    out += BookText(EncyclopediaInfoView::kElementNames[code]);
  }
  return out;
}

// A number cell of a table; a piece that is not one is logged and read as absent.
std::optional<int> Number(const std::string& text, const char* what) {
  auto value = Utils::TryParseInt(text);
  // An empty cell is taken as a normal absence and stays silent; only text that fails to parse is
  // logged.
  if (!value && !text.empty()) engine::console::Warning(std::string("Encyclopedia: unreadable ") + what + " \"" + text + "\"");
  return value;
}

// The pieces of a cell between separators; empty pieces are left out unless kept.
std::vector<std::string> Pieces(const std::string& text, char separator, bool keepEmpty = false) {
  // "4||7" gives 4 and 7, or 4, an empty piece and 7 when empties are kept. The loop runs while
  // start equals the size too, so a kept trailing piece is not lost: "3;" gives "3" and "".
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(separator, start);
    if (end == std::string::npos) end = text.size();
    if (end > start || keepEmpty) out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

// Gives the caller a title object of its own, so a later change to the source object, such as its
// Index, does not reach it. Null gives null.
std::shared_ptr<EoTitleItemModel> CopyTitle(const std::shared_ptr<EoTitleItemModel>& from) {
  return from ? std::make_shared<EoTitleItemModel>(*from) : nullptr;
}

}  // namespace

// ---- entry rows and skills

void EoInfoItem::Init() {
  // The click is attached once here and reads model at the time of the tap, so SetData can refill
  // the same row again and again without stacking listeners.
  if (auto* button = gameObject()->GetComponent<engine::Button>()) button->onClick.AddListener([this] { OnClick(); });
  lockMark = ObjectAt(transform(), "Locked");
  newMark = ObjectAt(transform(), "New");
  desc = At<engine::Text>(transform(), "Desc");
}

void EoInfoItem::OnEnabled() {
  ViewComponent::OnEnabled();
  // The row listens only while enabled, and OnDisabled passes the same event name and bound method
  // to stop it. An event missed while the row was inactive does no harm, because SwitchInfoTgl
  // calls SetData on each row it activates and that reads the seen state afresh.
  ExtendMethod::AddEventListener(this, "EO_REFRESH_NEW", CallBack<int>(ENGINE_BIND(this, EoInfoItem::CloseNewTips)));
}

void EoInfoItem::OnDisabled() {
  ViewComponent::OnDisabled();
  ExtendMethod::RemoveEventListener(this, "EO_REFRESH_NEW", CallBack<int>(ENGINE_BIND(this, EoInfoItem::CloseNewTips)));
}

// The value must hold exactly a shared_ptr to EoInfoItemModel. Anything else clears model, which
// makes OnClick and CloseNewTips do nothing, but leaves the row's looks as they were.
void EoInfoItem::SetData(std::any value) {
  ViewComponent::SetData(value);
  auto* given = std::any_cast<std::shared_ptr<EoInfoItemModel>>(&value);
  model = given ? *given : nullptr;
  if (!model || !model->Cfg) return;
  auto service = EncyclopediaService::gi();
  // Without the service nothing counts as seen, so an unlocked entry then carries the new mark.
  const bool seen = service && service->InfoIsSeen(model->Cfg->Id);
  Show(lockMark.get(), !model->Unlocked);
  Show(newMark.get(), model->Unlocked && !seen);
  Show(desc.get(), model->Unlocked);
  // A locked entry's text is not written at all; its label was hidden just above.
  if (model->Unlocked && desc) TextExtension::SetTextWithEllipsis(desc.get(), BookText(model->Cfg->Desc));
}

void EoInfoItem::CloseNewTips(int seenID) {
  // Each listening row gets the event for any entry, so it has to compare ids before hiding its
  // own mark.
  if (model && model->Cfg && model->Cfg->Id == seenID) Show(newMark.get(), false);
}

void EoInfoItem::OnClick() {
  if (!model || !model->Cfg) return;
  PlayBookSound("sound_effect_Cancel.ogg");
  // An unlocked entry opens its details, and the details view is what records it as seen. A locked
  // one hands its tips to the open info view, found through ViewMgr because the row keeps no
  // pointer to it; with no such view the tap only plays the sound.
  if (model->Unlocked) {
    auto shown = VModel::New<EncyclopediaDetailsViewModel>();
    shown->Cfg = model->Cfg;
    ViewMgr::ShowView<EncyclopediaDetailsView>(std::any(shown));
  } else if (auto* info = ViewMgr::GetView<EncyclopediaInfoView>()) {
    info->ShowLimitTipsPanel(EncyclopediaManager::GetLimitTips(model->Cfg->Limit));
  }
}

void EoSkillItem::Init() {
  icon = At<engine::Image>(transform(), "Icon");
  skillName = At<engine::Text>(transform(), "Name");
  skillDesc = At<engine::Text>(transform(), "Desc");
}

void EoSkillItem::SetData(std::any value) {
  ViewComponent::SetData(value);
  // Expects a plain int skill id. A value of another type or an id without a row leaves the item
  // unchanged.
  const int* id = std::any_cast<int>(&value);
  auto skills = SkillDB::gi();
  auto row = id && skills ? skills->GetDataById(*id) : nullptr;
  if (!row) return;
  if (icon) icon->sprite(SpriteLoader::loadSkillIconSprite(*id));
  if (skillName) skillName->text(BookText(row->Name));
  if (skillDesc) skillDesc->text(BookText(row->Desc));
}

// ---- info view

void EncyclopediaInfoView::Init() {
  View::Init();
  constexpr const char* kName = "EncyclopediaInfoView";
  scrollArea = At<engine::ScrollRect>(transform(), "Top/View");
  backBtn = parts::Part<engine::Button>(transform(), "Top/BtnBack", kName);
  title = At<engine::Text>(transform(), "Top/Title");
  nextBtn = parts::Part<engine::Button>(transform(), "Panel/BtnNext", kName);
  lastBtn = parts::Part<engine::Button>(transform(), "Panel/BtnLast", kName);
  // Position matters here: the tab at index i stands for info type i + 1, which InitListener and
  // OnSetData both rely on. Every child takes a slot, so reordering the children in the layout
  // changes what each tab shows.
  if (auto* tabs = ChildAt(transform(), "Top/TypeTgls"))
    for (int i = 0; i < tabs->childCount(); ++i) infoTabs.emplace_back(parts::On<engine::Toggle>(tabs->GetChild(i)));
  changeEffect = ObjectAt(transform(), "Top/Eff");
  engine::Transform* photo = ChildAt(transform(), "Top/Photo");
  picture = At<engine::Image>(photo, "Mask/Img");
  fullName = At<engine::Text>(photo, "CnName");
  secondName = At<engine::Text>(photo, "EnName");
  noPicture = ObjectAt(photo, "NoImg");
  voiceBtn = ObjectAt(photo, "BtnVoice");
  properties = ObjectAt(photo, "Prop");
  weakness = At<engine::Text>(photo, "Prop/Weakeness/Desc");
  resistance = At<engine::Text>(photo, "Prop/Anti/Desc");
  tipsPanel = ObjectAt(transform(), "UnlockTips");
  tipsText = At<engine::Text>(transform(), "UnlockTips/Bg/Text");
  infoList = ChildAt(transform(), "Top/View/Port/List/Infos");
  skillList = ChildAt(transform(), "Top/View/Port/List/Skills");
}

void EncyclopediaInfoView::InitListener() {
  View::InitListener();
  if (auto* back = WithSound(backBtn.get(), "sound_effect_Cancel.ogg")) back->onClick.AddListener([this] { Close(); });
  if (auto* next = WithSound(nextBtn.get(), "sound_effect_Cancel.ogg")) next->onClick.AddListener([this] { Step(1); });
  if (auto* last = WithSound(lastBtn.get(), "sound_effect_Cancel.ogg")) last->onClick.AddListener([this] { Step(-1); });
  for (size_t i = 0; i < infoTabs.size(); ++i) {
    engine::Toggle* tab = infoTabs[i].get();
    if (!tab) continue;
    // A toggle reports being switched off as well as on. Acting on both would let the tab being
    // left load its own list over the new one.
    UIExtension::AddSound(tab, "sound_effect_Cancel.ogg", true)->onValueChanged.AddListener([this, i](bool on) {
      if (on) SwitchInfoTgl(static_cast<int>(i) + 1);
    });
  }
}

void EncyclopediaInfoView::OnEnabled() {
  View::OnEnabled();
  // The pulse is started again each time the view is enabled; Pulse ends an earlier one first, so
  // repeated enabling does not stack tweens.
  Pulse(nextBtn.get());
  Pulse(lastBtn.get());
}

void EncyclopediaInfoView::OnDisabled() {
  View::OnDisabled();
  if (scrollArea) scrollArea->enabled(false);
}

void EncyclopediaInfoView::OnDestroyed() {
  // The pulses loop forever and never end by themselves, so they are killed before the base class
  // tears the view down; otherwise a tween could go on writing to a destroyed image.
  StopPulses();
  View::OnDestroyed();
}

// The paging buttons breathe: white, alpha to 0.2 over a second and back, endlessly.
void EncyclopediaInfoView::Pulse(engine::Button* button) {
  auto* image = button ? button->gameObject()->GetComponent<engine::Image>() : nullptr;
  if (!image) return;
  // The old tween goes before the colour is reset. Left running, it would overwrite the alpha, and
  // the new fade would start from wherever it stood instead of from full white.
  engine::Tweens::Kill(image);
  image->color(engine::Color::white());
  engine::DoFade(image, 0.2f, 1.0f)->SetLoops(-1, engine::LoopType::Yoyo);
}

void EncyclopediaInfoView::StopPulses() {
  for (auto* button : {nextBtn.get(), lastBtn.get()})
    if (auto* image = button ? button->gameObject()->GetComponent<engine::Image>() : nullptr) engine::Tweens::Kill(image);
}

// Fills the whole view from one title. Step feeds further titles into the same view through
// SetData, so each part has to be reset or overwritten here, or traces of the previous title would
// remain.
void EncyclopediaInfoView::OnSetData(std::any value) {
  auto given = DataAs<EncyclopediaInfoViewModel>(value);
  model = VModel::CopyData<EncyclopediaInfoViewModel>(this, value);
  if (!model) return;
  // The given title can be the very object in the category view's list, as Step passes list[at],
  // so the view takes its own copy.
  model->Data = CopyTitle(given ? given->Data : nullptr);
  if (!model->Data || !model->Data->Cfg) return;
  const EoTitleItemModel& data = *model->Data;
  const WikiTitleModel& row = *data.Cfg;
  // A type outside 1 to 5 has no heading text and would index past the table, so the heading is
  // blanked.
  if (title) title->text(row.Type >= 1 && row.Type <= 5 ? BookText(kTitleTexts[row.Type - 1]) : std::string());
  if (fullName) fullName->text(BookText(row.Name));
  if (secondName) secondName->text(WithPlayerName(ReturnTextById(row.EnglishName), ""));
  // The placeholder and the picture exclude each other, decided by whether BigPic is filled.
  Show(noPicture.get(), row.BigPic.empty());
  Show(picture.get(), !row.BigPic.empty());
  if (picture && !row.BigPic.empty()) {
    picture->sprite(ResourceManager::LoadByResources<engine::Sprite>(row.BigPic));
    picture->SetNativeSize();
  }

  // Both labels start from the placeholder, which clears the previous title's elements and stays
  // wherever a list is empty or has no readable code.
  if (weakness) weakness->text(BookText(kNoElementText));
  if (resistance) resistance->text(BookText(kNoElementText));
  // Weaknesses, a semicolon, then resistances, each list's codes between vertical bars.
  const std::vector<std::string> elementLists = row.Weekness.empty() ? std::vector<std::string>{} : Pieces(row.Weekness, ';', true);
  // Empty lists were kept when splitting, so the position tells which list it is: ";5" gives ""
  // and "5", leaving the weakness placeholder and showing 5 as a resistance. "1|3;5" shows 1 and 3
  // as weaknesses and 5 as a resistance. Lists after the second are ignored.
  for (size_t i = 0; i < elementLists.size() && i < 2; ++i) {
    std::vector<int> codes;
    for (const std::string& piece : Pieces(elementLists[i], '|'))
      if (auto code = Number(piece, "Weekness")) codes.push_back(*code);
    engine::Text* shown = i == 0 ? weakness.get() : resistance.get();
    if (!codes.empty() && shown) shown->text(ElementNames(codes));
  }

  if (skillList) {
    for (int i = 0; i < skillList->childCount(); ++i) Show(skillList->GetChild(i)->gameObject(), false);
    std::vector<int> skills;
    // A skill is listed only if its id parses, its row exists and the row names an icon; others
    // are dropped without a gap.
    if (auto table = SkillDB::gi())
      for (const std::string& piece : Pieces(row.SkillId, '|')) {
        auto id = Number(piece, "SkillId");
        auto skill = id ? table->GetDataById(*id) : nullptr;
        if (skill && !skill->Icon.empty()) skills.push_back(*id);
      }
    // The prefab is loaded only when there is a skill to show.
    auto* prefab = skills.empty() ? nullptr : ResourceManager::LoadByResources<engine::GameObject>(kSkillItem);
    for (int id : skills) {
      auto* go = prefab ? engine::Instantiate(prefab, skillList.get()) : nullptr;
      if (auto* item = go ? go->GetComponent<EoSkillItem>() : nullptr) item->SetData(id);
    }
  }

  tab1.clear();
  tab2.clear();
  std::vector<std::shared_ptr<WikiInfoModel>> first, second;
  // Entries of type 1 go to the first tab and type 2 to the second, in table order; an entry of
  // another type appears in neither.
  if (auto table = WikiInfoDB::gi())
    for (const auto& entry : table->GetDatasByProperty("TitleId", row.Id)) {
      if (entry && entry->Type == 1) first.push_back(entry);
      if (entry && entry->Type == 2) second.push_back(entry);
    }
  // CreatItemModels asks model->Data whether each entry is held, so it must run after the title
  // has been copied in above.
  tab1 = CreatItemModels(first);
  tab2 = CreatItemModels(second);
  // A tab counts as present only when the title's own InfoList contains an entry of that type.
  // Matching rows in the table alone are not enough, so tab2 can be filled while has2 is false.
  auto holdsType = [&](int type) {
    auto table = WikiInfoDB::gi();
    if (!data.InfoList || !table) return false;
    return std::any_of(data.InfoList->begin(), data.InfoList->end(), [&](int id) {
      auto entry = table->GetDataById(id);
      return entry && entry->Type == type;
    });
  };
  const bool has1 = holdsType(1), has2 = holdsType(2);
  // Both tabs share one set of rows, sized for the longer tab that is present. With 5 entries of
  // type 1 and 3 of type 2, both present, 5 rows are made and the second tab hides the last two.
  // With neither present the count is 0 and no prefab is loaded.
  const size_t count = std::max(has1 ? tab1.size() : 0, has2 ? tab2.size() : 0);
  // The row handles are dropped before their objects are destroyed below, so nothing here keeps
  // pointing at the old rows.
  rows.clear();
  if (infoList) {
    // Goes from last to first, so that removing a child cannot shift one still to be visited.
    for (int i = infoList->childCount() - 1; i >= 0; --i) engine::Object::Destroy(infoList->GetChild(i)->gameObject());
    auto* prefab = count ? ResourceManager::LoadByResources<engine::GameObject>(kInfoItem) : nullptr;
    for (size_t i = 0; prefab && i < count; ++i) {
      auto* go = engine::Instantiate(prefab, infoList.get());
      rows.emplace_back(go ? go->GetComponent<EoInfoItem>() : nullptr);
    }
  }
  if (!infoTabs.empty() && infoTabs[0]) {
    // The tab bar is useful only when there are two lists to choose between.
    if (auto* bar = infoTabs[0]->transform()->parent()) Show(bar->gameObject(), has1 && has2);
  }
  // The toggles are set without notifying, because their listeners would call SwitchInfoTgl as
  // well. The direct call at the end then fills the rows exactly once, even if the toggle itself
  // is missing.
  for (auto& tab : infoTabs)
    if (tab) tab->SetIsOnWithoutNotify(false);
  // Type 2 is preferred whenever it is present. If neither type is, type 1 is chosen and there are
  // no rows to fill.
  const int chosen = has2 ? 2 : 1;
  if (chosen - 1 < static_cast<int>(infoTabs.size()) && infoTabs[chosen - 1]) infoTabs[chosen - 1]->SetIsOnWithoutNotify(true);
  SwitchInfoTgl(chosen);
}

// Makes one model for each entry, in the given order. Locked entries are kept too, since their
// rows show the lock mark and answer a tap with the unlock tips.
std::vector<std::shared_ptr<EoInfoItemModel>> EncyclopediaInfoView::CreatItemModels(
    const std::vector<std::shared_ptr<WikiInfoModel>>& cfgs) const {
  std::vector<std::shared_ptr<EoInfoItemModel>> out;
  for (const auto& cfg : cfgs) {
    auto item = std::make_shared<EoInfoItemModel>();
    item->Cfg = cfg;
    item->Unlocked = model && model->Data && model->Data->Holds(cfg->Id);
    out.push_back(item);
  }
  return out;
}

// Refills the shared rows for one tab; it never creates any, so OnSetData must have built rows and
// both tab lists first. Skills and element properties show only with type 2, and any other type
// falls back to tab1.
void EncyclopediaInfoView::SwitchInfoTgl(int infoType) {
  Show(skillList.get(), infoType == 2);
  Show(properties.get(), infoType == 2);
  Show(voiceBtn.get(), false);
  const auto& shown = infoType == 2 ? tab2 : tab1;
  for (size_t i = 0; i < rows.size(); ++i) {
    EoInfoItem* row = rows[i].get();
    if (!row) continue;
    // Rows past the end of this tab's list are hidden rather than destroyed, because the other tab
    // may need them.
    row->gameObject()->SetActive(i < shown.size());
    if (i < shown.size()) row->SetData(shown[i]);
  }
}

// Called by a locked row with the text of GetLimitTips, which can run over several lines, one for
// each condition.
void EncyclopediaInfoView::ShowLimitTipsPanel(const std::string& text) {
  Show(tipsPanel.get(), true);
  if (tipsText) TextExtension::SetDynamicAlignment(tipsText.get(), text);
}

// Moves through the title list of the category view, so that view must still be known to ViewMgr;
// without it, or with an empty list, paging does nothing. It relies on Index being the title's
// position in that same list.
void EncyclopediaInfoView::Step(int by) {
  auto* categories = ViewMgr::GetView<EncyclopediaView>();
  if (!categories || categories->CurTypeTitleModelList.empty() || !model || !model->Data) return;
  const auto& list = categories->CurTypeTitleModelList;
  const int size = static_cast<int>(list.size());
  int at = model->Data->Index + by;
  // Wraps at both ends: with 5 titles, 4 + 1 = 5 becomes 0, and 0 - 1 = -1 becomes 4. A single
  // title pages to itself.
  if (at >= size) at = 0;
  if (at < 0) at = size - 1;
  auto next = VModel::New<EncyclopediaInfoViewModel>();
  next->Data = list[at];
  SetData(std::any(next));
  // Switching the effect off and on again makes it restart; showing an object that is already
  // active would change nothing.
  Show(changeEffect.get(), false);
  Show(changeEffect.get(), true);
}

// ---- details view

void EncyclopediaDetailsView::Init() {
  View::Init();
  content = ChildAt(transform(), "Content");
  imgPanel = ObjectAt(content.get(), "ImgContent");
  image = At<engine::Image>(content.get(), "ImgContent/View/Port/Content/Mask/Img");
  imgDesc = At<engine::Text>(content.get(), "ImgContent/View/Port/Content/Desc");
  txtPanel = ObjectAt(content.get(), "TxtContent");
  txtDesc = At<engine::Text>(content.get(), "TxtContent/Bg/View/Port/Desc");
  mask = ObjectAt(transform(), "BgMask");
  if (mask) maskImage = mask->GetComponent<engine::Image>();
}

void EncyclopediaDetailsView::InitListener() {
  View::InitListener();
  // The dark background doubles as the close button.
  if (auto* tap = mask ? mask->GetComponent<engine::Button>() : nullptr)
    UIExtension::AddSound(tap, "sound_effect_Cancel.ogg")->onClick.AddListener([this] { Close(); });
}

void EncyclopediaDetailsView::OnEnabled() {
  View::OnEnabled();
  if (content) {
    // Ends a scaling still under way from an earlier opening, so that two tweens do not fight over
    // the size; the content then grows from nothing to full size in 0.2 seconds.
    engine::Tweens::Kill(content.get());
    content->localScale({0, 0, 0});
    engine::DoScale(content.get(), 1.0f, 0.2f);
  }
  if (maskImage) {
    engine::Image* picture = maskImage.get();
    engine::Tweens::Kill(picture);
    // Reads the colour back and changes only its alpha, which keeps the mask's own tint. The fade
    // stops at 0.85, so the screen behind still shows through a little.
    engine::Color c = picture->color();
    c.a = 0;
    picture->color(c);
    engine::DoFade(picture, 0.85f, 0.2f);
  }
}

void EncyclopediaDetailsView::OnSetData(std::any value) {
  auto given = DataAs<EncyclopediaDetailsViewModel>(value);
  model = VModel::CopyData<EncyclopediaDetailsViewModel>(this, value);
  if (!model) return;
  model->Cfg = given ? given->Cfg : nullptr;
  if (!model->Cfg) return;
  const WikiInfoModel& entry = *model->Cfg;
  // Being opened is what counts as being seen; it is recorded before anything is drawn and does
  // not depend on the picture or text.
  if (auto service = EncyclopediaService::gi()) service->AddSeenInfo({entry.Id});
  // An entry with a picture uses the image panel, one without uses the text panel, never both.
  Show(txtPanel.get(), entry.Pic.empty());
  Show(imgPanel.get(), !entry.Pic.empty());
  if (image && !entry.Pic.empty()) {
    image->sprite(ResourceManager::LoadByResources<engine::Sprite>(entry.Pic));
    image->SetNativeSize();
  }
  const std::string text = BookText(entry.Desc);
  const auto anchor = entry.Middle == 1 ? engine::TextAnchor::UpperCenter : engine::TextAnchor::UpperLeft;
  // Both labels get the text whichever panel is visible. This has to happen before SwitchPanel,
  // which measures the box around txtDesc.
  for (auto* desc : {imgDesc.get(), txtDesc.get()}) {
    if (!desc) continue;
    desc->text(text);
    desc->alignment(anchor);
  }
  SwitchPanel();
}

// The text panel grows with its text up to kMaxTextHeight; from there the text scrolls in a fixed box.
void EncyclopediaDetailsView::SwitchPanel() {
  auto* bg = At<engine::RectTransform>(content.get(), "TxtContent/Bg");
  auto* view = At<engine::RectTransform>(content.get(), "TxtContent/Bg/View");
  auto* port = At<engine::RectTransform>(content.get(), "TxtContent/Bg/View/Port");
  if (!bg || !view || !port) return;
  auto groupOf = [](engine::RectTransform* at) { return at->gameObject()->GetComponent<engine::VerticalLayoutGroup>(); };
  auto fitterOf = [](engine::RectTransform* at) { return at ? at->gameObject()->GetComponent<engine::ContentSizeFitter>() : nullptr; };
  // The first pass puts back the growing layout, because an earlier long text may have left this
  // view in its fixed state. The groups size their children and the background fits itself around
  // them.
  for (auto* at : {bg, view, port})
    if (auto* group = groupOf(at)) group->childControlHeight(true);
  auto* bgFitter = fitterOf(bg);
  auto* textFitter = txtDesc ? txtDesc->gameObject()->GetComponent<engine::ContentSizeFitter>() : nullptr;
  if (bgFitter) {
    bgFitter->enabled(true);
    bgFitter->verticalFit(engine::ContentSizeFitter::FitMode::PreferredSize);
  }
  // While the parent groups set the text's height, its own fitter must stay off, or both would set
  // the same size.
  if (textFitter) textFitter->enabled(false);
  // Layout is normally worked out later, so without this forced rebuild the height read on the
  // next line would still be the old one.
  engine::LayoutRebuilder::ForceRebuildLayoutImmediate(bg);
  // A box that comes out exactly at the limit already counts as too tall.
  if (bg->sizeDelta().y < kMaxTextHeight) return;
  // The groups and the background's fitter must let go of the heights before fixed ones are
  // written below, since the next layout pass would otherwise overwrite them.
  for (auto* at : {bg, view, port})
    if (auto* group = groupOf(at)) group->childControlHeight(false);
  if (bgFitter) bgFitter->enabled(false);
  // With its own fitter on, the text takes its full height inside the shorter port, which is what
  // leaves something to scroll.
  if (textFitter) {
    textFitter->enabled(true);
    textFitter->verticalFit(engine::ContentSizeFitter::FitMode::PreferredSize);
  }
  // Only the heights are fixed; each width is read back and kept.
  bg->sizeDelta({bg->sizeDelta().x, kMaxTextHeight});
  view->sizeDelta({view->sizeDelta().x, kBoxHeight});
  port->sizeDelta({port->sizeDelta().x, kBoxHeight});
}

// ---- activity-story view

void EncyclopediaActivityStoryView::Init() {
  View::Init();
  constexpr const char* kName = "EncyclopediaActivityStoryView";
  backBtn = parts::Part<engine::Button>(transform(), "Top/BtnBack", kName);
  title = At<engine::Text>(transform(), "Top/Title");
  card = parts::Part<EoCountryItem>(transform(), "Content/ListItem", kName);
  chapterToggles = ChildAt(transform(), "ChapterScroll/Port/Tgls");
  storyRows = ChildAt(transform(), "Content/Storys/Port/Content");
}

void EncyclopediaActivityStoryView::InitListener() {
  View::InitListener();
  if (auto* back = WithSound(backBtn.get(), "sound_effect_Cancel.ogg")) back->onClick.AddListener([this] { Close(); });
}

void EncyclopediaActivityStoryView::OnSetData(std::any value) {
  auto given = DataAs<EncyclopediaActivityStoryViewModel>(value);
  model = VModel::CopyData<EncyclopediaActivityStoryViewModel>(this, value);
  if (!model) return;
  model->Data = CopyTitle(given ? given->Data : nullptr);
  // Clears whatever the copied model carried, because the entries are appended below and would
  // otherwise add to old lists.
  model->ChapterInfoListDict.clear();
  if (!model->Data || !model->Data->Cfg) return;
  // Remembers the title so that OpenLastWikiActivityStoryView can reopen this screen. It is a
  // separate copy, so this view's model and the remembered one do not affect each other.
  if (auto manager = EncyclopediaManager::gi()) manager->lastActStoryModel = CopyTitle(model->Data);
  const WikiTitleModel& row = *model->Data->Cfg;
  // For these titles Parm1 is used as the activity's id, here for the summary and in
  // SetChapterTgls for the chapters.
  const std::optional<int> activity = Number(row.Parm1, "Parm1");
  auto summaries = ActivitySummaryDB::gi();
  auto summary = activity && summaries ? summaries->GetDataById(*activity) : nullptr;
  if (title) title->text(summary ? BookText(summary->ActivityName) : std::string());
  if (card) {
    // The card gets another copy because its ContentType is changed, which should not show up in
    // the view's own title.
    auto shown = std::make_shared<EoTitleItemModel>(*model->Data);
    shown->ContentType = row.Type;
    card->SetData(shown);
  }
  // Entries by the order of their stages; an entry whose stage does not resolve is left out.
  struct Placed {
    std::shared_ptr<WikiInfoModel> entry;
    std::shared_ptr<ActivityStageDataModel> stage;
  };
  std::vector<Placed> placed;
  auto stages = ActivityStageDataDB::gi();
  if (auto infos = WikiInfoDB::gi())
    for (const auto& entry : infos->GetDatasByProperty("TitleId", row.Id)) {
      if (!entry) continue;
      const std::optional<int> stageId = Number(entry->StageParm, "StageParm");
      auto stage = stageId && stages ? stages->GetDataById(*stageId) : nullptr;
      if (!stage) {
        engine::console::Warning("EncyclopediaActivityStoryView: entry " + std::to_string(entry->Id) + " names no stage");
        continue;
      }
      placed.push_back({entry, stage});
    }
  // Orders by Sorting, then by stage id. Entries that name the same stage compare as equal, and
  // the stable sort leaves them in table order.
  std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
    if (a.stage->Sorting != b.stage->Sorting) return a.stage->Sorting < b.stage->Sorting;
    return a.stage->Id < b.stage->Id;
  });
  // Appending from the sorted list keeps each chapter's entries in stage order: stages of chapters
  // 1, 2, 1 give the first and third entry under 1 and the second under 2.
  for (const auto& p : placed) model->ChapterInfoListDict[p.stage->Chapter].push_back(p.entry);
  // Must come last, because it switches on the first toggle, whose listener reads the lists just
  // filled.
  SetChapterTgls();
}

void EncyclopediaActivityStoryView::SetChapterTgls() {
  if (!chapterToggles || !model || !model->Data || !model->Data->Cfg) return;
  std::vector<std::shared_ptr<ActivityChapterInfoModel>> chapters;
  if (const std::optional<int> activity = Number(model->Data->Cfg->Parm1, "Parm1"))
    if (auto table = ActivityChapterInfoDB::gi())
      for (const auto& row : table->GetDatasByProperty("ActivityId", *activity))
        if (row) chapters.push_back(row);
  std::stable_sort(chapters.begin(), chapters.end(), [](const auto& a, const auto& b) { return a->ChapterId < b->ChapterId; });
  // All toggles are hidden first, so those left over from a title with more chapters do not stay
  // visible.
  for (int i = 0; i < chapterToggles->childCount(); ++i) Show(chapterToggles->GetChild(i)->gameObject(), false);
  if (chapterToggles->childCount() == 0) {
    engine::console::Warning("EncyclopediaActivityStoryView: no chapter toggle template");
    return;
  }
  // The first child is both the template for clones and the first toggle in use, so the layout
  // must provide at least one.
  engine::GameObject* templ = chapterToggles->GetChild(0)->gameObject();
  std::vector<engine::Toggle*> made;
  // Existing children are reused and only the shortfall is cloned: with 2 children and 4 chapters,
  // two are reused and two are made.
  for (size_t i = 0; i < chapters.size(); ++i) {
    engine::GameObject* go = static_cast<int>(i) < chapterToggles->childCount()
                                 ? chapterToggles->GetChild(static_cast<int>(i))->gameObject()
                                 : engine::Instantiate(templ, chapterToggles.get());
    go->SetActive(true);
    auto* toggle = go->GetComponent<engine::Toggle>();
    const std::string subtitle = BookText(chapters[i]->Subtitle);
    for (const char* label : {"InActive", "Active"})
      if (auto* text = At<engine::Text>(go->transform(), label)) text->text(subtitle);
    // The line leads on to the next chapter, so the last one has none.
    Show(ObjectAt(go->transform(), "Line"), i + 1 < chapters.size());
    if (!toggle) continue;
    // A reused toggle still has the listener from its last filling; it must go before isOn is
    // changed below, or the old one would fire as well.
    toggle->onValueChanged.RemoveAllListeners();
    // What is passed on is the place in the sorted list plus one, not ChapterId. The third toggle
    // looks up key 3, so the stages' Chapter values have to count 1, 2, 3 in the same order.
    const int chapter = static_cast<int>(i) + 1;
    toggle->onValueChanged.AddListener([this, chapter](bool on) {
      if (on) RefreshStoryItems(chapter);
    });
    // Every toggle is put in the off state first, so that switching on the first one afterwards is
    // a real change and reaches its listener.
    toggle->isOn(false);
    made.push_back(toggle);
  }
  // This is what fills the story list for the first time, by way of the listener calling
  // RefreshStoryItems.
  if (!made.empty()) made.front()->isOn(true);
}

void EncyclopediaActivityStoryView::RefreshStoryItems(int chapterId) {
  if (!storyRows || !model || !model->Data) return;
  // Hiding comes before the lookup, so a chapter without entries shows an empty list instead of
  // the previous chapter's stories.
  for (int i = 0; i < storyRows->childCount(); ++i) Show(storyRows->GetChild(i)->gameObject(), false);
  auto found = model->ChapterInfoListDict.find(chapterId);
  if (found == model->ChapterInfoListDict.end()) return;
  if (storyRows->childCount() == 0) {
    engine::console::Warning("EncyclopediaActivityStoryView: no story row template");
    return;
  }
  engine::GameObject* templ = storyRows->GetChild(0)->gameObject();
  auto stages = ActivityStageDataDB::gi();
  const auto entries = found->second;
  for (size_t i = 0; i < entries.size(); ++i) {
    const auto entry = entries[i];
    // Rows are reused across chapters in the same way as the chapter toggles, with child 0 as the
    // template.
    engine::GameObject* go = static_cast<int>(i) < storyRows->childCount()
                                 ? storyRows->GetChild(static_cast<int>(i))->gameObject()
                                 : engine::Instantiate(templ, storyRows.get());
    go->SetActive(true);
    const bool unlocked = model->Data->Holds(entry->Id);
    auto stage = stages ? stages->GetDataById(Number(entry->StageParm, "StageParm").value_or(0)) : nullptr;
    if (auto* name = At<engine::Text>(go->transform(), "Name")) {
      name->text(stage ? BookText(stage->Title) : std::string());
      // A locked story hides its name and shows the lock mark in its place.
      Show(name, unlocked);
    }
    Show(ObjectAt(go->transform(), "Locked"), !unlocked);
    auto* button = go->GetComponent<engine::Button>();
    if (!button) continue;
    // Without this a row reused for another chapter would also replay the story it stood for
    // before.
    button->onClick.RemoveAllListeners();
    // Everything is captured by value, so the tap acts on the entry and lock state as they were
    // when the row was filled, even after the loop's variables are gone.
    button->onClick.AddListener([entry, unlocked, stage, button] {
      PlayBookSound("sound_effect_ClickShort.ogg");
      if (!unlocked) {
        PopupMessageManager::ShowInfo(EncyclopediaManager::GetLimitTips(entry->Limit));
        return;
      }
      // Replay goes through a hook that may be unset; then, or when the stage did not resolve, the
      // tap only logs a warning.
      if (stage && CollectionJoins::Get().replayStory) CollectionJoins::Get().replayStory(*stage, button);
      else engine::console::Warning("EncyclopediaActivityStoryView: no story player to replay with");
      // A tap on a locked story has returned by now, so only unlocked entries are marked as seen.
      if (auto service = EncyclopediaService::gi()) service->AddSeenInfo({entry->Id});
    });
  }
}

}  // namespace varel::game::ui
