#pragma once

namespace varel::game {

// The logon kinds the auth server and the platform SDK share. The SDK reports a guest as Tourist; the
// network layer runs a guest as an Account logon.
enum class LoginType { Account = 0, SDKToken = 1, Super = 2, Tourist = 3, Google = 4, Apple = 5, FaceBook = 6, GameCenter = 7 };

}  // namespace varel::game
