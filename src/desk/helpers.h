#pragma once

#include <filesystem>
#include <string_view>

namespace quillbox {

// The helper programs that read outside content in processes of their own:
// "quillbox-render" (pages and page text) and "quillbox-statement" (bank
// statements). They sit next to this program (the build tree) or in the
// installed program folder of their own; nothing from outside the program
// chooses what is started with a document's bytes.
std::filesystem::path helperProgram(std::string_view name);

} // namespace quillbox
