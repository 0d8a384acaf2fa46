// Large texts in the entry sheet: a 10 MB note pasted into the notes field,
// then single keystrokes at its end. Each figure runs from the key event to the
// end of the event processing it caused (the desk's change included).
//
// Prints `sheet-paste-10mb-note-ms` and `sheet-keystroke-10mb-note-ms` (median
// of 21 keystrokes).

#include "desk/desk.h"
#include "model/firm.h"
#include "storage/library.h"
#include "ui/qt_platform.h"
#include "ui/window.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace quillbox;

namespace {

// Reads the steady clock, so a change of the system time during a run cannot distort a figure.
double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QTemporaryDir folder;
    const std::filesystem::path root = folder.filePath(QStringLiteral("Quillbox")).toStdString();
    // Saves a library with one business and no added records, so that the desk has something to
    // open and the note is the only large text.
    Library::init(root).save(
        {Library::parts({Firm::init("Harbor Bakery", Structure::singleMemberLlc, "Maine")})});
    ui::QtPlatform platform;
    Desk desk(platform);
    desk.start(root);
    ui::Window window(desk);
    // The platform is built before the window, because the desk needs it and the window needs the
    // desk; it learns of the window only here.
    platform.setWindow(&window);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        return 1;
    }
    desk.beginRecord(false);
    // Lets the window react to the new record before the notes field is looked up by its object
    // name.
    QApplication::processEvents();
    auto* note = window.findChild<QPlainTextEdit*>(QStringLiteral("note"));
    if (!note) {
        std::fprintf(stderr, "no notes field\n");
        return 1;
    }
    note->setFocus();

    QString text;
    const QString line = QStringLiteral("Receipt for flour, sugar and butter from the mill. ");
    while (text.size() < 10'000'000) {
        text += line;
        // A line has 51 characters, so the remainder falls below 51 just once after each multiple
        // of 800. The first break comes after 16 lines: 816 leaves 16. The note thus has
        // paragraphs of about 800 characters, not one huge one.
        if (text.size() % 800 < line.size()) {
            text += u'\n';
        }
    }
    // Filling the clipboard happens before the clock starts, so the figure covers the paste alone.
    QApplication::clipboard()->setText(text);
    auto start = std::chrono::steady_clock::now();
    QTest::keyClick(note, Qt::Key_V, Qt::ControlModifier);
    // The key click delivers its events directly; this runs what they left queued, so that work
    // counts too.
    QApplication::processEvents();
    const double paste = msSince(start);
    // The text is plain ASCII, so its characters and the desk's bytes can be compared. A paste
    // that never arrived would otherwise be reported as a fast one.
    if (desk.state().rec.note.size() < 10'000'000) {
        std::fprintf(stderr, "the note did not reach the desk (%zu bytes)\n",
                     desk.state().rec.note.size());
        return 1;
    }

    std::vector<double> keys;
    // The cursor stands after the pasted text, so each key types at the end and the note grows by
    // 21 characters in all.
    for (int i = 0; i < 21; ++i) {
        start = std::chrono::steady_clock::now();
        QTest::keyClick(note, Qt::Key_A);
        QApplication::processEvents();
        keys.push_back(msSince(start));
    }
    std::sort(keys.begin(), keys.end());
    std::printf("sheet-paste-10mb-note-ms: %.1f\n", paste);
    // After the sort, index 10 of 21 is the middle value. The paste is a single sample.
    std::printf("sheet-keystroke-10mb-note-ms: %.1f\n", keys[keys.size() / 2]);
    return 0;
}
