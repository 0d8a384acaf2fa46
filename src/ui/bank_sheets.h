#pragma once

class QWidget;

namespace quillbox {
class Desk;
}

namespace quillbox::ui {

class SheetDialog;

// The sheet that maps a CSV statement's columns, with a live preview of its
// first transactions ("Bank statement columns").
SheetDialog* bankColumnsSheet(Desk& desk, QWidget* window);
// The sheet "Import bank statement": one check box per transaction, the
// category of the entries and whether the file is kept as a document.
SheetDialog* bankPreviewSheet(Desk& desk, QWidget* window);

} // namespace quillbox::ui
