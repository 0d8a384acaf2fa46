#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillbox::ui {

// One PDF document whose pages are the pages of `parts`, in order. The parts
// are documents this program's PDF writer made (a classic cross-reference
// table, no object streams, one page tree each); each keeps its own objects,
// renumbered, and its page tree becomes a branch of the new one. Raises
// std::runtime_error when a part is not of that form.
std::string joinPdf(const std::vector<std::string>& parts);

} // namespace quillbox::ui
