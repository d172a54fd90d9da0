// Registration of the controls, their settings and events (stored bindings by method name), so templates
// can describe them and Instantiate can copy them.
#include "engine/render/sprite.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/dropdown.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/controls/scrollbar.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/events/ui_event_traits.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

using namespace engine;

// Gives the UI controls string names that templates, copying and stored event bindings can use:
// enumerators first, then the small settings structs, then the controls built from them. Public
// members go in by member pointer with t.Field, so reads and writes touch the member directly;
// state with accessors goes in with t.Property, so a write runs the setter. The current state of a
// control (isOn, value, text) is written through its WithoutNotify setter, so restoring it is not
// reported as a change. Events are registered as fields beside the state they report.
ENGINE_REGISTER_ENUM(engine::SelectableTransition, {{"None", SelectableTransition::None},
                                                    {"ColorTint", SelectableTransition::ColorTint},
                                                    {"SpriteSwap", SelectableTransition::SpriteSwap}});
// The name table is written out by hand and nothing derives it from the enum, so a mode added to
// Navigation::Mode needs a row here as well.
ENGINE_REGISTER_ENUM(engine::Navigation::Mode, {{"None", Navigation::Mode::None},
                                                {"Horizontal", Navigation::Mode::Horizontal},
                                                {"Vertical", Navigation::Mode::Vertical},
                                                {"Automatic", Navigation::Mode::Automatic},
                                                {"Explicit", Navigation::Mode::Explicit}});
// Separate from SelectableTransition although both have a None: a Toggle carries both settings,
// the inherited transition and its own toggleTransition.
ENGINE_REGISTER_ENUM(engine::Toggle::ToggleTransition,
                     {{"None", Toggle::ToggleTransition::None}, {"Fade", Toggle::ToggleTransition::Fade}});
// The strings stand apart from the enumerators. Renaming LeftToRight in the code leaves the stored
// name alone, while changing the string here leaves templates that hold the old one without a
// match.
ENGINE_REGISTER_ENUM(engine::SliderDirection, {{"LeftToRight", SliderDirection::LeftToRight},
                                               {"RightToLeft", SliderDirection::RightToLeft},
                                               {"BottomToTop", SliderDirection::BottomToTop},
                                               {"TopToBottom", SliderDirection::TopToBottom}});
// The same four names as SliderDirection, but a type of its own; a value of one cannot be passed
// to the other's setter, so both tables are needed.
ENGINE_REGISTER_ENUM(engine::ScrollbarDirection, {{"LeftToRight", ScrollbarDirection::LeftToRight},
                                                  {"RightToLeft", ScrollbarDirection::RightToLeft},
                                                  {"BottomToTop", ScrollbarDirection::BottomToTop},
                                                  {"TopToBottom", ScrollbarDirection::TopToBottom}});
ENGINE_REGISTER_ENUM(engine::ScrollRect::MovementType, {{"Unrestricted", ScrollRect::MovementType::Unrestricted},
                                                        {"Elastic", ScrollRect::MovementType::Elastic},
                                                        {"Clamped", ScrollRect::MovementType::Clamped}});
// Custom is the value that the inputType and characterValidation setters further down test for;
// under the other content types they ignore what they are given.
ENGINE_REGISTER_ENUM(engine::InputField::ContentType, {{"Standard", InputField::ContentType::Standard},
                                                       {"Autocorrected", InputField::ContentType::Autocorrected},
                                                       {"IntegerNumber", InputField::ContentType::IntegerNumber},
                                                       {"DecimalNumber", InputField::ContentType::DecimalNumber},
                                                       {"Alphanumeric", InputField::ContentType::Alphanumeric},
                                                       {"Name", InputField::ContentType::Name},
                                                       {"EmailAddress", InputField::ContentType::EmailAddress},
                                                       {"Password", InputField::ContentType::Password},
                                                       {"Pin", InputField::ContentType::Pin},
                                                       {"Custom", InputField::ContentType::Custom}});
ENGINE_REGISTER_ENUM(engine::InputField::LineType, {{"SingleLine", InputField::LineType::SingleLine},
                                                    {"MultiLineSubmit", InputField::LineType::MultiLineSubmit},
                                                    {"MultiLineNewline", InputField::LineType::MultiLineNewline}});
// Standard and Password are also names in ContentType. The two tables belong to different types,
// so the same string yields a different enumerator depending on the property being read.
ENGINE_REGISTER_ENUM(engine::InputField::InputType, {{"Standard", InputField::InputType::Standard},
                                                     {"AutoCorrect", InputField::InputType::AutoCorrect},
                                                     {"Password", InputField::InputType::Password}});
ENGINE_REGISTER_ENUM(engine::InputField::CharacterValidation,
                     {{"None", InputField::CharacterValidation::None},
                      {"Integer", InputField::CharacterValidation::Integer},
                      {"Decimal", InputField::CharacterValidation::Decimal},
                      {"Alphanumeric", InputField::CharacterValidation::Alphanumeric},
                      {"Name", InputField::CharacterValidation::Name},
                      {"EmailAddress", InputField::CharacterValidation::EmailAddress}});

// The second argument is the base type. It is void for plain settings structs like this one, which
// are held by value inside a control and are not components.
ENGINE_REGISTER(engine::ColorBlock, void) {
  t.Field("normalColor", &ColorBlock::normalColor);
  t.Field("highlightedColor", &ColorBlock::highlightedColor);
  t.Field("pressedColor", &ColorBlock::pressedColor);
  t.Field("selectedColor", &ColorBlock::selectedColor);
  t.Field("disabledColor", &ColorBlock::disabledColor);
  t.Field("colorMultiplier", &ColorBlock::colorMultiplier);
  // Also sets how long a submitted Button looks pressed: with 0.1, a submit at unscaled time 5.0
  // returns to its real state on the first frame at or after 5.1.
  t.Field("fadeDuration", &ColorBlock::fadeDuration);
}

// Four sprites against the five colours of ColorBlock: there is no entry for the normal state.
ENGINE_REGISTER(engine::SpriteState, void) {
  t.Field("highlightedSprite", &SpriteState::highlightedSprite);
  t.Field("pressedSprite", &SpriteState::pressedSprite);
  t.Field("selectedSprite", &SpriteState::selectedSprite);
  t.Field("disabledSprite", &SpriteState::disabledSprite);
}

// The four targets are registered whatever the mode is, so they survive a copy even when the mode
// is not Explicit.
ENGINE_REGISTER(engine::Navigation, void) {
  t.Field("mode", &Navigation::mode);
  t.Field("selectOnUp", &Navigation::selectOnUp);
  t.Field("selectOnDown", &Navigation::selectOnDown);
  t.Field("selectOnLeft", &Navigation::selectOnLeft);
  t.Field("selectOnRight", &Navigation::selectOnRight);
}

// The accessors are overloads sharing one name, so each is passed twice: the first resolves to the
// getter and the second to the setter. The explicit value type, such as bool, is the one both have
// to agree on.
ENGINE_REGISTER(engine::Selectable, engine::Component) {
  t.Property<bool>("interactable", &Selectable::interactable, &Selectable::interactable);
  t.Property<SelectableTransition>("transition", &Selectable::transition, &Selectable::transition);
  // The setter receives a complete ColorBlock, so changing a single colour means reading the
  // block, editing it and writing all of it back.
  t.Property<ColorBlock>("colors", &Selectable::colors, &Selectable::colors);
  t.Property<SpriteState>("spriteState", &Selectable::spriteState, &Selectable::spriteState);
  ENGINE_UI_REF_PROPERTY(Selectable, Graphic, targetGraphic);
  t.Property<Navigation>("navigation", &Selectable::navigation, &Selectable::navigation);
  t.Method("Select", &Selectable::Select);
}

// Selectable is the base, so interactable, transition, colors and the rest are registered once
// there and are not repeated for each control.
ENGINE_REGISTER(engine::Button, engine::Selectable) {
  t.Field("onClick", &Button::onClick);
  // Press checks for active and interactable itself, so a binding that calls it by name is held to
  // the same conditions as a click. It does not look at which pointer button was used;
  // OnPointerClick does that beforehand.
  t.Method("Press", &Button::Press);
}

ENGINE_REGISTER(engine::Toggle, engine::Selectable) {
  t.Field("toggleTransition", &Toggle::toggleTransition);
  ENGINE_UI_REF_PROPERTY(Toggle, Graphic, graphic);
  ENGINE_UI_REF_PROPERTY(Toggle, ToggleGroup, group);
  // Lambdas are used because reading and writing go through differently named methods. Writing
  // with SetIsOnWithoutNotify keeps onValueChanged listeners from running while a toggle is being
  // loaded or copied.
  t.Property<bool>("isOn", std::function<bool(const Toggle&)>([](const Toggle& o) { return o.isOn(); }),
                   std::function<void(Toggle&, const bool&)>([](Toggle& o, const bool& v) { o.SetIsOnWithoutNotify(v); }));
  t.Field("onValueChanged", &Toggle::onValueChanged);
}

// Derives from Component, not Selectable: a group has no visual state or navigation of its own,
// and toggles point to it through their group property.
ENGINE_REGISTER(engine::ToggleGroup, engine::Component) {
  t.Property<bool>("allowSwitchOff", &ToggleGroup::allowSwitchOff, &ToggleGroup::allowSwitchOff);
  t.Method("SetAllTogglesOff", &ToggleGroup::SetAllTogglesOff);
}

ENGINE_REGISTER(engine::Slider, engine::Selectable) {
  ENGINE_UI_REF_PROPERTY(Slider, RectTransform, fillRect);
  ENGINE_UI_REF_PROPERTY(Slider, RectTransform, handleRect);
  t.Property<SliderDirection>("direction", &Slider::direction, &Slider::direction);
  t.Property<float>("minValue", &Slider::minValue, &Slider::minValue);
  t.Property<float>("maxValue", &Slider::maxValue, &Slider::maxValue);
  t.Property<bool>("wholeNumbers", &Slider::wholeNumbers, &Slider::wholeNumbers);
  // Goes through SetValueWithoutNotify, so restoring a slider does not raise onValueChanged. Game
  // code that relies on the event has to read the initial value itself.
  t.Property<float>("value", std::function<float(const Slider&)>([](const Slider& o) { return o.value(); }),
                    std::function<void(Slider&, const float&)>([](Slider& o, const float& v) { o.SetValueWithoutNotify(v); }));
  t.Field("onValueChanged", &Slider::onValueChanged);
}

ENGINE_REGISTER(engine::Scrollbar, engine::Selectable) {
  ENGINE_UI_REF_PROPERTY(Scrollbar, RectTransform, handleRect);
  t.Property<ScrollbarDirection>("direction", &Scrollbar::direction, &Scrollbar::direction);
  // Silent on write, like the slider's value; size and numberOfSteps below use their ordinary
  // setters.
  t.Property<float>("value", std::function<float(const Scrollbar&)>([](const Scrollbar& o) { return o.value(); }),
                    std::function<void(Scrollbar&, const float&)>(
                        [](Scrollbar& o, const float& v) { o.SetValueWithoutNotify(v); }));
  t.Property<float>("size", &Scrollbar::size, &Scrollbar::size);
  t.Property<int>("numberOfSteps", &Scrollbar::numberOfSteps, &Scrollbar::numberOfSteps);
  t.Field("onValueChanged", &Scrollbar::onValueChanged);
}

// Registered under Component, so a scroll rect has none of the Selectable settings. Most of its
// options are plain fields, and changing one through the registry runs no code in ScrollRect.
ENGINE_REGISTER(engine::ScrollRect, engine::Component) {
  ENGINE_UI_REF_PROPERTY(ScrollRect, RectTransform, content);
  ENGINE_UI_REF_PROPERTY(ScrollRect, RectTransform, viewport);
  t.Field("horizontal", &ScrollRect::horizontal);
  t.Field("vertical", &ScrollRect::vertical);
  t.Field("movementType", &ScrollRect::movementType);
  t.Field("elasticity", &ScrollRect::elasticity);
  t.Field("inertia", &ScrollRect::inertia);
  t.Field("decelerationRate", &ScrollRect::decelerationRate);
  t.Field("scrollSensitivity", &ScrollRect::scrollSensitivity);
  // Scrollbars are references to other components, like content and viewport, and not values
  // stored inside the scroll rect.
  ENGINE_UI_REF_PROPERTY(ScrollRect, Scrollbar, horizontalScrollbar);
  ENGINE_UI_REF_PROPERTY(ScrollRect, Scrollbar, verticalScrollbar);
  t.Field("onValueChanged", &ScrollRect::onValueChanged);
  t.Method("StopMovement", &ScrollRect::StopMovement);
}

ENGINE_REGISTER(engine::InputField, engine::Selectable) {
  ENGINE_UI_REF_PROPERTY(InputField, Text, textComponent);
  ENGINE_UI_REF_PROPERTY(InputField, Graphic, placeholder);
  t.Property<InputField::ContentType>("contentType", &InputField::contentType, &InputField::contentType);
  t.Property<InputField::LineType>("lineType", &InputField::lineType, &InputField::lineType);
  t.Property<InputField::InputType>("inputType", std::function<InputField::InputType(const InputField&)>(
                                                     [](const InputField& o) { return o.inputType(); }),
                                    std::function<void(InputField&, const InputField::InputType&)>(
                                        [](InputField& o, const InputField::InputType& v) {
                                          // Applied only under Custom. With contentType Password,
                                          // a stored inputType of Standard is dropped and the
                                          // field keeps what it had. The content type therefore
                                          // has to be in place before this property is written.
                                          if (o.contentType() == InputField::ContentType::Custom) o.inputType(v);
                                        }));
  t.Property<InputField::CharacterValidation>(
      "characterValidation",
      std::function<InputField::CharacterValidation(const InputField&)>(
          [](const InputField& o) { return o.characterValidation(); }),
      std::function<void(InputField&, const InputField::CharacterValidation&)>(
          [](InputField& o, const InputField::CharacterValidation& v) {
            // The same condition as for inputType: a stored validation counts only once
            // contentType is Custom, and is otherwise ignored without a message.
            if (o.contentType() == InputField::ContentType::Custom) o.characterValidation(v);
          }));
  t.Property<int>("characterLimit", &InputField::characterLimit, &InputField::characterLimit);
  t.Property<bool>("readOnly", &InputField::readOnly, &InputField::readOnly);
  t.Property<bool>("shouldHideMobileInput", &InputField::shouldHideMobileInput, &InputField::shouldHideMobileInput);
  // Read as a copy and written with SetTextWithoutNotify, so filling in stored text does not raise
  // onValueChanged.
  t.Property<std::string>("text", std::function<std::string(const InputField&)>([](const InputField& o) { return o.text(); }),
                          std::function<void(InputField&, const std::string&)>(
                              [](InputField& o, const std::string& v) { o.SetTextWithoutNotify(v); }));
  t.Field("onValueChanged", &InputField::onValueChanged);
  t.Field("onEndEdit", &InputField::onEndEdit);
  t.Method("ActivateInputField", &InputField::ActivateInputField);
  t.Method("DeactivateInputField", &InputField::DeactivateInputField);
}

// One row of a dropdown, a text and an image. Dropdown's options field is a vector of these, so
// the row type needs its own entry.
ENGINE_REGISTER(engine::Dropdown::OptionData, void) {
  t.Field("text", &Dropdown::OptionData::text);
  t.Field("image", &Dropdown::OptionData::image);
}

ENGINE_REGISTER(engine::Dropdown, engine::Selectable) {
  // Written out by hand because template is a C++ keyword and cannot name an accessor; the stored
  // name stays "template" while the code uses templateRect. An unset reference reaches the setter
  // as null, which clears the template.
  t.Property<Ref<RectTransform>>(
      "template",
      std::function<Ref<RectTransform>(const Dropdown&)>([](const Dropdown& o) { return Ref<RectTransform>(o.templateRect()); }),
      std::function<void(Dropdown&, const Ref<RectTransform>&)>(
          [](Dropdown& o, const Ref<RectTransform>& v) { o.templateRect(v.get()); }));
  ENGINE_UI_REF_PROPERTY(Dropdown, Text, captionText);
  ENGINE_UI_REF_PROPERTY(Dropdown, Image, captionImage);
  ENGINE_UI_REF_PROPERTY(Dropdown, Text, itemText);
  ENGINE_UI_REF_PROPERTY(Dropdown, Image, itemImage);
  // A plain field, so writing it does not update the caption; AddOptions and ClearOptions do that
  // by calling RefreshShownValue.
  t.Field("options", &Dropdown::options);
  t.Property<int>("value", std::function<int(const Dropdown&)>([](const Dropdown& o) { return o.value(); }),
                  std::function<void(Dropdown&, const int&)>([](Dropdown& o, const int& v) { o.SetValueWithoutNotify(v); }));
  t.Field("onValueChanged", &Dropdown::onValueChanged);
  // Show makes its own checks, so calling it by name on an inactive or non-interactable dropdown,
  // or one whose list is already open, does nothing.
  t.Method("Show", &Dropdown::Show);
  t.Method("Hide", &Dropdown::Hide);
}
