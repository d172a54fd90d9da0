#pragma once
// Code patches reach the hot-patch layer only signed: the patch file is read once, its detached Ed25519
// signature (Base64 of 64 bytes) checked over those bytes against the build's patch key, and the same bytes
// handed over. An unsigned, failing or rejected patch is deleted with its signature.
#include <string>

namespace varel::game::CodePatch {

// True when the patch is active. `label` names it in the log.
bool VerifyAndLoad(const std::string& patchPath, const std::string& sigPath, const std::string& label);

}  // namespace varel::game::CodePatch
