/*
 * Runs the gacha screen: a strip of pool pages that slides and wraps around, the draw with its
 * presentation, ticket purchases and the fading cover. Opening copies the active pools into
 * `rawData`, SetEnterPage builds `pages` from it, and MovePage then rotates `pages` as the player
 * browses. A draw goes from Btn_Gacha through an optional popup to DoGacha, whose answer starts
 * `progress` behind the cover. `btnLock` blocks paging and further draws meanwhile, and
 * `drawSent_` tells a closing screen that an answer is still due. Callbacks hold guarded
 * references, since the screen may close or be destroyed before they run.
 */
#include "game/gacha/gacha_view.h"

#include <algorithm>

#include "config/tables/gacha_tables.h"
#include "config/texts.h"
#include "core/audio_manager.h"
#include "core/guide_signal.h"
#include "core/logger.h"
#include "core/messenger.h"
#include "engine/reflect/register.h"
#include "engine/assets/resources.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/base/color.h"
#include "engine/base/text.h"
#include "engine/object/transform.h"
#include "engine/render/sprite.h"
#include "engine/tween/fade.h"
#include "engine/tween/shortcuts.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_util.h"
#include "engine/ui/text.h"
#include "frame/frame_joins.h"
#include "frame/items/resource.h"
#include "frame/local/native_data_manager.h"
#include "frame/view/opening.h"
#include "frame/view/view_map.h"
#include "frame/view/view_mgr.h"
#include "game/gacha/gacha_animation.h"
#include "game/gacha/gacha_mall.h"
#include "game/gacha/gacha_pop_ups.h"
#include "game/gacha/gacha_progress.h"
#include "game/gacha/gacha_service.h"
#include "game/guide/player_guide_manager.h"
#include "game/models/live2_d_capture.h"
#include "proto/logic.pb.h"
#include "resources/resource_downloader_manager.h"
#include "ui/popup/buy_tip_info.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/popup/popup_view.h"

namespace varel::game {
namespace {

constexpr float kPageMoveTime = 0.2f, kCoverFadeTime = 0.3f;

void GvInfo(int id) { PopupMessageManager::ShowInfo(id); }

float GvX(engine::Component* c) {
  auto* rect = c ? c->gameObject()->rectTransform() : nullptr;
  return rect ? rect->anchoredPosition().x : 0.f;
}
// Also resets y to 0, so a page copied from a prefab with another offset lines up with the strip.
void GvPlaceX(engine::Component* c, float x) {
  if (auto* rect = c ? c->gameObject()->rectTransform() : nullptr) rect->anchoredPosition({x, 0});
}

bool GvInGuide() {
  auto guide = PlayerGuideManager::gi();
  return guide && guide->isInGuideProgressing();
}

// The cards of the last draw, told by the reward tip when no presentation shows them: they are the
// account's whatever screen the player is on.
void GvTellDrawn() {
  auto service = GachaService::gi();
  if (!service || !service->viewModel) return;
  std::vector<PTGameElement> drawn;
  const auto add = [&drawn](const GachaElement& e) {
    PTGameElement& element = drawn.emplace_back();
    element.set_etype(static_cast<GameElementType>(e.eType));
    element.set_nid(e.nID);
    element.set_ncount(e.nCount);
  };
  // Flattens each card and its attached items into one list: a card with two extras becomes three
  // elements. The cards come from the model's `currentGacha`, so it has to run while that still
  // holds this draw.
  for (const GachaResult& card : service->viewModel->currentGacha) {
    add(card.item);
    for (const GachaElement& extra : card.attachItems) add(extra);
  }
  auto rewards = Resource::GetResource(drawn);
  if (!rewards.empty()) PopupMessageManager::ShowInfo(PanelType::RewardPanel, {rewards});
}

}  // namespace

// ---- opening

void GachaView::ResCheck(CallBack<> callback) {
  // The callback runs whatever the check reports, so the result never keeps the screen from
  // opening. During the tutorial, or without a downloader, it runs at once.
  auto downloads = ResourceDownloaderManager::gi();
  if (GvInGuide() || !downloads) {
    if (callback) callback();
    return;
  }
  downloads->ResourceCheckPaths(FindResources(), CallBack<bool>([callback](bool) {
                                  if (callback) callback();
                                }));
}

std::vector<std::string> GachaView::FindResources() {
  std::vector<std::string> out;
  auto service = GachaService::gi();
  auto table = GachaPoolInfoDB::gi();
  if (!service || !service->viewModel || !table) return out;
  for (int id : service->viewModel->activePools) {
    auto row = table->GetDataById(id);
    if (!row) continue;
    // One row can name several pictures: "a|b" gives two paths, and the empty part in "a||b" is
    // skipped.
    for (const auto& name : engine::Split(row->CGPaths, '|'))
      if (!name.empty()) out.push_back("Atlas/UI/EngageBg/" + name + ".jpg");
  }
  return out;
}

// ---- reading

bool GachaView::Covered() const {
  // Not while the tutorial runs: its mask lets the player open nothing, so what lies over the screen then is
  // the tutorial's own doing.
  return !GvInGuide() && ViewMgr::Covered(gameObject());
}

GachaViewModel* GachaView::model() const {
  auto service = GachaService::gi();
  return service ? service->viewModel.get() : nullptr;
}

// Gives 0 when the strip is empty or the index lies outside it; callers look the id up and handle
// finding nothing.
int GachaView::currentPool() const {
  if (currentPoolIndex < 0 || currentPoolIndex >= static_cast<int>(pages.size())) return 0;
  return pages[currentPoolIndex].first;
}

GachaPage* GachaView::MainPage() const {
  if (currentPoolIndex < 0 || currentPoolIndex >= static_cast<int>(pages.size())) return nullptr;
  return pages[currentPoolIndex].second.get();
}

// Searches by id because the index fits only `pages`: MovePage rotates that list while `rawData`
// keeps the model's order. The pointer goes into `rawData` and is dead once LoadAllPoolInfo
// refills it.
const GachaPage::GachaPoolInfo* GachaView::CurrentPageInfo() const {
  const int id = currentPool();
  for (const auto& info : rawData)
    if (info.id == id) return &info;
  return nullptr;
}

int GachaView::IndexOf(int id) const {
  for (size_t i = 0; i < pages.size(); ++i)
    if (pages[i].first == id) return static_cast<int>(i);
  return -1;
}

// ---- lifecycle

void GachaView::OnCreated() {
  View::OnCreated();
  Messenger::AddEventListener("DIAMOND_UPDATE", this, ENGINE_BIND(this, GachaView::UpdateDiamond));
  Messenger::AddEventListener("GACHATIMEEND", this, ENGINE_BIND(this, GachaView::TimeEnd));
  if (auto service = GachaService::gi()) {
    engine::Ref<GachaView> self(this);
    // The service keeps this function for longer than one opening, so it checks the view first and
    // answers nothing when the view is gone or has no pages. OnDestroyed takes it back.
    service->shownPool = [self]() -> std::optional<int> {
      if (!self || self->pages.empty()) return std::nullopt;
      return self->currentPool();
    };
  }
}

void GachaView::OnDestroyed() {
  Messenger::RemoveEventListener("DIAMOND_UPDATE", ENGINE_BIND(this, GachaView::UpdateDiamond));
  Messenger::RemoveEventListener("GACHATIMEEND", ENGINE_BIND(this, GachaView::TimeEnd));
  if (auto service = GachaService::gi()) service->shownPool = nullptr;
  // A presentation destroyed mid-draw gives the held popups and the time scale back.
  progress.reset();
  View::OnDestroyed();
}

void GachaView::OnEnabled() {
  View::OnEnabled();
  // The width is the distance between two pages, so it must be known before any page is placed;
  // 1080 stands in when the holder gives none.
  if (ViewMgr::viewHolder)
    if (auto* holder = ViewMgr::viewHolder->gameObject()->rectTransform()) screenWidth = engine::RectTransformUtil::GetRect(holder).width;
  if (screenWidth <= 0) screenWidth = 1080;
  if (Cn_Title) Cn_Title->text(TextById(2011));
  if (En_Title) En_Title->text(TextById(344));
  for (engine::Button* arrow : {btnNext.get(), btnLast.get()}) {
    auto* image = arrow ? arrow->gameObject()->GetComponent<engine::Image>() : nullptr;
    if (!image) continue;
    image->color(engine::Color::white());
    auto tween = engine::DoFade(image, 0.5f, 1.f);
    // These loops never end by themselves; OnDisabled kills them through `arrowTweens_`, otherwise
    // every opening would add another pair on the same images.
    tween->SetLoops(-1, engine::LoopType::Yoyo);
    arrowTweens_.push_back(tween);
  }
  UpdateDiamond();
  if (auto capture = Live2DCapture::gi()) capture->OpenTheOnlyLive2D(0, Live2DCapture::BGType::empty, 1);
  // The guide waits for the screen's first panel to arrive.
  if (auto* slide = gameObject()->GetComponent<ui::GachaAnimation>())
    slide->PlayP1({{0, CallBack<engine::RectTransform*>([](engine::RectTransform*) { GuideAnimationFinished(1); })}});
  else
    GuideAnimationFinished(1);
  // Refreshes `rawData` on every opening, before SetEnterPage reads it. On the first enabling
  // there are no pages to check; later ones drop the pages of pools that are no longer active.
  LoadAllPoolInfo();
  if (pagesBuilt_) CheckPoolState();
  else pagesBuilt_ = true;
}

void GachaView::OnDisabled() {
  // Comes before the rest, while the presentation, the popups and the tweens are still there to be
  // ended.
  ReleaseOnClose();
  for (auto& tween : arrowTweens_)
    if (tween) tween->Kill();
  arrowTweens_.clear();
  // Hands the character and the music back to the main screen; without a stored "RoleAtMain" the
  // id falls back to 0.
  if (auto capture = Live2DCapture::gi()) {
    auto local = NativeDataManager::gi();
    capture->OpenTheOnlyLive2D(local ? local->GetInt("RoleAtMain", 0) : 0, Live2DCapture::BGType::Main, 1);
  }
  if (auto audio = AudioManager::gi()) audio->PlayFolderBgm("sound_story_bgm01.mp3", true);
  View::OnDisabled();
}

void GachaView::ReleaseOnClose() {
  // A hidden screen no longer ticks its presentation: the hold on the popups and the draw's time scale would
  // stay, and the effect scene, which lies outside the screen, would stay up over the next one.
  if (progress) progress->Leave();
  if (drawSent_) GachaProgress::ReleaseHeldKinds();
  if (popups && popups->Dialog() && popups->Dialog()->activeSelf()) popups->Cancel();
  // The cover fade's completion would hide the strip of a screen no longer shown.
  if (t) t->Kill();
  t.reset();
  fadeDone_ = {};
  queuedFadeIn_ = {};
  fadeInQueued_ = false;
  if (cover) {
    engine::Color clear = cover->color();
    clear.a = 0;
    cover->color(clear);
    cover->raycastTarget(false);
  }
  // The order matters: completing the page move runs ChangeBg, which may start a new background
  // fade, and the second turn of the loop completes that one too.
  for (engine::TweenRef* tween : {&moveTweener, &bgSwitcher})
    if (*tween && (*tween)->IsActive()) (*tween)->Complete();
  // The presentation hides the strip once the cover is closed, so a close in between has to show
  // it again for the next opening.
  if (pageRoot) pageRoot->gameObject()->SetActive(true);
  // A draw still awaited frees the buttons with its answer.
  if (!drawSent_) btnLock = false;
}

void GachaView::OnFrame() {
  if (progress) progress->Tick();
}

// ---- the strip

void GachaView::LoadAllPoolInfo() {
  rawData.clear();
  if (GachaViewModel* m = model())
    for (int id : m->activePools) rawData.emplace_back(id);
}

// Without a model every page goes. The index is then clamped: with three pages and index 2, losing
// one leaves index 1, and an empty strip gives 0.
void GachaView::CheckPoolState() {
  GachaViewModel* m = model();
  // `i` moves on only past a kept page; UnloadPool erases the entry, so the next one already
  // stands at `i`.
  for (size_t i = 0; i < pages.size();) {
    if (m && m->isPoolActive(pages[i].first)) {
      ++i;
      continue;
    }
    UnloadPool(pages[i].first);
  }
  if (currentPoolIndex >= static_cast<int>(pages.size())) currentPoolIndex = pages.empty() ? 0 : static_cast<int>(pages.size()) - 1;
}

void GachaView::UnloadPool(int id) {
  const int at = IndexOf(id);
  if (at < 0) return;
  if (GachaPage* page = pages[at].second.get()) {
    Logger::Log("killing page" + std::to_string(id));
    engine::Object::DestroyImmediate(page->gameObject());
  }
  pages.erase(pages.begin() + at);
  // Pages behind the gap close up by their new index, while those before it stay where they are.
  for (size_t i = at; i < pages.size(); ++i)
    if (GachaPage* page = pages[i].second.get()) GvPlaceX(page, screenWidth * static_cast<float>(i));
}

// Needs a filled `rawData`. LoadPages picks the index, falling back to the first page for an
// unknown pool, and the strip is shifted so that this page is on screen: index 2 at width 1080
// puts the strip at x -2160.
void GachaView::SetEnterPage(int poolId) {
  LoadPages(poolId);
  if (pageRoot) pageRoot->anchoredPosition({-screenWidth * static_cast<float>(currentPoolIndex), 0});
  if (const auto* info = CurrentPageInfo()) SetBgSprite(1, info->bgPaths);
  if (GachaPage* page = MainPage()) page->SetMain(true);
  const bool several = pages.size() > 1;
  if (btnLast) btnLast->gameObject()->SetActive(several);
  if (btnNext) btnNext->gameObject()->SetActive(several);
}

void GachaView::SetBgSprite(int child, const std::string& bg) {
  if (!bgRoot || bgRoot->childCount() <= child) return;
  auto* image = bgRoot->GetChild(child)->GetComponent<engine::Image>();
  if (!image) return;
  image->sprite(bg.empty() ? nullptr : engine::resources::Load<engine::Sprite>("Atlas/UI/Gacha/PoolBG/" + bg + ".jpg"));
  // Sets full opacity again, since ChangeBg leaves one of the two pictures faded to 0.
  image->color(engine::Color::white());
}

// Brings `pages` in line with `rawData`, keeping mounted pages. New pools get an entry without a
// page at their place in the list: with pages A and C and the pools A, B, C, B goes in at 1. Only
// the page to show and its neighbours are mounted here; the others wait until paging comes near
// them.
void GachaView::LoadPages(int initID) {
  for (size_t i = 0; i < rawData.size(); ++i) {
    const int id = rawData[i].id;
    if (IndexOf(id) < 0) {
      pages.insert(pages.begin() + static_cast<std::ptrdiff_t>(std::min(i, pages.size())), {id, nullptr});
    } else if (i < pages.size()) {
      if (GachaPage* page = pages[i].second.get()) {
        page->SetMain(false);
        // Paging may have moved the pages and the strip away from their first layout, so mounted
        // ones go back to index times width, which is what SetEnterPage counts on.
        GvPlaceX(page, screenWidth * static_cast<float>(i));
        page->transform()->SetSiblingIndex(static_cast<int>(i));
      }
    }
  }
  const int at = IndexOf(initID);
  currentPoolIndex = at < 0 ? 0 : at;
  if (pages.empty()) return;
  MountPool(pages[currentPoolIndex].first);
  if (pages.size() != 1) PreLoadPools();
}

void GachaView::MountPool(int id) {
  const int at = IndexOf(id);
  const GachaPage::GachaPoolInfo* info = nullptr;
  for (const auto& entry : rawData)
    if (entry.id == id) info = &entry;
  if (!info || at < 0) {
    Logger::LogError("找不到卡池数据：" + std::to_string(id));
    return;
  }
  // An entry that has its page is left alone, so callers may ask for the same pool repeatedly.
  if (pages[at].second) return;
  Logger::Log("adding page, index:" + std::to_string(at));
  engine::GameObject* prefab = info->LoadPage();
  if (!prefab || !pageRoot) return;
  engine::GameObject* copy = engine::Instantiate(prefab, pageRoot->transform());
  auto* page = copy->GetComponent<GachaPage>();
  if (!page) page = copy->AddComponent<GachaPage>();
  pages[at].second = page;
  // Child order follows `pages`, because MovePage takes the strip's first and last child as its
  // ends.
  copy->transform()->SetSiblingIndex(at);
  copy->name(std::to_string(id));
  page->Mount(*info);
  page->isOnly = rawData.size() == 1;
  copy->SetActive(true);
  // Places are counted from the first page, not from zero, because wrapping shifts the whole row:
  // with the first page at -1080, the entry at index 2 goes to 1080.
  const float first = pages[0].second ? GvX(pages[0].second.get()) : 0.f;
  GvPlaceX(page, first + screenWidth * static_cast<float>(at));
}

// Mounts the pages on both sides of the current one, so the next step either way has something to
// show. The ends wrap: with three pages and index 0, entries 1 and 2 are mounted. With two pages
// both sides are the same page, hence the single call.
void GachaView::PreLoadPools() {
  const int n = static_cast<int>(rawData.size());
  const int count = static_cast<int>(pages.size());
  if (n >= 3 && count >= 3) {
    MountPool(pages[(currentPoolIndex + 1) % count].first);
    MountPool(pages[(currentPoolIndex - 1 + count) % count].first);
  } else if (n == 2 && count == 2) {
    MountPool(pages[currentPoolIndex == 0 ? 1 : 0].first);
  }
}

// Moves the strip one page either way without end. At an edge the page from the far end is moved
// over to the near one, so the strip always slides by one width and never runs back across all
// pages.
void GachaView::MovePage(bool isGoNext) {
  if (btnLock || pages.size() <= 1 || !pageRoot) return;
  if (GachaPage* page = MainPage()) page->SetMain(false);
  // A quick second press ends the running slide at its target first. The new slide starts from the
  // strip's position read below, and from a halfway point it would stop between two pages.
  if (moveTweener && moveTweener->IsActive()) {
    Logger::Log("force finish");
    moveTweener->Complete();
  }
  int next = currentPoolIndex + (isGoNext ? 1 : -1);
  engine::Transform* strip = pageRoot->transform();
  // Stepping left from index 0: the last entry becomes the first and its page goes one width left
  // of the leftmost, say to -1080. The index stays 0 and the strip slides from 0 to 1080.
  if (next < 0) {
    auto last = pages.back();
    pages.pop_back();
    pages.insert(pages.begin(), last);
    if (GachaPage* page = last.second.get()) {
      const float firstX = strip->childCount() > 0 ? GvX(strip->GetChild(0)) : 0.f;
      GvPlaceX(page, firstX - screenWidth);
      page->transform()->SetAsFirstSibling();
    }
    next = 0;
    // The strip grew on the left: the pages on screen keep their places.
  } else if (next >= static_cast<int>(pages.size())) {
    // The mirror case: with pages at 0, 1080 and 2160 and index 2, the first page goes to 3240 and
    // its entry to the end. The index stays 2 while the strip slides from -2160 to -3240.
    auto first = pages.front();
    pages.erase(pages.begin());
    pages.push_back(first);
    if (GachaPage* page = first.second.get()) {
      const float lastX = strip->childCount() > 0 ? GvX(strip->GetChild(strip->childCount() - 1)) : 0.f;
      GvPlaceX(page, lastX + screenWidth);
      page->transform()->SetAsLastSibling();
    }
    next = static_cast<int>(pages.size()) - 1;
  }
  currentPoolIndex = next;
  if (GachaPage* page = MainPage()) page->SetMain(true);
  const engine::Vector2 from = pageRoot->anchoredPosition();
  engine::Ref<GachaView> self(this);
  moveTweener = engine::DoAnchorPos(pageRoot.get(), {from.x + (isGoNext ? -screenWidth : screenWidth), from.y}, kPageMoveTime);
  // Neighbours and background follow only when the slide has ended, which keeps prefab loading out
  // of the movement.
  moveTweener->OnComplete(engine::TweenCallback([self] {
    if (!self) return;
    self->PreLoadPools();
    self->ChangeBg();
  }));
  if (auto audio = AudioManager::gi()) audio->PlayUISound("sound_effect_Cancel.ogg");
}

// Crossfades two pictures. The new one goes into child 0 under the visible child 1, child 1 fades
// out, and at the end it moves below, so the picture on show is child 1 again for the next change.
void GachaView::ChangeBg() {
  const auto* info = CurrentPageInfo();
  if (!info || !bgRoot || bgRoot->childCount() < 2) return;
  // A running change must finish its swap first, otherwise child 0 and child 1 would still have
  // each other's parts.
  if (bgSwitcher && bgSwitcher->IsActive()) bgSwitcher->Complete();
  SetBgSprite(0, info->bgPaths);
  auto* top = bgRoot->GetChild(1)->GetComponent<engine::Image>();
  if (!top) return;
  engine::Ref<engine::Image> img(top);
  bgSwitcher = engine::DoFade(top, 0.f, bgFadeTime);
  bgSwitcher->OnComplete(engine::TweenCallback([img] {
    if (img) img->transform()->SetAsFirstSibling();
  }));
}

// ---- drawing

void GachaView::Btn_Gacha(int type) {
  if (btnLock) return;
  GachaViewModel* m = model();
  const int id = currentPool();
  GaChaPool* pool = m ? m->GetPool(id) : nullptr;
  if (!pool || !m->isPoolActive(id)) {
    GvInfo(2395);
    return;
  }
  if (pool->LimitReached()) {
    GvInfo(2517);
    return;
  }
  btnLock = true;
  // The callbacks hold this opening and not just the view, so an answer arriving after it has
  // ended does not touch the buttons of a later one.
  Opening<GachaView> self = this;
  const auto unlock = CallBack<>([self] {
    if (self) self->btnLock = false;
  });
  if (pool->amount < type) {
    // Only the shortfall is bought: a draw of 10 with 7 tickets in hand buys 3. The popup is still
    // given the full count.
    const int missing = type - pool->amount;
    CallBack<> buy([self, id, type, missing] {
      auto service = GachaService::gi();
      if (!self || !service) return;
      // The tickets stay bought whatever the answer finds; the draw is the opening's that asked. The close
      // freed the buttons already (no draw was under way).
      service->BuyTicket(id, missing, CallBack<>([self, type] {
                           if (self) self->DoGacha(type);
                         }),
                         CallBack<std::string>([self](std::string text) {
                           if (self) self->btnLock = false;
                           if (text.empty()) PopupMessageManager::ShowInfo(2354);
                           else PopupMessageManager::ShowInfo(text);
                         }));
    });
    if (popups) popups->Show(1, buy, unlock, type);
    else buy();
    return;
  }
  if (type != kTen) {
    DoGacha(type);
    return;
  }
  CallBack<> draw([self] {
    if (self) self->DoGacha(kTen);
  });
  if (popups) popups->Show(0, draw, unlock, -1);
  else draw();
}

// Expects `btnLock` to be set already. The popups are held and the presentation is loaded before
// the request goes out, so both are ready when the answer comes. A screen hidden in the meantime
// sends nothing and only unlocks.
void GachaView::DoGacha(int count) {
  auto service = GachaService::gi();
  if (!service || !isActiveAndEnabled()) {
    btnLock = false;
    return;
  }
  GachaProgress::HoldPopups();
  LoadProgress();
  Opening<GachaView> self = this;
  // Set before the request: ReleaseOnClose reads it to decide whether the buttons stay locked for
  // the answer and whether the held popups must be given back.
  drawSent_ = true;
  // The answer presents on the opening that asked, and only while no other screen lies over it. Else it
  // presents nothing: the drawn cards are the account's and told by the reward tip, and the buttons and the
  // popups held for the presentation are given back (a close kept the buttons for it). The screen that may
  // present, or null.
  auto presenter = [](const Opening<GachaView>& view) -> GachaView* {
    // The tutorial's guided draw presents under whatever it laid over the screen (Covered).
    GachaView* shown = GvInGuide() || view.OpensFor("The draw's presentation") ? view.get() : nullptr;
    // The screen is reached even when it may not present, because the flag has to be cleared and
    // the lock a close left in place has to be lifted.
    if (GachaView* screen = view.screen()) {
      screen->drawSent_ = false;
      if (!shown) screen->btnLock = false;
    }
    if (!shown) GachaProgress::ReleaseHeldKinds();
    return shown;
  };
  service->Gacha(currentPool(), count, CallBack<>([self, presenter] {
                   GachaView* screen = presenter(self);
                   if (!screen) {
                     GvTellDrawn();
                     return;
                   }
                   if (!screen->progress || !screen->progress->ShowProgress()) {
                     // Nothing to present: the buttons and the held popups are free again.
                     GachaProgress::ReleaseHeldKinds();
                     screen->btnLock = false;
                     return;
                   }
                   // The strip is hidden only when the cover is fully closed, so the player does
                   // not see it vanish. The buttons stay locked until then.
                   screen->FadeOut(CallBack<>([self] {
                     if (!self) return;
                     self->FadeIn();
                     if (self->pageRoot) self->pageRoot->gameObject()->SetActive(false);
                     self->btnLock = false;
                   }));
                 }),
                 CallBack<std::string>([self, presenter](std::string) {
                   // A failed draw frees the popups before asking who may present, and returns to
                   // the main view if this screen still may. The failure text is not used here.
                   GachaProgress::ReleaseHeldKinds();
                   GachaView* screen = presenter(self);
                   if (!screen) return;
                   screen->btnLock = false;
                   screen->Btn_Back();
                 }));
}

// Built on the first draw and kept until the view is destroyed. The presentation reaches the
// screen only through the functions set below, each of which checks the view first.
void GachaView::LoadProgress() {
  if (progress) return;
  progress = std::make_unique<GachaProgress>();
  progress->effectPrefab = engine::Ref<engine::GameObject>(engine::resources::Load<engine::GameObject>(kGachaEffectTemplate));
  if (auto* panel = engine::resources::Load<engine::GameObject>(GachaProgress::kPanelTemplate)) {
    progress->panel = engine::Ref<engine::GameObject>(engine::Instantiate(panel, transform()));
    progress->panel->SetActive(false);
    BindPanelButtons();
  }
  // The dial's screen points come through the camera of the canvas the screen sits on (none: an overlay).
  if (auto* canvas = GetComponentInParent<engine::Canvas>(true))
    if (auto* root = canvas->rootCanvas())
      progress->worldCamera = engine::Ref<engine::Camera>(dynamic_cast<engine::Camera*>(root->worldCamera()));
  engine::Ref<GachaView> self(this);
  auto& s = progress->screen;
  s.fadeOut = [self](CallBack<> done) {
    if (self) self->FadeOut(std::move(done));
  };
  s.fadeIn = [self] {
    if (self) self->FadeIn();
  };
  s.mainPage = [self] {
    if (self) self->ShowMainPage();
  };
  s.closeScreen = [self] {
    if (self) self->Close();
  };
  s.openWardrobe = [self] {
    if (!self) return;
    // Leaving from the result summary finds the strip hidden by the presentation, so it is shown
    // before the screen closes.
    if (self->pageRoot) self->pageRoot->gameObject()->SetActive(true);
    self->Close();
    ViewMgr::ShowView(ViewMap::ClothingView);
  };
  s.openWorkshop = [self] {
    if (!self) return;
    if (self->pageRoot) self->pageRoot->gameObject()->SetActive(true);
    self->Close();
    ViewMgr::ShowView(ViewMap::UpgradeView);
  };
  s.gacha = [self](int n) {
    if (self) self->Btn_Gacha(n);
  };
  s.buyTicket = [self] {
    if (self) self->Btn_BuyTicket();
  };
  s.buyDiamond = [self] {
    if (self) self->Btn_BuyDiamond();
  };
  s.showPieceDetail = [self](int piece) {
    if (self && self->popups) self->popups->Show(3, {}, {}, -1, piece);
  };
  // The panel was just added as the last child and would cover the popups; this puts them back on
  // top.
  if (popups) popups->transform()->SetAsLastSibling();
}

void GachaView::BindPanelButtons() {
  engine::Transform* panel = progress && progress->panel ? progress->panel->transform() : nullptr;
  if (!panel) return;
  engine::Ref<GachaView> self(this);
  // Takes a path under the panel and the presentation's method for it; a path without a button is
  // skipped. The click looks `progress` up again instead of keeping a pointer, so it does nothing
  // once the presentation is gone.
  auto bind = [panel, self](const std::string& path, void (GachaProgress::*action)()) {
    engine::Transform* t = panel->Find(path);
    auto* button = t ? t->GetComponent<engine::Button>() : nullptr;
    if (!button) return;
    button->onClick.AddListener([self, action] {
      if (self && self->progress) (self->progress.get()->*action)();
    });
  };
  bind("Skip", &GachaProgress::Skip);
  bind("SkipAll", &GachaProgress::SkipAll);
  bind("GachaResult/Close", &GachaProgress::Close);
  bind("GachaResult/again", &GachaProgress::GachaAgain);
  bind("GachaResult/Ticket", &GachaProgress::BuyTicket);
  bind("GachaResult/Diamond", &GachaProgress::BuyDiamond);
  bind("GachaResult/ChangeCloth", &GachaProgress::GoChangeCloth);
  bind("GachaResult/Upgrade", &GachaProgress::GoUpgrade);
  // Each summary card opens its piece's detail by its slot.
  for (const char* row : {"GachaResult/TenGacha", "GachaResult/OneGacha"}) {
    engine::Transform* cards = panel->Find(row);
    for (int i = 0; cards && i < cards->childCount(); ++i) {
      auto* button = cards->GetChild(i)->GetComponent<engine::Button>();
      if (!button) continue;
      // `i` is captured by value, so every card keeps its own slot number; it counts from 0 within
      // its row.
      button->onClick.AddListener([self, i] {
        if (self && self->progress) self->progress->ShowItemDetail(i);
      });
    }
  }
}

void GachaView::ShowMainPage() {
  if (pageRoot) pageRoot->gameObject()->SetActive(true);
  if (GachaPage* page = MainPage()) page->SetMain(true);
}

// ---- tickets

void GachaView::Btn_BuyTicket() {
  GachaViewModel* m = model();
  const int id = currentPool();
  const GaChaPool* pool = m ? m->GetPool(id) : nullptr;
  if (!pool || !m->isPoolActive(id)) {
    GvInfo(2395);
    return;
  }
  // Refused before the dialog opens when the diamonds are below the pool's cost; the dialog itself
  // is limited by GetMaxPurchase.
  if (FrameJoins::Get().Diamond() < pool->cost) {
    GvInfo(84);
    return;
  }
  engine::Ref<GachaView> self(this);
  ui::PopupView::BuyTipAction confirm([self](std::shared_ptr<BuyTipInfo> info) {
    if (self) self->DoPurchase(std::move(info));
  });
  PopupMessageManager::ShowInfoImmediately(PanelType::BuyTip,
                                           {std::any(pool->GetBuyInfo()), pool->GetMaxPurchase(), std::any(confirm)});
}

void GachaView::DoPurchase(std::shared_ptr<BuyTipInfo> info) {
  if (!info) return;
  // The resource takes the chosen number, so the reward popup shows what was bought. `bought` is a
  // copy of its own and lives on in the callback after the dialog has closed.
  info->buyRes.Amount = info->buyNum;
  auto bought = std::make_shared<Resource>(info->buyRes);
  if (auto service = GachaService::gi())
    service->BuyTicket(currentPool(), info->buyNum, CallBack<>([bought] {
                         PopupMessageManager::ShowInfo(PanelType::RewardPanel,
                                                       {std::vector<std::shared_ptr<Resource>>{bought}});
                       }));
  // The dialog closes as soon as the request is handed over, without waiting for the answer.
  if (auto* popup = ViewMgr::GetView<ui::PopupView>()) popup->CloseBuyTip();
}

// ---- buttons

void GachaView::Btn_BuyDiamond() { ViewMgr::ShowView("PurchaseView"); }

void GachaView::Btn_PopInfo() {
  if (popups) popups->Show(2);
}

void GachaView::Btn_Back() {
  Close();
  ViewMgr::ShowView(ViewMap::MainView);
}

// The mall panel is created on first use and only switched on again later; either way it opens on
// the tab of the given store.
void GachaView::ShowGachaMall(int openStoreId) {
  if (gachaMall) {
    gachaMall->gameObject()->SetActive(true);
  } else {
    std::string path(kGachaMallTemplate);
    // The resource loader takes paths without extension, so the 7 characters of ".Prefab" are cut
    // off; the template constant has to end in them.
    path.resize(path.size() - std::string_view(".Prefab").size());
    auto* prefab = engine::resources::Load<engine::GameObject>(path);
    if (!prefab) {
      Logger::LogError(std::string("GachaView: no gacha mall template \"") + kGachaMallTemplate + "\"");
      return;
    }
    engine::GameObject* panel = engine::Instantiate(prefab, transform());
    panel->SetActive(true);
    gachaMall = panel->GetComponent<GachaMall>();
  }
  if (gachaMall) gachaMall->SetTab_storeId(openStoreId);
}

// ---- the cover

void GachaView::FadeCover(float to, CallBack<> callback) {
  // A fade still running ends first, with its own completion.
  if (t && t->IsActive() && !t->IsComplete()) t->Complete();
  fadeDone_ = std::move(callback);
  if (!cover) {
    FadeEnded();
    return;
  }
  // A closing cover takes the clicks from its first frame, and an opening one lets them through
  // from its first frame.
  cover->raycastTarget(to > 0);
  t = engine::DoFade(cover.get(), to, kCoverFadeTime);
  t->SetUpdate(true);
  engine::Ref<GachaView> self(this);
  t->OnComplete(engine::TweenCallback([self] {
    if (self) self->FadeEnded();
  }));
}

void GachaView::FadeEnded() {
  // The callback is moved out before it runs, because it may start another fade that stores its
  // own in `fadeDone_`.
  CallBack<> done = std::move(fadeDone_);
  fadeDone_ = {};
  if (done) done();
  // Checked after the callback, so a FadeIn asked for inside it is picked up here. That is the
  // draw's path: the cover closes, the callback hides the strip and asks for the fade-in, and the
  // cover opens again.
  if (fadeInQueued_) {
    fadeInQueued_ = false;
    CallBack<> next = std::move(queuedFadeIn_);
    queuedFadeIn_ = {};
    FadeCover(0, std::move(next));
  }
}

void GachaView::FadeOut(CallBack<> callback) { FadeCover(1, std::move(callback)); }

void GachaView::FadeIn(CallBack<> callback) {
  if (t && t->IsActive() && !t->IsComplete()) {
    // The running fade ends with its own completion first, then the fade-in starts.
    fadeInQueued_ = true;
    // There is one place in the queue: a second FadeIn during the same fade replaces the callback
    // of the first.
    queuedFadeIn_ = std::move(callback);
    return;
  }
  FadeCover(0, std::move(callback));
}

// ---- events

void GachaView::UpdateDiamond() {
  if (diamondText) diamondText->text(std::to_string(FrameJoins::Get().Diamond()));
}

void GachaView::TimeEnd() {
  // A hidden screen leaves nothing: its next opening drops the ended pools itself (CheckPoolState).
  if (!isActiveAndEnabled()) return;
  // The tip may be answered much later; if this opening has ended by then, leaving does nothing.
  Opening<GachaView> self = this;
  CallBack<> leave([self] {
    if (!self) return;
    if (self->popups) {
      // Everything lying over the strip is put away first, then the presentation closes, and
      // Btn_Back leaves last, since closing the screen ends what the earlier steps work on.
      self->popups->Cancel();
      if (engine::GameObject* info = self->popups->Info()) info->SetActive(false);
    }
    if (self->pageRoot) self->pageRoot->gameObject()->SetActive(true);
    // Leaving mid-presentation gives the held popups back.
    if (self->progress) self->progress->Close();
    self->Btn_Back();
  });
  PopupMessageManager::ShowInfoContainOnlyPara(PanelType::SmallTip, true, {TextById(2664), CallBack<>(), CallBack<>(), leave});
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::GachaViewModel, varel::game::VModel) {}
ENGINE_REGISTER(varel::game::GachaView, varel::game::View) {
  using V = varel::game::GachaView;
  // Members filled in by code, such as `progress` and `gachaMall`, are not registered;
  // LoadProgress and ShowGachaMall create them when first needed.
  t.Field("popups", &V::popups);
  t.Field("diamondText", &V::diamondText);
  t.Field("Cn_Title", &V::Cn_Title);
  t.Field("En_Title", &V::En_Title);
  t.Field("btnNext", &V::btnNext);
  t.Field("btnLast", &V::btnLast);
  t.Field("cover", &V::cover);
  t.Field("bgRoot", &V::bgRoot);
  t.Field("bgFadeTime", &V::bgFadeTime);
  t.Field("pageRoot", &V::pageRoot);
  // The registry knows these methods by the strings, so renaming a C++ method does not change the
  // name it is called by.
  t.Method("SetEnterPage", &V::SetEnterPage);
  t.Method("MovePage", &V::MovePage);
  t.Method("Btn_Gacha", &V::Btn_Gacha);
  t.Method("Btn_BuyTicket", &V::Btn_BuyTicket);
  t.Method("Btn_BuyDiamond", &V::Btn_BuyDiamond);
  t.Method("Btn_PopInfo", &V::Btn_PopInfo);
  t.Method("Btn_Back", &V::Btn_Back);
}
ENGINE_REGISTER(varel::game::GachaViewController, varel::game::IUIController) {}
