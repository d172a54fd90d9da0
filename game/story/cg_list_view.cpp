/*
 * Runs the CG gallery from request to replay, along with a few small picture components.
 * ShowCGLisvView waits for the unlocked set, then for the picture check, and shows CGListView with
 * a new model. OnSetData turns the role's table rows into cells, works out the pages and places
 * the scroll; a tap on an unlocked cell comes back through the callback handed to it and opens the
 * picture full screen. Buttons and dragging both change the page through SetPage, and
 * settingPosition_ keeps the view's own scrolling from being taken for a drag. The slideshow,
 * comment and banner components work independently of the gallery.
 */
#include "game/story/cg_list_view.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "config/tables/character_tables.h"
#include "config/texts.h"
#include "core/audio_manager.h"
#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/loop/time.h"
#include "engine/object/transform.h"
#include "engine/platform/device.h"
#include "engine/reflect/register.h"
#include "engine/render/sprite.h"
#include "engine/tween/fade.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "frame/view/view_mgr.h"
#include "game/characters/character_view.h"
#include "game/items/tmp_static_data_save.h"
#include "game/models/live2_d_capture.h"
#include "game/story/cg_list_manager.h"
#include "game/story/cg_list_service.h"
#include "game/story/game_story_manager.h"
#include "game/story/graph/table_name.h"
#include "resources/resource_downloader_manager.h"
#include "resources/sprite_loader.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/scroll_view_util.h"
#include "ui/widgets/ui_alpha_effect.h"
#include "ui/widgets/ui_position_effect.h"

namespace varel::game {
namespace {

void Sound(const char* clip) {
  if (auto audio = AudioManager::gi()) audio->PlayUISound(clip);
}

// Null when the root, the path or the component is absent, so a part the prefab lacks leaves its
// field empty and the null checks at each use skip it.
template <class T>
T* Part(engine::Transform* root, const char* path) {
  engine::Transform* t = root ? root->Find(path) : nullptr;
  return t ? t->GetComponent<T>() : nullptr;
}

engine::GameObject* Node(engine::Transform* root, const char* path) {
  engine::Transform* t = root ? root->Find(path) : nullptr;
  return t ? t->gameObject() : nullptr;
}

// Accepts null, which lets callers pass optional parts without testing them first.
void Show(engine::GameObject* object, bool on) {
  if (object) object->SetActive(on);
}
void Show(engine::Component* part, bool on) {
  if (part) part->gameObject()->SetActive(on);
}

// The first number of the first condition of a CG's unlock string; 0 when there is none.
int FirstUnlockType(const std::string& limit) {
  int type = 0;
  // Parsing stops at the first character that is not a digit, and the whole leading number counts:
  // text starting with 12 gives 12, not 1. Text starting with anything else leaves the 0.
  std::from_chars(limit.data(), limit.data() + limit.size(), type);
  return type;
}

// A row without a picture name is drawn empty rather than looked up under the folder's bare name.
engine::Sprite* Picture(const CGListModel& row) {
  return row.Image.empty() ? nullptr : SpriteLoader::loadCGContentSprite(row);
}

// Fades the button's image to 0.2 and back without end, so the caller must keep the returned tween
// and kill it. Null when there is no button or image.
engine::TweenRef Pulse(engine::Button* button) {
  auto* image = button ? button->GetComponent<engine::Image>() : nullptr;
  if (!image) return nullptr;
  auto tween = engine::DoFade(image, 0.2f, 1.f);
  tween->SetLoops(-1, engine::LoopType::Yoyo);
  return tween;
}

}  // namespace

// ---- Cells

void CGListItem::Init() {
  engine::Transform* root = transform();
  img = Part<engine::Image>(root, "Mask/Img");
  btnImg = Part<engine::Button>(root, "Mask/Img");
  btnUnlocked = Part<engine::Button>(root, "Mask/Locked");
  unlockImg = Node(root, "Mask/Locked");
  title = Part<engine::Text>(root, "Title");
  fromChapter = Node(root, "From/Chapter");
  fromEngagement = Node(root, "From/Engagement");
  // The click handler holds a Ref and tests it, since the cell may be gone by the time it runs.
  engine::Ref<CGListItem> self = this;
  if (btnImg)
    btnImg->onClick.AddListener(engine::Delegate<>([self] {
      if (!self) return;
      Sound("sound_effect_ChooseMale.ogg");
      // Row and callback are read at click time, so the handler bound once in Init serves whatever
      // SetData stored last; before that the callback is empty and nothing happens.
      if (self->model.second) self->model.second(self->model.first);
    }));
  if (btnUnlocked)
    btnUnlocked->onClick.AddListener(engine::Delegate<>([] {
      Sound("sound_effect_Cancel.ogg");
      PopupMessageManager::ShowInfo(90);
    }));
}

void CGListItem::SetData(std::any value) {
  ViewComponent::SetData(value);
  // any_cast matches the exact type only: the sender must pack a shared_ptr to CGListModel with an
  // Open. A pair holding a bare lambda would fail the cast, and the cell would keep its old
  // content.
  auto* pair = std::any_cast<std::pair<std::shared_ptr<CGListModel>, Open>>(&value);
  if (!pair || !pair->first) return;
  model = *pair;
  const CGListModel& row = *model.first;
  // Read once per SetData; the cell does not follow later unlocks by itself.
  const bool unlocked = CGListManager::CGUnlocked(row.Id);
  if (img) {
    // The picture of a locked row is not even loaded.
    if (unlocked) img->sprite(Picture(row));
    Show(img.get(), unlocked);
  }
  if (title) title->text(unlocked ? ReturnTextById(row.Title) : "???????");
  Show(unlockImg.get(), !unlocked);
  // Type 1 marks a chapter unlock. Every other value, including the 0 of an empty limit, shows the
  // engagement mark, so exactly one of the two is on.
  const bool chapter = FirstUnlockType(row.Limit) == 1;
  Show(fromChapter.get(), chapter);
  Show(fromEngagement.get(), !chapter);
}

// ---- The gallery

void CGListView::OnCreated() {
  // The base runs Init and InitListener; calling them here again would bind every button twice.
  View::OnCreated();
}

void CGListView::Init() {
  engine::Transform* root = transform();
  btnBack = Part<engine::Button>(root, "Top/BtnBack");
  btnNext = Part<engine::Button>(root, "View/BtnNext");
  btnLast = Part<engine::Button>(root, "View/BtnLast");
  txtPage = Part<engine::Text>(root, "View/TxtPage");
  scroll = Part<engine::ScrollRect>(root, "View");
  // The grid sits on the scroll's content. Without it OnSetData builds no cells, and the page sums
  // fall back to their zero cases.
  if (scroll && scroll->content()) contentLayout = scroll->content()->GetComponent<engine::GridLayoutGroup>();
  posAnim = Part<UIPositionEffect>(root, "View/Port/Content");
  fullSreenPanel = Node(root, "FullScreen");
  fullScreenImg = Part<engine::Image>(root, "FullScreen/Img");
  btnHide = Part<engine::Button>(root, "FullScreen/Hide/BtnHide");
  top = Node(root, "FullScreen/Top");
  bottom = Node(root, "FullScreen/Bottom");
  desc = Part<engine::Text>(root, "FullScreen/Bottom/Desc");
  btnShare = Node(root, "FullScreen/Hide/Share");
  btnReview = Part<engine::Button>(root, "FullScreen/Hide/BtnReview");
  cnTitle = Node(root, "Top/Title/CnTitle");
  enTitle = Node(root, "Top/Title/EnTitle");
}

void CGListView::InitListener() {
  engine::Ref<CGListView> self = this;
  // Gives the page and full-screen buttons one form of listener: a Ref to the view, tested on each
  // click, plus the method to call.
  auto bind = [self](engine::Button* button, void (CGListView::*method)()) {
    if (button)
      button->onClick.AddListener(engine::Delegate<>([self, method] {
        if (self) (self.get()->*method)();
      }));
  };
  bind(btnBack.get(), &CGListView::ClickBack);
  bind(btnNext.get(), &CGListView::ClickNext);
  bind(btnLast.get(), &CGListView::ClickLast);
  bind(btnHide.get(), &CGListView::ClickHide);
  bind(btnReview.get(), &CGListView::ClickReview);
  // The full-screen panel is itself a button: a tap on it brings back what ClickHide took away,
  // the hide button included.
  if (fullSreenPanel) bind(fullSreenPanel->GetComponent<engine::Button>(), &CGListView::ClickFullScreen);
  if (scroll)
    scroll->onValueChanged.AddListener(engine::Delegate<engine::Vector2>([self](engine::Vector2 position) {
      // Positions set by the view itself are ignored here; otherwise each step of a page animation
      // would overwrite the target page with the one being passed. For a drag, false updates the
      // number and buttons without moving the scroll.
      if (!self || self->settingPosition_) return;
      self->SetPage(self->Ration2Page(position.x), false);
    }));
}

void CGListView::OnEnabled() {
  View::OnEnabled();
  if (scroll) scroll->enabled(true);
  // Made anew on each enabling, as OnDisabled kills them. An entry is null when its button is
  // missing.
  pulses_ = {Pulse(btnNext.get()), Pulse(btnLast.get())};
}

void CGListView::OnDisabled() {
  for (auto& tween : pulses_)
    if (tween) tween->Kill();
  pulses_.clear();
  if (scroll) scroll->enabled(false);
  View::OnDisabled();
}

// Order matters here: rows give maxPage and the cells, the padding and rebuild settle the
// content's width, and only then can the page be clamped and turned into a scroll position.
void CGListView::OnSetData(std::any value) {
  auto copy = VModel::CopyData<CGListViewModel>(this, value);
  if (!copy) return;
  model = copy;
  std::vector<std::shared_ptr<CGListModel>> rows;
  if (auto table = CGListDB::gi())
    for (const auto& row : table->GetDatasByProperty("RoleId", model->RoleID))
      if (row) rows.push_back(row);
  // Cells are paired with rows by index below, so this order by id is the order on screen.
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a->Id < b->Id; });
  // Four cells a page, rounded up: 8 rows make 2 pages, 9 make 3, and none make 0.
  maxPage = static_cast<int>(std::ceil(static_cast<double>(rows.size()) * 0.25));
  engine::GameObject* cellTemplate = engine::resources::Load<engine::GameObject>(kCellTemplate);
  items.clear();
  if (contentLayout && cellTemplate) {
    engine::Ref<CGListView> self = this;
    CGListItem::Open open([self](std::shared_ptr<CGListModel> row) {
      if (self) self->OpenFullScreen(row);
    });
    auto cells = ScrollViewUtil::CreatePrefabInGridLayoutGroup<CGListItem>(scroll.get(), contentLayout.get(), cellTemplate,
                                                                           static_cast<int>(rows.size()));
    for (size_t i = 0; i < cells.size(); ++i) {
      cells[i]->SetData(std::make_pair(rows[i], open));
      items.push_back(cells[i]);
    }
    engine::RectOffset padding = contentLayout->padding();
    // With two cells to a column, 9 rows leave 1 over and fill one column of the last page, while
    // 11 leave 3 and start both. For columns 300 wide and 20 apart the right padding is then 370
    // or 50. It is set outright, so repeating this does not add up.
    const size_t rest = rows.size() % 4;
    // A last page with one filled column needs a column of room to scroll fully into view.
    padding.right = rest == 1 || rest == 2 ? static_cast<int>(contentLayout->spacing().x + 50 + contentLayout->cellSize().x)
                                           : 50;
    contentLayout->padding(padding);
    // Rebuilt at once because Page2Ratio, called below, divides by the content's width and would
    // otherwise read it from before the new cells and padding.
    if (auto* rect = dynamic_cast<engine::RectTransform*>(contentLayout->transform()))
      engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
  } else {
    engine::console::Error("CGListView: no grid or cell template");
  }
  page = model->CurPage;
  SetPage(page, false);
  // The first page plays the entry effect; any other is jumped to directly, with the scroll
  // listener muted.
  if (model->CurPage == 1) {
    if (posAnim) posAnim->StartEffect();
  } else if (scroll) {
    settingPosition_ = true;
    scroll->horizontalNormalizedPosition(Page2Ratio(page));
    settingPosition_ = false;
  }
}

// Distance from one column's left edge to the next. A page is two columns, hence the doubling in
// both conversions below.
float CGListView::CellStep() const {
  return contentLayout ? contentLayout->cellSize().x + contentLayout->spacing().x : 0;
}

float CGListView::Page2Ratio(int target) const {
  auto* content = contentLayout ? dynamic_cast<engine::RectTransform*>(contentLayout->transform()) : nullptr;
  const float width = content ? engine::RectTransformUtil::GetRect(content).width : 0;
  if (width <= 0) return 0;
  // With a step of 320 and content 2000 wide, page 2 starts at 640 and gives 0.32; page 1 gives 0.
  return CellStep() * static_cast<float>(target - 1) * 2 / width;
}

int CGListView::Ration2Page(float ratio) const {
  auto* content = contentLayout ? dynamic_cast<engine::RectTransform*>(contentLayout->transform()) : nullptr;
  const float width = content ? engine::RectTransformUtil::GetRect(content).width : 0;
  const float step = CellStep() * 2;
  if (step <= 0) return 1;
  // Undoes Page2Ratio. For the same sizes, 0.32 gives 641 / 640, rounded up to 2. The added 1 is
  // what makes an exact page start count as its own page: 640 / 640 would yield 1, and a ratio of
  // 0 would yield page 0.
  return static_cast<int>(std::ceil((width * ratio + 1) / step));
}

void CGListView::SetPage(int value, bool scrollThere) {
  // LastPage is at least 1 even when maxPage is 0, which keeps the upper bound from falling below
  // the lower one, a case std::clamp does not allow.
  page = std::clamp(value, 1, LastPage());
  if (txtPage) txtPage->text(std::to_string(page) + "/" + std::to_string(maxPage));
  RefreshNextLastBtns();
  if (!scrollThere || !scroll) return;
  // Leftover momentum from a drag would pull against the animation.
  scroll->StopMovement();
  engine::Ref<engine::ScrollRect> view = scroll;
  engine::Ref<CGListView> self = this;
  const float from = scroll->horizontalNormalizedPosition();
  const float to = Page2Ratio(page);
  // The tween reads and writes this shared value instead of the scroll's own position, and both
  // lambdas keep it alive after SetPage returns.
  auto position = std::make_shared<float>(from);
  engine::Tweens::To<float>(
      scroll.get(), [position] { return *position; },
      [view, self, position](float v) {
        *position = v;
        if (!view || !self) return;
        // Raised only around the assignment, so a drag between two steps still reaches the
        // listener.
        self->settingPosition_ = true;
        view->horizontalNormalizedPosition(v);
        self->settingPosition_ = false;
      },
      to, 0.3f);
}

void CGListView::RefreshNextLastBtns() {
  Show(btnLast.get(), page != 1);
  // An empty gallery has page 1 and maxPage 0, so comparing the two is not enough to hide the
  // button.
  Show(btnNext.get(), page != maxPage && maxPage > 1);
}

void CGListView::ClickNext() {
  Sound("sound_effect_Cancel.ogg");
  SetPage(page + 1, true);
}

void CGListView::ClickLast() {
  Sound("sound_effect_Cancel.ogg");
  // SetPage clamps the result, so a press on the first page stays there.
  SetPage(page - 1, true);
}

void CGListView::OpenFullScreen(std::shared_ptr<CGListModel> cfg) {
  if (!cfg || !model) return;
  // Picture and page are stored in the model because ClickReview later passes both to the story.
  model->CurCGCfg = cfg;
  model->CurPage = page;
  if (fullScreenImg) {
    fullScreenImg->sprite(Picture(*cfg));
    fullScreenImg->SetNativeSize();
  }
  replayable_ = GameStoryManager::HasReplay(*cfg);
  // The same two conditions as in ShowChrome; whichever runs last, the button appears only for a
  // picture with a replay while the controls are visible.
  Show(btnReview.get(), replayable_ && chromeShown_);
  Show(fullSreenPanel.get(), true);
  if (desc) desc->text(ReplaceTableName(ReturnTextById(cfg->Desc)));
}

void CGListView::ShowChrome(bool on) {
  chromeShown_ = on;
  Show(btnBack.get(), on);
  Show(btnHide.get(), on);
  Show(btnReview.get(), on && replayable_);
  Show(top.get(), on);
  Show(bottom.get(), on);
  Show(cnTitle.get(), on);
  Show(enTitle.get(), on);
  Show(btnShare.get(), on);
}

void CGListView::ClickHide() {
  Sound("sound_effect_Cancel.ogg");
  // The back button goes too, which leaves a tap on the panel as the way to the controls.
  ShowChrome(false);
}

void CGListView::ClickFullScreen() {
  Sound("sound_effect_Cancel.ogg");
  ShowChrome(true);
}

void CGListView::ClickReview() {
  Sound("sound_effect_ClickLong.ogg");
  auto runner = GameStoryManager::gi();
  // A gallery left while the replay's files or records are awaited gets no story over wherever the player
  // went.
  if (runner && model && model->CurCGCfg && replayable_)
    runner->EnterStoryWithReviewID(model->CurCGCfg->Id, model->CurPage, this);
}

void CGListView::ClickBack() {
  Sound("sound_effect_Cancel.ogg");
  // Back works in two steps: with a picture open it only closes the picture, and the next press
  // leaves the gallery.
  if (fullSreenPanel && fullSreenPanel->activeSelf()) {
    Show(fullSreenPanel.get(), false);
    return;
  }
  // Read before Close, so that it does not depend on what closing does to the view or its model.
  const int role = model ? model->RoleID : 0;
  Close();
  TmpStaticDataSave::CharacterRoleID(role);
  ViewMgr::ShowView<CharacterView>();
}

// ---- Opening

void CGListManager::ShowCGLisvView(int roleID, CallBack<> onEnter, Opening<engine::Component> askedFrom) {
  auto service = CGListService::gi();
  if (!service) return;
  // Neither the pictures' check (which may ask to download) nor the gallery comes over wherever the player
  // went once the asking screen was left.
  auto left = [askedFrom] { return !askedFrom.OpensFor("CGListView"); };
  // Two waits follow each other, the unlocked set and then the picture check, and the asking
  // screen can be left during either, so left is tested after both.
  service->InitCgList(CallBack<>([roleID, onEnter, left] {
    if (left()) return;
    auto cgs = CGListService::gi();
    auto downloader = ResourceDownloaderManager::gi();
    auto open = [roleID, onEnter, left](bool ok) {
      if (!ok || left()) return;
      // A new model starts at page 1, so a gallery opened this way begins with the entry effect.
      auto model = VModel::New<CGListViewModel>();
      model->RoleID = roleID;
      if (!ViewMgr::ShowView<CGListView>(model)) {
        engine::console::Error("CGListView: the gallery could not be opened");
        return;
      }
      if (onEnter) onEnter();
    };
    // Without a downloader there is nothing to check with, and the gallery opens straight away.
    if (!downloader) {
      open(true);
      return;
    }
    downloader->ResourceCheck_CG(cgs ? cgs->UnlockCgIDs : std::vector<int>{}, CallBack<bool>(open));
  }));
}

bool CGListManager::CGUnlocked(int cgID) {
  // False as well while the service is missing or its list is not yet filled, so cells built
  // before InitCgList has answered would appear locked.
  auto service = CGListService::gi();
  return service && std::find(service->UnlockCgIDs.begin(), service->UnlockCgIDs.end(), cgID) !=
                        service->UnlockCgIDs.end();
}

// ---- Slideshow and banner

engine::Sprite* CGLoopPlay::GetFrontImage() const {
  if (sprites.empty()) return nullptr;
  // The cast turns a negative index into a huge one, so that case falls back to the first picture
  // too.
  return sprites[static_cast<size_t>(imageIndex) < sprites.size() ? imageIndex : 0].get();
}

engine::Sprite* CGLoopPlay::GetBackImage() const {
  if (sprites.empty()) return nullptr;
  // The picture after the current one, wrapping round: with 3 sprites and index 2, next is 3 and
  // the first is returned.
  const size_t next = static_cast<size_t>(imageIndex) + 1;
  return sprites[next < sprites.size() ? next : 0].get();
}

void CGLoopPlay::ClearSprites() {
  sprites.clear();
  imageIndex = 0;
}

// Replaces the pictures, leaving out nulls and repeats but keeping their order. The index survives
// where it still fits, so a refreshed list carries on from the same place.
void CGLoopPlay::SetSprites(const std::vector<engine::Sprite*>& list) {
  sprites.clear();
  for (engine::Sprite* sprite : list)
    if (sprite && std::none_of(sprites.begin(), sprites.end(), [sprite](const auto& s) { return s.get() == sprite; }))
      sprites.push_back(sprite);
  // A kept index past the new list starts the show over.
  if (static_cast<size_t>(imageIndex) >= sprites.size()) imageIndex = 0;
  if (frontImage) frontImage->sprite(GetFrontImage());
  if (backImage) backImage->sprite(GetBackImage());
  curTime = engine::Time::time();
  // isPlaying starts out true, so OnFrame does nothing until this first call releases it.
  isPlaying = false;
}

// Each round puts the current picture in front at full alpha and the next behind it, fades, then
// advances the index. With three pictures the pairs run 0 over 1, 1 over 2, 2 over 0. Fewer than
// two pictures stay still.
void CGLoopPlay::OnFrame() {
  if (isPlaying || sprites.size() < 2) return;
  if (engine::Time::time() - curTime < static_cast<float>(loopDeltaTime)) return;
  isPlaying = true;
  if (frontImage) {
    frontImage->sprite(GetFrontImage());
    frontImage->color(engine::Color::white());
  }
  if (backImage) backImage->sprite(GetBackImage());
  engine::Ref<CGLoopPlay> self = this;
  auto done = CallBack<>([self] {
    if (!self) return;
    // Checked against the list as it is when the fade ends, since SetSprites or ClearSprites may
    // have changed it meanwhile.
    self->imageIndex = static_cast<size_t>(self->imageIndex) + 1 < self->sprites.size() ? self->imageIndex + 1 : 0;
    self->curTime = engine::Time::time();
    self->isPlaying = false;
  });
  // With no front image or no effect on it, done is called directly; otherwise isPlaying would
  // stay set and the show would stop after one round.
  auto* fade = frontImage ? frontImage->GetComponent<UIAlphaEffect>() : nullptr;
  if (fade)
    fade->StartEffect(done);
  else
    done();
}

void CGCommentItem::InitCommentItem(int roleID, const std::string& comment) {
  auto stage = Live2DCapture::gi();
  // Without the capture stage the avatar is cleared, so a reused item does not keep the previous
  // role's face; a missing role row empties the name likewise.
  if (engine::Image* avatar = RoleAvatar.get()) avatar->sprite(stage ? stage->GetAvatarById(roleID) : nullptr);
  if (engine::Text* name = NameText.get()) {
    auto roles = RoleDB::gi();
    auto row = roles ? roles->GetDataById(roleID) : nullptr;
    name->text(row ? ReturnTextById(row->Name) : "");
  }
  if (engine::Text* text = CommentText.get()) text->text(comment);
}

void CGSizeFitter::OnFirstFrame() {
  auto* rect = dynamic_cast<engine::RectTransform*>(transform());
  // A zero ratio would divide by zero below, so the banner then keeps its size.
  if (!rect || HeightToWidthRatio == 0) return;
  const float width = static_cast<float>(engine::device::CurrentResolution().width);
  // Only the height changes. With the default ratios and a screen 1080 wide it becomes 0.834 *
  // 1080 / 2.7417, about 328.5.
  rect->sizeDelta({rect->sizeDelta().x, ImageToScreenWidthRatio * width / HeightToWidthRatio});
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::CGListViewModel, varel::game::VModel) {
  using M = varel::game::CGListViewModel;
  // CurCGCfg is not registered, so reflection sees the role and page but not the chosen picture.
  t.Field("RoleID", &M::RoleID);
  t.Field("CurPage", &M::CurPage);
}
ENGINE_REGISTER(varel::game::CGListItem, varel::game::ViewComponent) {}
ENGINE_REGISTER(varel::game::CGListView, varel::game::View) {
  using V = varel::game::CGListView;
  t.Field("model", &V::model, engine::Visibility::Private);
}
ENGINE_REGISTER(varel::game::CGListViewController, varel::game::IUIController) {}
ENGINE_REGISTER(varel::game::CGItem, engine::Component) {
  using I = varel::game::CGItem;
  t.Field("CGItemImage", &I::CGItemImage);
}
ENGINE_REGISTER(varel::game::CGCommentItem, engine::Component) {
  using C = varel::game::CGCommentItem;
  t.Field("RoleAvatar", &C::RoleAvatar);
  t.Field("NameText", &C::NameText);
  t.Field("CommentText", &C::CommentText);
}
ENGINE_REGISTER(varel::game::CGLoopPlay, engine::Component) {
  using L = varel::game::CGLoopPlay;
  // Only the settings are registered; the sprites, index and timer are running state filled in by
  // code.
  t.Field("loopDeltaTime", &L::loopDeltaTime);
  t.Field("frontImage", &L::frontImage);
  t.Field("backImage", &L::backImage);
}
ENGINE_REGISTER(varel::game::CGSizeFitter, engine::Component) {
  using F = varel::game::CGSizeFitter;
  t.Field("ImageToScreenWidthRatio", &F::ImageToScreenWidthRatio);
  t.Field("HeightToWidthRatio", &F::HeightToWidthRatio);
}
