// Input fields (validation, limits, focus and typing) and dropdowns (list, choice, hide).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/tests/uicontrols_support.h"
#include "engine/ui/controls/dropdown.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/mask.h"

namespace uicontrols_test {
namespace {

using namespace engine;

class FieldTest : public ControlsTest {
 protected:
  // The base set-up runs first because the helpers and the driver come from it. The two texts
  // exist before the field is given them, and the listeners are attached before the first frame,
  // so the lists record whatever the field raises from then on.
  void SetUp() override {
    ControlsTest::SetUp();
    GameObject* go = At("Field", {540, 960}, {400, 60});
    go->AddComponent<Image>();
    label = Stretch("Text", go)->AddComponent<Text>();
    hint = Stretch("Placeholder", go)->AddComponent<Text>();
    hint->text("Enter a name");
    field = go->AddComponent<InputField>();
    field->textComponent(label);
    field->placeholder(hint);
    field->onValueChanged.AddListener([this](std::string s) { changes.push_back(s); });
    field->onEndEdit.AddListener([this](std::string s) { ends.push_back(s); });
    driver.Step();
  }
  InputField* field = nullptr;
  Text* label = nullptr;
  Text* hint = nullptr;
  std::vector<std::string> changes, ends;
};

// The cases share one field and run in order. The check after the loop reads what the last case
// left on the label, so the pin case must stay last: its text is "1234" while the label shows four
// asterisks.
TEST_F(FieldTest, TypingGoesThroughTheContentTypeAndTheLimit) {
  using CT = InputField::ContentType;
  // A limit of 0 means no limit. Otherwise it counts UTF-16 units, so with a limit of 3 "a" (1)
  // and an emoji (2) fill the field and "b" is dropped; with a limit of 2 the emoji would need 3
  // and is left out whole.
  struct Case {
    CT type;
    int limit;
    const char* typed;
    const char* want;
  };
  // Refused characters are skipped and the rest still goes in: "-12a3.4-" keeps its leading minus
  // and loses the letter, the dot and the later minus. Where "b" follows an emoji the literal is
  // split in two, because b is a hex digit and would otherwise be read as part of the \x80 escape.
  const Case cases[] = {
      {CT::Standard, 5, "hello world", "hello"},
      {CT::Standard, 3, "a\xF0\x9F\x98\x80" "b", "a\xF0\x9F\x98\x80"},  // the emoji counts two
      {CT::Standard, 2, "a\xF0\x9F\x98\x80", "a"},                      // no room for both halves
      {CT::IntegerNumber, 0, "-12a3.4-", "-1234"},
      {CT::IntegerNumber, 3, "98765", "987"},
      {CT::DecimalNumber, 0, "1.2.3", "1.23"},
      {CT::Alphanumeric, 0, "ab_c 9!", "abc9"},
      {CT::Name, 0, "john o'neil", "John O'neil"},
      {CT::EmailAddress, 0, "a@b@c..d", "a@bc.d"},
      {CT::Standard, 0, "one\ntwo", "onetwo"},  // single line
      {CT::Pin, 0, "12ab34", "1234"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // The old text goes before the type and limit change, since a lower limit cuts whatever the
    // field holds. Each case then starts from an empty field with the caret at its start.
    field->SetTextWithoutNotify("");
    field->contentType(c.type);
    field->characterLimit(c.limit);
    field->caretPosition(0);
    field->AppendText(c.typed);
    EXPECT_EQ(field->text(), c.want);
  }
  EXPECT_EQ(label->text(), "****") << "a pin shows asterisks";
}

// Assigning text applies the same filter as typing, but raises one event for the whole assignment
// rather than one for each character.
TEST_F(FieldTest, SettingTheTextValidatesAndCutsToo) {
  field->contentType(InputField::ContentType::IntegerNumber);
  field->text("12x3");
  EXPECT_EQ(field->text(), "123");
  EXPECT_EQ(changes, std::vector<std::string>{"123"});
  field->contentType(InputField::ContentType::Standard);
  // Cutting "123" to "12" is itself a change and raises the second event. Assigning "12"
  // afterwards changes nothing, which is why the count below stays at 2.
  field->characterLimit(2);
  EXPECT_EQ(field->text(), "12") << "a lower limit cuts the text";
  field->text("12");
  EXPECT_EQ(changes.size(), 2u) << "no event when nothing changes";
  // The placeholder is hidden by disabling its text component; its object stays active.
  EXPECT_FALSE(hint->enabled());
  field->text("");
  EXPECT_TRUE(hint->enabled()) << "the placeholder shows while empty";
  EXPECT_EQ(label->text(), "");
}

// One field goes through three edits in a row, each ending differently: by Return, by Escape and
// by a press elsewhere. Each edit starts from the text the one before it left.
TEST_F(FieldTest, TapFocusesTypingEditsReturnEndsEscapeRestores) {
  EXPECT_FALSE(field->isFocused());
  input.Tap("Canvas/Field");
  EXPECT_TRUE(field->isFocused());
  input.Type("hi there");
  EXPECT_EQ(field->text(), "hi there");
  EXPECT_EQ(label->text(), "hi there");
  input.PressKey(KeyCode::Backspace);
  EXPECT_EQ(field->text(), "hi ther");
  input.PressKey(KeyCode::Return);
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ends, std::vector<std::string>{"hi ther"});

  input.Type("ignored");
  EXPECT_EQ(field->text(), "hi ther") << "no typing without focus";

  field->ActivateInputField();
  // A frame runs between asking for focus and checking it. The check is fatal because the typing
  // below means nothing without focus.
  input.Step();
  ASSERT_TRUE(field->isFocused());
  input.Type("x");
  EXPECT_EQ(field->text(), "x") << "focus selects everything, typing replaces it";
  // Escape puts back the text held when this edit began, "hi ther", and the end event carries that
  // restored text, not the "x" that was typed.
  input.PressKey(KeyCode::Escape);
  EXPECT_EQ(field->text(), "hi ther");
  EXPECT_EQ(ends.back(), "hi ther");

  // Pressing elsewhere deselects, which ends the edit.
  field->ActivateInputField();
  input.Step();
  input.Type("!");
  // The field covers x 340 to 740 and y 930 to 990, so this point is well outside it. The typed
  // "!" is kept: unlike Escape, leaving the field accepts the edit.
  input.Tap({100, 100});
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ends.back(), "!");
}

// A field that turns itself off when its edit ends (a signature that is edited only on demand) is left by a
// press elsewhere without a second selection inside the first.
TEST_F(FieldTest, AFieldTurnedOffAtItsEndOfEditIsLeftCleanly) {
  // Added after the fixture's own listener. It runs inside the deselection caused by the tap, so
  // turning the field off here must not start another change of selection.
  field->onEndEdit.AddListener([this](std::string) { field->interactable(false); });
  // Capturing starts before the field is focused, so the log covers the whole edit and not just
  // the tap.
  LogCapture log;
  field->ActivateInputField();
  input.Step();
  ASSERT_TRUE(field->isFocused());
  input.Tap({100, 100});
  EXPECT_FALSE(field->isFocused());
  EXPECT_FALSE(field->interactable());
  EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), nullptr);
  EXPECT_FALSE(log.Contains(LogLevel::Error, "while already selecting"));
}

// Keys are handed straight to the field, which is never focused here. Caret positions count UTF-16
// units: "a" is 1, the emoji 2 and "b" 1, so the end is 4 and the steps left go 4, 3, 1.
TEST_F(FieldTest, EditingKeysMoveTheCaretByWholeCharacters) {
  field->text("a\xF0\x9F\x98\x80" "b");
  field->caretPosition(4);
  field->ProcessKey(KeyCode::LeftArrow);
  EXPECT_EQ(field->caretPosition(), 3);
  field->ProcessKey(KeyCode::LeftArrow);
  EXPECT_EQ(field->caretPosition(), 1) << "over the surrogate pair in one step";
  // With the caret at 1, Delete removes both halves of the emoji; removing one would leave half a
  // surrogate pair in the text.
  field->ProcessKey(KeyCode::Delete);
  EXPECT_EQ(field->text(), "ab");
  field->ProcessKey(KeyCode::End);
  // The second argument extends the selection while the caret moves. From the end of "ab" it
  // selects "b", which the "Z" then replaces.
  field->ProcessKey(KeyCode::LeftArrow, true);
  field->AppendText("Z");
  EXPECT_EQ(field->text(), "aZ") << "typing replaces the selection";
  // Return finishes the edit of a single-line field and leaves the text alone; with newlines
  // allowed it inserts one at the caret and the edit goes on.
  EXPECT_EQ(field->ProcessKey(KeyCode::Return), InputField::EditState::Finish);
  field->lineType(InputField::LineType::MultiLineNewline);
  EXPECT_EQ(field->ProcessKey(KeyCode::Return), InputField::EditState::Continue);
  EXPECT_EQ(field->text(), "aZ\n");
}

// A dropdown with the template it makes its list from: a masked view, a content rectangle and one
// sample row with a toggle, a check mark and a label.
class DropdownTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    GameObject* go = At("Dropdown", {540, 1200}, {400, 60});
    go->AddComponent<Image>();
    caption = Stretch("Label", go)->AddComponent<Text>();

    // Anchored to the dropdown's bottom edge with its pivot at the top, the template hangs 300
    // below it at the same width. The dropdown is centred at y 1200 and 60 high, so the list
    // starts at 1170.
    GameObject* tmpl = Rect("Template", go, {0, 0}, {0, 300});
    RectTransform* trt = tmpl->rectTransform();
    trt->anchorMin({0, 0});
    trt->anchorMax({1, 0});
    trt->pivot({0.5f, 1});
    tmpl->AddComponent<Image>();
    GameObject* viewport = Stretch("Viewport", tmpl);
    viewport->AddComponent<Image>();
    viewport->AddComponent<RectMask2D>();
    // The content is as high as its single row, 60, so there is no padding around the rows and
    // they stack exactly 60 apart.
    GameObject* contentGo = Rect("Content", viewport, {0, 0}, {0, 60});
    RectTransform* crt = contentGo->rectTransform();
    crt->anchorMin({0, 1});
    crt->anchorMax({1, 1});
    crt->pivot({0.5f, 1});
    GameObject* item = Rect("Item", contentGo, {0, 0}, {0, 60});
    item->rectTransform()->anchorMin({0, 0.5f});
    item->rectTransform()->anchorMax({1, 0.5f});
    item->AddComponent<Image>();
    auto* toggle = item->AddComponent<Toggle>();
    GameObject* check = Rect("Item Checkmark", item, {-180, 0}, {20, 20});
    toggle->graphic(check->AddComponent<Image>());
    itemLabel = Stretch("Item Label", item)->AddComponent<Text>();
    // The template is switched off before the first frame, so it neither shows nor takes presses.
    // The list that opens is a separate object, named "Dropdown List".
    tmpl->SetActive(false);

    dropdown = go->AddComponent<Dropdown>();
    dropdown->templateRect(trt);
    dropdown->captionText(caption);
    dropdown->itemText(itemLabel);
    dropdown->AddOptions(std::vector<std::string>{"Sword", "Shield", "Bow"});
    // Attached after the options are added, so the events hold only what the tests cause.
    dropdown->onValueChanged.AddListener([this](int v) { events.push_back(v); });
    driver.Step();
  }
  Dropdown* dropdown = nullptr;
  Text* caption = nullptr;
  Text* itemLabel = nullptr;
  std::vector<int> events;
};

// Follows one choice from opening to clean-up. Rows are found by name, built from the option's
// index and text, such as "Item 2: Bow".
TEST_F(DropdownTest, ChoosingAnItemFromTheShownListChangesTheValue) {
  EXPECT_EQ(caption->text(), "Sword");
  input.Tap("Canvas/Dropdown");
  ASSERT_TRUE(dropdown->IsExpanded());
  GameObject* content = GameObject::Find("Canvas/Dropdown/Dropdown List/Viewport/Content");
  ASSERT_NE(content, nullptr);
  GameObject* third = GameObject::Find("Canvas/Dropdown/Dropdown List/Viewport/Content/Item 2: Bow");
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->transform()->Find("Item Label")->gameObject()->GetComponent<Text>()->text(), "Bow");
  EXPECT_TRUE(GameObject::Find("Canvas/Dropdown/Dropdown List/Viewport/Content/Item 0: Sword")
                  ->GetComponent<Toggle>()
                  ->isOn());
  // Rows stack downwards from the top of the list, which opens below the dropdown.
  Vector2 first = InputDriver::ScreenCenter("Canvas/Dropdown/Dropdown List/Viewport/Content/Item 0: Sword");
  // Screen y grows upwards, so the first row has the larger y. Rows 0 and 2 are two heights of 60
  // apart, hence 120.
  Vector2 last = InputDriver::ScreenCenter(third);
  EXPECT_FLOAT_EQ(first.y - last.y, 120);
  EXPECT_LT(first.y, 1170);

  input.Tap(third);
  EXPECT_EQ(dropdown->value(), 2);
  EXPECT_EQ(events, std::vector<int>{2});
  EXPECT_EQ(caption->text(), "Bow");
  EXPECT_FALSE(dropdown->IsExpanded());
  // The dropdown counts as closed at once, but its objects are looked for only after another
  // frame, which lets their destruction take effect.
  input.Step();
  EXPECT_EQ(GameObject::Find("Canvas/Dropdown/Dropdown List"), nullptr) << "hiding destroys the list";
  EXPECT_EQ(GameObject::Find("Canvas/Blocker"), nullptr);
}

TEST_F(DropdownTest, APressOutsideTheListClosesItWithoutAChoice) {
  input.Tap("Canvas/Dropdown");
  ASSERT_TRUE(dropdown->IsExpanded());
  // This point is outside both the dropdown and its list, which covers x 340 to 740 and y 870 to
  // 1170.
  input.Tap({100, 1800});
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_EQ(dropdown->value(), 0);
  EXPECT_TRUE(events.empty());
}

TEST_F(DropdownTest, ValueIsClampedAndOptionsCanBeReplaced) {
  // With three options the highest index is 2, so 7 becomes 2, and the event carries the clamped
  // value.
  dropdown->value(7);
  EXPECT_EQ(dropdown->value(), 2);
  dropdown->SetValueWithoutNotify(1);
  EXPECT_EQ(caption->text(), "Shield");
  EXPECT_EQ(events, std::vector<int>{2});
  // Clearing sets the value back to 0 without an event, and the assignment of 3 below raises none
  // either, so the count stays at the one event from the first assignment.
  dropdown->ClearOptions();
  EXPECT_EQ(dropdown->value(), 0);
  EXPECT_EQ(caption->text(), "");
  dropdown->value(3);
  EXPECT_EQ(events.size(), 1u) << "no options: nothing to choose";
  // The caption follows at once, without a frame, because the value is already 0 and now has an
  // option to name.
  dropdown->AddOptions(std::vector<std::string>{"Only"});
  EXPECT_EQ(caption->text(), "Only");
}

}  // namespace
}  // namespace uicontrols_test
