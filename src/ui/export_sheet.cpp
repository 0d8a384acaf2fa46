/*
 * Builds the sheet that confirms an export, on the common SheetDialog frame. The constructor sets
 * up what stays the same, the note and the button's handler; refresh() writes the texts that
 * depend on the desk. Confirming hands the work to the desk.
 */
#include "ui/export_sheet.h"

#include "desk/desk.h"
#include "ui/sheet_dialog.h"
#include "ui/sheet_fields.h"
#include "ui/sheet_widgets.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

namespace quillbox::ui {

namespace {

class ExportSheet final : public SheetDialog {
public:
    ExportSheet(Desk& desk, QWidget* window)
        : SheetDialog(desk, window, 510, true, QCoreApplication::translate("ExportSheet", "Cancel"),
                      QCoreApplication::translate("ExportSheet", "Choose folder…")) {
        setObjectName(QStringLiteral("exportSheet"));
        auto* text =
            new QLabel(QCoreApplication::translate(
                           "ExportSheet", "Exports are readable files. Choose a private folder "
                                          "outside cloud sync. No email will be sent."),
                       this);
        text->setObjectName(QStringLiteral("exportText"));
        text->setWordWrap(true);
        // Added without a label, so the note spans both columns of the form.
        form->addRow(text);
        // The handler passes no kind of export: the desk gets the same call for a backup and for a
        // tax packet.
        connect(confirm(), &QPushButton::clicked, this, [this] { desk_.exportFirm(); });
    }

    // The backup flag, year and name are read from the desk on each call and not kept here, so the
    // texts follow the desk only when refresh() runs.
    void refresh() override {
        const QString name = businessName(desk_);
        if (desk_.exchange().backup) {
            titled(QCoreApplication::translate("ExportSheet", "Back up %1").arg(name),
                   QCoreApplication::translate(
                       "ExportSheet", "All years, tasks, notes and archived documents for this "
                                      "business will be copied."));
        } else {
            titled(QCoreApplication::translate("ExportSheet", "Export %1 tax packet")
                       .arg(QString::number(desk_.state().year)),
                   QCoreApplication::translate("ExportSheet", "Only active records for this year "
                                                              "and permanent entries for %1 will "
                                                              "be copied.")
                       .arg(name));
        }
    }
};

} // namespace

// Makes a new sheet on each call. It is returned as its base type because the class is local to
// this file.
SheetDialog* exportSheet(Desk& desk, QWidget* window) {
    return new ExportSheet(desk, window);
}

} // namespace quillbox::ui
