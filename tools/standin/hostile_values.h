#pragma once
// A test peer of the logic stand-in (varel-standin --hostile-values): the numbers of its answers and pushes set
// to a server's extreme values just before each message is framed, so that the client meets INT_MAX, INT_MIN,
// -1, 0 and, where a table says it, the table's top + 1 wherever it reads them.
//
// A field's kind is told by its name alone (KindOfField: level, stars, stage ids, ...); only integer fields
// have one. A field may be chosen by its own name too, at one extreme (Parse). Left as the stand-in sent them,
// so that the client gets into the game at all and every walk does not stop at the door: the auth server's messages, the envelopes (ids, op ids, part indices), l2c_error, the
// logic logon's messages (its ask, its reply, l2c_ready, the character's creation), the login roster's entry of
// the player (character 1), a paged answer's numbering, verdicts (results, return codes) and type fields,
// which have no kind.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varel::standin {

enum class FieldKind { Levels, Stars, Stages, Indices, Experiences, Favours, Counts, Currencies, Times, Ids };

// Every kind, in the order the flag's help lists them.
const std::vector<FieldKind>& AllFieldKinds();
// The kind of an integer field of this name (in the schema's spelling), if it has one.
std::optional<FieldKind> KindOfField(std::string_view fieldName);

class HostileValues {
 public:
  // Each field of one of `kinds` (every field of a kind when `chance` is 1, else each at that chance) gets a
  // value drawn under `seed` from that kind's extremes.
  HostileValues(std::vector<FieldKind> kinds, uint64_t seed, double chance = 1);
  ~HostileValues();

  // "KIND[:SEED]": a kind's name (every field of it rewritten), "all" (every kind's) or "random" (a field of
  // any kind at a chance in four). The seed draws the values (default 1). Or "NAME[,NAME...]=VALUE": every field
  // of those kinds ("all": of every kind), or of those names (an integer field's, in the schema's spelling:
  // "vitality"), at one extreme, max, min, -1, 0 or top (the table's top + 1, for a kind that has one). Throws
  // std::invalid_argument naming what is wrong and the kinds.
  static std::unique_ptr<HostileValues> Parse(const std::string& spec);
  // The text --help gives the flag's KIND.
  static std::string KindsHelp();

  // The body of logic message `id` with its fields of the kinds rewritten; as it is when no message goes by that
  // id, it does not parse, it is left alone (above) or the rewritten one would not fit a frame. Safe from any
  // thread.
  std::string Rewrite(int id, const std::string& body);
  // Fields rewritten so far.
  uint64_t Rewritten() const;

 private:
  static std::unique_ptr<HostileValues> ParseFixed(const std::string& spec, size_t equals);

  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace varel::standin
