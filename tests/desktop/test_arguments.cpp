// Which command-line words become open requests, and how they are spelled.
#include "app/arguments.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;
using quillbox::app::openUrls;

// Each test builds an argument list as main() would receive it, with the program name first and a
// null pointer last, and checks what openUrls() or request() makes of it.
class TestArguments final : public QObject {
    Q_OBJECT

private slots:
    // A word counts only if it names an existing file: folders, missing names, the empty word and
    // options yield no URL.
    void wordsNamingFilesBecomeAbsoluteFileUrls() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // File names are handled as bytes here, so that the name holding the byte 0xff can be
        // appended to the folder's path.
        const QByteArray root = QFile::encodeName(dir.path());
        QVERIFY(QDir(dir.path()).mkdir(u"sub"_s));
        for (const QByteArray& name :
             {QByteArray("plan.quillboxplan"), QByteArray("a b#%?.quillboxplan"),
              QByteArray("\xff.quillboxplan"), QByteArray("sub/x.json")}) {
            // Created through the raw bytes, as one name is not UTF-8.
            FILE* raw = std::fopen((root + '/' + name).constData(), "w");
            QVERIFY(raw != nullptr);
            std::fclose(raw);
        }
        // Relative words are resolved against the working directory, so it has to be set before
        // openUrls() is called.
        QVERIFY(QDir::setCurrent(dir.path()));

        struct Case {
            QByteArray word;
            QString path; // empty: the word is ignored
        };
        const QString base = dir.path();
        // The path is made absolute but not simplified, so "sub/.." stays in it. The characters in
        // "a b#%?" have a meaning of their own in a URL and must survive the encoding. The last
        // file does exist, but its name is not valid UTF-8 and is ignored.
        const std::vector<Case> cases = {
            {"plan.quillboxplan", base + u"/plan.quillboxplan"_s},
            {root + "/a b#%?.quillboxplan", base + u"/a b#%?.quillboxplan"_s},
            {"sub/../plan.quillboxplan", base + u"/sub/../plan.quillboxplan"_s},
            {"sub/x.json", base + u"/sub/x.json"_s},
            {"missing.quillboxplan", {}},
            {"sub", {}},
            {"", {}},
            {"--help", {}},
            {"\xff.quillboxplan", {}},
        };
        for (const Case& c : cases) {
            // The argument list needs writable characters, so it points into a copy that lives
            // until the call is over.
            QByteArray word = c.word;
            char program[] = "quillbox";
            char* argv[] = {program, word.data(), nullptr};
            const QList<QUrl> urls = openUrls(2, argv);
            if (c.path.isEmpty()) {
                QVERIFY2(urls.isEmpty(), c.word.constData());
            } else {
                QCOMPARE(urls.size(), 1);
                QCOMPARE(urls[0].scheme(), u"file"_s);
                QCOMPARE(urls[0].toLocalFile(), c.path);
                // What goes over the bus is the encoded form; it must read back the same.
                QCOMPARE(QUrl(QString::fromUtf8(urls[0].toEncoded())).toLocalFile(), c.path);
            }
        }
        // QTemporaryDir removes by text names, which cannot spell this one.
        QCOMPARE(std::remove((root + "/\xff.quillboxplan").constData()), 0);
    }

    void keepsCommandLineOrderAndSkipsTheProgramName() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir::setCurrent(dir.path()));
        // A file with the program's name exists on purpose: if the first word were not skipped, it
        // would show up as a third URL. The other two are given out of alphabetical order, so
        // sorting them would be noticed.
        for (const char* name : {"quillbox", "b.quillboxplan", "a.quillboxplan"}) {
            QFile file(QString::fromLatin1(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        char program[] = "quillbox";
        char first[] = "b.quillboxplan";
        char second[] = "a.quillboxplan";
        char* argv[] = {program, first, second, nullptr};
        const QList<QUrl> urls = openUrls(3, argv);
        QCOMPARE(urls.size(), 2);
        QCOMPARE(urls[0].fileName(), u"b.quillboxplan"_s);
        QCOMPARE(urls[1].fileName(), u"a.quillboxplan"_s);
    }

    void onlyTheTwoOptionsTakeThePlaceOfTheWindow() {
        using quillbox::app::Request;
        struct Case {
            std::vector<QByteArray> words;
            Request request;
        };
        // The first of the two options wins, even after a file name. A bare "--" ends the options,
        // so "--version" behind it no longer counts. Short forms, other letter case and an added
        // value are not recognized.
        const std::vector<Case> cases = {
            {{}, Request::window},
            {{"--version"}, Request::version},
            {{"--help"}, Request::help},
            {{"plan.quillboxplan", "--help"}, Request::help},
            {{"--help", "--version"}, Request::help},
            {{"--version", "--help"}, Request::version},
            {{"--", "--version"}, Request::window},
            {{"-h"}, Request::window},
            {{"-v"}, Request::window},
            {{"--Help"}, Request::window},
            {{"--help=all"}, Request::window},
            {{"help"}, Request::window},
        };
        for (const Case& c : cases) {
            std::vector<QByteArray> words = c.words;
            char program[] = "quillbox";
            std::vector<char*> argv = {program};
            // The pointers lead into the copied words, so these must not be changed or moved
            // before request() has returned.
            for (QByteArray& word : words) {
                argv.push_back(word.data());
            }
            argv.push_back(nullptr);
            // The closing null pointer is in the vector but not in the count: for "--help" alone
            // the vector holds three pointers and the count is 2.
            QVERIFY2(quillbox::app::request(int(argv.size()) - 1, argv.data()) == c.request,
                     words.empty() ? "(none)" : words.back().constData());
        }
    }
};

QTEST_GUILESS_MAIN(TestArguments)
#include "test_arguments.moc"
