#pragma once
// What a client sent, as the stand-in's log may show it. Client text goes into a log line only through
// LogText: a newline or an escape sequence in it would start a line of its own or rewrite the terminal, and a
// long one would bury the line's reason.
#include <cstddef>
#include <string>
#include <string_view>

namespace varel::standin {

// The longest piece of client text a log line shows, in bytes of what it shows.
inline constexpr size_t kLogTextBytes = 80;
// The longest log line of a refusal.
inline constexpr size_t kLogLineBytes = 400;

// Whether `c` shows nothing or changes how the text around it shows: Unicode's default-ignorable code points
// (the zero-width characters, the direction marks, embeddings, overrides and isolates, the soft hyphen, the
// combining grapheme joiner, the Hangul fillers, the variation selectors, the tags, and the unassigned code
// points kept for more of their kind) and the format characters (category Cf, the Arabic number signs and
// the interlinear annotations among them).
bool InvisibleCharacter(char32_t c);

// Whether sound UTF-8 `text` begins with a combining mark (Unicode's category M), which shows on whatever
// stands before the text.
bool BeginsWithCombiningMark(std::string_view text);

// `text` in Unicode's composed form (NFC): two texts that show alike by Unicode's canonical equivalence (a
// letter and its accent as one code point or two, marks in either order) compose alike. Bytes that are no
// part of sound UTF-8 are kept as they are.
std::string Composed(std::string_view text);

// `text` with its control characters (C0, DEL and C1), the line and paragraph separators and its invisible
// characters (InvisibleCharacter) as escapes ("\n", "\t", "\x1b", "\xc2\x9b", "\xe2\x80\xae") and each byte
// that is no part of sound UTF-8 as "\xNN", cut after `limit` bytes of the result with the length of what
// came ("...(3020 bytes)"). Its result is printable UTF-8, and LogText of it is itself (within the limit).
std::string LogText(std::string_view text, size_t limit = kLogTextBytes);

// A refusal's kind as a connection logs it once: `why` with its numbers as "#" and all from its first double
// quote to its last as "\"\"" (so client text goes in quoted), so that the same refusal of another mail, stage
// or transaction is the same kind.
std::string LogKind(std::string_view why);

}  // namespace varel::standin
