#pragma once

class QWidget;

namespace quillbox {
class Desk;
}

namespace quillbox::ui {

class SheetDialog;

// The sheet "Earlier versions of the library": each version with its time,
// what changed in the selected one since the one before (read on the job
// thread as it is selected), "Restore this version" and "Restore as a new
// business" (one business of that version, chosen in a list).
SheetDialog* versionsSheet(Desk& desk, QWidget* window);

} // namespace quillbox::ui
