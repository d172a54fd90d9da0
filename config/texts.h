#pragma once
// A Text row's text by id, as screens and tips show it; empty when the table or the row is missing.
#include <string>

namespace varel::game {

std::string TextById(int id);
// The same with every backslash-n pair turned into a line break (`TextModel::ReturnText`).
std::string ReturnTextById(int id);

}  // namespace varel::game
