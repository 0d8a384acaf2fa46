#include "ui/sheets.h"

#include "desk/desk.h"
#include "ui/bank_sheets.h"
#include "ui/export_sheet.h"
#include "ui/firm_sheet.h"
#include "ui/integrity_sheets.h"
#include "ui/preview_sheet.h"
#include "ui/record_sheet.h"
#include "ui/sheet_dialog.h"
#include "ui/style.h"
#include "ui/task_sheet.h"

#include <QDialog>
#include <QMessageBox>
#include <QPointer>

#include <optional>

namespace quillbox::ui {

namespace {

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
    }
    return nullptr;
}

} // namespace

struct Sheets::Parts {
    QPointer<QWidget> window;
    QPointer<SheetDialog> dialog;
    std::optional<Sheet> kind;
    QPointer<QMessageBox> alert;
    // Held while the sheet's alert runs: open requests wait for no dialog.
    std::optional<Desk::Hold> hold;
};

Sheets::Sheets(Desk& desk, QWidget* window)
    : QObject(window)
    , desk_(desk)
    , parts_(new Parts) {
    parts_->window = window;
}

Sheets::~Sheets() {
    if (parts_->alert) {
        parts_->alert->disconnect(this);
    }
    parts_->hold.reset();
    if (parts_->dialog) {
        delete parts_->dialog.data();
    }
    delete parts_;
}

void Sheets::refresh() {
    Parts& p = *parts_;
    if (p.dialog && p.kind != desk_.modal) {
        closeAlert();
        SheetDialog* old = p.dialog;
        p.dialog = nullptr;
        p.kind.reset();
        // Closed now, deleted later: the click that closed it may still be
        // running inside it.
        old->closeFromDesk();
        old->deleteLater();
    }
    if (!desk_.modal) {
        return;
    }
    if (!p.dialog) {
        p.dialog = make(*desk_.modal, desk_, p.window);
        p.kind = desk_.modal;
        p.dialog->refresh();
        p.dialog->fit();
        p.dialog->focusFirst();
        p.dialog->open();
    } else {
        p.dialog->refresh();
        p.dialog->fit();
    }
    refreshAlert();
}

void Sheets::closeAlert() {
    Parts& p = *parts_;
    if (p.alert) {
        QMessageBox* alert = p.alert;
        p.alert = nullptr;
        alert->disconnect(this);
        alert->done(QMessageBox::Ok);
        alert->deleteLater();
    }
    p.hold.reset();
}

void Sheets::refreshAlert() {
    Parts& p = *parts_;
    if (!desk_.issue) {
        closeAlert();
        return;
    }
    const QString text = qs(*desk_.issue);
    if (p.alert) {
        if (p.alert->text() != text) {
            p.alert->setText(text);
        }
        return;
    }
    QMessageBox* alert = makeAlert(p.dialog, text);
    alert->setObjectName(QStringLiteral("sheetAlert"));
    p.alert = alert;
    p.hold.emplace(desk_);
    // OK, Escape and the window manager all end here; the sheet stays.
    connect(alert, &QMessageBox::finished, this, [this, alert] {
        if (parts_->alert != alert) {
            return;
        }
        parts_->alert = nullptr;
        parts_->hold.reset();
        alert->deleteLater();
        desk_.clearIssue();
    });
    alert->open();
}

QDialog* Sheets::dialog() const {
    return parts_->dialog;
}

} // namespace quillbox::ui
