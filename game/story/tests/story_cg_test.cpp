// The CG gallery: the unlocked set grown by pushes, the gallery's pages and full screen on the real
// templates, and the slideshow over fixed frames.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "config/tables/chapter_tables.h"
#include "config/tables/character_tables.h"
#include "config/tables/text_tables.h"
#include "core/main_thread_dispatcher.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/assets/resources.h"
#include "engine/object/transform.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/view/view_mgr.h"
#include "frame/view/vmodel.h"
#include "game/story/cg_list_manager.h"
#include "game/story/cg_list_service.h"
#include "game/story/cg_list_view.h"
#include "game/models/live2_d_capture.h"
#include "net/frame.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "resources/resource_manager.h"
#include "tests/support/game_fixture.h"
#include "tests/support/ui_fixture.h"
#include "tests/support/view_holders.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/ui_alpha_effect.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Stands up the UI canvas, the unlocked-set service and small picture tables for the gallery
// tests. Rows fills the table, Push hands the service a server message, and Open shows the real
// prefab for one character.
class StoryCGTest : public varel::testing::UiScreen<varel::testing::GameTest> {
 protected:
  CGListService* service = nullptr;

  void SetUp() override {
    UiScreen::SetUp();
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
    CGListService::Create();
    service = CGListService::gi().get();
    // The popup queue is static and outlives a test, so it is emptied both before and after.
    PopupMessageManager::needShows.clear();
  }
  void TearDown() override {
    PopupMessageManager::needShows.clear();
    // The service's listeners are removed before the base fixture is torn down, so a message sent
    // later does not reach this test's service.
    Messenger::ClearListener(service);
    UiScreen::TearDown();
  }
  // Builds count rows for character 2 with ids from 201 and alternating sources, plus one row for
  // character 3 that must stay out of the gallery. Rows(3) gives 201 from "1_1", 202 from "2_5"
  // and 203 from "1_1".
  static void Rows(int count) {
    json rows = json::array();
    for (int i = 0; i < count; ++i)
      rows.push_back({{"Id", 201 + i}, {"RoleId", 2}, {"Image", ""}, {"Title", 0}, {"Desc", 0},
                      {"Limit", i % 2 ? "2_5" : "1_1"}, {"ReviewConfig", ""}});
    rows.push_back({{"Id", 9}, {"RoleId", 3}, {"Limit", "1"}});
    // Tests call this once per case, so an earlier table is dropped before the new one is created.
    if (auto old = CGListDB::gi()) old->Reset();
    CGListDB::Create();
    CGListDB::gi()->Init(json{{"CGList", rows}});
  }
  // Serializes the ids as they would arrive and calls the service's handler directly, so no
  // network manager is needed. With error set, the handler gets the same bytes flagged as failed.
  void Push(std::vector<int> ids, bool error = false) {
    l2c_unlock_cg_upd push;
    for (int id : ids) push.add_cg_id(id);
    TcpClientEventArgs args;
    args.msg = push.SerializeAsString();
    args.hasErrors = error;
    service->LogicMsgL2CUnlockCgUpd(args);
  }
  // Gathers the ids from the queued unlock popups only, in queue order. A popup whose first
  // argument is not a list of ids adds nothing.
  std::vector<int> Announced() {
    std::vector<int> ids;
    for (const auto& tip : PopupMessageManager::needShows)
      if (tip->type == PanelType::CGUnlock)
        if (const auto* list = tip->Get<std::vector<int>>(0)) ids.insert(ids.end(), list->begin(), list->end());
    return ids;
  }
  CGListView* Open(int role, int page = 1) {
    auto* prefab = engine::resources::Load<engine::GameObject>("Prefabs/UI/MVCUI/CGListView");
    // A fatal assertion is not possible in a function that returns a value, so the failure is
    // recorded here and the null is returned for the caller to assert on.
    EXPECT_NE(prefab, nullptr);
    if (!prefab) return nullptr;
    engine::GameObject* copy = engine::Instantiate(prefab, canvas->transform());
    copy->SetActive(true);
    auto* view = copy->GetComponent<CGListView>();
    // The model carries what the gallery is opened with: whose pictures to list and the page to
    // start on. SetData takes it wrapped in std::any, so the type stored here has to be the one
    // the view unwraps.
    auto model = VModel::New<CGListViewModel>();
    model->RoleID = role;
    model->CurPage = page;
    view->SetData(std::any(model));
    return view;
  }
  // Looks at the object's own active flag and not at its parents', so a part can count as shown
  // inside a hidden panel. Null counts as not shown.
  static bool Shown(engine::Component* part) { return part && part->gameObject()->activeSelf(); }
  static bool Shown(engine::GameObject* object) { return object && object->activeSelf(); }
};

TEST_F(StoryCGTest, PushesAddNewIdsOnceAndAnnounceOnlyThoseWithARow) {
  Rows(5);
  // 201 is already known, so the push below mixes a duplicate, a new id with a row and a new id
  // without one. The set takes both new ids, in the order pushed, while the popup names only 203.
  service->UnlockCgIDs = {201};
  Push({201, 203, 7777});
  EXPECT_EQ(service->UnlockCgIDs, (std::vector<int>{201, 203, 7777}));
  EXPECT_EQ(Announced(), (std::vector<int>{203}));  // 7777 has no row to show
  EXPECT_TRUE(log.Contains("解锁重复CG!"));
  PopupMessageManager::needShows.clear();
  Push({201, 203});
  EXPECT_TRUE(Announced().empty());
  // A push flagged as failed is logged and its ids are dropped: the set stays at three and 204
  // stays locked.
  Push({204}, true);
  EXPECT_TRUE(log.Contains("CGList 更新错误"));
  EXPECT_EQ(service->UnlockCgIDs.size(), 3u);
  EXPECT_TRUE(CGListManager::CGUnlocked(203));
  EXPECT_FALSE(CGListManager::CGUnlocked(204));

  // Logging out must clear the flag along with the set. With isInited left true, the next
  // InitCgList would call back at once, with an empty set, instead of asking the server.
  service->isInited = true;
  service->InitializeData();
  Messenger::DispatchEvent(Notif::LOG_OUT);
  EXPECT_TRUE(service->UnlockCgIDs.empty());
  EXPECT_FALSE(service->isInited);
}

TEST_F(StoryCGTest, WithoutANetworkTheSetStaysUnknownAndNothingFollows) {
  bool called = false;
  service->InitCgList(CallBack<>([&] { called = true; }));
  EXPECT_FALSE(called);
  EXPECT_TRUE(log.Contains("CGList 初始化失败"));
  // Once the set counts as known, no network is needed and the callback runs inside the call.
  service->isInited = true;
  service->InitCgList(CallBack<>([&] { called = true; }));
  EXPECT_TRUE(called);
}

// The screen the gallery was asked from (the character screen).
class AskingScreen : public engine::Component {};

// Asked from a screen, the gallery comes with the unlocked set only while that screen's opening is shown: one
// closed before the answer, or closed and shown again, gets no gallery over wherever the player went and is
// left as it was; the set the answer brought is kept all the same.
TEST_F(StoryCGTest, TheGalleryOpensOnlyForTheOpeningThatAskedForIt) {
  Rows(3);
  varel::testing::MakeViewHolders();
  ResourceManager::Create(true);
  auto net = NetworkManager::Create(true);
  MainThreadDispatcher::Create(true);
  auto gallery = CGListManager::Create(true);
  enum class Left { No, Closed, ClosedAndShownAgain };
  for (Left left : {Left::No, Left::Closed, Left::ClosedAndShownAgain}) {
    SCOPED_TRACE(static_cast<int>(left));
    // The answer of the round before marks the set as known. Without this reset the gallery would
    // open inside the call below, leaving no time between question and answer in which to leave
    // the screen.
    service->isInited = false;
    auto* asking = engine::GameObject::Create("AskingScreen");
    asking->transform()->SetParent(canvas->transform(), false);
    int entered = 0;
    gallery->ShowCGLisvView(2, CallBack<>([&] { ++entered; }), asking->AddComponent<AskingScreen>());
    // The asker is left after the question and before the answer. In the third case it is active
    // again by then, so its active flag alone cannot tell the two openings apart.
    if (left != Left::No) asking->SetActive(false);
    if (left == Left::ClosedAndShownAgain) asking->SetActive(true);
    l2c_unlock_cg_rep reply;
    reply.add_cg_id(202);
    net->Receive(LOGIC_MSG_L2C_UNLOCK_CG_REP, reply.SerializeAsString());
    // The checks wait for a frame, so that the answer and the opening that follows from it have
    // been worked through.
    driver.Step();
    const bool opens = left == Left::No;
    auto* screen = ViewMgr::GetView("CGListView");
    EXPECT_EQ(screen && screen->activeInHierarchy(), opens);
    EXPECT_EQ(entered, opens ? 1 : 0);
    // A refused opening must not stay pending either.
    EXPECT_FALSE(ViewMgr::OpeningUnderWay());
    EXPECT_EQ(asking->activeSelf(), left != Left::Closed) << "the asker as the player left it";
    EXPECT_EQ(log.Contains("CGListView not opened: the screen that asked for it was left"), !opens);
    EXPECT_EQ(service->UnlockCgIDs, std::vector<int>{202}) << "the answer's set is the account's, kept anyway";
    // Each round leaves nothing behind for the next: the gallery is closed, the asker destroyed
    // and the log emptied, since an old "not opened" line would satisfy the log check of a later
    // round.
    ViewMgr::CloseView("CGListView");
    engine::Object::DestroyImmediate(asking);
    log.Clear();
  }
}

// The unlocked set is a read asked on the gallery's and the profile backgrounds' showing: asked again while
// it is out, nothing more is sent, and every asker is called back with the one answer.
TEST_F(StoryCGTest, TheUnlockedSetIsAskedOnceWhileItIsOutAndEachAskerGetsTheAnswer) {
  auto net = NetworkManager::Create(true);
  MainThreadDispatcher::Create(true);
  // Counts only the requests for the unlocked set, whatever else was sent; the comparison adds 1
  // for a match and 0 otherwise.
  auto sent = [&] {
    int n = 0;
    for (const auto& packet : net->sentPackets) n += packet.proto == LOGIC_MSG_C2L_UNLOCK_CG_INIT;
    return n;
  };
  int answered = 0;
  service->InitCgList(CallBack<>([&] { ++answered; }));
  service->InitCgList(CallBack<>([&] { ++answered; }));
  EXPECT_EQ(sent(), 1) << "the second ask while the first is out";
  l2c_unlock_cg_rep reply;
  reply.add_cg_id(202);
  net->Receive(LOGIC_MSG_L2C_UNLOCK_CG_REP, reply.SerializeAsString());
  driver.Step();
  EXPECT_EQ(answered, 2);
  EXPECT_EQ(service->UnlockCgIDs, std::vector<int>{202});
  // With the answer in, a third asker is called back inside the call, with no step and no new
  // packet.
  service->InitCgList(CallBack<>([&] { ++answered; }));
  EXPECT_EQ(answered, 3) << "the set once known is not asked again";
  EXPECT_EQ(sent(), 1);
}

// A page holds four pictures, so 5 to 8 rows make two pages and 4 make one. When the last page has
// only one or two pictures, as with 5 or 6 rows, the right padding grows from 50 by one cell and
// one spacing, the width of the missing column. With 7 or 8 both columns are there and the padding
// stays at 50.
TEST_F(StoryCGTest, PagesPaddingAndArrowsFollowTheNumberOfRows) {
  struct Case {
    int rows;
    int maxPage;
    bool extraColumn;
  };
  for (const Case& c : std::vector<Case>{{5, 2, true}, {6, 2, true}, {7, 2, false}, {8, 2, false}, {4, 1, false}}) {
    Rows(c.rows);
    CGListView* view = Open(2);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->maxPage, c.maxPage) << c.rows;
    // The cells of all pages exist at once, and the row of character 3 is not among them.
    EXPECT_EQ(view->items.size(), static_cast<size_t>(c.rows));
    const int right = view->contentLayout->padding().right;
    if (c.extraColumn)
      EXPECT_EQ(right, static_cast<int>(view->contentLayout->spacing().x + 50 + view->contentLayout->cellSize().x));
    else
      EXPECT_EQ(right, 50) << c.rows;
    EXPECT_EQ(view->txtPage->text(), "1/" + std::to_string(c.maxPage));
    // The gallery opens on page 1, so the arrow back is hidden, and the arrow forward shows only
    // if there is a second page.
    EXPECT_FALSE(Shown(view->btnLast.get()));
    EXPECT_EQ(Shown(view->btnNext.get()), c.maxPage > 1);
    engine::Object::DestroyImmediate(view->gameObject());
  }
}

TEST_F(StoryCGTest, CellsShowLockedPicturesAsAMarkAndTheirSource) {
  // Of the three pictures only 202 is unlocked. The first cell, 201, comes from a chapter and the
  // second, 202, from an engagement, so the two cells differ both in lock and in source.
  Rows(3);
  service->UnlockCgIDs = {202};
  CGListView* view = Open(2);
  ASSERT_EQ(view->items.size(), 3u);
  CGListItem* locked = view->items[0].get();
  CGListItem* open = view->items[1].get();
  EXPECT_EQ(locked->title->text(), "???????");
  EXPECT_TRUE(Shown(locked->unlockImg.get()));
  EXPECT_FALSE(Shown(locked->img.get()));
  // A locked cell hides its title and picture but still tells where the picture can be earned.
  EXPECT_TRUE(Shown(locked->fromChapter.get()));
  EXPECT_FALSE(Shown(open->unlockImg.get()));
  EXPECT_TRUE(Shown(open->img.get()));
  EXPECT_TRUE(Shown(open->fromEngagement.get()));
  EXPECT_FALSE(Shown(open->fromChapter.get()));

  open->btnImg->onClick.Invoke();
  EXPECT_TRUE(Shown(view->fullSreenPanel.get()));
  EXPECT_EQ(view->Model()->CurCGCfg->Id, 202);
  // Hiding takes the back button and the top bar off the picture, and a click on the full screen
  // brings them back.
  view->ClickHide();
  EXPECT_FALSE(Shown(view->btnBack.get()));
  EXPECT_FALSE(Shown(view->top.get()));
  view->ClickFullScreen();
  EXPECT_TRUE(Shown(view->btnBack.get()));
  view->ClickBack();  // the full screen only
  EXPECT_FALSE(Shown(view->fullSreenPanel.get()));
  EXPECT_TRUE(view->gameObject()->activeSelf());
}

// Ten rows at four a page make three pages. Two clicks reach the last one, and the third must
// change nothing.
TEST_F(StoryCGTest, ArrowsStepOnePageAndAReplayReturnsOnItsPage) {
  Rows(10);  // three pages
  CGListView* view = Open(2);
  view->ClickNext();
  view->ClickNext();
  view->ClickNext();
  EXPECT_EQ(view->page, 3);
  EXPECT_FALSE(Shown(view->btnNext.get()));
  EXPECT_TRUE(Shown(view->btnLast.get()));
  // The first page sits at scroll ratio 0, and the two conversions must agree there in both
  // directions.
  EXPECT_FLOAT_EQ(view->Page2Ratio(1), 0.f);
  EXPECT_EQ(view->Ration2Page(0), 1);
  engine::Object::DestroyImmediate(view->gameObject());

  // The page in the model is taken over at opening, together with its label, without any arrow
  // being clicked.
  CGListView* back = Open(2, 3);
  EXPECT_EQ(back->page, 3);
  EXPECT_EQ(back->txtPage->text(), "3/3");
}

// Each button acts once a tap: the arrow steps one page, the back button on a picture leaves only the picture.
TEST_F(StoryCGTest, ATapOfAButtonActsOnce) {
  // Three pages are needed for the check: an arrow that acted twice would land on page 3, whereas
  // with two pages the limit would hide the second step.
  Rows(10);
  service->UnlockCgIDs = {201};
  CGListView* view = Open(2);
  // Press goes through the button itself, unlike the tests that call the view's click methods, so
  // the wiring between the two is covered as well.
  view->btnNext->Press();
  EXPECT_EQ(view->page, 2);
  view->btnLast->Press();
  EXPECT_EQ(view->page, 1);
  view->items[0]->btnImg->Press();
  ASSERT_TRUE(Shown(view->fullSreenPanel.get()));
  // Back closes the picture if one is open. A second action from the same tap would go on to the
  // gallery itself, which the last check rules out.
  view->btnBack->Press();
  EXPECT_FALSE(Shown(view->fullSreenPanel.get()));
  EXPECT_TRUE(view->gameObject()->activeSelf());
}

// The replay is offered only for a picture whose row names a range of a story the table knows; the others open
// full screen without it, also after the chrome is hidden and shown again, and nothing is an error.
TEST_F(StoryCGTest, OnlyAPictureWithAReplayOffersIt) {
  // The story table may be left over from elsewhere, so it is replaced by one that knows a single
  // file, "1_1".
  if (auto old = StoryDB::gi()) old->Reset();
  StoryDB::Create();
  StoryDB::gi()->Init(json{{"Story", {{{"Id", 101}, {"StoryFile", "1_1"}}}}});
  if (auto old = CGListDB::gi()) old->Reset();
  CGListDB::Create();
  // A usable ReviewConfig has three parts, a story file and two numbers, as in "1_1#1#3". The
  // other rows each break one condition: empty, only two parts, a file not in the story table, and
  // a first id that is not a number.
  CGListDB::gi()->Init(json{{"CGList",
                             {{{"Id", 201}, {"RoleId", 2}, {"Image", "cg_201"}, {"ReviewConfig", "1_1#1#3"}},
                              {{"Id", 202}, {"RoleId", 2}, {"Image", "cg_202"}, {"ReviewConfig", ""}},
                              {{"Id", 203}, {"RoleId", 2}, {"Image", "cg_201"}, {"ReviewConfig", "1_1#1"}},
                              {{"Id", 204}, {"RoleId", 2}, {"Image", "cg_201"}, {"ReviewConfig", "9_9#1#3"}},
                              {{"Id", 205}, {"RoleId", 2}, {"Image", ""}, {"ReviewConfig", "1_1#x#3"}}}}});
  service->UnlockCgIDs = {201, 202, 203, 204, 205};
  CGListView* view = Open(2);
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->items.size(), 5u);
  struct Case {
    size_t cell;
    bool replay;
    const char* what;
  };
  // Cell 0 is opened twice, first and last, to show that the button comes back after pictures that
  // had it hidden.
  for (const Case& c : std::vector<Case>{{0, true, "a range of a known story"},
                                         {1, false, "no range"},
                                         {2, false, "two parts"},
                                         {3, false, "a file the story table lacks"},
                                         {4, false, "an id that is no number"},
                                         {0, true, "offered again after pictures without"}}) {
    view->items[c.cell]->btnImg->Press();
    ASSERT_TRUE(Shown(view->fullSreenPanel.get())) << c.what;
    EXPECT_EQ(Shown(view->btnReview.get()), c.replay) << c.what;
    view->ClickHide();
    EXPECT_FALSE(Shown(view->btnReview.get())) << c.what;
    // Bringing the chrome back must decide on the replay button anew; showing all buttons again
    // would offer a replay for pictures that have none.
    view->ClickFullScreen();
    EXPECT_EQ(Shown(view->btnReview.get()), c.replay) << c.what;
    view->btnBack->Press();
    EXPECT_FALSE(Shown(view->fullSreenPanel.get())) << c.what;
  }
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
  EXPECT_FALSE(log.Contains("EngageBg/.jpg")) << "a row without a picture is not looked up";
  // The story table is shared, so it is emptied again for the tests that follow.
  StoryDB::gi()->Reset();
}

// A comment cell takes the character's portrait and table name; an unknown character leaves both empty.
TEST_F(StoryCGTest, CommentCellShowsPortraitNameAndComment) {
  TextDB::Create();
  TextDB::gi()->Init(json{{"Text", {{{"Id", 3012}, {"Text", "Lin"}}}}});
  RoleDB::Create();
  // The name is found in two steps: role 2 has Name 3012, and text 3012 reads "Lin".
  RoleDB::gi()->Init(json{{"Role", {{{"Id", 2}, {"Name", 3012}}}}});
  Live2DCapture::Create(true);
  auto* texture = engine::Object::New<engine::Texture2D>(4, 4);
  // The portrait hook is a plain function pointer, so its lambda cannot capture, and the sprite
  // has to be static to be reached. It is assigned on its own line because a static's initializer
  // would run only once, even if the test is repeated.
  static engine::Sprite* face = nullptr;
  face = engine::Sprite::Create(texture, {0, 0, 4, 4}, {0.5f, 0.5f});
  // The hook is shared by the whole program, so the previous one is kept and put back at the end.
  auto* const kept = Live2DCapture::portrait;
  Live2DCapture::portrait = [](const Live2DCapture&, int roleId, bool) { return roleId == 2 ? face : nullptr; };

  // The cell is built by hand, without a prefab, so its three parts must be assigned before the
  // first InitCommentItem.
  auto* root = Rect("Comment", canvas);
  auto* cell = root->AddComponent<CGCommentItem>();
  cell->RoleAvatar = Rect("Avatar", root)->AddComponent<engine::Image>();
  cell->NameText = Rect("Name", root)->AddComponent<engine::Text>();
  cell->CommentText = Rect("Text", root)->AddComponent<engine::Text>();

  cell->InitCommentItem(2, "What a view.");
  EXPECT_EQ(cell->RoleAvatar->sprite(), face);
  EXPECT_EQ(cell->NameText->text(), "Lin");
  EXPECT_EQ(cell->CommentText->text(), "What a view.");

  // The same cell is filled again, so the check also shows that the face and name of the previous
  // character are cleared.
  cell->InitCommentItem(7, "");
  EXPECT_EQ(cell->RoleAvatar->sprite(), nullptr);
  EXPECT_EQ(cell->NameText->text(), "");
  EXPECT_EQ(cell->CommentText->text(), "");
  Live2DCapture::portrait = kept;
}

// Builds a slideshow by hand from a front and a back picture and three distinct sprites.
class CGLoopPlayTest : public varel::testing::UiScreen<varel::testing::GameTest> {
 protected:
  CGLoopPlay* show = nullptr;
  std::vector<engine::Sprite*> pictures;
  void SetUp() override {
    UiScreen::SetUp();
    auto* root = Rect("Show", canvas);
    show = root->AddComponent<CGLoopPlay>();
    show->frontImage = Rect("Front", root)->AddComponent<engine::Image>();
    show->backImage = Rect("Back", root)->AddComponent<engine::Image>();
    // The fade sits on the front picture, going from opaque to transparent within half a second,
    // so that the back picture shows through.
    auto* fade = show->frontImage->gameObject()->AddComponent<UIAlphaEffect>();
    fade->startValue = 1;
    fade->endValue = 0;
    fade->curve = engine::AnimationCurve::Linear(0, 0, 0.5f, 1);
    for (int i = 0; i < 3; ++i) {
      auto* texture = engine::Object::New<engine::Texture2D>(4, 4);
      pictures.push_back(engine::Sprite::Create(texture, {0, 0, 4, 4}, {0.5f, 0.5f}));
    }
  }
};

TEST_F(CGLoopPlayTest, PicturesTakeTurnsAndOneAloneNeverFades) {
  // The same sprite given twice counts as one picture, and one picture has nothing to change to,
  // even after 12 seconds.
  show->SetSprites({pictures[0], pictures[0]});
  EXPECT_EQ(show->sprites.size(), 1u);
  driver.StepSeconds(12);
  EXPECT_EQ(show->imageIndex, 0);
  EXPECT_FALSE(show->isPlaying);

  show->ClearSprites();
  show->SetSprites({pictures[0], pictures[1], pictures[2]});
  std::vector<int> fronts;
  // Notes the index only when it changes, and stops after four entries or 200 frames. The fourth
  // entry shows the wrap from the last picture to the first.
  for (int i = 0; i < 200 && fronts.size() < 4; ++i) {
    driver.Step();
    if (fronts.empty() || fronts.back() != show->imageIndex) fronts.push_back(show->imageIndex);
  }
  EXPECT_EQ(fronts, (std::vector<int>{0, 1, 2, 0}));

  // A kept index past a shorter list starts over; an empty list clears both pictures.
  show->imageIndex = 2;
  show->SetSprites({pictures[1]});
  EXPECT_EQ(show->imageIndex, 0);
  show->SetSprites({});
  EXPECT_EQ(show->frontImage->sprite(), nullptr);
  EXPECT_EQ(show->backImage->sprite(), nullptr);
}

}  // namespace
}  // namespace varel::game
