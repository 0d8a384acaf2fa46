/*
 * Puts a Preview of fixed size in a sheet and keeps it in step with the desk's records each time
 * refresh runs.
 */
#include "ui/preview_sheet.h"

#include "desk/desk.h"
#include "ui/preview.h"
#include "ui/sheet_dialog.h"
#include "ui/sheet_fields.h"

#include <optional>

#include <QCoreApplication>

namespace quillbox::ui {

namespace {

class PreviewSheet final : public SheetDialog {
public:
    PreviewSheet(Desk& desk, QWidget* window)
        : SheetDialog(desk, window, 810, false,
                      QCoreApplication::translate("PreviewSheet", "Close"), QString()) {
        setObjectName(QStringLiteral("previewSheet"));
        preview_ = new Preview(this);
        preview_->setObjectName(QStringLiteral("preview"));
        preview_->setFixedSize(750, 560);
        form->addRow(preview_);
        ordered({preview_});
    }

    void refresh() override {
        // The stored copy's name is its id; the sheet is simply the preview.
        titled(QCoreApplication::translate("PreviewSheet", "Preview"), QString());
        // setFile restarts the renderer and scrolls to the top, so it runs only when the path
        // differs from the last one. A cleared record empties shown_ as well, so the same path set
        // again later is loaded afresh.
        if (desk_.records().preview != shown_) {
            shown_ = desk_.records().preview;
            if (shown_) {
                preview_->setFile(*shown_, desk_.records().previewFile);
            }
        }
        form->setRowVisible(preview_, desk_.records().preview.has_value());
    }

private:
    Preview* preview_;
    std::optional<Desk::Path> shown_;
};

} // namespace

SheetDialog* previewSheet(Desk& desk, QWidget* window) {
    return new PreviewSheet(desk, window);
}

} // namespace quillbox::ui
