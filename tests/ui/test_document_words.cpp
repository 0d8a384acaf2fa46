// The words inside stored documents: which copies are read, what the search
// then finds, and that only a copy that passes its digest is read.

#include "desk/helpers.h"
#include "desk/rendered_text.h"
#include "desk/revisions.h"
#include "desk/words.h"
#include "model/firm.h"
#include "model/text.h"
#include "storage/library.h"
#include "ui/record_filter.h"
#include "ui/record_model.h"
#include "ui/records_view.h"

#include "shell_support.h"
#include "ui_test.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>

namespace test_document_words {

using namespace quillbox;

namespace {

// A PDF of one page per text; an empty text leaves its page without any.
void writePdf(const QString& path, const QStringList& pages) {
    // The painter is declared after the writer and so is destroyed first. That ends the painting
    // and completes the file while the writer still exists.
    QPdfWriter writer(path);
    QPainter painter(&writer);
    for (int i = 0; i < pages.size(); ++i) {
        // The writer starts with a page already open, so only the second and later texts ask for a
        // new one.
        if (i > 0) {
            writer.newPage();
        }
        if (pages[i].isEmpty()) {
            painter.fillRect(QRect(100, 100, 2000, 1000), Qt::gray); // a scan: no text
        } else {
            // Positions are in the writer's units, 1200 to the inch by default: 200 across is a
            // sixth of an inch, and the text's baseline lies a third of an inch down.
            painter.drawText(200, 400, pages[i]);
        }
    }
}

// Replaces what the file held. The file closes when the function returns, so its bytes are written
// out before a caller goes on to use it.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

} // namespace

class DocumentWordsTest final : public QObject {
    Q_OBJECT
private slots:
    void readsOnlyVerifiedCopiesWithText();
    void aCardShowsTheWordsFoundInItsDocument();
};

void DocumentWordsTest::readsOnlyVerifiedCopiesWithText() {
    QTemporaryDir folder;
    const QString in = folder.path() + QStringLiteral("/in/");
    QDir().mkpath(in);
    writePdf(in + QStringLiteral("invoice.pdf"), {QStringLiteral("Invoice from Harbor Bakery"),
                                                  QStringLiteral("Croissants for ZÜRICH")});
    writePdf(in + QStringLiteral("scan.pdf"), {QString()});
    QFile whole(in + QStringLiteral("invoice.pdf"));
    whole.open(QIODevice::ReadOnly);
    // The first 300 bytes still begin like a PDF, but the table of its objects at the end is cut
    // off.
    writeBytes(in + QStringLiteral("damaged.pdf"), whole.readAll().left(300));
    writeBytes(in + QStringLiteral("notes.txt"), QByteArray("Receipt number 4411\nPaid in cash\n"));
    writeBytes(in + QStringLiteral("changed.txt"), QByteArray("Secret words of a changed copy\n"));
    // The bytes after the signature are readable words, so this file would yield text if pictures
    // were read too.
    writeBytes(in + QStringLiteral("photo.png"), QByteArray("\x89PNG words in a picture"));

    Library lib = Library::init((folder.path() + QStringLiteral("/lib")).toStdString());
    Firm firm = Firm::init("Harbor Bakery", StructureTerm::fromToken("Sole proprietor"), "");
    Record tmpl;
    // The searches below ask for 2025, so records of another year would not be found whatever
    // their words.
    tmpl.year = 2025;
    tmpl.mode = Mode::record;
    tmpl.category = Category::receipts;
    std::vector<Library::Path> sources;
    for (const char* name :
         {"invoice.pdf", "scan.pdf", "damaged.pdf", "notes.txt", "changed.txt", "photo.png"}) {
        sources.push_back((in + QString::fromLatin1(name)).toStdString());
    }
    Library::Attached attached = lib.attach(sources, tmpl, firm);
    Library::finish(attached);
    // Looks a record up by its file name. It returns a reference into firm.records, which holds
    // only while that list is not changed, and throws when there is no such record because it has
    // nothing to refer to.
    auto byName = [&](const std::string& name) -> const Record& {
        for (const Record& record : firm.records) {
            if (record.filename == name) {
                return record;
            }
        }
        throw std::runtime_error("no record " + name);
    };
    // A stored copy that no longer matches its digest is never read.
    std::ofstream(lib.file(firm, byName("changed.txt")), std::ios::app) << "tampered";

    // The pages are read through a separate helper program, which is why the result is awaited
    // with a generous time limit below.
    DocumentWords words(std::make_unique<RenderedText>(helperProgram("quillbox-render")));
    words.want(lib, {firm});
    // The total counts documents still to be read: three PDFs and two text files. The blank, the
    // cut and the changed ones are included, since their fault shows only once they are read.
    QCOMPARE(words.total(), std::size_t(5)); // the picture has no words to read
    QTRY_COMPARE_WITH_TIMEOUT(words.total(), std::size_t(0), 20000);

    const DocumentWords::Text* invoice = words.find(byName("invoice.pdf").hash);
    QVERIFY(invoice);
    QVERIFY(invoice->folded.find("harbor bakery") != std::string::npos);
    // This word stands on the second page and in capitals in the file, so the check covers later
    // pages as well as lower-casing beyond plain ASCII.
    QVERIFY(invoice->folded.find("zürich") != std::string::npos);
    QVERIFY(words.find(byName("notes.txt").hash));
    // A document without usable words has no entry at all: the lookup gives null and not an empty
    // text.
    QVERIFY(!words.find(byName("scan.pdf").hash));
    QVERIFY(!words.find(byName("damaged.pdf").hash));
    QVERIFY(!words.find(byName("changed.txt").hash));

    // Asking again reads nothing twice.
    words.want(lib, {firm});
    // Checked at once, without waiting. The three documents that gave no words are not queued
    // again either.
    QCOMPARE(words.total(), std::size_t(0));

    ui::RecordIndex index;
    Revisions revisions;
    index.update(firm.id, firm.records, revisions);
    index.updateWords(words);
    // Runs one search and gives the file names of its hits. The index answers with row numbers,
    // which are used as positions in firm.records, so that list must stay as it was when passed to
    // update.
    const auto found = [&](const char* query) {
        ui::RecordQuery q;
        q.year = 2025;
        q.query = query;
        std::vector<std::string> names;
        for (const int row : index.refilter(q)) {
            names.push_back(firm.records[std::size_t(row)].filename);
        }
        return names;
    };
    QCOMPARE(found("Croissants"), std::vector<std::string>{"invoice.pdf"});
    QCOMPARE(found("zürich"), std::vector<std::string>{"invoice.pdf"});
    QCOMPARE(found("4411"), std::vector<std::string>{"notes.txt"});
    // These words stand in the changed copy alone, so an empty result shows that nothing of it
    // reached the index.
    QCOMPARE(found("secret words"), std::vector<std::string>{});
    // A record found by its own text and by its words is listed once.
    QCOMPARE(found("invoice").size(), std::size_t(1));
    // The business is called Harbor Bakery too, but its name does not make its other documents
    // match.
    QCOMPARE(found("harbor").size(), std::size_t(1));
}

void DocumentWordsTest::aCardShowsTheWordsFoundInItsDocument() {
    test::Shell shell;
    shell.open({Firm::init("Harbor Bakery", Structure::partnership, "Maine")});
    const QString in = shell.folder.path() + QStringLiteral("/in/");
    QDir().mkpath(in);
    writePdf(in + QStringLiteral("Lease.pdf"),
             {QStringLiteral("The tenant pays the monthly rent of 900 dollars on the first day")});
    // Queued first, because beginning the record asks for its file.
    shell.platform.answers.push_back({(in + QStringLiteral("Lease.pdf")).toStdString()});
    shell.desk->beginRecord(true);
    shell.desk->save();
    QTRY_VERIFY_WITH_TIMEOUT(!shell.desk->working(), 10000);
    shell.desk->show(Page::files);

    auto* view = shell.window->findChild<ui::RecordsView*>();
    auto* search = view->findChild<QLineEdit*>(QStringLiteral("search"));
    // The placeholder says how far the reading is, and returns when it is done.
    QTRY_COMPARE_WITH_TIMEOUT(view->words().total(), std::size_t(0), 10000);
    QTRY_COMPARE(search->placeholderText(), QStringLiteral("Find a document, entry or note"));
    // The document has these words in small letters, so the search must ignore case.
    search->setText(QStringLiteral("MONTHLY RENT"));
    auto* list = view->findChild<QListView*>(QStringLiteral("records"));
    QCOMPARE(list->model()->rowCount(), 1);
    // The card's second text quotes the passage around the match in the document's own spelling,
    // not in the capitals typed above.
    const QString meta = list->model()->index(0, 0).data(ui::RecordModel::MetaRole).toString();
    QVERIFY2(meta.contains(QStringLiteral("monthly rent of 900")), qPrintable(meta));
    // A match of the card's own text shows no words of the document.
    search->setText(QStringLiteral("Lease"));
    QCOMPARE(list->model()->rowCount(), 1);
    QVERIFY(!list->model()
                 ->index(0, 0)
                 .data(ui::RecordModel::MetaRole)
                 .toString()
                 .contains(QStringLiteral("“")));
    search->setText(QStringLiteral("no such words"));
    QCOMPARE(list->model()->rowCount(), 0);
}

QUILLBOX_UI_TEST(document_words, DocumentWordsTest)

} // namespace test_document_words
#include "test_document_words.moc"
