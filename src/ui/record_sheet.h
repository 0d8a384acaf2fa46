#pragma once

class QWidget;

namespace quillbox {
class Desk;
}

namespace quillbox::ui {

class SheetDialog;

// The entry sheet: an entry, new or edited, with the files imported with it.
SheetDialog* recordSheet(Desk& desk, QWidget* window);

} // namespace quillbox::ui
