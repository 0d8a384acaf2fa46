/*
 * Keeps at most one editor dialog on screen, in step with the desk's modal state. refresh() does
 * the work: it compares the kind the open dialog was made for with the kind the desk now wants,
 * retires a dialog that no longer matches, then makes a new one or updates the one in place. The
 * alert closes before its dialog does and afterwards follows the current one.
 */
#include "ui/sheets.h"

#include "desk/desk.h"
#include "ui/alert.h"
#include "ui/bank_sheets.h"
#include "ui/export_sheet.h"
#include "ui/firm_sheet.h"
#include "ui/integrity_sheets.h"
#include "ui/preview_sheet.h"
#include "ui/record_sheet.h"
#include "ui/sheet_dialog.h"
#include "ui/task_sheet.h"
#include "ui/versions_sheet.h"

#include <QDialog>
#include <QPointer>

#include <memory>
#include <optional>

namespace quillbox::ui {

namespace {

// refresh() uses the result unchecked, so a new Sheet value needs its own case here.
SheetDialog* make(Sheet sheet, Desk& desk, QWidget* window) {
    switch (sheet) {
    case Sheet::firm:
        return firmSheet(desk, window);
    case Sheet::record:
        return recordSheet(desk, window);
    case Sheet::task:
        return taskSheet(desk, window);
    case Sheet::exporting:
        return exportSheet(desk, window);
    case Sheet::preview:
        return previewSheet(desk, window);
    case Sheet::bankColumns:
        return bankColumnsSheet(desk, window);
    case Sheet::bankPreview:
        return bankPreviewSheet(desk, window);
    case Sheet::audit:
        return makeCheckSheet(desk, window);
    case Sheet::proof:
        return makeProofSheet(desk, window);
    case Sheet::versions:
        return versionsSheet(desk, window);
    }
    return nullptr;
}

} // namespace

struct Sheets::Parts {
    explicit Parts(Desk& desk)
        : alert(desk, QStringLiteral("sheetAlert")) {}
    QPointer<QWidget> window;
    // Turns null by itself when the dialog is destroyed elsewhere, so the destructor does not
    // delete it twice.
    QPointer<SheetDialog> dialog;
    std::optional<Sheet> kind;
    IssueAlert alert;
};

Sheets::Sheets(Desk& desk, QWidget* window)
    : QObject(window)
    , desk_(desk)
    , parts_(std::make_unique<Parts>(desk)) {
    parts_->window = window;
}

Sheets::~Sheets() {
    // The sheet's alert goes with it, and clears no issue.
    if (parts_->dialog) {
        delete parts_->dialog.data();
    }
}

void Sheets::refresh() {
    Parts& p = *parts_;
    // An empty modal also differs from a set kind, so this one test covers both closing and
    // switching sheets.
    if (p.dialog && p.kind != desk_.state().modal) {
        p.alert.close();
        SheetDialog* old = p.dialog;
        // Forgotten before the close, so that a refresh() reached from within it finds no dialog
        // to close again.
        p.dialog = nullptr;
        p.kind.reset();
        // Closed now, deleted later: the click that closed it may still be
        // running inside it.
        old->closeFromDesk();
        old->deleteLater();
    }
    if (!desk_.state().modal) {
        return;
    }
    if (!p.dialog) {
        p.dialog = make(*desk_.state().modal, desk_, p.window);
        p.kind = desk_.state().modal;
        p.dialog->refresh();
        p.dialog->fit();
        p.dialog->focusFirst();
        p.dialog->open();
    } else {
        p.dialog->refresh();
        p.dialog->fit();
    }
    // The sheet's own alert while a sheet is open; the window's otherwise.
    p.alert.follow(true, p.dialog);
}

QDialog* Sheets::dialog() const {
    return parts_->dialog;
}

} // namespace quillbox::ui
