#pragma once

class QWidget;

namespace quillbox {
class Desk;
}

namespace quillbox::ui {

class SheetDialog;

// The sheet "Library check": per business how many copies verified and one
// row per problem, with "Replace from original…" and "Show in file manager".
SheetDialog* makeCheckSheet(Desk& desk, QWidget* window);
// The sheet of a verified export folder: what verified, differs, is missing
// or extra, and what was not opened.
SheetDialog* makeProofSheet(Desk& desk, QWidget* window);

} // namespace quillbox::ui
