#pragma once
// Config texts come plain or enciphered as a whole (Base64 of DES-CBC bytes). The decipher is core's join
// (CoreJoins::decipher), which the network code fills with its cipher.
#include <string>
#include <string_view>

namespace varel::game {

// Whether the text is enciphered: anything but an empty text or one that starts with "{" and ends with "}",
// white space and a byte-order mark around it not counted.
bool IsEncrypted(std::string_view text);
// The plain text: a plain text unchanged, an enciphered one deciphered. ConfigError when the decipher fails
// or none is installed.
std::string DecryptString(std::string text);

}  // namespace varel::game
