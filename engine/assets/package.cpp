/*
 * Reads single zip entries into strings, from an archive the caller keeps open or from one named
 * in a package address, which ReadEntry opens and closes on every call. A failure returns false
 * and leaves the reason in error.
 */
#include "engine/assets/package.h"

#include <zip.h>

#include <algorithm>
#include <cctype>

namespace engine::package {

namespace {
bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }
}  // namespace

std::string UnescapePercent(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && IsHex(text[i + 1]) && IsHex(text[i + 2])) {
      out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

bool ReadZipEntry(zip* archive, const std::string& name, std::string& out, std::string& error, size_t maxBytes) {
  zip_stat_t st;
  zip_stat_init(&st);
  // A known size is required: the cap and the completeness test both rest on it.
  if (zip_stat(archive, name.c_str(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
    error = "no entry " + name;
    return false;
  }
  if (st.size > maxBytes) {
    error = "entry too large: " + name;
    return false;
  }
  zip_file_t* f = zip_fopen(archive, name.c_str(), 0);
  if (!f) {
    error = "cannot read " + name;
    return false;
  }
  // Read as the data comes rather than sized by the header: a broken archive may claim any size for a few
  // bytes of its own, and the claim is only checked once the entry is read.
  out.clear();
  out.reserve(static_cast<size_t>(std::min<zip_uint64_t>(st.size, 1 << 20)));
  char chunk[64 * 1024];
  zip_int64_t got = 0;
  // The loop also ends when the data outgrows the claimed size. An entry that claims 10 bytes but
  // yields 64 stops with got at 64 and nothing appended, so the test below fails; a complete one
  // ends with got at 0.
  while ((got = zip_fread(f, chunk, sizeof chunk)) > 0 && out.size() + static_cast<size_t>(got) <= st.size)
    out.append(chunk, static_cast<size_t>(got));
  zip_fclose(f);
  const bool ok = got == 0 && out.size() == st.size;
  if (!ok) {
    error = "cannot read " + name;
    out.clear();
  }
  return ok;
}

bool ReadEntry(std::string_view url, std::string& out, std::string& error, size_t maxBytes) {
  if (!IsPackageUrl(url)) {
    error = "not a package address: " + std::string(url);
    return false;
  }
  const std::string_view rest = url.substr(kJarPrefix.size());
  const size_t bang = rest.find("!/");
  if (bang == std::string_view::npos) {
    error = "no entry named in " + std::string(url);
    return false;
  }
  const std::string archivePath(rest.substr(0, bang));
  int code = 0;
  zip_t* archive = zip_open(archivePath.c_str(), ZIP_RDONLY, &code);
  if (!archive) {
    error = "cannot open the package " + archivePath;
    return false;
  }
  const bool ok = ReadZipEntry(archive, UnescapePercent(rest.substr(bang + 2)), out, error, maxBytes);
  if (!ok) error += " in " + archivePath;
  zip_close(archive);
  return ok;
}

}  // namespace engine::package
