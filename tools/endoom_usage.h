// `endoom --help`: the commands in their table's order, then the options
// from theirs.
#pragma once
#include <string>

namespace endoom {

std::string usage_text();

}  // namespace endoom
