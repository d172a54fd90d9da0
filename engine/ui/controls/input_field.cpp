/*
 * Holds the text as UTF-16 with a caret and an anchor, and edits it from code, typed characters
 * and editing keys. Text set from code goes through SetText, while typing goes through AppendText,
 * Append and Insert; both paths use Validate and the character limit, then raise the change event
 * and redraw the label. Focus is requested by a flag and granted in OnLateFrame, where
 * ActivateInternal saves the text that Escape can bring back. While focused, OnUpdateSelected
 * feeds the frame's input through and ends the edit in DeactivateInputField. Event listeners may
 * destroy the field, so code that goes on using it after an event often holds a Ref to itself and
 * tests it.
 */
#include "engine/ui/controls/input_field.h"

#include <algorithm>

#include "engine/base/text.h"
#include "engine/ui/events/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

namespace engine {

namespace {

constexpr std::u16string_view kEmailSpecials = u"!#$%&'*+-/=?^_`{|}~";

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
bool AsciiLetter(char16_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// Letters beyond ASCII have no case here; they count as letters.
bool IsLetter(char16_t c) { return AsciiLetter(c) || (c >= 0xC0 && !IsHigh(c) && !IsLow(c)); }
bool IsLower(char16_t c) { return c >= 'a' && c <= 'z'; }
bool IsUpper(char16_t c) { return c >= 'A' && c <= 'Z'; }
bool IsDigit(char16_t c) { return c >= '0' && c <= '9'; }

// Code points of UTF-8 text.
std::u32string CodePoints(std::string_view utf8) {
  std::u16string u = ToUtf16(utf8);
  std::u32string out;
  for (size_t i = 0; i < u.size(); ++i) {
    char16_t c = u[i];
    if (IsHigh(c) && i + 1 < u.size() && IsLow(u[i + 1])) {
      // Joins a surrogate pair into one code point: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
      // 0x1F600. The extra step of i skips the low half just used.
      out.push_back(0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (u[i + 1] - 0xDC00));
      ++i;
    } else {
      // Basic plane characters pass unchanged, and so does a surrogate without its partner.
      out.push_back(c);
    }
  }
  return out;
}

// The reverse of the join in CodePoints: 0x1F600 less 0x10000 is 0xF600, whose top bits give D83D
// and low ten bits DE00.
std::u16string Encode(char32_t c) {
  if (c < 0x10000) return std::u16string(1, static_cast<char16_t>(c));
  c -= 0x10000;
  return {static_cast<char16_t>(0xD800 + (c >> 10)), static_cast<char16_t>(0xDC00 + (c & 0x3FF))};
}

}  // namespace

std::string InputField::text() const { return FromUtf16(text_); }

// Filters the new text before comparing it with the old, so the event depends on what would really
// be stored. NUL is removed first because Validate answers 0 for a refused character. A
// single-line field also loses its line feeds and tabs here.
void InputField::SetText(std::string_view value, bool sendCallback) {
  std::u16string in = ToUtf16(value);
  in.erase(std::remove(in.begin(), in.end(), u'\0'), in.end());
  if (lineType_ == LineType::SingleLine)
    in.erase(std::remove_if(in.begin(), in.end(), [](char16_t c) { return c == u'\n' || c == u'\t'; }), in.end());
  std::u16string out;
  if (validation_ != CharacterValidation::None) {
    // Validate reads the caret and anchor for numbers, so both are put at the end to keep an old
    // selection from affecting the result. A dash then passes only as the first character kept:
    // "1-2" becomes "12".
    caret_ = anchor_ = static_cast<int>(in.size());
    // With validation the limit counts the characters examined, not those kept: a limit of 3 on
    // "a-bcd" as Alphanumeric looks at "a-b" and stores "ab".
    size_t check = characterLimit_ > 0 ? std::min<size_t>(static_cast<size_t>(characterLimit_), in.size()) : in.size();
    for (size_t i = 0; i < check; ++i)
      if (char16_t c = Validate(out, static_cast<int>(out.size()), in[i])) out.push_back(c);
  } else {
    out = in;
    if (characterLimit_ > 0 && out.size() > static_cast<size_t>(characterLimit_)) {
      out.resize(static_cast<size_t>(characterLimit_));
      if (!out.empty() && IsHigh(out.back())) out.pop_back();  // no half of a pair
    }
  }
  // Unchanged text raises no event and leaves the label alone, but the caret may have been moved
  // above and still has to be brought into range.
  if (out == text_) {
    ClampPositions();
    return;
  }
  text_ = std::move(out);
  ClampPositions();
  // The label is written after the listeners have run, so it shows the text they leave behind.
  if (sendCallback) SendOnValueChanged();
  UpdateLabel();
}

// A negative limit is stored as 0, meaning none. Setting the current text again applies the new
// limit and raises the change event if something was cut.
void InputField::characterLimit(int limit) {
  characterLimit_ = limit < 0 ? 0 : limit;
  SetText(text(), true);
}

// Writes the fields directly, since the inputType and characterValidation setters would turn the
// content type into Custom. Standard and Autocorrected leave the line type as it was; the other
// presets, except Custom, force a single line.
void InputField::contentType(ContentType type) {
  contentType_ = type;
  switch (type) {
    case ContentType::Standard:
      inputType_ = InputType::Standard;
      validation_ = CharacterValidation::None;
      break;
    case ContentType::Autocorrected:
      inputType_ = InputType::AutoCorrect;
      validation_ = CharacterValidation::None;
      break;
    case ContentType::IntegerNumber:
      lineType_ = LineType::SingleLine;
      inputType_ = InputType::Standard;
      validation_ = CharacterValidation::Integer;
      break;
    case ContentType::DecimalNumber:
      lineType_ = LineType::SingleLine;
      inputType_ = InputType::Standard;
      validation_ = CharacterValidation::Decimal;
      break;
    case ContentType::Alphanumeric:
      lineType_ = LineType::SingleLine;
      inputType_ = InputType::Standard;
      validation_ = CharacterValidation::Alphanumeric;
      break;
    case ContentType::Name:
      lineType_ = LineType::SingleLine;
      inputType_ = InputType::Standard;
      validation_ = CharacterValidation::Name;
      break;
    case ContentType::EmailAddress:
      lineType_ = LineType::SingleLine;
      inputType_ = InputType::Standard;
      validation_ = CharacterValidation::EmailAddress;
      break;
    case ContentType::Password:
      lineType_ = LineType::SingleLine;
      inputType_ = InputType::Password;
      validation_ = CharacterValidation::None;
      break;
    case ContentType::Pin:
      lineType_ = LineType::SingleLine;
      inputType_ = InputType::Password;
      validation_ = CharacterValidation::Integer;
      break;
    case ContentType::Custom: break;
  }
  // The text already there must fit the new rules.
  SetText(text(), true);
  // SetText returns early when the text is unchanged, yet a switch to or from Password still
  // changes how it is displayed.
  UpdateLabel();
}

// Only Standard and Autocorrected can be multi-line presets; another content type given several
// lines becomes Custom. The text already held is not filtered again.
void InputField::lineType(LineType type) {
  lineType_ = type;
  if (type != LineType::SingleLine && contentType_ != ContentType::Standard && contentType_ != ContentType::Autocorrected)
    contentType_ = ContentType::Custom;
}

void InputField::inputType(InputType type) {
  inputType_ = type;
  contentType_ = ContentType::Custom;
  UpdateLabel();
}

// Applies to later input; the text already held stays as it is until it is next set or edited.
void InputField::characterValidation(CharacterValidation v) {
  validation_ = v;
  contentType_ = ContentType::Custom;
}

void InputField::asteriskChar(char c) {
  asteriskChar_ = c;
  UpdateLabel();
}

Text* InputField::textComponent() const { return textComponent_.get(); }
void InputField::textComponent(Text* t) {
  textComponent_ = t;
  UpdateLabel();
}
Graphic* InputField::placeholder() const { return placeholder_.get(); }
void InputField::placeholder(Graphic* g) {
  placeholder_ = g;
  UpdateLabel();
}

// Returns the character to store, which may differ in case from the one given, or 0 to refuse it.
// The position is where the character would go in the text. With the component disabled, every
// character passes unchanged.
char16_t InputField::Validate(const std::u16string& text, int pos, char16_t ch) const {
  if (validation_ == CharacterValidation::None || !enabled()) return ch;
  int len = static_cast<int>(text.size());
  // Clamps the index into the text, so a position at or past the end reads the last character. The
  // callers test that the text is not empty first, as there would be no valid index to clamp to.
  auto at = [&](int i) { return text[static_cast<size_t>(std::clamp(i, 0, len - 1))]; };
  switch (validation_) {
    case CharacterValidation::Integer:
    case CharacterValidation::Decimal: {
      bool cursorBeforeDash = pos == 0 && len > 0 && text[0] == u'-';
      // Nothing may go in front of a leading dash unless the selection covers that dash and will
      // replace it. In "-5" with the caret at 0 and no selection a 7 is refused; with both
      // characters selected it is accepted and the text becomes "7".
      bool dashInSelection = len > 0 && text[0] == u'-' && ((caret_ == 0 && anchor_ > 0) || (anchor_ == 0 && caret_ > 0));
      bool selectionAtStart = caret_ == 0 || anchor_ == 0;
      if (!cursorBeforeDash || dashInSelection) {
        if (IsDigit(ch)) return ch;
        if (ch == u'-' && (pos == 0 || selectionAtStart)) return ch;
        // A decimal takes one point: once the text holds a '.', another is refused.
        if (ch == u'.' && validation_ == CharacterValidation::Decimal && text.find(u'.') == std::u16string::npos)
          return ch;
      }
      return 0;
    }
    case CharacterValidation::Alphanumeric:
      return AsciiLetter(ch) || IsDigit(ch) ? ch : 0;
    // The case depends on the character before: "aNNA o'Neil" is stored as "Anna O'Neil". A letter
    // after an apostrophe keeps its case, and an empty text counts as following a space, which
    // capitalises the first letter and refuses a leading space.
    case CharacterValidation::Name: {
      char16_t last = pos > 0 && len > 0 ? at(pos - 1) : u' ';
      if (IsLetter(ch)) {
        // Capital at the start of each word, lower case after.
        if (IsLower(ch) && last == u' ') return static_cast<char16_t>(ch - 'a' + 'A');
        if (IsUpper(ch) && last != u' ' && last != u'\'') return static_cast<char16_t>(ch - 'A' + 'a');
        return ch;
      }
      // One apostrophe is allowed in the whole text, and it must follow something other than a
      // space.
      if (ch == u'\'' && last != u' ' && last != u'\'' && text.find(u'\'') == std::u16string::npos) return ch;
      if (ch == u' ' && last != u' ' && last != u'\'') return ch;
      return 0;
    }
    case CharacterValidation::EmailAddress: {
      if (AsciiLetter(ch) || IsDigit(ch)) return ch;
      if (ch == u'@' && text.find(u'@') == std::u16string::npos) return ch;
      if (kEmailSpecials.find(ch) != std::u16string_view::npos) return ch;
      if (ch == u'.') {
        char16_t last = len > 0 ? at(pos) : u' ';
        char16_t next = len > 0 ? at(pos + 1) : u'\n';
        if (last != u'.' && next != u'.') return ch;
      }
      return 0;
    }
    case CharacterValidation::None: break;
  }
  return ch;
}

// Keeps both positions within 0 and the text length, which DeleteSelection and Insert rely on when
// they index the text. It has to run after text_ is replaced by something shorter.
void InputField::ClampPositions() {
  int len = static_cast<int>(text_.size());
  caret_ = std::clamp(caret_, 0, len);
  anchor_ = std::clamp(anchor_, 0, len);
}

// Moves both ends, so a selection is dropped. Positions out of range are clamped rather than
// refused.
void InputField::caretPosition(int pos) {
  caret_ = pos;
  anchor_ = pos;
  ClampPositions();
}

// Moves the anchor alone, which makes or changes a selection up to the caret where it stands.
void InputField::selectionAnchorPosition(int pos) {
  anchor_ = pos;
  ClampPositions();
}

// With shift the anchor stays behind, so the selection is extended to the end.
void InputField::MoveTextEnd(bool shift) {
  caret_ = static_cast<int>(text_.size());
  if (!shift) anchor_ = caret_;
}

void InputField::MoveTextStart(bool shift) {
  caret_ = 0;
  if (!shift) anchor_ = caret_;
}

// Removes the text between anchor and caret, whichever comes first, and leaves both at the start
// of the gap. It raises no event and redraws nothing; the caller does that when this returns true.
bool InputField::DeleteSelection() {
  if (caret_ == anchor_) return false;
  int from = std::min(caret_, anchor_), to = std::max(caret_, anchor_);
  text_.erase(static_cast<size_t>(from), static_cast<size_t>(to - from));
  caret_ = anchor_ = from;
  return true;
}

// Replaces the selection with the piece, or inserts at the caret when there is none. A piece that
// would pass the limit is dropped whole, so a surrogate pair is not split. The selection goes
// first and frees room: with a limit of 5 and "ell" selected in "hello", an x gives "hxo". Losing
// the selection counts as a change even if the piece did not fit.
void InputField::Insert(const std::u16string& piece) {
  if (readOnly_) return;
  bool changed = DeleteSelection();
  if (characterLimit_ <= 0 || text_.size() + piece.size() <= static_cast<size_t>(characterLimit_)) {
    text_.insert(static_cast<size_t>(caret_), piece);
    caret_ += static_cast<int>(piece.size());
    anchor_ = caret_;
    changed = true;
  }
  if (changed) {
    SendOnValueChanged();
    UpdateLabel();
  }
}

void InputField::Append(char32_t c) {
  if (readOnly_) return;
  if (c >= 0x10000) {
    // Outside the basic plane: no validated content type takes one.
    if (validation_ == CharacterValidation::None) Insert(Encode(c));
    return;
  }
  // Typing replaces the selection: validate against the text as it will be.
  int pos = std::min(caret_, anchor_);
  // The result may differ from what was typed, as with capitals in names, so the returned
  // character is the one inserted.
  char16_t ch = Validate(text_, pos, static_cast<char16_t>(c));
  if (ch == 0) return;
  Insert(std::u16string(1, ch));
}

// Each character is inserted separately, so the change event is raised once for each one that
// alters the text, not once for the whole string.
void InputField::AppendText(std::string_view utf8) {
  if (!InPlaceEditing()) return;
  for (char32_t c : CodePoints(utf8)) {
    bool lineBreak = c == U'\n' || c == U'\r';
    if (c < U' ' && c != U'\t' && !lineBreak) continue;
    if (lineBreak && lineType_ != LineType::MultiLineNewline) continue;
    if (c == U'\t' && lineType_ == LineType::SingleLine) continue;
    // Carriage returns are stored as line feeds, so typed line breaks all have one form.
    Append(c == U'\r' ? U'\n' : c);
  }
}

void InputField::Backspace() {
  if (readOnly_) return;
  // A deleted selection is the whole effect of the key, so the empty branch goes straight to the
  // event and label below.
  if (DeleteSelection()) {
  } else if (caret_ > 0) {
    // Takes both halves of a surrogate pair, since removing one would leave the other alone in the
    // text.
    int n = (caret_ >= 2 && IsLow(text_[static_cast<size_t>(caret_ - 1)]) && IsHigh(text_[static_cast<size_t>(caret_ - 2)])) ? 2 : 1;
    text_.erase(static_cast<size_t>(caret_ - n), static_cast<size_t>(n));
    caret_ -= n;
    anchor_ = caret_;
  } else {
    return;
  }
  SendOnValueChanged();
  UpdateLabel();
}

void InputField::ForwardDelete() {
  if (readOnly_) return;
  int len = static_cast<int>(text_.size());
  if (DeleteSelection()) {
  } else if (caret_ < len) {
    // The same pair rule looking forward: the caret stands before the high half and both units go,
    // while the caret itself stays put.
    int n = (caret_ + 1 < len && IsHigh(text_[static_cast<size_t>(caret_)]) && IsLow(text_[static_cast<size_t>(caret_ + 1)])) ? 2 : 1;
    text_.erase(static_cast<size_t>(caret_), static_cast<size_t>(n));
  } else {
    return;
  }
  SendOnValueChanged();
  UpdateLabel();
}

// Applies one key and reports whether the edit should end; ending it is left to the caller. Keys
// without a case here change nothing and return Continue.
InputField::EditState InputField::ProcessKey(KeyCode key, bool shift) {
  int len = static_cast<int>(text_.size());
  auto step = [&](int dir) {
    // An arrow without shift on a selection only collapses it to the edge on that side: with
    // positions 2 to 5 selected, Left goes to 2 and Right to 5.
    if (!shift && caret_ != anchor_) {
      caret_ = anchor_ = dir < 0 ? std::min(caret_, anchor_) : std::max(caret_, anchor_);
      return;
    }
    int next = caret_ + dir;
    // Steps over a surrogate pair as one character. In a text of one letter, a pair and another
    // letter, Right from 1 lands on 2, between the halves, and is moved on to 3.
    if (next > 0 && next < len && IsLow(text_[static_cast<size_t>(next)]) && IsHigh(text_[static_cast<size_t>(next - 1)]))
      next += dir;
    caret_ = std::clamp(next, 0, len);
    if (!shift) anchor_ = caret_;
  };
  switch (key) {
    case KeyCode::Backspace: Backspace(); break;
    case KeyCode::Delete: ForwardDelete(); break;
    case KeyCode::Home:
    case KeyCode::UpArrow: MoveTextStart(shift); break;
    case KeyCode::End:
    case KeyCode::DownArrow: MoveTextEnd(shift); break;
    case KeyCode::LeftArrow: step(-1); break;
    case KeyCode::RightArrow: step(1); break;
    case KeyCode::Return:
    case KeyCode::KeypadEnter:
      // Both SingleLine and MultiLineSubmit end the edit on Return; only MultiLineNewline adds a
      // line.
      if (lineType_ != LineType::MultiLineNewline) return EditState::Finish;
      Append(U'\n');
      break;
    case KeyCode::Escape:
      // Only marks the edit as cancelled; DeactivateInputField puts the old text back.
      wasCanceled_ = true;
      return EditState::Finish;
    default: break;
  }
  return EditState::Continue;
}

void InputField::OnUpdateSelected(BaseEventData& data) {
  if (!isFocused()) return;
  Ref<InputField> self(this);
  bool shift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
  bool finish = false;
  // Typed text first, then the editing keys of the frame.
  std::string typed = Input::inputString();
  for (char32_t c : CodePoints(typed)) {
    if (c == U'\b') {
      Backspace();
    } else if (c == U'\n' || c == U'\r') {
      if (ProcessKey(KeyCode::Return, shift) == EditState::Finish) {
        finish = true;
        // Characters typed after the finishing Return in the same frame are dropped.
        break;
      }
    } else {
      std::u16string piece = Encode(c);
      AppendText(FromUtf16(piece));
    }
    // The change event raised by the edit may have destroyed the field, so no member is touched
    // before this test.
    if (!self) return;
  }
  static constexpr KeyCode kKeys[] = {KeyCode::Backspace, KeyCode::Delete,     KeyCode::Home,      KeyCode::End,
                                      KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::UpArrow,   KeyCode::DownArrow,
                                      KeyCode::Return,    KeyCode::KeypadEnter, KeyCode::Escape};
  for (KeyCode k : kKeys) {
    if (finish) break;
    if (Input::GetKeyDown(k) && ProcessKey(k, shift) == EditState::Finish) finish = true;
    if (!self) return;
  }
  // The finish is acted on once, after both loops, so no further key is applied to an edit that
  // has ended.
  if (finish) DeactivateInputField();
  data.Use();
}

void InputField::OnPointerDown(PointerEventData& data) {
  if (data.button != InputButton::Left || !IsActive() || !IsInteractable()) return;
  if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(gameObject(), &data);
  Selectable::OnPointerDown(data);
  // A press on a field already being edited clears the selection and puts the caret at the end.
  if (isFocused()) MoveTextEnd(false);
}

void InputField::OnPointerClick(PointerEventData& data) {
  if (data.button != InputButton::Left) return;
  ActivateInputField();
}

void InputField::OnSelect(BaseEventData& data) {
  Selectable::OnSelect(data);
  ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& data) {
  DeactivateInputField();
  Selectable::OnDeselect(data);
}

// Gives focus back to a field that is still selected after Return or Escape ended its edit.
void InputField::OnSubmit(BaseEventData&) {
  if (!IsActive() || !IsInteractable()) return;
  if (!isFocused()) shouldActivateNextUpdate_ = true;
}

// Only sets a flag, so a selection and a click in the same frame lead to one activation in
// OnLateFrame.
void InputField::ActivateInputField() {
  if (!IsActive() || !IsInteractable()) return;
  shouldActivateNextUpdate_ = true;
}

void InputField::ActivateInternal() {
  EventSystem* es = EventSystem::current();
  if (es && es->currentSelectedGameObject() != gameObject()) es->SetSelectedGameObject(gameObject());
  allowInput_ = true;
  // Saved at focus time, so Escape undoes the whole edit, not just the last change.
  originalText_ = text_;
  wasCanceled_ = false;
  // Focus selects everything: typing replaces it.
  anchor_ = 0;
  caret_ = static_cast<int>(text_.size());
  UpdateLabel();
}

// Clearing the focus flag before raising events makes a nested call from a listener return at
// once, so onEndEdit is raised once per focus.
void InputField::DeactivateInputField() {
  if (!allowInput_) return;
  allowInput_ = false;
  shouldActivateNextUpdate_ = false;
  Ref<InputField> self(this);
  if (wasCanceled_ && text_ != originalText_) {
    // The old text is restored without going through SetText, so it is not validated or cut again.
    // Listeners hear of the change before onEndEdit.
    text_ = originalText_;
    SendOnValueChanged();
    if (!self) return;
  }
  caret_ = anchor_ = 0;
  SendOnEndEdit();
  if (self) UpdateLabel();
}

void InputField::SendOnValueChanged() { onValueChanged.Invoke(text()); }
void InputField::SendOnEndEdit() { onEndEdit.Invoke(text()); }

void InputField::UpdateLabel() {
  if (Text* t = textComponent_.get()) {
    // Draws one mask character per UTF-16 unit, so a character stored as a pair shows two. Only
    // the label is masked; text() and the events carry the real text.
    if (inputType_ == InputType::Password) t->text(std::string(text_.size(), asteriskChar_));
    else t->text(text());
  }
  if (Graphic* p = placeholder_.get()) p->enabled(text_.empty());
}

void InputField::OnEnabled() {
  Selectable::OnEnabled();
  UpdateLabel();
}

// Ends the edit first, so listeners of onEndEdit hear of it before the base class handles the
// disabling.
void InputField::OnDisabled() {
  DeactivateInputField();
  Selectable::OnDisabled();
}

void InputField::OnLateFrame() {
  Selectable::OnLateFrame();
  if (!shouldActivateNextUpdate_) return;
  shouldActivateNextUpdate_ = false;
  // Tested again here because the field may have been disabled or made non-interactable since the
  // request; the request is then dropped, as the flag is already cleared.
  if (!isFocused() && IsActive() && IsInteractable()) ActivateInternal();
}

}  // namespace engine
