#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qfo {

class TGoalItem;

// "goal.dat": a 40-byte header (signature and format version), a signed 32-bit count, then per goal its
// name and its definition, each a signed 32-bit length followed by the bytes.

// The bytes of a goals file holding the goals given.
std::string GoalFileBytes(const std::vector<const TGoalItem*>& goals);

// The goals of a goals file's bytes, each marked global. Counts and lengths are checked against the bytes
// left: reading stops at the first damage, keeping the goals before it, and then returns false.
bool ReadGoalFile(std::string_view bytes, std::vector<std::unique_ptr<TGoalItem>>& goals);

} // namespace qfo
