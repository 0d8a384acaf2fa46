#pragma once

namespace quillbox::ui {

// Registers the resource of the help page and the program's icon; call before
// reading either. Calls after the first do nothing.
void loadHelpResource();

} // namespace quillbox::ui
