// Splitting table files into row texts and building rows from them, with simdjson's on-demand reader: the
// parse thread splits every file of the table index and the main thread builds rows as they are looked up.
#include <simdjson.h>

#include <charconv>
#include <cstring>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "config/base_db.h"
#include "config/data_config.h"
#include "engine/base/json_depth.h"
#include "engine/base/log.h"
#include "engine/base/text.h"

namespace varel::game {

namespace od = simdjson::ondemand;

// Gives each kind of cell one text form, which MatchRows compares and CellToString returns. A Bool
// keeps its value in i and reads "True" or "False", so a search for "true" matches no boolean
// cell. Missing and Null both give an empty text.
std::string CellValue::Text() const {
  switch (kind) {
    case Kind::Int: return std::to_string(i);
    case Kind::Float: return engine::FormatNumber(f);
    case Kind::Bool: return i ? "True" : "False";
    case Kind::String: return s;
    case Kind::Missing:
    case Kind::Null: break;
  }
  return {};
}

namespace detail {

namespace {

// One parser per thread: the parse thread splits files while the main thread builds rows.
od::parser& Parser() {
  // A parser serves one document at a time: the next iterate call on the same thread ends the
  // document before it and reuses the buffer its strings point into. So nothing called while a
  // document is being walked may parse another, and strings that have to last are copied.
  thread_local od::parser parser;
  return parser;
}

ConfigError DepthError(std::string_view tableName) {
  return ConfigError(fmt::format("table {}: the file nests deeper than {} levels", tableName, engine::kJsonDepthLimit));
}

// The context texts are put together only on an error: these run for every cell.
void Check(simdjson::error_code error, std::string_view what) {
  if (error) throw ConfigError(fmt::format("{}: {}", what, simdjson::error_message(error)));
}
void Check(simdjson::error_code error, std::string_view row, std::string_view column) {
  if (error) throw ConfigError(fmt::format("{}.{}: {}", row, column, simdjson::error_message(error)));
}
void CheckTable(simdjson::error_code error, std::string_view table) {
  if (error) throw ConfigError(fmt::format("table {}: {}", table, simdjson::error_message(error)));
}

// The number has to use up the whole trimmed text, so "12a" and "1.5" are refused, as is a value
// beyond 64 bits. With an empty row the message names only the column.
int64_t IntFromText(std::string_view text, std::string_view column, std::string_view row = {}) {
  std::string t = engine::Trim(text);
  int64_t v = 0;
  const char* begin = t.data();
  // from_chars does not take a leading plus sign, so it is stepped over: "+12" gives 12.
  if (!t.empty() && t[0] == '+') ++begin;
  auto [end, ec] = std::from_chars(begin, t.data() + t.size(), v);
  if (t.empty() || ec != std::errc() || end != t.data() + t.size())
    throw ConfigError(row.empty() ? fmt::format("{}: '{}' is not an integer", column, text)
                                  : fmt::format("{}.{}: '{}' is not an integer", row, column, text));
  return v;
}

// Works as IntFromText does, but allows fractions and exponents: "1e3" gives 1000. from_chars
// ignores the locale, so the decimal sign is a point everywhere.
double FloatFromText(std::string_view text, std::string_view column, std::string_view row = {}) {
  std::string t = engine::Trim(text);
  double v = 0;
  const char* begin = t.data();
  if (!t.empty() && t[0] == '+') ++begin;
  auto [end, ec] = std::from_chars(begin, t.data() + t.size(), v);
  if (t.empty() || ec != std::errc() || end != t.data() + t.size())
    throw ConfigError(row.empty() ? fmt::format("{}: '{}' is not a number", column, text)
                                  : fmt::format("{}.{}: '{}' is not a number", row, column, text));
  return v;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = a[i], y = b[i];
    if (x != y && std::tolower(x) != std::tolower(y)) return false;
  }
  return true;
}

// The column a member sets: the exact name first (tried at the column after the last one matched, since
// files list their members in column order), else ignoring case.
const ColumnInfo* FindColumn(const TableInfo& info, std::string_view name, size_t& cursor) {
  const size_t n = info.columnCount;
  for (size_t k = 0; k < n; ++k) {
    // Starts at the cursor and wraps round: with 3 columns and a cursor of 2 the order is 2, 0, 1.
    // Members that come in column order are each found at the first try.
    size_t i = cursor + k < n ? cursor + k : cursor + k - n;
    if (info.columns[i].name == name) {
      cursor = i + 1 < n ? i + 1 : 0;
      return &info.columns[i];
    }
  }
  // Reached only when no column has the exact name, so a column differing in case cannot win over
  // an exact one. The cursor stays where it was.
  for (size_t i = 0; i < n; ++i)
    if (EqualsIgnoringCase(info.columns[i].name, name)) return &info.columns[i];
  return nullptr;
}

// A scalar read into a cell; objects and arrays become their raw JSON text.
CellValue ReadValue(od::value value) {
  CellValue cell;
  od::json_type type = od::json_type::null;
  Check(value.type().get(type), "cell");
  switch (type) {
    case od::json_type::null: cell.kind = CellValue::Kind::Null; break;
    case od::json_type::boolean: {
      bool b = false;
      Check(value.get_bool().get(b), "cell");
      cell.kind = CellValue::Kind::Bool;
      cell.i = b;
      break;
    }
    case od::json_type::number: {
      od::number number;
      Check(value.get_number().get(number), "cell");
      // An integer too large for int64 but within uint64 becomes a Float cell with a double's
      // precision: 9223372036854775808 goes that way, while 5 is an Int and 5.0 a Float.
      if (number.is_int64()) {
        cell.kind = CellValue::Kind::Int;
        cell.i = number.get_int64();
      } else {
        cell.kind = CellValue::Kind::Float;
        cell.f = number.is_uint64() ? double(number.get_uint64()) : number.get_double();
      }
      break;
    }
    case od::json_type::string: {
      std::string_view s;
      Check(value.get_string().get(s), "cell");
      cell.kind = CellValue::Kind::String;
      // The text is copied into the cell, since the view points into the parser's buffer, which
      // the next parse on this thread overwrites.
      cell.s = s;
      break;
    }
    case od::json_type::object: {
      std::string_view raw;
      od::object object;
      Check(value.get_object().get(object), "cell");
      Check(object.raw_json().get(raw), "cell");
      cell.kind = CellValue::Kind::String;
      cell.s = raw;
      break;
    }
    case od::json_type::array: {
      std::string_view raw;
      od::array array;
      Check(value.get_array().get(array), "cell");
      Check(array.raw_json().get(raw), "cell");
      cell.kind = CellValue::Kind::String;
      cell.s = raw;
      break;
    }
  }
  return cell;
}

// Writes one member into the row at the column's offset. The row has to be a constructed object of
// the type that info describes, because a String column is assigned to an existing std::string.
void SetColumn(void* row, const TableInfo& info, const ColumnInfo& column, od::value value) {
  char* at = static_cast<char*>(row) + column.offset;
  od::json_type type = od::json_type::null;
  Check(value.type().get(type), "cell");
  // A null leaves the field with the value it already had, as a member absent from the file does.
  if (type == od::json_type::null) return;
  auto fail = [&](std::string_view got) {
    throw ConfigError(fmt::format("{}.{}: expected {}, got {}", info.rowName, column.name,
                                  column.kind == ColumnKind::String ? "a text"
                                  : column.kind == ColumnKind::Int  ? "an integer"
                                                                    : "a number",
                                  got));
  };
  auto name = [&] { return fmt::format("{}.{}", info.rowName, column.name); };
  switch (column.kind) {
    case ColumnKind::String: {
      auto& out = *reinterpret_cast<std::string*>(at);
      if (type == od::json_type::string) {
        std::string_view s;
        Check(value.get_string().get(s), info.rowName, column.name);
        out.assign(s);
      } else if (type == od::json_type::number || type == od::json_type::boolean) {
        // A number or boolean is stored as its cell text: 12 becomes "12" and true becomes "True".
        // Objects and arrays are refused here, though ReadValue would give their raw JSON.
        out = ReadValue(value).Text();
      } else {
        fail("a structure");
      }
      return;
    }
    case ColumnKind::Int: {
      int64_t n = 0;
      if (type == od::json_type::number) {
        if (value.get_int64().get(n)) {
          std::string_view raw = value.raw_json_token();
          fail(engine::Trim(raw));
        }
      } else if (type == od::json_type::string) {
        std::string_view s;
        Check(value.get_string().get(s), info.rowName, column.name);
        n = IntFromText(s, column.name, info.rowName);
      } else {
        fail("a value of another kind");
      }
      // Checked before the cast to int, which would not keep the value: 2147483648 fits n but is
      // refused here.
      if (n < INT32_MIN || n > INT32_MAX) throw ConfigError(fmt::format("{}: {} is out of range", name(), n));
      *reinterpret_cast<int*>(at) = static_cast<int>(n);
      return;
    }
    case ColumnKind::Float: {
      double d = 0;
      if (type == od::json_type::number) {
        Check(value.get_double().get(d), info.rowName, column.name);
      } else if (type == od::json_type::string) {
        std::string_view s;
        Check(value.get_string().get(s), info.rowName, column.name);
        d = FloatFromText(s, column.name, info.rowName);
      } else {
        fail("a value of another kind");
      }
      *reinterpret_cast<float*>(at) = static_cast<float>(d);
      return;
    }
  }
}

// The parser reads SIMDJSON_PADDING bytes past a text's end. Row texts are views into their table's file,
// which LoadTable keeps with that much spare room, so rows are parsed in place.
simdjson::padded_string_view RowView(std::string_view text) {
  return simdjson::padded_string_view(text.data(), text.size(), text.size() + simdjson::SIMDJSON_PADDING);
}

// Integer and text Ids share one key form: 12 and "12" both give the key 12. A text is taken as
// written, so "012" is another key. The number 12.0 fails get_int64 and ends in the error.
std::string KeyText(od::value id, std::string_view table) {
  od::json_type type = od::json_type::null;
  Check(id.type().get(type), table);
  if (type == od::json_type::string) {
    std::string_view s;
    Check(id.get_string().get(s), table);
    return std::string(s);
  }
  int64_t n = 0;
  if (type == od::json_type::number && !id.get_int64().get(n)) return std::to_string(n);
  throw ConfigError(fmt::format("table {}: a row's Id is neither an integer nor a text: {}", table,
                                engine::Trim(id.raw_json_token())));
}

}  // namespace

void LoadTable(TableData& table, std::string fileText, const TableInfo& info) {
  if (fileText.compare(0, 3, "\xEF\xBB\xBF") == 0) fileText.erase(0, 3);
  static_assert(DataConfig::kConfigTextPadding >= simdjson::SIMDJSON_PADDING);
  // The spare room has to be there before the parse, as simdjson rejects input with less than its
  // padding, and before the row views exist, as growing the string later would move the text away
  // from them.
  if (fileText.capacity() < fileText.size() + simdjson::SIMDJSON_PADDING)
    fileText.reserve(fileText.size() + simdjson::SIMDJSON_PADDING);
  table.file = std::move(fileText);
  const std::string& file = table.file;
  simdjson::padded_string_view input(file.data(), file.size(), file.capacity());
  const std::string_view name = info.tableName;
  od::document doc;
  CheckTable(Parser().iterate(input).get(doc), name);
  od::object root;
  if (doc.get_object().get(root)) throw ConfigError(fmt::format("table {}: the file is not a JSON object", name));
  od::value rows;
  auto found = root.find_field(name).get(rows);
  // A file without a member named after the table gives an empty table, not an error; so does a
  // member that is not an array.
  if (found == simdjson::NO_SUCH_FIELD) return;
  CheckTable(found, name);
  od::array array;
  if (rows.get_array().get(array)) return;
  for (auto element : array) {
    od::value row;
    CheckTable(element.get(row), name);
    od::object object;
    if (row.get_object().get(object))
      throw ConfigError(fmt::format("table {}: row {} is not an object", name, table.data.size() + 1));
    od::value id;
    if (object.find_field("Id").get(id))
      throw ConfigError(fmt::format("table {}: row {} has no Id", name, table.data.size() + 1));
    std::string key = KeyText(id, name);
    std::string_view text;
    // Taken after the Id, because raw_json moves the parser past the end of the object.
    CheckTable(object.raw_json().get(text), name);
    const uint32_t index = static_cast<uint32_t>(table.data.size());
    table.data.push_back(text);
    // With a repeated Id the later row takes over the key, but the earlier one stays in data.
    // MatchRows still sees both, and data keeps one entry per array element, which BuildAllRows
    // counts on.
    table.map.insert_or_assign(std::move(key), index);
  }
}

namespace {
// Sets the fields from an opened row object, for BuildRow and BuildAllRows alike. Columns the
// object lacks are not touched; if a member occurs twice, the later value that is not null wins.
void FillRow(const TableInfo& info, void* row, od::object& object) {
  size_t cursor = 0;
  for (auto field : object) {
    std::string_view key;
    Check(field.unescaped_key().get(key), info.rowName);
    const ColumnInfo* column = FindColumn(info, key, cursor);
    if (!column) continue;  // the value is skipped by moving on
    SetColumn(row, info, *column, field.value());
  }
}
}  // namespace

// rowText has to be one of the views LoadTable stored, since RowView claims spare room behind it
// that another string may not have.
void BuildRow(const TableInfo& info, void* row, std::string_view rowText) {
  od::document doc;
  Check(Parser().iterate(RowView(rowText)).get(doc), info.rowName);
  od::object object;
  if (doc.get_object().get(object)) throw ConfigError(fmt::format("{}: the row is not a JSON object", info.rowName));
  FillRow(info, row, object);
}

void BuildAllRows(const TableInfo& info, const TableData& table, void* const* rows) {
  // LoadTable accepts a file without the table's member, for which the lookup below would throw;
  // such a table has no rows and ends here.
  if (table.data.empty()) return;
  // One walk over the file, whose rows are the stored ones in the same order, instead of one parse per row.
  const std::string& file = table.file;
  od::document doc;
  Check(Parser().iterate(simdjson::padded_string_view(file.data(), file.size(), file.capacity())).get(doc),
        info.rowName);
  od::array array;
  Check(doc.find_field(info.tableName).get_array().get(array), info.rowName);
  // rows must hold one pointer for each entry of table.data, as the array's element i is written
  // to rows[i].
  size_t i = 0;
  for (auto element : array) {
    if (i == table.data.size()) break;
    od::object object;
    Check(element.get_object().get(object), info.rowName);
    FillRow(info, rows[i++], object);
  }
}

void LogMissingKey(const TableInfo& info, const std::string& key) {
  engine::console::Error(std::string(info.rowName) + "没有找到Key: " + key);
}

CellValue ReadCell(std::string_view rowText, std::string_view property) {
  od::document doc;
  Check(Parser().iterate(RowView(rowText)).get(doc), "row");
  od::value value;
  // Matches the exact name only, without FindColumn's second pass that ignores case, and finds it
  // wherever it stands in the row.
  auto error = doc.find_field_unordered(property).get(value);
  if (error == simdjson::NO_SUCH_FIELD) return {};
  Check(error, "row");
  return ReadValue(value);
}

std::vector<uint32_t> MatchRows(const TableData& table, std::string_view property, std::string_view val,
                                bool firstOnly) {
  std::vector<uint32_t> found;
  for (uint32_t i = 0; i < table.data.size(); ++i) {
    CellValue cell = ReadCell(table.data[i], property);
    if (cell.kind == CellValue::Kind::Missing) continue;  // a row without the member matches nothing
    // Compared as text: the number 5 matches "5", and a null cell, whose text is empty, matches an
    // empty val. A String cell is compared directly, without the copy Text makes.
    bool equal = cell.kind == CellValue::Kind::String ? cell.s == val : cell.Text() == val;
    if (!equal) continue;
    found.push_back(i);
    if (firstOnly) break;
  }
  return found;
}

// Takes integers and texts that hold one. A Float cell is refused even if its value is whole, so
// 5.0 in the file throws while "5" gives 5. Missing, null and boolean cells throw too.
int CellToInt(const CellValue& cell, std::string_view property) {
  switch (cell.kind) {
    case CellValue::Kind::Int:
      if (cell.i < INT32_MIN || cell.i > INT32_MAX)
        throw ConfigError(fmt::format("{}: {} is out of range", property, cell.i));
      return static_cast<int>(cell.i);
    case CellValue::Kind::String: {
      int64_t n = IntFromText(cell.s, property);
      if (n < INT32_MIN || n > INT32_MAX) throw ConfigError(fmt::format("{}: {} is out of range", property, n));
      return static_cast<int>(n);
    }
    default: throw ConfigError(fmt::format("{}: '{}' is not an integer", property, cell.Text()));
  }
}

float CellToFloat(const CellValue& cell, std::string_view property) {
  switch (cell.kind) {
    case CellValue::Kind::Int: return static_cast<float>(cell.i);
    case CellValue::Kind::Float: return static_cast<float>(cell.f);
    case CellValue::Kind::String: return static_cast<float>(FloatFromText(cell.s, property));
    default: throw ConfigError(fmt::format("{}: '{}' is not a number", property, cell.Text()));
  }
}

std::string CellToString(const CellValue& cell, std::string_view) { return cell.Text(); }

std::string DumpJson(const nlohmann::json& data, std::string_view tableName) {
  // Walked without recursion before the (recursive) writer sees it.
  std::vector<std::pair<const nlohmann::json*, int>> open{{&data, 1}};
  while (!open.empty()) {
    auto [v, d] = open.back();
    open.pop_back();
    if (!v->is_structured()) continue;
    // Only objects and arrays count as levels: {"a":[1]} has two, the object at 1 and the array at
    // 2, while the number inside was skipped above.
    if (d > engine::kJsonDepthLimit) throw DepthError(tableName);
    for (const nlohmann::json& child : *v) open.emplace_back(&child, d + 1);
  }
  return data.dump();
}

}  // namespace detail
}  // namespace varel::game
