/*
 * Checks tab groups, toggles, control sounds, position buttons and pressed-state sprites by
 * driving the components directly and reading back what they did. Tab tests build a three-tab
 * group, then compare a compact state string and the toggle events that a messenger listener
 * appends to the shared events vector. That vector grows until a test clears it, so a test clears
 * it just before the step whose events it wants to see. Sound tests read the effects now playing
 * through the shared audio manager and stop all sounds between steps. The last test repeats the
 * tab checks on the shared templates.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "core/event_listener.h"
#include "core/messenger.h"
#include "core/tests/audio_support.h"
#include "engine/assets/resources.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/events/event_data.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/widgets/button_extend.h"
#include "ui/widgets/item_renderer.h"
#include "ui/widgets/ui_game_item.h"
#include "ui/widgets/mesh_gradients.h"
#include "ui/widgets/position_btn_highlight.h"
#include "ui/widgets/toggel_extend.h"
#include "ui/widgets/ui_extension.h"
#include "ui/widgets/ui_tab.h"

namespace varel::game::ui {
namespace {

class TabsAndTogglesTest : public testing::AudioTest {
 protected:
  void SetUp() override {
    AudioTest::SetUp();
    am = Manager();
  }

  engine::GameObject* Child(engine::GameObject* parent, const std::string& name) {
    auto* go = engine::GameObject::Create(name, true);
    if (parent) go->transform()->SetParent(parent->transform(), false);
    return go;
  }
  // Three tabs "a", "b", "c" with their buttons and contents; the contents start shown.
  UITab* Tabs(UITab::TabType type, int autoTab) {
    auto* root = Child(nullptr, "Tabs");
    auto* tab = root->AddComponent<UITab>();
    tab->type = type;
    tab->autoTab = autoTab;
    for (const char* name : {"a", "b", "c"}) {
      auto pair = std::make_shared<UITab::TabContentPair>();
      pair->name = name;
      pair->tabBtn = Child(root, std::string("Btn_") + name)->AddComponent<engine::Button>();
      pair->content = Child(root, std::string("Content_") + name);
      tab->tabContentPairs.push_back(pair);
    }
    // Records every toggle in call order, "a+" for opened and "a-" for closed, so a test can check
    // the order as well as the outcome. Each call of Tabs registers one more listener.
    game::Messenger::AddEventListener("ON_TAB_TOGGLE", CallBack<UITab::Pair>([this](UITab::Pair p) {
      events.push_back(p->name + (p->state ? "+" : "-"));
    }));
    return tab;
  }
  // Packs the group into one string, three letters a tab: O open or c closed, s content shown or h
  // hidden, i button interactable or l locked. "Osl chi chi " means the first tab is open, shown
  // and locked.
  static std::string States(UITab* tab) {
    std::string out;
    for (const auto& p : tab->tabContentPairs)
      out += std::string(p->state ? "O" : "c") + (p->content->activeSelf() ? "s" : "h") +
             (p->tabBtn->interactable() ? "i" : "l") + " ";
    return out;
  }

  AudioManager* am = nullptr;
  std::vector<std::string> events;
};

TEST_F(TabsAndTogglesTest, OnceGroupsLockTheOpenTabAndIgnoreRepeatedTaps) {
  UITab* tab = Tabs(UITab::TabType::Once, 0);
  tab->Init();
  // The contents were built shown, so the two "h" here prove that Init also hides the tabs it
  // doesn't open.
  EXPECT_EQ(States(tab), "Osl chi chi ");
  events.clear();
  tab->tabContentPairs[0]->tabBtn->onClick.Invoke();
  EXPECT_TRUE(events.empty()) << "the open tab of a Once group does nothing";
  tab->tabContentPairs[1]->tabBtn->onClick.Invoke();
  // Closing comes before opening, and c isn't reported because it was closed already: a Once group
  // reports changes, not requests.
  EXPECT_EQ(events, (std::vector<std::string>{"a-", "b+"}));
  EXPECT_EQ(States(tab), "chi Osl chi ");

  events.clear();
  tab->SetTab("nothing");
  EXPECT_EQ(States(tab), "chi chi chi ") << "an unknown name closes every tab";
  // The name above closed b and left one event, "b-". An index past the end finds everything
  // closed already, so the count stays at 1.
  tab->SetTab(7);
  EXPECT_TRUE(events.size() == 1u);
  EXPECT_EQ(tab->GetTabByName("c"), tab->tabContentPairs[2]);
  EXPECT_EQ(tab->GetTabByIndex(3), nullptr);
}

TEST_F(TabsAndTogglesTest, AlwaysGroupsApplyEveryRequestAgain) {
  UITab* tab = Tabs(UITab::TabType::Always, 0);
  tab->Init();
  EXPECT_EQ(States(tab), "Osi chi chi ") << "buttons stay interactable";
  events.clear();
  tab->tabContentPairs[0]->tabBtn->onClick.Invoke();
  // The open tab is applied again, and b and c report closing though they were closed, unlike in a
  // Once group.
  EXPECT_EQ(events, (std::vector<std::string>{"b-", "c-", "a+"}));
  events.clear();
  tab->SetTab(1);
  // SetTab runs its own close pass over the tabs other than the target, then the opening of b
  // closes them again. Hence a and c are reported twice before "b+".
  EXPECT_EQ(events, (std::vector<std::string>{"a-", "c-", "a-", "c-", "b+"}));
}

TEST_F(TabsAndTogglesTest, ConditionsAndAnAutoTabOutsideTheList) {
  UITab* outside = Tabs(UITab::TabType::Once, 5);
  outside->Init();
  EXPECT_EQ(States(outside), "csi csi csi ") << "no tab opened, contents as the template has them";

  // Overrides the two hooks asked on opening a tab: b is refused, and the counter shows how often
  // the refusal was handled.
  struct Picky : UITab {
    int refused = 0;
    bool CheckCondition(const Pair& tab) override { return tab->name != "b"; }
    void ConditionFailedHandler(const Pair&) override { ++refused; }
  };
  auto* go = Child(nullptr, "Picky");
  auto* picky = go->AddComponent<Picky>();
  // The vector holds shared pointers, so both groups work on the same three tab records, and
  // States of one would show what the other did.
  picky->tabContentPairs = outside->tabContentPairs;
  picky->autoTab = 0;
  picky->Init();
  events.clear();
  // The close pass comes before the condition is asked, so a refused request still closes the open
  // tab a and leaves the group with none open.
  picky->SetTab("b");
  EXPECT_EQ(picky->refused, 1);
  EXPECT_EQ(events, (std::vector<std::string>{"a-"})) << "the explicit close pass ran; b stays closed";
}

TEST_F(TabsAndTogglesTest, ToggelExtendReportsOnChangeAndPress) {
  auto* go = Child(nullptr, "Music");
  auto* toggle = go->AddComponent<ToggelExtend>();
  std::vector<std::string> seen;
  // Kept in a variable because the same callback is handed to RemoveListenerExtend below.
  ToggelExtend::CallBack<std::string> named([&](std::string n) { seen.push_back("on:" + n); });
  toggle->AddListenerExtend(named);
  toggle->AddListenerExtend(ToggelExtend::CallBack<ToggelExtend*, bool>(
      [&](ToggelExtend*, bool v) { seen.push_back(v ? "changed:1" : "changed:0"); }));
  toggle->AddListenerExtend(ToggelExtend::CallBack<ToggelExtend*>(
      [&](ToggelExtend* t) { seen.push_back(t->isPress() ? "pressed" : "released"); }));
  // The listener taking a name hears the switch to on and stays quiet on the switch to off, while
  // the bool listener hears both. Hence three entries for these two calls.
  toggle->isOn(true);
  toggle->isOn(false);
  engine::PointerEventData data;
  toggle->OnPointerDown(data);
  toggle->OnPointerUp(data);
  EXPECT_EQ(seen, (std::vector<std::string>{"on:Music", "changed:1", "changed:0", "pressed", "released"}));
  seen.clear();
  toggle->RemoveListenerExtend(named);
  toggle->isOn(true);
  // With the named listener gone, "on:Music" is missing, while the other listeners go on working
  // until all are removed.
  EXPECT_EQ(seen, (std::vector<std::string>{"changed:1"}));
  toggle->RemoveAllListenerExtend();
  toggle->isOn(false);
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(TabsAndTogglesTest, ControlSounds) {
  auto* go = Child(nullptr, "Toggle");
  auto* toggle = go->AddComponent<engine::Toggle>();
  std::vector<int> ids;
  // The callback receives the id of the started sound; an id of -1 would mean that nothing was
  // started.
  UIExtension::AddSound(toggle, UISoundName::Cancle, true, CallBack<int>([&](int id) { ids.push_back(id); }));
  toggle->isOn(true);
  EXPECT_EQ(PlayingEffects(am), (std::vector<std::string>{"sound_effect_Cancel"}));
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_NE(ids[0], -1);
  // PlayingEffects lists what still plays, so earlier sounds must be stopped before the list can
  // show silence.
  am->StopAllSounds();
  toggle->isOn(false);
  EXPECT_TRUE(PlayingEffects(am).empty()) << "switched off while active: silent";

  auto* button = Child(nullptr, "Button")->AddComponent<engine::Button>();
  EXPECT_EQ(UIExtension::AddSound(button, UISoundName::ClickShort), button);
  button->onClick.Invoke();
  EXPECT_EQ(PlayingEffects(am), (std::vector<std::string>{"sound_effect_ClickShort"}));

  am->StopAllSounds();
  EXPECT_EQ(UIExtension::AddDownSound<engine::Button>(button, UISoundName::Result), button);
  // The object carries no Toggle, so asking for one returns null. The sound is added all the same:
  // one press below starts two effects.
  EXPECT_EQ(UIExtension::AddDownSound<engine::Toggle>(button, UISoundName::Result), nullptr);
  engine::PointerEventData data;
  EventListener::Get(button->gameObject())->onDown.Invoke(&data);
  EXPECT_EQ(PlayingEffects(am).size(), 2u);
  am->StopAllSounds();
  // A single removal silences both of the additions made above.
  UIExtension::RemoveDownSound<engine::Button>(button, UISoundName::Result);
  EventListener::Get(button->gameObject())->onDown.Invoke(&data);
  EXPECT_TRUE(PlayingEffects(am).empty());
}

TEST_F(TabsAndTogglesTest, HighlightingOnePositionButtonClearsItsSiblings) {
  auto* row = Child(nullptr, "Row");
  std::vector<PositionBtnHighlight*> buttons;
  for (int i = 0; i < 4; ++i) {
    auto* b = Child(row, "Pos" + std::to_string(i))->AddComponent<PositionBtnHighlight>();
    b->mText = Child(b->gameObject(), "Text");
    b->mText->AddComponent<engine::Text>();
    b->mText->AddComponent<Gradient>();
    b->MarkImage = Child(b->gameObject(), "Mark");
    buttons.push_back(b);
  }
  buttons[1]->HighlightThis();
  buttons[3]->HighlightThis();
  // Marks are active when created, so a count of 1 shows that buttons 0 and 2, never highlighted,
  // were cleared too, and not just button 1.
  int marks = 0, white = 0;
  for (auto* b : buttons) {
    marks += b->MarkImage->activeSelf();
    white += b->mText->GetComponent<engine::Text>()->color() == engine::Color{1, 1, 1, 1};
  }
  EXPECT_EQ(marks, 1);
  EXPECT_EQ(white, 1);
  EXPECT_TRUE(buttons[3]->mText->GetComponent<Gradient>()->enabled());
  EXPECT_FALSE(buttons[1]->mText->GetComponent<Gradient>()->enabled());
}

TEST_F(TabsAndTogglesTest, ButtonExtendSwapsTheSpriteWhilePressed) {
  auto* go = Child(nullptr, "Btn");
  auto* ext = go->AddComponent<ButtonExtend>();
  ext->controlImage = go->AddComponent<engine::Image>();
  auto* texture = engine::Object::New<engine::Texture2D>(4, 4);
  // Two sprites over one texture are still separate objects, so comparing pointers tells which of
  // them the image shows.
  ext->normalSprite = engine::Sprite::Create(texture, engine::Rect(0, 0, 4, 4));
  ext->transformSprite = engine::Sprite::Create(texture, engine::Rect(0, 0, 2, 2));
  engine::PointerEventData data;
  ext->OnPointerDown(data);
  EXPECT_EQ(ext->controlImage->sprite(), ext->transformSprite.get());
  ext->OnPointerUp(data);
  EXPECT_EQ(ext->controlImage->sprite(), ext->normalSprite.get());
}

TEST_F(TabsAndTogglesTest, TheSharedTabAndListEntryTemplatesLoad) {
  // The path starts at the source directory, so loading doesn't depend on where the test is
  // started.
  engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
  auto* tabPrefab = engine::resources::Load<engine::GameObject>("Prefabs/UI/Common/UITab");
  ASSERT_NE(tabPrefab, nullptr);
  auto* tab = engine::Instantiate(tabPrefab)->GetComponent<UITab>();
  ASSERT_EQ(tab->tabContentPairs.size(), 3u);
  tab->Init();
  // The same string as for a Once group with automatic tab 0, this time with the settings stored
  // in the template.
  EXPECT_EQ(States(tab), "Osl chi chi ");
  tab->tabContentPairs[2]->tabBtn->onClick.Invoke();
  EXPECT_EQ(States(tab), "chi chi Osl ");

  auto* entryPrefab = engine::resources::Load<engine::GameObject>("Prefabs/UI/Common/ItemRenderer");
  ASSERT_NE(entryPrefab, nullptr);
  engine::GameObject* entry = engine::Instantiate(entryPrefab);
  EXPECT_NE(entry->GetComponent<ItemRenderer>(), nullptr);
  EXPECT_NE(entry->GetComponentInChildren<UIGameItem>(), nullptr);
}

}  // namespace
}  // namespace varel::game::ui
