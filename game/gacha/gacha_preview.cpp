/*
 * Shows which outfit pieces a gacha pool can give, one page per role. SetData decodes the pool's
 * preview row into pages, cached by pool id, then marks the first role's head and draws its page.
 * A page has a frame of featured pieces and, below it, a bar and a grid for each suit or quality
 * group. Cells, bars and grids already in the scene are reused before new ones are copied from the
 * templates that Init loads. Clicks on a head change the page, and clicks on a piece go to the
 * popup's detail view.
 */
#include "game/gacha/gacha_preview.h"

#include <algorithm>

#include "config/item_db.h"
#include "config/tables/gacha_tables.h"
#include "config/tables/outfit_tables.h"
#include "config/tables/workshop_tables.h"
#include "config/texts.h"
#include "core/time_service.h"
#include "core/utils/cells.h"
#include "core/utils/time_text.h"
#include "engine/assets/resources.h"
#include "engine/base/color.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/render/sprite.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/gacha/gacha_pop_ups.h"
#include "game/shop/shop_text.h"
#include "resources/sprite_loader.h"

namespace varel::game::ui {
namespace {

// Size of the featured frame: a fixed width, a height per row of four pieces and an extra that is
// added once.
constexpr float kUpWidth = 860, kUpRowHeight = 220, kUpExtra = 90;
constexpr int kUpPerRow = 4;

// The path must end in ".prefab", because that many characters are cut off unchecked before
// loading. A failed load is logged and gives null, and the callers then create no new objects from
// it.
engine::GameObject* PreviewTemplate(const char* path) {
  std::string name(path);
  name.resize(name.size() - std::string_view(".prefab").size());
  auto* prefab = engine::resources::Load<engine::GameObject>(name);
  if (!prefab) engine::console::Error(std::string("GachaPreview: no template \"") + path + "\"");
  return prefab;
}

// Reads a list of ids divided by '|'. Empty parts are dropped silently and parts that are no
// number are logged and skipped, so "12||x|7" gives 12 and 7.
std::vector<int> PreviewIds(const std::string& cell, const std::string& what) {
  std::vector<int> out;
  for (const std::string& part : engine::Split(cell, '|')) {
    if (part.empty()) continue;
    if (auto id = Utils::TryParseInt(part))
      out.push_back(*id);
    else
      engine::console::Error("GachaPreview: " + what + " \"" + part + "\" is no number, skipped");
  }
  return out;
}

// An unknown id is logged and gives null. Callers must test for that before adding the piece,
// since pages and their sorting dereference every entry.
GachaPreview::Equip PreviewEquip(int id) {
  auto equips = ItemEquipDB::gi();
  auto row = equips ? equips->GetDataById(id) : nullptr;
  if (!row) engine::console::Error("GachaPreview: no outfit piece " + std::to_string(id));
  return row;
}

// Accepts a null parent, so that lookups can be nested, as SetItem does for the icon inside child
// 1.
engine::Transform* Child(engine::Transform* t, int i) {
  return t && i < t->childCount() ? t->GetChild(i) : nullptr;
}

}  // namespace

// ---- pages

int GachaPreview::PreviewPage::PageCompare::SlotRank(int position) {
  // Display order of the positions: 3 comes first, then 1, 2, 4, 5 and 6. Positions outside 1 to 6
  // share the last rank, and the entry at index 0 is not reached.
  static constexpr int kRank[] = {-1, 1, 2, 0, 3, 4, 5};
  return position >= 1 && position <= 6 ? kRank[position] : 6;
}

// Higher quality comes first, then the slot order; within one position the higher id comes first.
bool GachaPreview::PreviewPage::PageCompare::operator()(const Equip& a, const Equip& b) const {
  if (a->Quality != b->Quality) return a->Quality > b->Quality;
  if (a->Position == b->Position) return a->Id > b->Id;
  return SlotRank(a->Position) < SlotRank(b->Position);
}

void GachaPreview::PreviewPage::AddUp(Equip item) { upList.push_back(std::move(item)); }

// Pieces of a suit are grouped under the suit's id. The rest go by quality under Quality - 5, so
// quality 4 gives -1, 3 gives -2 and 2 gives -3, which keeps these keys apart from the positive
// suit ids. The key is read before the piece is moved away.
void GachaPreview::PreviewPage::AddItem(Equip item) {
  const int key = item->SuitId >= 1 ? item->SuitId : item->Quality - 5;
  groupData[key].push_back(std::move(item));
}

bool GachaPreview::PreviewPage::isUp(int id) const {
  return std::any_of(upList.begin(), upList.end(), [id](const Equip& e) { return e->Id == id; });
}

// Has to run before GroupOrder, which takes the first piece of a list as the one with the suit's
// highest quality.
void GachaPreview::PreviewPage::Sort() {
  std::stable_sort(upList.begin(), upList.end(), PageCompare());
  for (auto& [key, list] : groupData) std::stable_sort(list.begin(), list.end(), PageCompare());
}

// Suits come before the quality groups, better suits before lesser ones, and ties go to the higher
// key. With suits 101 of quality 3, 205 and 300 of quality 4 and the groups -1 and -2, the order
// is 300, 205, 101, -1, -2.
std::vector<int> GachaPreview::PreviewPage::GroupOrder() const {
  std::vector<int> keys;
  for (const auto& [key, list] : groupData) keys.push_back(key);
  // Suits of one quality and the quality groups keep the key order: the relation stays a strict weak one.
  auto quality = [this](int key) {
    const auto& list = groupData.at(key);
    return key > 0 && !list.empty() ? list.front()->Quality : 0;
  };
  std::stable_sort(keys.begin(), keys.end(), [&](int a, int b) {
    const bool suits = a > 0 && b > 0;
    if (suits && quality(a) != quality(b)) return quality(a) > quality(b);
    if (a > 0 && b <= 0) return true;
    if (b > 0 && a <= 0) return false;
    return a > b;
  });
  return keys;
}

// ---- preview

void GachaPreview::Init() {
  // Called by SetData on every pool and by the popup when no pool is open. The guard matters
  // because a second pass would add a second click listener to each head.
  if (inited_) return;
  inited_ = true;
  barPref = PreviewTemplate(kBarTemplate);
  itemPref = PreviewTemplate(kItemTemplate);
  itemsPref = PreviewTemplate(kItemsTemplate);
  bg_0 = engine::resources::Load<engine::Sprite>("Atlas/UI/Gacha/popups/bg_0");
  bg_1 = engine::resources::Load<engine::Sprite>("Atlas/UI/Gacha/popups/bg_1");
  q2 = engine::resources::Load<engine::Sprite>("Atlas/UI/Gacha/popups/quality/2");
  q3 = engine::resources::Load<engine::Sprite>("Atlas/UI/Gacha/popups/quality/3");
  q4 = engine::resources::Load<engine::Sprite>("Atlas/UI/Gacha/popups/quality/4");
  engine::Transform* heads = headScroll ? headScroll->content() : nullptr;
  engine::Ref<GachaPreview> self(this);
  for (int i = 0; heads && i < heads->childCount(); ++i) {
    engine::Transform* head = heads->GetChild(i);
    // A head's object name is its role id. Heads without a numeric name or a Button get no
    // listener.
    const auto role = Utils::TryParseInt(head->gameObject()->name());
    auto* button = head->GetComponent<engine::Button>();
    if (!role || !button) continue;
    const int roleId = *role;
    // The role id is copied into the handler, and the preview is tested on every click before it
    // is used.
    button->onClick.AddListener(CallBack<>([self, roleId] {
      if (self) self->HeadOnClick(roleId);
    }));
  }
}

// Null until the current pool has been decoded. Looking it up with find avoids creating an empty
// entry, which DecodeData would take for a finished decode.
std::vector<GachaPreview::PreviewPage>* GachaPreview::pageList() {
  auto found = pageDic.find(currentPool);
  return found == pageDic.end() ? nullptr : &found->second;
}

// currentPool is set first, as pageList and GetPage both read it. A pool without pieces is logged
// and leaves the previous heads and page as they were.
void GachaPreview::SetData(int poolID) {
  Init();
  currentPool = poolID;
  DecodeData(poolID);
  auto* pages = pageList();
  if (!pages || pages->empty()) {
    engine::console::Error("GachaPreview: pool " + std::to_string(poolID) + " lists no piece");
    return;
  }
  SetHead(pages->front().roleId);
  // ShowPage is called directly because HeadOnClick ignores the role already shown, and a new pool
  // may well start with that same role.
  ShowPage(pages->front());
}

// Builds the pages of one pool, or keeps the cached ones. A pool may have a ChangeTime, after
// which the New columns of its preview row replace the normal ones; 0 means that no change is
// planned.
void GachaPreview::DecodeData(int poolID) {
  auto pools = GachaPoolInfoDB::gi();
  auto pool = pools ? pools->GetDataById(poolID) : nullptr;
  const int64_t changeTime = pool ? pool->ChangeTime : 0;
  auto time = TimeService::gi();
  const int64_t now = time ? time->GetTime_UnixLong() : 0;
  // Cached pages are kept when no change is planned, when it is still ahead or when the last
  // decode came after it. With a change at 1000 and a decode at 900, a call at 950 keeps the
  // pages, while one at 1001 rebuilds them from the New columns and sets decodeTime to 1001.
  if (pageDic.count(poolID) && (changeTime == 0 || changeTime < decodeTime || now < changeTime)) return;
  // The entry is created even when the row turns out to be missing, so such a pool has an empty
  // page list, which SetData reports.
  auto& pages = pageDic[poolID];
  pages.clear();
  const bool changed = changeTime != 0 && changeTime < now;
  auto previews = GachaPreviewDB::gi();
  auto row = previews ? previews->GetDataByProperty("PoolId", poolID) : nullptr;
  if (!row) {
    engine::console::Error("GachaPreview: no preview row for pool " + std::to_string(poolID));
    decodeTime = now;
    return;
  }
  currentPool = poolID;
  // A role gets its page as soon as one of its pieces appears in either list. A piece in both
  // lists shows in the frame and again in its group, where isUp finds it.
  for (int id : PreviewIds(changed ? row->NewUpEquipId : row->UpEquipId, "featured piece"))
    if (auto equip = PreviewEquip(id)) GetPage(equip->RoleId).AddUp(equip);
  for (int id : PreviewIds(changed ? row->NewEquipId : row->EquipId, "piece"))
    if (auto equip = PreviewEquip(id)) GetPage(equip->RoleId).AddItem(equip);
  // Pages run by ascending role id, which makes the lowest role the one SetData opens.
  std::stable_sort(pages.begin(), pages.end(),
                   [](const PreviewPage& a, const PreviewPage& b) { return a.roleId < b.roleId; });
  for (auto& page : pages) page.Sort();
  decodeTime = now;
}

// Finds the role's page in the current pool or appends one. Appending may move the vector's
// elements, so the returned reference must not be held across another call; DecodeData uses it at
// once.
GachaPreview::PreviewPage& GachaPreview::GetPage(int roleId) {
  auto& pages = pageDic[currentPool];
  for (auto& page : pages)
    if (page.roleId == roleId) return page;
  pages.emplace_back();
  pages.back().roleId = roleId;
  return pages.back();
}

// Shows only the heads whose role has a page in this pool; a head without a numeric name is
// hidden. The third child is switched off on the selected head and on for the others.
// currentPageRole is left to ShowPage.
void GachaPreview::SetHead(int currentRole) {
  engine::Transform* heads = headScroll ? headScroll->content() : nullptr;
  auto* pages = pageList();
  for (int i = 0; heads && i < heads->childCount(); ++i) {
    engine::Transform* head = heads->GetChild(i);
    const auto role = Utils::TryParseInt(head->gameObject()->name());
    const bool given = role && pages && std::any_of(pages->begin(), pages->end(), [&](const PreviewPage& p) {
                         return p.roleId == *role;
                       });
    head->gameObject()->SetActive(given);
    if (engine::Transform* mark = Child(head, 2))
      mark->gameObject()->SetActive(!role || *role != currentRole);
  }
}

void GachaPreview::HeadOnClick(int roldId) {
  if (roldId == currentPageRole) return;
  SetHead(roldId);
  if (auto* pages = pageList())
    for (const auto& page : *pages)
      if (page.roleId == roldId) {
        ShowPage(page);
        return;
      }
}

// Draws one page over whatever was shown before, so every part left over from a larger page has to
// be hidden here.
void GachaPreview::ShowPage(const PreviewPage& page) {
  if (upFrame) {
    upFrame->gameObject()->SetActive(!page.upList.empty());
    if (!page.upList.empty()) {
      SetBody(upFrame->Find("items"), page.upList, page, true);
      // Rounds up to whole rows: 5 pieces give (5 + 3) / 4 = 2 rows and a height of 220 * 2 + 90 =
      // 530.
      const int rows = (static_cast<int>(page.upList.size()) + kUpPerRow - 1) / kUpPerRow;
      if (auto* rect = upFrame->gameObject()->rectTransform())
        rect->sizeDelta({kUpWidth, kUpRowHeight * rows + kUpExtra});
    }
  }
  currentPageRole = page.roleId;
  engine::Transform* content = mainScroll ? mainScroll->content() : nullptr;
  if (!content) return;
  const std::vector<int> groups = page.GroupOrder();
  size_t k = 0;
  // Child 0 of the content is skipped; after it bars and grids alternate, at 1 and 2, 3 and 4 and
  // so on. Pairs beyond the number of groups are hidden, not destroyed, so a later page can use
  // them again.
  for (int child = 1; child + 1 < content->childCount(); child += 2, ++k) {
    engine::Transform* bar = content->GetChild(child);
    engine::Transform* grid = content->GetChild(child + 1);
    const bool used = k < groups.size();
    bar->gameObject()->SetActive(used);
    grid->gameObject()->SetActive(used);
    if (!used) continue;
    SetBar(bar, groups[k]);
    SetBody(grid, page.groupData.at(groups[k]), page, false);
  }
  // k carries on from the loop above, so only the groups without an existing pair get one. The bar
  // is created before its grid to keep the alternating order that the next call relies on.
  for (; k < groups.size() && barPref && itemsPref; ++k) {
    engine::GameObject* bar = engine::Instantiate(barPref.get(), content);
    engine::GameObject* grid = engine::Instantiate(itemsPref.get(), content);
    bar->SetActive(true);
    grid->SetActive(true);
    SetBar(bar->transform(), groups[k]);
    SetBody(grid->transform(), page.groupData.at(groups[k]), page, false);
  }
}

// Suit groups show the suit's name, or nothing when the suit is unknown. Of the negative groups,
// -1 and -2 have their own texts and the others share one.
void GachaPreview::SetBar(engine::Transform* barRoot, int groupId) {
  engine::Transform* label = barRoot ? barRoot->Find("Text") : nullptr;
  auto* text = label ? label->GetComponent<engine::Text>() : nullptr;
  if (!text) return;
  if (groupId >= 0) {
    auto suits = EquipSuitDB::gi();
    auto suit = suits ? suits->GetDataById(groupId) : nullptr;
    text->text(suit ? TextById(suit->Name) : std::string());
  } else {
    text->text(TextById(groupId == -1 ? 2531 : groupId == -2 ? 2530 : 2529));
  }
}

// Fills existing cells first, hides the surplus and copies the template for what remains. With 6
// cells and 4 pieces, two cells are hidden; with 9 pieces, three are added.
void GachaPreview::SetBody(engine::Transform* itemRoot, const std::vector<Equip>& itemList,
                           const PreviewPage& page, bool isFrame) {
  if (!itemRoot) return;
  size_t k = 0;
  for (int i = 0; i < itemRoot->childCount(); ++i, ++k) {
    engine::Transform* cell = itemRoot->GetChild(i);
    cell->gameObject()->SetActive(k < itemList.size());
    if (k < itemList.size()) SetItem(cell, *itemList[k], page.isUp(itemList[k]->Id), isFrame);
  }
  for (; k < itemList.size() && itemPref; ++k) {
    engine::GameObject* cell = engine::Instantiate(itemPref.get(), itemRoot);
    cell->SetActive(true);
    SetItem(cell->transform(), *itemList[k], page.isUp(itemList[k]->Id), isFrame);
  }
}

// Parts are found by child position: background, icon holder, quality frame, name, featured mark.
// Missing parts are skipped. isUp says that the piece is featured, isFrame that the cell is in the
// featured frame, so a featured piece in a group gets the mark but the group's text colour.
void GachaPreview::SetItem(engine::Transform* item, const ItemEquipModel& model, bool isUp, bool isFrame) {
  if (engine::Transform* bg = Child(item, 0)) {
    if (auto* image = bg->GetComponent<engine::Image>()) image->sprite(isUp ? bg_1.get() : bg_0.get());
    if (auto* button = bg->GetComponent<engine::Button>()) {
      engine::Ref<GachaPreview> self(this);
      const int id = model.Id;
      // Cells are reused for other pieces, so the old listener has to go; otherwise one click
      // would also open the detail of earlier pieces.
      button->onClick.RemoveAllListeners();
      button->onClick.AddListener(CallBack<>([self, id] {
        if (self) self->ShowDetail(id);
      }));
    }
  }
  if (engine::Transform* icon = Child(Child(item, 1), 0))
    if (auto* image = icon->GetComponent<engine::Image>()) {
      image->sprite(SpriteLoader::loadItemIconSprite(model.Id));
      image->SetNativeSize();
    }
  if (engine::Transform* frame = Child(item, 2))
    if (auto* image = frame->GetComponent<engine::Image>()) {
      // Qualities other than 2 and 3 use the sprite for 4.
      image->sprite(model.Quality == 2 ? q2.get() : model.Quality == 3 ? q3.get() : q4.get());
      image->SetNativeSize();
    }
  if (engine::Transform* name = Child(item, 3))
    if (auto* text = name->GetComponent<engine::Text>()) {
      auto items = ItemDB::gi();
      auto row = items ? items->GetDataById(model.Id) : nullptr;
      text->text(Utils::TruncateItemNameString(row ? TextById(row->Name) : std::string()));
      text->color(isFrame ? engine::Color(engine::Color32(148, 107, 77))
                          : engine::Color(engine::Color32(80, 83, 125)));
    }
  if (engine::Transform* mark = Child(item, 4)) mark->gameObject()->SetActive(isUp);
}

// Kind 3 of the popup shows a single piece; the -1 stands for no draw count.
void GachaPreview::ShowDetail(int equipId) {
  if (popup) popup->Show(3, {}, {}, -1, equipId);
}

}  // namespace varel::game::ui

// The templates and the background and quality sprites are not registered, because Init loads them
// by path.
ENGINE_REGISTER(varel::game::ui::GachaPreview, engine::Component) {
  using T = varel::game::ui::GachaPreview;
  t.Field("headScroll", &T::headScroll);
  t.Field("mainScroll", &T::mainScroll);
  t.Field("upFrame", &T::upFrame);
  t.Field("popup", &T::popup);
  t.Method("HeadOnClick", &T::HeadOnClick);
  t.Method("ShowDetail", &T::ShowDetail);
}
