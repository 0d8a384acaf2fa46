#pragma once

class QWidget;

namespace quillbox {
class Desk;
}

namespace quillbox::ui {

class SheetDialog;

// The preview of a document’s verified copy.
SheetDialog* previewSheet(Desk& desk, QWidget* window);

} // namespace quillbox::ui
