#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct zip;

namespace engine::package {

// "jar:file://<zip>!/<entry>" names one entry of the app package (a zip), escaped as in any URL.
inline constexpr std::string_view kJarPrefix = "jar:file://";

inline bool IsPackageUrl(std::string_view url) { return url.rfind(kJarPrefix, 0) == 0; }

// Decodes %XX escapes; a '%' not followed by two hex digits stays as it is.
std::string UnescapePercent(std::string_view text);

// One entry of an open zip; entries over maxBytes are refused so a broken archive cannot ask for any size.
bool ReadZipEntry(zip* archive, const std::string& name, std::string& out, std::string& error,
                  size_t maxBytes = SIZE_MAX);

// The entry a package URL names.
bool ReadEntry(std::string_view url, std::string& out, std::string& error, size_t maxBytes = SIZE_MAX);

}  // namespace engine::package
