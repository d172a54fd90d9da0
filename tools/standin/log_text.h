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

// Whether `c` is a format character (Unicode's category Cf: the zero-width characters, the direction marks,
// embeddings, overrides and isolates, the soft hyphen, the byte order mark and the rest), which shows nothing
// or changes how the text around it shows.
bool FormatCharacter(char32_t c);

// `text` with its control characters (C0, DEL and C1), the line and paragraph separators and its format
// characters as escapes ("\n", "\t", "\x1b", "\xc2\x9b", "\xe2\x80\xae") and each byte that is no part of
// sound UTF-8 as "\xNN", cut after `limit` bytes of the result with the length of what
// came ("...(3020 bytes)"). Its result is printable UTF-8, and LogText of it is itself (within the limit).
std::string LogText(std::string_view text, size_t limit = kLogTextBytes);

// A refusal's kind as a connection logs it once: `why` with its numbers as "#" and all from its first double
// quote to its last as "\"\"" (so client text goes in quoted), so that the same refusal of another mail, stage
// or transaction is the same kind.
std::string LogKind(std::string_view why);

}  // namespace varel::standin
