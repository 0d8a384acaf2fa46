/*
 * Hands the year's summary to the desk as work to be run, either on a printer or as PDF bytes. For
 * printing, the printer is set up and confirmed in a dialog first, and only then is the sheet
 * taken and the painting started; saving leaves the choice of file to the desk.
 */
#include "ui/summary_print.h"

#include "desk/desk.h"
#include "ui/strings.h"
#include "ui/summary_document.h"

#include <QCoreApplication>
#include <QPrintDialog>
#include <QPrinter>

#include <memory>

namespace quillbox::ui {

void printSummary(Desk& desk, QWidget* window) {
    if (!desk.current() || desk.working()) {
        return;
    }
    // The job's closure holds a share, so the printer outlives this function if the job does.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(
        QCoreApplication::translate("SummaryDocument", "Summary %1").arg(desk.state().year));
    printer->setCreator(QStringLiteral("Quillbox"));
    {
        // Scoped to the dialog, so the hold has ended before desk.run() below.
        const Desk::Hold hold(desk);
        QPrintDialog dialog(printer.get(), window);
        dialog.setWindowTitle(QCoreApplication::translate("SummaryDocument", "Print summary"));
        if (dialog.exec() != QDialog::Accepted) {
            return;
        }
    }
    // The business may have gone while the dialog was up.
    auto sheet = desk.yearSheet();
    if (!sheet) {
        return;
    }
    desk.attempt([&] {
        desk.run(
            str(QCoreApplication::translate("SummaryDocument", "Printing the summary")),
            [printer, sheet = std::move(sheet)](Progress& progress) {
                paintSummary(*printer, sheet(), &progress);
            },
            [] {});
    });
}

void saveSummaryPdf(Desk& desk) {
    desk.saveSummary(
        [](const YearSheet& sheet, Progress& progress) { return summaryPdf(sheet, progress); });
}

} // namespace quillbox::ui
