#pragma once
// Names read from tables and downloaded content (icon ids, shader names) become one part of an asset
// path under a fixed folder. A name that could steer the load out of that folder (one holding "..", a
// path separator, a drive or an absolute path) is refused with an error naming it and what it was for.
#include <string_view>

namespace varel::game::AssetName {

// True when `name` may stand as one part of an asset path; logs "<what>: refused asset name '<name>'"
// otherwise. An empty name is refused too: it would name the folder itself.
bool IsPlain(std::string_view name, std::string_view what);

}  // namespace varel::game::AssetName
