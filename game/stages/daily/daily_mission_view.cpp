/*
 * Shows the daily stages of one kind as a scrolling path of cards and leads from a tapped card to
 * the pre-battle screen. OnSetData does the filling: it sets the tab, titles, attempts and bonus
 * button, subscribes to updates, and has Layout place a card for each stage result that
 * DailyMissionService holds. A card keeps the model it was last given, and its tap passes a battle
 * file check before the card's own checks decide whether the stage may open. Changing kind goes
 * through HideStep, which drops the subscriptions and stops scrolling, and then through
 * DailyMissionManager. A later filling subscribes again and turns scrolling back on.
 */
#include "game/stages/daily/daily_mission_view.h"

#include <algorithm>
#include <string>

#include "config/tables/activity_tables.h"
#include "config/tables/daily_stage_tables.h"
#include "config/tables/stage_tables.h"
#include "config/text_db.h"
#include "config/texts.h"
#include "core/audio_manager.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "core/utils/cells.h"
#include "engine/base/color.h"
#include "engine/base/log.h"
#include "engine/object/game_object.h"
#include "engine/reflect/register.h"
#include "engine/render/sprite.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/effects.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/function/function_service.h"
#include "frame/view/data.h"
#include "frame/view/opening.h"
#include "frame/view/view_mgr.h"
#include "game/activities/activity_state_service.h"
#include "game/items/tmp_static_data_save.h"
#include "game/stages/daily_mission_manager.h"
#include "game/stages/maps/stage_buff_panel.h"
#include "game/stages/stages_joins.h"
#include "game/stages/zhixian_manager.h"
#include "resources/resource_downloader_manager.h"
#include "resources/resource_manager.h"
#include "resources/sprite_loader.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/mesh_gradients.h"
#include "ui/widgets/screen_metrics.h"
#include "ui/widgets/ui_extension.h"
#include "ui/widgets/ui_game_item.h"
#include "ui/widgets/ui_position_effect.h"

ENGINE_REGISTER(varel::game::ui::DailyMissionViewModel, varel::game::VModel) {}
ENGINE_REGISTER(varel::game::ui::DailyMissionItem, varel::game::ViewComponent) {
  using T = varel::game::ui::DailyMissionItem;
  t.Field("Canvasgroup", &T::Canvasgroup);
  t.Field("Btn", &T::Btn);
  t.Field("Bg", &T::Bg);
  t.Field("MonsterHead", &T::MonsterHead);
  t.Field("DropShow", &T::DropShow);
  t.Field("DropItemFrame", &T::DropItemFrame);
  t.Field("DropItem", &T::DropItem);
  t.Field("Lock", &T::Lock);
  t.Field("Title", &T::Title);
  t.Field("TitleGradient", &T::TitleGradient);
  t.Field("Level", &T::Level);
  t.Field("LevelGradient", &T::LevelGradient);
  t.Field("LevelOutline", &T::LevelOutline);
  t.Field("CostNum", &T::CostNum);
  t.Field("StarParent", &T::StarParent);
  t.Field("Stars", &T::Stars);
  t.Field("Adorn", &T::Adorn);
  t.Field("Lines", &T::Lines);
  t.Field("Quads", &T::Quads);
  t.Field("Effs", &T::Effs);
}
ENGINE_REGISTER(varel::game::ui::DailyMissionView, varel::game::View) {
  using V = varel::game::ui::DailyMissionView;
  t.Field("bgTrans", &V::bgTrans);
  t.Field("upCoverBgTrans", &V::upCoverBgTrans);
  t.Field("downCoverBgTrans", &V::downCoverBgTrans);
  t.Field("btnLeft", &V::btnLeft);
  t.Field("btnRight", &V::btnRight);
  t.Field("btnBack", &V::btnBack);
  t.Field("btnStageBuff", &V::btnStageBuff);
  t.Field("cnTitle", &V::cnTitle);
  t.Field("enTitle", &V::enTitle);
  t.Field("remainNum", &V::remainNum);
  t.Field("scroll", &V::scroll);
  t.Field("content", &V::content);
  t.Field("contentPosEff", &V::contentPosEff);
  t.Field("bottomTglGroup", &V::bottomTglGroup);
  t.Field("tglGold", &V::tglGold);
  t.Field("tglFavor", &V::tglFavor);
  t.Field("tglClothing", &V::tglClothing);
}
ENGINE_REGISTER(varel::game::ui::DailyMissionViewController, varel::game::IUIController) {}

namespace varel::game::ui {
namespace {

constexpr const char* kAtlas = "Atlas/UI/DailyMission/Atlas1/";
constexpr const char* kOpenSound = "sound_effect_ClickLong.ogg";
constexpr int kDailyStages = 3;  // the bonus rows' stage type of the daily stages

// Per kind (index kind - 1).
const engine::Color kTitleColors[] = {{255 / 255.f, 250 / 255.f, 211 / 255.f}, {213 / 255.f, 253 / 255.f, 241 / 255.f},
                                      {221 / 255.f, 225 / 255.f, 254 / 255.f}};
const engine::Color kLevelOutLineColors[] = {{138 / 255.f, 104 / 255.f, 95 / 255.f}, {41 / 255.f, 92 / 255.f, 106 / 255.f},
                                             {86 / 255.f, 82 / 255.f, 186 / 255.f}};
const engine::Color kCostColors[] = {{112 / 255.f, 81 / 255.f, 75 / 255.f}, {58 / 255.f, 97 / 255.f, 91 / 255.f},
                                     {82 / 255.f, 84 / 255.f, 150 / 255.f}};

// Guards the tables indexed by kind - 1, which hold three entries: kind 3 reads index 2, while 0
// or 4 would read outside them.
bool KnownKind(int kind) { return kind >= 1 && kind <= 3; }

void Sound(const char* clip) {
  if (auto audio = AudioManager::gi()) audio->PlayUISound(clip);
}

// The numbers of a '|'-separated list; a piece that is no number is logged and left out.
std::vector<int> Ids(const std::string& list, int rowId, const char* column) {
  // "101|x|103" gives {101, 103}: a dropped piece leaves no gap, so later numbers move up one
  // place. Callers that pair the result with widgets by position depend on this order.
  std::vector<int> ids;
  if (list.empty()) return ids;
  size_t start = 0;
  while (true) {
    const size_t bar = list.find('|', start);
    // After a trailing bar, start equals the list's length; substr allows that and gives an empty
    // piece, so the loop still ends normally.
    const auto piece = std::string_view(list).substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    if (auto id = Utils::TryParseInt(piece)) ids.push_back(*id);
    else engine::console::Error("DailyStage " + std::to_string(rowId) + ": " + column + " \"" + list + "\" holds no number");
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return ids;
}

// Null, with a log line, both when the table is not there and when it has no such row, so callers
// test the result before reading it.
std::shared_ptr<DailyStageModel> RowOf(int id) {
  auto table = DailyStageDB::gi();
  auto row = table ? table->GetDataById(id) : nullptr;
  if (!row) engine::console::Error("DailyMissionItem: no daily stage " + std::to_string(id));
  return row;
}

engine::Sprite* AtlasSprite(const std::string& name) {
  return ResourceManager::LoadByResources<engine::Sprite>(kAtlas + name);
}

// Works on a local gradient and hands it back through the setter, keeping the first colour and the
// alpha keys. A gradient with fewer than two colour keys has no second one to tint and stays as it
// is.
void SetSecondKey(Gradient* gradient, const engine::Color& colour) {
  if (!gradient) return;
  engine::Gradient g = gradient->EffectGradient();
  auto keys = g.colorKeys();
  if (keys.size() < 2) return;
  keys[1].color = colour;
  g.SetKeys(keys, g.alphaKeys());
  gradient->EffectGradient(g);
}

// One flag per star condition, in the row's order rather than the order the stars were earned.
// With StarCondition "101|102|103" and StarNum {103, 101} the result is {true, false, true}. The
// card's star icons and the pre-battle screen both take this list.
std::vector<bool> StarStates(const DailyStageModel& row, const DailyMissionResult& result) {
  std::vector<bool> states;
  for (int id : Ids(row.StarCondition, row.Id, "StarCondition"))
    states.push_back(std::find(result.StarNum.begin(), result.StarNum.end(), id) != result.StarNum.end());
  return states;
}

}  // namespace

// ---- card

std::string DailyMissionItem::ColourWord(int kind) {
  // The word is the start of sprite file names in the atlas, so it must match them exactly. Kinds
  // other than GOLD and STRENGTHEN, unknown numbers included, get the last word.
  if (kind == static_cast<int>(DailyStageType::GOLD)) return "黄";
  if (kind == static_cast<int>(DailyStageType::STRENGTHEN)) return "绿";
  return "蓝";
}

void DailyMissionItem::Init() {
  if (Btn) Btn->onClick.AddListener([this] { CheckResEnter(); });
}

// Only Passed and New count as open; a card without a model is closed too. Layout applies the same
// test to the state when it looks for the stage to scroll to, so the two have to change together.
bool DailyMissionItem::Closed() const {
  return !model || (model->Result.State != DailyMissionState::Passed && model->Result.State != DailyMissionState::New);
}

// Cards are reused between fillings, so what depends on the stage is set both ways here, shown as
// well as hidden. A value of another type, or a null model, leaves the card with its earlier
// content.
void DailyMissionItem::SetData(std::any value) {
  ViewComponent::SetData(value);
  auto* given = std::any_cast<std::shared_ptr<DailyMissionItemModel>>(&value);
  if (!given || !*given) return;
  model = *given;
  auto row = RowOf(model->Result.ID);
  if (!row) return;
  const int kind = row->Type;
  const bool closed = Closed();
  if (Canvasgroup) Canvasgroup->alpha(closed ? 0.4f : 1.0f);
  const std::string colour = ColourWord(kind), number = std::to_string(kind);
  if (Bg) Bg->sprite(AtlasSprite("底" + number + "-1.png"));
  if (MonsterHead) {
    // Only the first number is shown: "12|15" displays enemy 12. An empty list leaves the picture
    // untouched.
    auto enemies = Ids(row->NpcDisplay, row->Id, "NpcDisplay");
    if (!enemies.empty()) {
      MonsterHead->sprite(SpriteLoader::LoadEnemySprite(enemies.front()));
      MonsterHead->SetNativeSize();
    }
  }
  if (DropItem) {
    auto drops = Ids(row->DropDisplay, row->Id, "DropDisplay");
    if (!drops.empty()) DropItem->WithDropId(drops.front())->WithoutName()->WithoutAmount()->WithOutRoundMask();
  }
  if (DropItemFrame) DropItemFrame->sprite(AtlasSprite(colour + "道具框.png"));
  if (DropShow) DropShow->SetActive(kind != static_cast<int>(DailyStageType::GOLD));
  // File numbers count from 1 while the index counts from 0: on a GOLD card Lines[0] takes
  // "黄线1-1.png" and Lines[1] takes "黄线1-2.png".
  for (size_t i = 0; i < Lines.size(); ++i)
    if (Lines[i]) Lines[i]->sprite(AtlasSprite(colour + "线1-" + std::to_string(i + 1) + ".png"));
  for (const auto& quad : Quads)
    if (quad) quad->sprite(AtlasSprite("装饰" + number + ".png"));
  if (Lock) {
    Lock->sprite(AtlasSprite("锁" + number + ".png"));
    Lock->gameObject()->SetActive(closed);
  }
  if (StarParent) StarParent->SetActive(!closed);
  // Stars are matched to icons by position. Icons past the end of the list are switched off, and
  // conditions past the last icon are logged and not drawn.
  const auto stars = StarStates(*row, model->Result);
  if (stars.size() > Stars.size())
    engine::console::Error("DailyMissionItem: stage " + std::to_string(row->Id) + " has more stars than the card");
  for (size_t i = 0; i < Stars.size(); ++i)
    if (Stars[i]) Stars[i]->SetActive(i < stars.size() && stars[i]);
  if (Title) Title->text(ReturnTextById(row->Title));
  if (Level) Level->text("Lv." + std::to_string(row->LevelLimit));
  // ReduceCost() is added, so a reduction is a negative number: a cost of 10 with -3 shows "-7",
  // and with -12 it shows "-0".
  if (CostNum) {
    // Reductions stop at a free stage; the card keeps its "-{0}" form, as the pre-battle screen charges it.
    CostNum->text("-" + std::to_string(std::max(0, row->Cost + row->ReduceCost())));
  }
  // The check comes before the colour tables are indexed. An unknown kind keeps the colours the
  // card already had.
  if (KnownKind(kind)) {
    SetSecondKey(TitleGradient.get(), kTitleColors[kind - 1]);
    SetSecondKey(LevelGradient.get(), kTitleColors[kind - 1]);
    if (LevelOutline) LevelOutline->effectColor(kLevelOutLineColors[kind - 1]);
    if (CostNum) CostNum->color(kCostColors[kind - 1]);
  } else {
    engine::console::Error("DailyMissionItem: stage " + std::to_string(row->Id) + " has no daily kind " + number);
  }
  // One adornment is on at a time and they repeat every three cards, the same period as the path's
  // steps in Layout: index 4 shows Adorn[1].
  for (size_t i = 0; i < Adorn.size(); ++i)
    if (Adorn[i]) Adorn[i]->SetActive(static_cast<int>(i) == model->Index % 3);
  // Lines go on for each filling because the card may have been the last of an earlier path, where
  // Layout switched them off.
  SwitchLine(true);
  OpenCurEff(model->Result.IsFinal);
}

void DailyMissionItem::SwitchLine(bool open) {
  for (const auto& line : Lines)
    if (line) line->gameObject()->SetActive(open);
}

// Effs[0] belongs to kind 1, so at most one effect is on. Without a model or row the kind is 0,
// which matches no entry, and all effects go off.
void DailyMissionItem::OpenCurEff(bool open) {
  auto row = model ? RowOf(model->Result.ID) : nullptr;
  const int kind = row ? row->Type : 0;
  for (size_t i = 0; i < Effs.size(); ++i)
    if (Effs[i]) Effs[i]->SetActive(open && kind == static_cast<int>(i) + 1);
}

// Closed stages and spent attempts are not looked at yet; ShowPreBattle tests them after the file
// check, so it sees the state at that moment rather than at the tap.
void DailyMissionItem::CheckResEnter() {
  if (!model) return;
  auto& key = StagesJoins::Get().dailyBattleResourceKey;
  auto downloader = ResourceDownloaderManager::gi();
  if (!key || !downloader) {
    // Nobody names or checks the stage's battle files: there is nothing to wait for.
    ShowPreBattle();
    return;
  }
  // The check may answer after the card's opening has ended. The callback therefore holds this
  // handle instead of a bare pointer and tests it before calling the card.
  Opening<DailyMissionItem> self = this;
  downloader->ResourceCheck_Battle({key(model->Result.ID)}, CallBack<bool>([self](bool ok) {
                                     if (ok && self) self->ShowPreBattle();
                                   }));
}

void DailyMissionItem::ShowPreBattle() {
  if (!model) return;
  if (Closed()) {
    Sound(DailyMissionView::kSound);
    PopupMessageManager::ShowInfo(ReturnTextById(kClosedText));
    return;
  }
  auto row = RowOf(model->Result.ID);
  if (!row) return;
  Sound(kOpenSound);
  auto service = DailyMissionService::gi();
  // A missing service counts as no attempts, so the stage does not open without a known number.
  const int rest = service ? service->GetRemainNum(row->Type) : 0;
  if (rest == 0) {
    PopupMessageManager::ShowInfo(ReturnTextById(kNoAttemptsText));
    return;
  }
  auto& open = StagesJoins::Get().openDailyPreBattle;
  if (!open) {
    engine::console::Error("DailyMissionItem: no pre-battle screen for daily stage " + std::to_string(row->Id));
    return;
  }
  // The third argument is the day's full allowance and the fourth what is left of it: a DailyLimit
  // of 3 with 1 extra and 2 attempts left passes 4 and 2.
  open(row->Id, StarStates(*row, model->Result), row->DailyLimit + row->ExtraDailyLimit(), rest);
}

// ---- view

void DailyMissionView::Init() {
  View::Init();
  auto wire = [this](const engine::Ref<engine::Button>& button, std::function<void()> action) {
    if (button) UIExtension::AddSound(button.get(), kSound)->onClick.AddListener(std::move(action));
  };
  wire(btnBack, [this] { Back(); });
  wire(btnStageBuff, [this] { ShowStageBuffPanel(); });
  wire(btnLeft, [this] { Switch(false); });
  wire(btnRight, [this] { Switch(true); });
  const std::pair<engine::Ref<engine::Toggle>*, DailyStageType> tabs[] = {
      {&tglGold, DailyStageType::GOLD}, {&tglClothing, DailyStageType::STRENGTHEN}, {&tglFavor, DailyStageType::FAVOR}};
  // The kind is copied into each listener by an init capture, since a structured binding is not an
  // ordinary variable that a C++17 lambda can capture by name.
  for (auto [tab, kind] : tabs)
    if (*tab)
      UIExtension::AddSound(tab->get(), kSound, false)->onValueChanged.AddListener([this, kind = kind](bool on) {
        OnClickTgl(on, kind);
      });
  CollectMissionItems();
}

// Rebuilds the list of free cards from the content's direct children, including those
// GetMissionItem had handed out. Children that are not cards are skipped.
void DailyMissionView::CollectMissionItems() {
  missionItems.clear();
  if (!content) return;
  for (int i = 0; i < content->childCount(); ++i)
    if (auto* card = content->GetChild(i)->gameObject()->GetComponent<DailyMissionItem>())
      missionItems.emplace_back(card);
}

// Takes a card off the free list and shows it. Cards come from the back, so the content's last
// card gets the first stage. Null only when there is no card to copy or the copy fails.
DailyMissionItem* DailyMissionView::GetMissionItem() {
  if (missionItems.empty()) {
    // More stages than cards: a copy of the first card joins the path.
    DailyMissionItem* first = nullptr;
    for (int i = 0; content && i < content->childCount() && !first; ++i)
      first = content->GetChild(i)->gameObject()->GetComponent<DailyMissionItem>();
    if (!first) {
      engine::console::Error("DailyMissionView: no stage card to copy");
      return nullptr;
    }
    auto* copy = engine::Instantiate(first->gameObject(), content.get());
    auto* card = copy ? copy->GetComponent<DailyMissionItem>() : nullptr;
    if (!card) return nullptr;
    missionItems.emplace_back(card);
  }
  auto card = missionItems.back();
  missionItems.pop_back();
  // A reference whose card is gone has already been popped, so the retry moves on to the next
  // card, or to the copying branch once the list is empty.
  if (!card) return GetMissionItem();
  card->gameObject()->SetActive(true);
  return card.get();
}

// Data of another type keeps the model from an earlier call, and the view is filled again from
// that. The kind is checked first because titleIds is indexed with it below.
void DailyMissionView::OnSetData(std::any data) {
  View::OnSetData(data);
  if (auto given = DataAs<DailyMissionViewModel>(data)) model = given;
  if (!model) return;
  if (!KnownKind(Kind())) {
    engine::console::Error("DailyMissionView: no daily kind " + std::to_string(Kind()));
    return;
  }
  // The covers leave the scrolling content to stay put over its edges: just above the list they came from,
  // under the top bar and the buttons drawn after it, which a finger must still reach.
  engine::Transform* root = transform();
  // The slot is worked out from the first cover that still has to move: with the list at sibling
  // index 2, the upper cover goes to 3 and the lower to 4. On later fillings both are already
  // under the root, so it stays -1 and their order is not touched.
  int coverAt = -1;
  for (engine::RectTransform* cover : {upCoverBgTrans.get(), downCoverBgTrans.get()}) {
    if (!cover) continue;
    if (cover->parent() != root) {
      engine::Transform* list = cover;
      while (list->parent() && list->parent() != root) list = list->parent();
      if (list->parent() == root && coverAt < 0) coverAt = list->GetSiblingIndex() + 1;
      cover->SetParent(root, true);
    }
    if (coverAt >= 0) cover->SetSiblingIndex(coverAt++);
  }
  // The model has to be in place by now: if turning the tab on raises its change event, OnClickTgl
  // sees the current kind and ignores it.
  SetBottomTgl(model->CurType);
  SetStageBuffActivity(nullptr);
  const auto& ids = titleIds[Kind() - 1];
  if (cnTitle) cnTitle->text(ReturnTextById(ids.first));
  if (enTitle) enTitle->text(ReturnTextById(ids.second));
  auto service = DailyMissionService::gi();
  SetRemainTimes(Kind(), service ? service->GetRemainNum(Kind()) : 0);
  Listen();
  // Without a service the iterator is only value-initialised and must not be compared with a
  // container's end, which is why the next condition tests the service first.
  auto held = service ? service->DailyMissionDataDict.find(Kind()) : decltype(service->DailyMissionDataDict.end()){};
  if (!service || held == service->DailyMissionDataDict.end()) {
    engine::console::Error("DailyMissionView: no stages of daily kind " + std::to_string(Kind()));
    return;
  }
  Layout(held->second);
}

void DailyMissionView::Layout(const DailyMissionData& data) {
  auto* view = dynamic_cast<engine::RectTransform*>(transform());
  const float viewHeight = view ? engine::RectTransformUtil::GetRect(view).height : 0;
  const float bgHeight = bgTrans ? bgTrans->sizeDelta().y : 0;
  const float bgScale = bgTrans ? bgTrans->localScale().y : 1;
  const float coverHeight = upCoverBgTrans ? upCoverBgTrans->sizeDelta().y : 0;
  // The margin between the view's edge and the background's usable part, which is its height less
  // 1.6 cover heights, scaled. A view of 1920, a background of 1700 at scale 1 and covers of 100
  // give (1920 - 1540) / 2 = 190.
  const float half = (viewHeight - bgScale * (bgHeight - 1.6f * coverHeight)) * 0.5f;
  // The list has to be complete before the hiding loop and the GetMissionItem calls below, as
  // cards taken by an earlier filling are no longer in it.
  CollectMissionItems();
  // Cards this filling does not take hide, so a shorter kind shows no stages of the one before.
  for (const auto& card : missionItems)
    if (card) card->gameObject()->SetActive(false);
  engine::Vector2 at{startPos.x, half + kCardHalfHeight};
  focusPos = {0, 0};
  bool focused = false;
  const int count = static_cast<int>(data.MissionResults.size());
  for (int i = 0; i < count; ++i) {
    // Positions add up from card to card and the three offsets repeat: card 1 is placed with
    // deltaPos[0], card 3 with deltaPos[2], card 4 with deltaPos[0] again. Card 0 stays at the
    // start.
    if (i > 0) at = at + deltaPos[(i - 1) % 3];
    DailyMissionItem* card = GetMissionItem();
    if (!card) break;
    auto item = std::make_shared<DailyMissionItemModel>();
    item->Index = i;
    item->Result = data.MissionResults[i];
    card->SetData(std::any(item));
    // The last card has no next stage to lead to. This must follow SetData, which turns the lines
    // on.
    if (i == count - 1) card->SwitchLine(false);
    if (auto* rect = card->gameObject()->rectTransform()) rect->anchoredPosition(at);
    const auto state = item->Result.State;
    // The first stage that is neither Passed nor New becomes the scroll target. When there is
    // none, focusPos keeps the {0, 0} set before the loop.
    if (!focused && state != DailyMissionState::Passed && state != DailyMissionState::New) {
      focusPos = at;
      focused = true;
    }
  }
  if (content) {
    const auto size = content->sizeDelta();
    // The top gets the same room as the bottom: half a card plus the margin beyond the last card's
    // centre. With no cards, only that room remains.
    content->sizeDelta({size.x, half + (count > 0 ? at.y : 0) + kCardHalfHeight});
  }
  if (contentPosEff) {
    engine::RectTransform* ui = screen::UiRoot();
    auto* scaler = ui ? ui->gameObject()->GetComponent<engine::CanvasScaler>() : nullptr;
    const float referenceHeight = scaler ? scaler->referenceResolution().y : 1920;
    // Shifts the content so the target card's height lands at half the reference height: with 1920
    // and a card at y 1500, the end position is 960 - 1500 = -540.
    contentPosEff->endPos = {0, referenceHeight * 0.5f - focusPos.y, 0};
    contentPosEff->StartEffect();
  }
  // The hide step before a switch turned scrolling off; the new filling can be scrolled again.
  if (scroll) scroll->enabled(true);
}

void DailyMissionView::Listen() {
  // OnSetData can run again on a view that is already subscribed; without the flag each run would
  // add another pair of listeners. HideStep clears it together with the listeners, and the two
  // must stay in step.
  if (listening) return;
  listening = true;
  Messenger::AddEventListener(Notif::DAILY_STAGE_REMAIN_COUN_UPD, this, CallBack<int, int>([this](int type, int count) {
                                SetRemainTimes(type, count);
                              }));
  Messenger::AddEventListener(Notif::ACTIVITY_INFOS_UPDATE, this,
                              CallBack<std::vector<std::shared_ptr<ActivityInfo>>>(
                                  [this](std::vector<std::shared_ptr<ActivityInfo>> list) { SetStageBuffActivity(&list); }));
}

// Run before a switch of kind as well as on disabling, so updates do not reach a filling that is
// about to be replaced. It may run twice in a row without harm, since each step only sets a state
// again.
void DailyMissionView::HideStep() {
  Messenger::ClearListener(this);
  listening = false;
  if (scroll) scroll->enabled(false);
  CollectMissionItems();
}

void DailyMissionView::OnDisabled() {
  HideStep();
  View::OnDisabled();
}

void DailyMissionView::OnDestroyed() {
  // The scroll effect StartEffect began in Layout may still be running, so it is stopped before
  // the base class tears the view down.
  if (contentPosEff) contentPosEff->StopEffect();
  View::OnDestroyed();
}

void DailyMissionView::OnClickTgl(bool isOn, DailyStageType stageType) {
  // Tabs also report being turned off, and SetBottomTgl can report the current kind; neither is a
  // request to switch.
  if (!isOn || !model || stageType == model->CurType) return;
  auto functions = FunctionService::gi();
  if (functions &&
      functions->CheckFunctionWithPopupMessage(DailyMissionManager::kFunctionDaily + static_cast<int>(stageType))) {
    HideStep();
    if (auto manager = DailyMissionManager::gi())
      manager->ShowDailyMissionView(static_cast<int>(stageType), {}, this);
    return;
  }
  // On refusal the tapped tab is already on, so the selection goes back: with GOLD showing and
  // FAVOR refused, tglGold is turned on again, and its own event ends at the check above. A
  // missing function service counts as a refusal.
  SetBottomTgl(model->CurType);
}

void DailyMissionView::SetBottomTgl(DailyStageType type) {
  engine::Ref<engine::Toggle> tab;
  switch (type) {
    case DailyStageType::FAVOR: tab = tglFavor; break;
    case DailyStageType::STRENGTHEN: tab = tglClothing; break;
    case DailyStageType::GOLD: tab = tglGold; break;
    default: return;
  }
  if (tab) tab->isOn(true);
}

void DailyMissionView::SetRemainTimes(int dailyType, int remainCount) {
  // The update message carries any daily type, so counts for kinds not on screen are dropped here.
  if (!model || dailyType != Kind() || !remainNum) return;
  auto table = DailyStageDB::gi();
  // One row of the kind supplies the limit for the whole kind. With a DailyLimit of 3, 1 extra and
  // 2 attempts left the text reads "2/4".
  auto row = table ? table->GetDataByProperty("Type", Kind()) : nullptr;
  if (!row) {
    engine::console::Error("DailyMissionView: no daily stage of kind " + std::to_string(Kind()));
    return;
  }
  remainNum->text(std::to_string(remainCount) + "/" + std::to_string(row->DailyLimit + row->ExtraDailyLimit()));
}

// A null list is the call made while filling, before any activity update has come; updates pass
// their own list. An empty answer from ButtonShown differs from false: false hides the button.
void DailyMissionView::SetStageBuffActivity(const std::vector<std::shared_ptr<ActivityInfo>>* list) {
  if (!model || !btnStageBuff) return;
  // Another type's update says nothing of the bonuses: the button stays as it is.
  if (auto shown = StageBuffPanel::ButtonShown(list, kDailyStages, 0, Kind()))
    btnStageBuff->gameObject()->SetActive(*shown);
}

void DailyMissionView::ShowStageBuffPanel() {
  if (!model) return;
  auto panel = VModel::New<StageBuffPanelModel>();
  panel->StageType = kDailyStages;
  panel->DailyType = Kind();
  // The button's height goes along with the request for the panel, 0 when the view has no such
  // button.
  panel->PosY = btnStageBuff ? btnStageBuff->transform()->position().y : 0;
  if (!ViewMgr::ShowView<StageBuffPanel>(std::any(panel)))
    engine::console::Error("DailyMissionView: the stage buff panel could not be shown");
}

void DailyMissionView::Switch(bool next) {
  // The old filling is quieted before the manager is asked for the neighbouring kind, the same
  // order as in OnClickTgl.
  HideStep();
  if (auto manager = DailyMissionManager::gi()) manager->SwitchDailyMissionView(next, this);
}

void DailyMissionView::Back() {
  // The view closes first, then exactly one way on is tried: a pending jump wins, and the hub
  // opens only when there is none.
  Close();
  if (TmpStaticDataSave::needJump()) TmpStaticDataSave::GoJump();
  else if (auto hub = ZhixianManager::gi()) hub->OpenZhixian(false);
}

}  // namespace varel::game::ui
