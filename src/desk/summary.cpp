/*
 * Builds a year's summary and saves it as a PDF. yearSheet() binds the data to a function that can
 * be called later; saveSummary() asks for the target, then hands over a job that lays the sheet
 * out and writes it, and a closing step that sets the banner.
 */
#include "desk/desk.h"
#include "model/dates.h"
#include "model/text.h"
#include "storage/files.h"

#include <QCoreApplication>

namespace quillbox {

std::function<YearSheet()> Desk::yearSheet() const {
    if (!current()) {
        return nullptr;
    }
    // Snapshot, index, year and time are fixed here and held by the function, so the sheet shows
    // this moment however late it is built, and building it does not read the desk.
    return [held = snapshot(), index = std::size_t(pos), taxYear = state().year,
            made = dates::now()] { return quillbox::yearSheet((*held)[index], taxYear, made); };
}

void Desk::saveSummary(Layout layout) {
    Change change(*this);
    Hold hold(*this);
    if (!current() || working()) {
        return;
    }
    const std::string name = (QCoreApplication::translate("Desk", "Summary %1").arg(state().year) +
                              QStringLiteral(".pdf"))
                                 .toStdString();
    const std::optional<Path> target = platform_.chooseSave(
        QCoreApplication::translate("Desk", "Save the summary as PDF").toStdString(), name,
        QCoreApplication::translate("Desk", "The year’s figures, entries, tasks and what is "
                                            "missing, as pages to print or to send.")
            .toStdString());
    // The business may have gone while the panel was up.
    auto sheet = yearSheet();
    // An empty function stands for no current business, a null optional for a cancelled panel.
    if (!target || !sheet) {
        return;
    }
    attempt([&] {
        run(
            QCoreApplication::translate("Desk", "Saving the summary").toStdString(),
            [sheet = std::move(sheet), layout = std::move(layout),
             file = *target](Progress& progress) {
                // The pages are complete before the file is touched, so a layout that throws
                // leaves an existing file as it was.
                const std::string bytes = layout(sheet(), progress);
                files::write(file, bytes, files::Place::outside, &progress);
            },
            [this, file = *target] {
                // A file name may hold bytes that are not UTF-8, so it is made valid before it is
                // shown.
                banner =
                    QCoreApplication::translate("Desk", "Saved %1.")
                        .arg(QString::fromStdString(text::toValidUtf8(file.filename().native())))
                        .toStdString();
            });
    });
}

} // namespace quillbox
