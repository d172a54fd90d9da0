/*
 * Builds the readable type names and signatures that delegates report. A type is first looked up
 * among the short names and otherwise demangled through the C++ ABI, with the library's string
 * spelling shortened.
 */
#include "engine/base/delegate.h"

#include <cxxabi.h>

#include <cstdlib>

namespace engine::detail {
namespace {

struct ShortName {
  const std::type_info& type;
  const char* name;
};

// typeid drops references and top-level const, so a `const std::string&` parameter also matches
// String and an `int&` shows as Int32.
const ShortName kShortNames[] = {
    {typeid(void), "Void"},          {typeid(bool), "Boolean"},       {typeid(char), "Char"},
    {typeid(char16_t), "Char"},      {typeid(signed char), "SByte"},  {typeid(unsigned char), "Byte"},
    {typeid(short), "Int16"},        {typeid(unsigned short), "UInt16"}, {typeid(int), "Int32"},
    {typeid(unsigned), "UInt32"},    {typeid(long), "Int64"},         {typeid(unsigned long), "UInt64"},
    {typeid(long long), "Int64"},    {typeid(unsigned long long), "UInt64"}, {typeid(float), "Single"},
    {typeid(double), "Double"},      {typeid(std::string), "String"}, {typeid(std::string_view), "String"},
};

void ReplaceEvery(std::string& s, std::string_view from, std::string_view to) {
  // Stepping past the inserted text keeps a replacement that contains `from` from being matched
  // again.
  for (size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size()) s.replace(at, from.size(), to);
}

std::string DemangleRaw(const char* mangled) {
  int status = 0;
  // With no buffer passed in, the result is allocated with malloc and must be released with free.
  // On failure the mangled name is used.
  char* text = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string out = status == 0 && text ? text : mangled;
  std::free(text);
  // The standard library's spelled-out string type says nothing a reader needs.
  ReplaceEvery(out, "std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >", "std::string");
  // Has to follow the replacement above, whose pattern itself contains this prefix.
  ReplaceEvery(out, "std::__cxx11::", "std::");
  return out;
}

}  // namespace

std::string Demangle(const std::type_info& type) { return DemangleRaw(type.name()); }
std::string Demangle(std::type_index type) { return DemangleRaw(type.name()); }

std::string DisplayTypeName(const std::type_info& type) {
  for (const auto& n : kShortNames)
    if (n.type == type) return n.name;
  return Demangle(type);
}

// `params` must hold `count` valid pointers; with a count of 0 the result ends in "()".
std::string FormatSignature(const std::type_info& result, std::string_view name, const std::type_info* const* params,
                            size_t count) {
  std::string out = DisplayTypeName(result);
  out += ' ';
  out += name;
  out += '(';
  for (size_t i = 0; i < count; ++i) {
    if (i) out += ", ";
    out += DisplayTypeName(*params[i]);
  }
  out += ')';
  return out;
}

}  // namespace engine::detail
