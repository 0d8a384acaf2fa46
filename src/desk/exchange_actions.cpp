/*
 * Brings starter plans and backups into the desk and exports a business to a folder. A plan,
 * whether picked by the user or sent as a URL, ends in newFirm(), which fills a draft and opens
 * its sheet without saving. Restoring and exporting run as jobs on copied values, each with a
 * follow-up part that reports the result in the banner. An open request that arrives during a job
 * or before the start is put in held_.
 */
#include "desk/desk.h"

#include "desk/sentence.h"
#include "exchange/packet.h"
#include "exchange/restore.h"
#include "exchange/starter.h"
#include "model/problem.h"
#include "model/sentence.h"
#include "model/text.h"
#include "model/vocabulary.h"
#include "storage/files.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>

#include <memory>

namespace quillbox {

void Desk::newFirm(const std::optional<Path>& plan) {
    Change change(*this);
    // A plan that can't be read throws before `modal` is set, so no sheet opens on a half-filled
    // draft.
    attempt([&] {
        editing = false;
        firm = Firm::init("", all<Structure>().front(), "");
        // Taken before the plan's structure is applied. saveFirm() compares the two, and the
        // difference makes it build the checklist for the plan's structure.
        madeWith_ = firm.structure;
        if (plan) {
            // No access scopes on this system: the plan is read directly.
            const Starter starter = Starter::init(*plan);
            // The checklist follows the structure when the business is saved.
            firm.structure = starter.structure;
            firm.location = starter.location;
        }
        modal = Sheet::firm;
    });
}

void Desk::openPlan() {
    Change change(*this);
    Hold hold(*this);
    const std::vector<Path> chosen = chooser(
        {.title = QCoreApplication::translate("Desk", "Open a starter plan").toStdString(),
         .filters = {
             QCoreApplication::translate("Desk", "Starter plans (*.quillboxplan)").toStdString()}});
    if (chosen.empty()) {
        return;
    }
    newFirm(chosen.front());
}

void Desk::openRequest(const QUrl& url) {
    Change change(*this);
    if (!url.isLocalFile()) {
        return;
    }
    const QString local = url.toLocalFile();
    // A decoded NUL would end the name early for the file system, so another
    // file than the one the extension test saw would be read; a relative name
    // or another machine's file names nothing certain here.
    if (local.contains(QChar(0)) || !local.startsWith(u'/') || local.startsWith(u"//")) {
        return;
    }
    const std::string name = QFileInfo(local).fileName().toStdString();
    if (text::extension(name) != "quillboxplan") {
        return;
    }
    // The order of the tests matters: during a job the request is kept even if a sheet is open,
    // whereas with a sheet open and no job it is dropped.
    if (working()) {
        held_.push_back(url);
        return;
    }
    if (modal || !trouble.empty() || busy()) {
        return;
    }
    if (!started_) {
        held_.push_back(url);
        return;
    }
    // The path goes back to the bytes the file system uses for names, which need not be UTF-8.
    newFirm(Path(QFile::encodeName(local).toStdString()));
}

void Desk::restore() {
    Change change(*this);
    Hold hold(*this);
    const std::vector<Path> chosen = chooser(
        {.title =
             QCoreApplication::translate("Desk", "Choose a backup folder to restore").toStdString(),
         .folders = true,
         .filters = {}});
    if (chosen.empty() || !lib) {
        return;
    }
    attempt([&] {
        // The copies and the save run as one job; a failure or a stop before
        // the index names the new business takes its folder out again.
        if (working()) {
            throw Problem(QB_SENTENCE("Core", "Wait for the current action to finish."));
        }
        // The folder and the translated mark are handed over by value, so the job needs nothing
        // from the desk's members.
        restoreAsNew(
            QCoreApplication::translate("Desk", "Restoring a backup").toStdString(),
            [folder = chosen.front(), mark = translated(restoredMark)](
                const Library& library, Library::Attached& staged, Progress& progress) {
                return restoreFirm(library, folder, staged, &progress, mark);
            },
            [this] {
                banner = QCoreApplication::translate(
                             "Desk", "Backup verified and restored as a separate business.")
                             .toStdString();
            },
            [](const Firm& made) { return backupRestoreName(made.name); });
    });
}

// Closes the sheet and leaves the rest to finishExport() through the event queue, so the folder
// panel opens after this call has returned. The business and the year are copied now, and later
// changes to the desk do not reach the export.
void Desk::exportFirm() {
    Change change(*this);
    const Firm* selected = current();
    if (!selected || !lib) {
        return;
    }
    // Held until the deferred part has run, so no open request slips in between.
    auto hold = std::make_shared<Hold>(*this);
    modal.reset();
    // An empty value means a full backup. Year 0 is still a value, so Permanent is exported as a
    // packet.
    const std::optional<std::int64_t> packetYear =
        backup ? std::nullopt : std::optional<std::int64_t>(year);
    QMetaObject::invokeMethod(
        this,
        [this, hold, business = *selected, packetYear] { finishExport(business, packetYear); },
        Qt::QueuedConnection);
}

void Desk::finishExport(const Firm& business, std::optional<std::int64_t> packetYear) {
    Change change(*this);
    const QString title =
        packetYear ? QCoreApplication::translate("Desk", "Choose where to save the tax packet")
                   : QCoreApplication::translate("Desk", "Choose where to save the backup");
    const std::vector<Path> chosen =
        chooser({.title = title.toStdString(), .folders = true, .filters = {}});
    if (chosen.empty()) {
        return;
    }
    attempt([&] {
        // The job writes the path of the exported folder here and the follow-up part reads it. The
        // call in the job is qualified because the member function of the same name would hide the
        // free one.
        auto folder = std::make_shared<Path>();
        const Library* library = &*lib;
        run(
            packetYear
                ? QCoreApplication::translate("Desk", "Exporting the tax packet").toStdString()
                : QCoreApplication::translate("Desk", "Exporting the backup").toStdString(),
            [library, folder, business, packetYear,
             destination = chosen.front()](Progress& progress) {
                *folder =
                    quillbox::exportFirm(*library, business, destination, packetYear, &progress);
            },
            [this, folder] {
                // A folder name may hold bytes that are not valid UTF-8, so it is made valid for
                // the message, while reveal() gets the path unchanged.
                banner =
                    QCoreApplication::translate("Desk", "Saved %1.")
                        .arg(QString::fromStdString(text::toValidUtf8(folder->filename().native())))
                        .toStdString();
                platform_.reveal(*folder);
            });
    });
}

} // namespace quillbox
