#pragma once
// A text entry field. Focus comes from a press or selection (or ActivateInputField) and takes effect at
// the next late step; while focused, the frame's typed text and editing keys are applied. Every change
// goes through the content type's character validation and the character limit (counted in UTF-16
// units). Editing ends on Return (single-line), Escape (restoring the text it had when focus came) or
// deselection, raising onEndEdit.
#include <string>

#include "engine/input/input.h"
#include "engine/ui/controls/selectable.h"
#include "engine/ui/events/ui_event.h"

namespace engine {

class Text;
class Graphic;

using InputFieldEvent = UiEvent<std::string>;

class InputField : public Selectable, public IUpdateSelectedHandler, public IPointerClickHandler, public ISubmitHandler {
 public:
  enum class ContentType : uint8_t {
    Standard,
    Autocorrected,
    IntegerNumber,
    DecimalNumber,
    Alphanumeric,
    Name,
    EmailAddress,
    Password,
    Pin,
    Custom
  };
  enum class LineType : uint8_t { SingleLine, MultiLineSubmit, MultiLineNewline };
  enum class InputType : uint8_t { Standard, AutoCorrect, Password };
  enum class CharacterValidation : uint8_t { None, Integer, Decimal, Alphanumeric, Name, EmailAddress };

  InputFieldEvent onValueChanged;
  InputFieldEvent onEndEdit;

  std::string text() const;
  // Validated and cut to the limit; raises onValueChanged when it changes.
  void text(std::string_view value) { SetText(value, true); }
  void SetTextWithoutNotify(std::string_view value) { SetText(value, false); }

  // 0: no limit. Lowering it cuts the text.
  int characterLimit() const { return characterLimit_; }
  void characterLimit(int limit);
  ContentType contentType() const { return contentType_; }
  // Sets the line type, input type and validation that go with it (Custom keeps them).
  void contentType(ContentType type);
  LineType lineType() const { return lineType_; }
  void lineType(LineType type);
  InputType inputType() const { return inputType_; }
  void inputType(InputType type);
  CharacterValidation characterValidation() const { return validation_; }
  void characterValidation(CharacterValidation v);
  bool readOnly() const { return readOnly_; }
  void readOnly(bool on) { readOnly_ = on; }
  // Hides the platform's text line above the on-screen keyboard; kept for the platform layer to read.
  bool shouldHideMobileInput() const { return hideMobileInput_; }
  void shouldHideMobileInput(bool on) { hideMobileInput_ = on; }
  char asteriskChar() const { return asteriskChar_; }
  void asteriskChar(char c);
  bool multiLine() const { return lineType_ != LineType::SingleLine; }

  // Shows the text (asterisks for passwords).
  Text* textComponent() const;
  void textComponent(Text* t);
  // Shown while the text is empty.
  Graphic* placeholder() const;
  void placeholder(Graphic* g);

  bool isFocused() const { return allowInput_; }
  // Focus at the next late step.
  void ActivateInputField();
  void DeactivateInputField();
  bool wasCanceled() const { return wasCanceled_; }

  // UTF-16 positions; the selection runs between the anchor and the caret.
  int caretPosition() const { return caret_; }
  void caretPosition(int pos);
  int selectionAnchorPosition() const { return anchor_; }
  void selectionAnchorPosition(int pos);
  void MoveTextEnd(bool shift);
  void MoveTextStart(bool shift);

  // Types the text at the caret, each character validated and limited (control characters other than tab
  // and line breaks are dropped). Works without focus, as a keyboard would once focused.
  void AppendText(std::string_view utf8);
  enum class EditState : uint8_t { Continue, Finish };
  // An editing key: Backspace, Delete, arrows, Home/End, Return, KeypadEnter, Escape.
  EditState ProcessKey(KeyCode key, bool shift = false);

  void OnUpdateSelected(BaseEventData& data) override;
  void OnPointerDown(PointerEventData& data) override;
  void OnPointerClick(PointerEventData& data) override;
  void OnSelect(BaseEventData& data) override;
  void OnDeselect(BaseEventData& data) override;
  void OnSubmit(BaseEventData& data) override;

  void OnEnabled() override;
  void OnDisabled() override;
  void OnLateFrame() override;

 private:
  void SetText(std::string_view value, bool sendCallback);
  char16_t Validate(const std::u16string& text, int pos, char16_t ch) const;
  void Append(char32_t c);
  void Insert(const std::u16string& piece);
  bool DeleteSelection();
  void Backspace();
  void ForwardDelete();
  void ClampPositions();
  void SendOnValueChanged();
  void SendOnEndEdit();
  void UpdateLabel();
  void ActivateInternal();
  bool InPlaceEditing() const { return !readOnly_; }

  std::u16string text_;
  std::u16string originalText_;
  int characterLimit_ = 0;
  ContentType contentType_ = ContentType::Standard;
  LineType lineType_ = LineType::SingleLine;
  InputType inputType_ = InputType::Standard;
  CharacterValidation validation_ = CharacterValidation::None;
  bool readOnly_ = false;
  bool hideMobileInput_ = false;
  char asteriskChar_ = '*';
  Ref<Text> textComponent_;
  Ref<Graphic> placeholder_;
  bool allowInput_ = false;
  bool shouldActivateNextUpdate_ = false;
  bool wasCanceled_ = false;
  int caret_ = 0;
  int anchor_ = 0;
};

}  // namespace engine
