/*
 * Builds a bundle wholly in memory and then writes it to disk in one go. PackBundle reads the
 * named files into entries and hands them to MakeBundle, which lists them in a JSON manifest, zips
 * manifest and entries through libzip into a memory source, and puts the prefix in front. Failures
 * in naming, reading or zipping throw before the output file is opened, so a bundle already there
 * stays as it was.
 */
#include "tools/bundle_packer.h"

#include <zip.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

namespace varel::tools {

namespace {

// Never read back: any 13 bytes do.
constexpr char kPrefix[] = "VAREL-BUNDLE\n";
static_assert(sizeof(kPrefix) - 1 == 13);

// Splits at each slash: "ui//a.png" gives "ui", "" and "a.png", and the empty part refuses it.
bool SafeName(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return false;
  std::stringstream parts(name);
  for (std::string part; std::getline(parts, part, '/');)
    if (part.empty() || part == "." || part == "..") return false;
  return true;
}

}  // namespace

std::string MakeBundle(const std::vector<BundleEntry>& entries) {
  nlohmann::json manifest = {{"assets", nlohmann::json::array()}};
  std::set<std::string> seen;
  for (const auto& e : entries) {
    // The manifest takes that name in the zip itself.
    if (!SafeName(e.name) || e.name == "manifest.json") throw PackError("not an asset name: '" + e.name + "'");
    if (!seen.insert(e.name).second) throw PackError("named twice: " + e.name);
    manifest["assets"].push_back(e.name);
  }
  const std::string manifestText = manifest.dump(1);

  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_t* zip = out ? zip_open_from_source(out, ZIP_TRUNCATE, &error) : nullptr;
  if (!zip) {
    if (out) zip_source_free(out);
    std::string why = zip_error_strerror(&error);
    zip_error_fini(&error);
    throw PackError("cannot make a zip: " + why);
  }
  zip_error_fini(&error);
  // The archive owns one reference to `out` and drops it on close or discard; this second one
  // keeps the finished bytes readable afterwards.
  zip_source_keep(out);
  auto add = [&](const std::string& name, const std::string& bytes) {
    // The last 0 leaves the bytes with the caller: libzip reads them only in zip_close, so
    // `manifestText` and `entries` must live until then.
    zip_source_t* src = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
    if (!src || zip_file_add(zip, name.c_str(), src, ZIP_FL_ENC_UTF_8) < 0) {
      if (src) zip_source_free(src);
      throw PackError("cannot add " + name + ": " + zip_strerror(zip));
    }
  };
  try {
    add("manifest.json", manifestText);
    for (const auto& e : entries) add(e.name, e.bytes);
  } catch (...) {
    zip_discard(zip);
    zip_source_free(out);
    throw;
  }
  // A failed close leaves the archive open, hence the discard.
  if (zip_close(zip) != 0) {
    std::string why = zip_strerror(zip);
    zip_discard(zip);
    zip_source_free(out);
    throw PackError("cannot write the zip: " + why);
  }
  std::string result(kPrefix, 13);
  zip_stat_t st;
  if (zip_source_open(out) == 0) {
    zip_source_stat(out, &st);
    std::string body(st.size, '\0');
    zip_source_read(out, body.data(), st.size);
    zip_source_close(out);
    result += body;
  }
  zip_source_free(out);
  return result;
}

void PackBundle(const std::string& root, const std::vector<std::string>& names, const std::string& out) {
  std::vector<BundleEntry> entries;
  for (const auto& name : names) {
    // Checked before the join, since an absolute name would replace `root` in the path.
    if (!SafeName(name)) throw PackError("not an asset name: '" + name + "'");
    std::ifstream in(std::filesystem::path(root) / name, std::ios::binary);
    if (!in) throw PackError("cannot read " + root + "/" + name);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    entries.push_back({name, bytes.str()});
  }
  const std::string bundle = MakeBundle(entries);
  const std::filesystem::path target(out);
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path());
  std::ofstream file(target, std::ios::binary | std::ios::trunc);
  file.write(bundle.data(), static_cast<std::streamsize>(bundle.size()));
  // Also catches a failed open, which leaves the stream in a failed state.
  if (!file.flush()) throw PackError("cannot write " + out);
}

}  // namespace varel::tools
