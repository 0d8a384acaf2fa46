/*
 * Shows the library's earlier versions and sends the user's choices to the desk. Picking a row
 * calls selectVersion(); the changes and businesses of that version are then read from the desk's
 * VersionsState, where earlierKnown tells whether they can be shown yet. refresh() redraws
 * everything from that state, and line() turns the changes of one business into a line of text.
 * The two buttons restore the selected version whole, or one of its businesses by id.
 */
#include "ui/versions_sheet.h"

#include "ui/eliding_picker.h"
#include "ui/sheet_dialog.h"
#include "ui/shown.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>

namespace quillbox::ui {
namespace {

// The time comes in microseconds and Qt takes milliseconds, so the integer division drops the
// rest: 1500999 becomes 1500. The result is shown in local time.
QString when(std::int64_t micros) {
    return shownLocale().toString(QDateTime::fromMSecsSinceEpoch(micros / 1000),
                                  QLocale::LongFormat);
}

// One business's line: what was added, changed and removed.
QString line(const FirmChanges& changes) {
    QStringList parts;
    if (changes.added) {
        parts << QCoreApplication::translate("VersionsSheet", "new business");
    }
    if (changes.removed) {
        parts << QCoreApplication::translate("VersionsSheet", "business removed");
    }
    if (changes.settings) {
        parts << QCoreApplication::translate("VersionsSheet", "business settings changed");
    }
    // Counts as plain values: the translation tools read a plural call's
    // arguments only when they are simple.
    const int entriesAdded = int(changes.entriesAdded);
    const int entriesChanged = int(changes.entriesChanged);
    const int entriesRemoved = int(changes.entriesRemoved);
    const int tasksAdded = int(changes.tasksAdded);
    const int tasksChanged = int(changes.tasksChanged);
    const int tasksRemoved = int(changes.tasksRemoved);
    // Leaves out counts of zero. The text is translated before the call either way, so only n
    // decides whether it is used.
    const auto add = [&](int n, const QString& text) {
        if (n > 0) {
            parts << text;
        }
    };
    // A business that is new or gone is described by that alone: one added with 12 entries reads
    // "new business", without "12 entries added". The settings phrase above is not held back this
    // way.
    if (!changes.added && !changes.removed) {
        add(entriesAdded, QCoreApplication::translate("VersionsSheet", "%n entries added", nullptr,
                                                      entriesAdded));
        add(entriesChanged, QCoreApplication::translate("VersionsSheet", "%n entries changed",
                                                        nullptr, entriesChanged));
        add(entriesRemoved, QCoreApplication::translate("VersionsSheet", "%n entries removed",
                                                        nullptr, entriesRemoved));
        add(tasksAdded,
            QCoreApplication::translate("VersionsSheet", "%n tasks added", nullptr, tasksAdded));
        add(tasksChanged, QCoreApplication::translate("VersionsSheet", "%n tasks changed", nullptr,
                                                      tasksChanged));
        add(tasksRemoved, QCoreApplication::translate("VersionsSheet", "%n tasks removed", nullptr,
                                                      tasksRemoved));
    }
    // With two entries added and one task changed, the name is followed by a colon and two phrases
    // parted by a comma, entries before tasks. When nothing was counted or flagged, the name and
    // colon stand alone.
    return QString::fromStdString(changes.name) + QStringLiteral(": ") +
           parts.join(QStringLiteral(", "));
}

class VersionsSheet final : public SheetDialog {
public:
    VersionsSheet(Desk& desk, QWidget* window)
        : SheetDialog(desk, window, 620, true,
                      QCoreApplication::translate("VersionsSheet", "Close"), QString()) {
        setObjectName(QStringLiteral("versionsSheet"));
        list_ = new QListWidget(this);
        list_->setObjectName(QStringLiteral("versionRows"));
        list_->setAccessibleName(QCoreApplication::translate("VersionsSheet", "Earlier versions"));
        list_->setSelectionMode(QAbstractItemView::SingleSelection);
        list_->setMinimumHeight(220);
        form->addRow(list_);
        details_ = new QLabel(this);
        details_->setObjectName(QStringLiteral("versionChanges"));
        details_->setWordWrap(true);
        // Business names go into this text, so it must be plain: a name with angle brackets would
        // otherwise be taken for markup.
        details_->setTextFormat(Qt::PlainText);
        form->addRow(details_);
        restore_ = new QPushButton(
            QCoreApplication::translate("VersionsSheet", "Restore this version"), this);
        restore_->setObjectName(QStringLiteral("restoreVersion"));
        firms_ = new ElidingPicker(this);
        firms_->setObjectName(QStringLiteral("versionBusiness"));
        firms_->setAccessibleName(
            QCoreApplication::translate("VersionsSheet", "Business of this version"));
        asNew_ = new QPushButton(
            QCoreApplication::translate("VersionsSheet", "Restore as a new business"), this);
        asNew_->setObjectName(QStringLiteral("restoreVersionFirm"));
        // The whole library on one row, one business of it on the next: the
        // picker takes the room its button leaves and elides a long name.
        auto* whole = new QHBoxLayout;
        whole->addWidget(restore_);
        whole->addStretch(1);
        form->addRow(whole);
        auto* one = new QHBoxLayout;
        // The minimum width follows a fixed number of characters instead of the longest name, so
        // one long business name cannot widen the sheet. The stretch given below lets the picker
        // grow into the free room.
        firms_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        firms_->setMinimumContentsLength(8);
        one->addWidget(firms_, 1);
        one->addWidget(asNew_);
        form->addRow(one);
        ordered({list_, restore_, firms_, asNew_});
        connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
            // The row is -1 when no row is current, and cast to an unsigned index that would
            // become a huge number.
            if (row >= 0) {
                desk_.selectVersion(static_cast<std::size_t>(row));
            }
        });
        connect(restore_, &QPushButton::clicked, this, [this] { desk_.restoreVersion(); });
        connect(asNew_, &QPushButton::clicked, this, [this] {
            const int at = firms_->currentIndex();
            // The picker's index is an index into this list, because refresh() fills the picker in
            // the same order. The list is read anew at the click and may be absent or shorter by
            // then, hence the checks. The id is passed on, since two businesses may share a name.
            const auto& firms = desk_.earlier().earlierFirms;
            if (firms && at >= 0 && static_cast<std::size_t>(at) < firms->size()) {
                desk_.restoreVersionFirm((*firms)[static_cast<std::size_t>(at)].id);
            }
        });
    }

    void refresh() override {
        const VersionsState& state = desk_.earlier();
        const int versions = static_cast<int>(state.earlierVersions.size());
        titled(QCoreApplication::translate("VersionsSheet", "Earlier versions of the library"),
               state.earlierVersions.empty()
                   ? QCoreApplication::translate(
                         "VersionsSheet",
                         "No earlier versions yet. Each change you save keeps the one before.")
                   : QCoreApplication::translate("VersionsSheet", "%n earlier versions", nullptr,
                                                 versions));
        if (list_->count() != static_cast<int>(state.earlierVersions.size())) {
            const QSignalBlocker quiet(list_);
            list_->clear();
            for (const auto& version : state.earlierVersions) {
                list_->addItem(when(version.micros));
            }
        }
        {
            // Moving the current row would emit currentRowChanged and call selectVersion() from
            // within a refresh, as if the user had picked the row. The blocker silences only the
            // list's own signals; its selection still moves. A row of -1 leaves no version
            // current.
            const QSignalBlocker quiet(list_);
            list_->setCurrentRow(state.earlierSelected ? static_cast<int>(*state.earlierSelected)
                                                       : -1);
        }
        // The order of the cases matters: an empty list of changes means "no changes" only once
        // earlierKnown is set, so the reading text has to be tried first.
        QString text;
        if (!state.earlierSelected) {
            text.clear();
        } else if (!state.earlierKnown) {
            text = QCoreApplication::translate("VersionsSheet", "Reading this version…");
        } else if (state.earlierChanges.empty()) {
            text = QCoreApplication::translate("VersionsSheet",
                                               "No changes since the version before.");
        } else {
            QStringList lines;
            for (const auto& changes : state.earlierChanges) {
                lines << line(changes);
            }
            text = lines.join(QLatin1Char('\n'));
        }
        details_->setText(text);
        // Restoring needs a version that has been read, its list of businesses and a desk that is
        // not at work. The same condition holds for the buttons and the picker.
        const bool ready = state.earlierKnown && state.earlierFirms && !desk_.working();
        restore_->setEnabled(ready);
        QStringList names;
        // The desk being at work is left out of this test on purpose of the picker's contents: a
        // job then disables the picker but does not empty it, and the chosen business stays
        // chosen.
        if (state.earlierKnown && state.earlierFirms) {
            for (const auto& firm : *state.earlierFirms) {
                names << QString::fromStdString(firm.name);
            }
        }
        QStringList shown;
        for (int i = 0; i < firms_->count(); ++i) {
            shown << firms_->itemText(i);
        }
        // Refilling puts the picker back on its first business, so it is done only when the names
        // or their order differ. Otherwise each change in the desk would undo the user's choice.
        if (shown != names) {
            firms_->clear();
            firms_->addItems(names);
        }
        // A version can be ready and yet hold no business; the whole of it can then be restored,
        // but there is nothing to pick here.
        firms_->setEnabled(ready && !names.isEmpty());
        asNew_->setEnabled(ready && !names.isEmpty());
        fit();
    }

private:
    QListWidget* list_ = nullptr;
    QLabel* details_ = nullptr;
    QPushButton* restore_ = nullptr;
    // Held by its base class, as the calls made after construction are those of QComboBox.
    QComboBox* firms_ = nullptr;
    QPushButton* asNew_ = nullptr;
};

} // namespace

SheetDialog* versionsSheet(Desk& desk, QWidget* window) {
    return new VersionsSheet(desk, window);
}

} // namespace quillbox::ui
