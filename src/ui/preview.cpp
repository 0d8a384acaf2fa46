/*
 * Runs a separate renderer process for one document and paints the page images it sends back.
 * setFile picks the kind, opens the file if need be and starts the process; readAnswers then
 * parses its output through the phases head, sizes and answers. From there painting drives the
 * work: PageView reports a page without a sharp image through its want callback, ask writes the
 * request, and the image that arrives causes the repaint that asks for the next. One request at
 * most is under way, held in pending. Errors, timeouts and the end of the process meet in fail,
 * which shows the icon instead.
 */
#include "ui/preview.h"

#include "desk/helpers.h"

#include "model/text.h"
#include "storage/fd.h"
#include "ui/colours.h"
#include "ui/icons.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillbox::ui {

namespace {

constexpr int gap = 12;              // around and between pages, in pixels
constexpr int kept = 2;              // pages kept drawn beyond each edge of the view
constexpr int answerLimit = 15000;   // milliseconds for the renderer to answer
constexpr int widest = 4096;         // pixels, as the renderer allows
constexpr qint64 largest = 64 << 20; // bytes of one image, as the renderer allows
// The most pages the renderer may announce. The size list and the layout vectors hold an entry for
// each page, so this bounds their memory.
constexpr qsizetype mostPages = 1 << 20;

enum class Kind { pdf, image, text, other };

// Goes by the lower-cased extension alone, so "Scan.PDF" is a pdf whatever it contains. PDF and
// text are tested before Qt's list, so an image plugin that also reads one of them cannot change
// the kind.
Kind kindOf(const std::filesystem::path& file) {
    const std::string leaf = file.filename().string();
    const std::string ext = text::lower(text::extension(leaf));
    if (ext == "pdf") {
        return Kind::pdf;
    }
    if (ext == "txt" || ext == "csv") {
        return Kind::text;
    }
    const QList<QByteArray> readable = QImageReader::supportedImageFormats();
    if (!ext.empty() && readable.contains(QByteArray::fromStdString(ext))) {
        return Kind::image;
    }
    return Kind::other;
}

// The renderer, found where the helper programs are.
QString rendererProgram() {
    return QFile::decodeName(QByteArray::fromStdString(helperProgram("quillbox-render").native()));
}

// Pages stacked top to bottom, each as wide as the view; a page without its
// image yet is a blank sheet, and asks for its image while it is in view.
class PageView final : public QAbstractScrollArea {
public:
    explicit PageView(QWidget* parent)
        : QAbstractScrollArea(parent) {
        setFocusPolicy(Qt::StrongFocus);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        viewport()->setAutoFillBackground(true);
        verticalScrollBar()->setSingleStep(40);
    }

    // Called from paintEvent, possibly on each repaint with the same page, so the receiver has to
    // ignore repeats while it is busy.
    std::function<void(int index, int width)> want;

    // Images are keyed by page index and mean nothing for another document, so they go together
    // with the old sizes.
    void setSizes(QList<QSizeF> sizes) {
        sizes_ = std::move(sizes);
        images_.clear();
        verticalScrollBar()->setValue(0);
        relayout();
    }
    void setImage(int index, QImage image) {
        // A page of another shape than assumed takes its own height.
        const QSizeF assumed = sizes_.value(index);
        const QSizeF drawn = image.size();
        // For an index out of range value() gives an invalid size with a negative width, so this
        // test also guards the write below. The tolerance absorbs rounding to whole pixels. A page
        // assumed 600 by 800 (1.333) but drawn 800 by 600 (0.75) becomes 600 by 450.
        if (assumed.width() > 0 && drawn.width() > 0 &&
            std::abs(assumed.height() / assumed.width() - drawn.height() / drawn.width()) > 0.01) {
            sizes_[index] =
                QSizeF(assumed.width(), assumed.width() * drawn.height() / drawn.width());
            const int offset = verticalScrollBar()->value();
            relayout();
            verticalScrollBar()->setValue(offset);
        }
        images_[index] = std::move(image);
        viewport()->update();
    }
    QImage image(int index) const {
        const auto found = images_.find(index);
        return found == images_.end() ? QImage() : found->second;
    }
    // The width in device pixels at which pages are drawn now.
    int pixelWidth() const {
        // Kept within the renderer's limit, as readAnswers fails on a wider image. A viewport of
        // 724 pixels leaves 700 for the page, which is 1400 at a device pixel ratio of 2.
        return std::clamp(int(std::lround(pageWidth() * devicePixelRatioF())), 1, widest);
    }

protected:
    // Page heights follow the view's width, so a new size needs a new layout. Images drawn for the
    // old width are stretched until sharper ones arrive.
    void resizeEvent(QResizeEvent* event) override {
        QAbstractScrollArea::resizeEvent(event);
        relayout();
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(viewport());
        const int offset = verticalScrollBar()->value();
        const int height = viewport()->height();
        // Without pages the range is 0 to -1, so the loop does not run.
        const auto [first, last] = shownRange(offset, height);
        int missing = -1;
        for (int i = first; i <= last; ++i) {
            const QRect place(gap, int(tops_[std::size_t(i)] - offset), pageWidth(),
                              int(heights_[std::size_t(i)]));
            const auto found = images_.find(i);
            if (found != images_.end()) {
                painter.drawImage(place, found->second);
            } else {
                painter.fillRect(place, Qt::white);
            }
            painter.setPen(palette().color(QPalette::Mid));
            // A thin pen draws the right and bottom edges one pixel outside the rectangle, so the
            // outline is pulled in to stay on the page.
            painter.drawRect(place.adjusted(0, 0, -1, -1));
            // An image of another width is still painted, scaled, but counts as missing so that it
            // is asked for again at the present width. Only the first such page is noted, as one
            // request runs at a time.
            const bool sharp = found != images_.end() && found->second.width() == pixelWidth();
            if (!sharp && missing < 0) {
                missing = i;
            }
        }
        // Images far from the view are let go, so memory follows the view.
        for (auto it = images_.begin(); it != images_.end();) {
            // erase returns the next valid iterator, so the loop advances in one of two ways. With
            // pages 5 and 6 in view, 3 to 8 are kept.
            it = it->first < first - kept || it->first > last + kept ? images_.erase(it)
                                                                     : std::next(it);
        }
        if (missing >= 0 && want) {
            want(missing, pixelWidth());
        }
    }
    // Pages are painted at the scroll offset, so a repaint is enough; it also drops far images and
    // asks for new ones.
    void scrollContentsBy(int, int) override { viewport()->update(); }

private:
    // At least 1, even in a view narrower than its two gaps, so that the height limits in relayout
    // stay in order.
    int pageWidth() const { return std::max(1, viewport()->width() - 2 * gap); }

    // Derives tops_ and heights_ from sizes_ and the view's width; it has to run after either
    // changes. With pages 700 pixels wide, a 600 by 800 page is 933 high, so the first page starts
    // at 12 and the second at 957.
    void relayout() {
        tops_.assign(std::size_t(sizes_.size()), 0);
        heights_.assign(std::size_t(sizes_.size()), 0);
        qint64 y = gap;
        for (qsizetype i = 0; i < sizes_.size(); ++i) {
            const QSizeF size = sizes_[i];
            const qreal ratio = size.width() > 0 ? size.height() / size.width() : 1.0;
            // A very tall page is cut to 20 times its width, and its image is squeezed into that
            // height.
            const qint64 height = std::clamp<qint64>(qint64(std::lround(pageWidth() * ratio)), 1,
                                                     20 * qint64(pageWidth()));
            tops_[std::size_t(i)] = y;
            heights_[std::size_t(i)] = height;
            y += height + gap;
        }
        // Positions are summed in 64 bits, but the scroll bar counts in int. Half the int range
        // leaves room to add the view's height to an offset.
        const qint64 total = std::min<qint64>(y, std::numeric_limits<int>::max() / 2);
        verticalScrollBar()->setRange(0, int(std::max<qint64>(0, total - viewport()->height())));
        verticalScrollBar()->setPageStep(viewport()->height());
        viewport()->update();
    }

    // The tops ascend, so a binary search finds the last page starting at or above a given
    // position. With tops 12, 957 and 1902, offset 1000 and height 1000, the searches count 2 and
    // 3 tops, which gives pages 1 to 2.
    std::pair<int, int> shownRange(int offset, int height) const {
        if (tops_.empty()) {
            return {0, -1};
        }
        const auto after = [&](qint64 y) {
            return int(std::upper_bound(tops_.begin(), tops_.end(), y) - tops_.begin());
        };
        const int first = std::max(0, after(offset) - 1);
        const int last = std::max(first, after(qint64(offset) + height) - 1);
        return {first, std::min(last, int(tops_.size()) - 1)};
    }

    QList<QSizeF> sizes_;
    // Tops and heights are in view pixels, with one entry for each entry of sizes_.
    std::vector<qint64> tops_;
    std::vector<qint64> heights_;
    // Sparse: holds only pages near the view, possibly drawn for an earlier width.
    std::map<int, QImage> images_;
};

} // namespace

// The widgets and the renderer belong to their Qt parents and are only pointed at here. The fields
// from phase on describe one run of the renderer and are set afresh for the next.
struct Preview::Parts {
    QStackedLayout* pages = nullptr;
    PageView* view = nullptr;
    QWidget* other = nullptr;
    QLabel* otherIcon = nullptr;
    QLabel* otherName = nullptr;
    QLabel* problem = nullptr;

    State state = State::empty;
    std::filesystem::path name;
    QProcess* renderer = nullptr;
    QTimer watchdog;
    // Output received but not yet parsed, as a line or an image may arrive in pieces.
    QByteArray buffer;
    // What the renderer's output holds next.
    enum class Phase { head, sizes, answers } phase = Phase::head;
    qsizetype expected = 0; // sizes listed
    qsizetype count = 0;    // pages
    QList<QSizeF> sizes;
    int pending = -1; // the page asked for
    // The page whose header line has been read while its pixels are still awaited; -1 when a
    // header comes next.
    int imageIndex = -1;
    QSize imageSize;
};

Preview::Preview(QWidget* parent)
    : QWidget(parent)
    , parts_(std::make_unique<Parts>()) {
    Parts& p = *parts_;
    p.pages = new QStackedLayout(this);
    p.pages->setContentsMargins(0, 0, 0, 0);

    p.view = new PageView(this);
    p.view->setObjectName(QStringLiteral("previewPages"));
    p.view->setAccessibleName(QCoreApplication::translate("Preview", "Pages"));
    p.pages->addWidget(p.view);

    p.other = new QWidget(this);
    auto* stack = new QVBoxLayout(p.other);
    stack->addStretch(1);
    p.otherIcon = new QLabel(p.other);
    p.otherIcon->setObjectName(QStringLiteral("previewIcon"));
    p.otherIcon->setAlignment(Qt::AlignCenter);
    p.otherName = new QLabel(p.other);
    p.otherName->setObjectName(QStringLiteral("previewName"));
    p.otherName->setAlignment(Qt::AlignCenter);
    // Plain text, so a file name that looks like markup is shown as it is.
    p.otherName->setTextFormat(Qt::PlainText);
    p.otherName->setWordWrap(true);
    p.otherName->setTextInteractionFlags(Qt::TextSelectableByMouse);
    p.problem = new QLabel(
        QCoreApplication::translate("Preview", "This document could not be shown."), p.other);
    p.problem->setObjectName(QStringLiteral("previewProblem"));
    p.problem->setAlignment(Qt::AlignCenter);
    p.problem->setWordWrap(true);
    makeSecondary(p.problem);
    stack->addWidget(p.otherIcon);
    stack->addWidget(p.otherName);
    stack->addWidget(p.problem);
    stack->addStretch(1);
    p.pages->addWidget(p.other);
    p.pages->setCurrentWidget(p.other);
    p.problem->hide();

    // Single shot: started for each awaited answer and stopped when that answer is complete.
    p.watchdog.setSingleShot(true);
    connect(&p.watchdog, &QTimer::timeout, this, [this] { fail(); });
    p.view->want = [this](int index, int width) { ask(index, width); };
}

// Stops the process while parts_ still exists. Left to QWidget's destructor, the dying child
// process could signal fail after parts_ is gone.
Preview::~Preview() {
    stopRenderer();
}

Preview::State Preview::state() const {
    return parts_->state;
}

// While sizes are still arriving this counts those read so far; it is the full count once the
// state is pages.
int Preview::pageCount() const {
    return int(parts_->sizes.size());
}

QImage Preview::pageImage(int index) const {
    return parts_->view->image(index);
}

void Preview::setFile(const std::filesystem::path& name, std::shared_ptr<Fd> file) {
    Parts& p = *parts_;
    // The old renderer goes first, so none of its late output is taken for the new document's.
    stopRenderer();
    p.name = name;
    p.sizes.clear();
    p.view->setSizes({});
    const Kind kind = kindOf(name);
    if (kind == Kind::other) {
        showIcon(State::other);
        return;
    }
    if (!file) {
        // O_NOFOLLOW refuses a link as the last part of the path, and O_NONBLOCK keeps the open
        // from waiting on a pipe, which the check for a regular file then turns down.
        file = std::make_shared<Fd>(
            ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat info {};
        if (!*file || ::fstat(file->get(), &info) != 0 || !S_ISREG(info.st_mode)) {
            showIcon(State::failed);
            return;
        }
    }
    // Only the number is captured below. That holds because `file` keeps the descriptor open until
    // start has forked the child.
    const int fd = file->get();
    p.renderer = new QProcess(this);
    p.renderer->setProgram(rendererProgram());
    p.renderer->setArguments({kind == Kind::pdf     ? QStringLiteral("pdf")
                              : kind == Kind::image ? QStringLiteral("image")
                                                    : QStringLiteral("text")});
    p.renderer->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The document is the renderer's descriptor 3, read from its start.
    p.renderer->setChildProcessModifier([fd] {
        // dup2 onto the same number does nothing and would leave close-on-exec set, so the flag is
        // cleared directly.
        if (fd == 3) {
            ::fcntl(3, F_SETFD, 0);
        } else {
            ::dup2(fd, 3);
        }
        ::lseek(3, 0, SEEK_SET);
    });
    connect(p.renderer, &QProcess::readyReadStandardOutput, this, [this] { readAnswers(); });
    // Even a normal exit is a failure here, as the renderer has to stay alive to answer for pages.
    connect(p.renderer, &QProcess::finished, this, [this] { fail(); });
    connect(p.renderer, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart || error == QProcess::Crashed) {
            fail();
        }
    });
    // Parser state belongs to one process: leftover bytes or a pending page would spoil the first
    // answers of the next.
    p.phase = Parts::Phase::head;
    p.buffer.clear();
    p.pending = -1;
    p.imageIndex = -1;
    p.state = State::loading;
    p.pages->setCurrentWidget(p.view);
    // One time limit covers the head line and all the sizes together.
    p.watchdog.start(answerLimit);
    p.renderer->start(QIODevice::ReadWrite);
    emit stateChanged();
}

void Preview::stopRenderer() {
    Parts& p = *parts_;
    p.watchdog.stop();
    if (p.renderer) {
        // Disconnected before the kill, or the finished signal it causes would lead back into
        // fail.
        p.renderer->disconnect(this);
        p.renderer->kill();
        p.renderer->waitForFinished(1000);
        // This may run inside one of the renderer's own signals.
        p.renderer->deleteLater();
        p.renderer = nullptr;
    }
}

void Preview::fail() {
    stopRenderer();
    parts_->sizes.clear();
    parts_->view->setSizes({});
    showIcon(State::failed);
}

void Preview::showIcon(State state) {
    Parts& p = *parts_;
    const QString path = QFile::decodeName(p.name.c_str());
    // Looked up from the name; when there is no icon for it, a built-in document icon stands in.
    const QIcon type = QFileIconProvider().icon(QFileInfo(path));
    p.otherIcon->setPixmap(
        (type.isNull() ? icon("doc.fill", accent()) : type).pixmap(QSize(96, 96)));
    p.otherName->setText(QFileInfo(path).fileName());
    p.problem->setVisible(state == State::failed);
    p.pages->setCurrentWidget(p.other);
    p.state = state;
    emit stateChanged();
}

// Dropping a request loses nothing: the arriving image repaints the view, and paintEvent asks
// again. If pages 3 and 4 are blank, 3 is requested first and 4 after it has arrived.
void Preview::ask(int index, int width) {
    Parts& p = *parts_;
    if (!p.renderer || p.phase != Parts::Phase::answers || p.pending >= 0) {
        return;
    }
    p.pending = index;
    p.renderer->write("page " + QByteArray::number(index) + ' ' + QByteArray::number(width) + '\n');
    p.watchdog.start(answerLimit);
}

// Works through as many complete items as the buffer holds, since one signal may bring several
// lines or part of one, and returns when the next item is incomplete.
void Preview::readAnswers() {
    Parts& p = *parts_;
    p.buffer += p.renderer->readAllStandardOutput();
    // Takes one line without its newline. On false the buffer is untouched, so the next call
    // resumes with the same text.
    const auto line = [&p](QByteArray& out) {
        const qsizetype end = p.buffer.indexOf('\n');
        if (end < 0) {
            return false;
        }
        out = p.buffer.left(end);
        p.buffer.remove(0, end + 1);
        return true;
    };
    QByteArray text;
    for (;;) {
        switch (p.phase) {
        case Parts::Phase::head: {
            if (!line(text)) {
                return checkBuffer();
            }
            const QList<QByteArray> words = text.split(' ');
            bool number = false;
            bool listed = false;
            // The head reads "pages", the page count and the number of sizes that follow: "pages
            // 300 100" announces 300 pages and lists 100 sizes. At least one size is required, as
            // the last one stands for the unlisted pages.
            const qsizetype count = words.size() == 3 && words[0] == "pages"
                                        ? qsizetype(words[1].toLongLong(&number))
                                        : 0;
            const qsizetype sized = words.size() == 3 ? words[2].toLongLong(&listed) : 0;
            if (!number || !listed || count < 1 || count > mostPages || sized < 1 ||
                sized > count) {
                return fail();
            }
            p.count = count;
            p.expected = sized;
            p.sizes.clear();
            p.sizes.reserve(count);
            p.phase = Parts::Phase::sizes;
            break;
        }
        case Parts::Phase::sizes: {
            if (!line(text)) {
                return checkBuffer();
            }
            const QList<QByteArray> words = text.split(' ');
            bool wide = false;
            bool tall = false;
            const double width = words.size() == 2 ? words[0].toDouble(&wide) : 0;
            const double height = words.size() == 2 ? words[1].toDouble(&tall) : 0;
            // Put as a negated test so that NaN, for which every comparison is false, is refused
            // too.
            if (!wide || !tall || !(width > 0 && height > 0 && width < 1e6 && height < 1e6)) {
                return fail();
            }
            p.sizes.append(QSizeF(width, height));
            if (p.sizes.size() == p.expected) {
                // Pages not listed are taken to be as large as the last one
                // until their image shows otherwise.
                p.sizes.resize(p.count, p.sizes.back());
                p.phase = Parts::Phase::answers;
                // Nothing is awaited until the view asks, so the watchdog rests. The paint that
                // follows setSizes sends the first request.
                p.watchdog.stop();
                p.state = State::pages;
                p.view->setSizes(p.sizes);
                emit stateChanged();
            }
            break;
        }
        case Parts::Phase::answers: {
            if (p.imageIndex < 0) {
                if (!line(text)) {
                    return checkBuffer();
                }
                const QList<QByteArray> words = text.split(' ');
                bool a = false;
                bool b = false;
                bool c = false;
                const int index =
                    words.size() == 4 && words[0] == "image" ? words[1].toInt(&a) : -1;
                const int width = words.size() == 4 ? words[2].toInt(&b) : 0;
                const int height = words.size() == 4 ? words[3].toInt(&c) : 0;
                // The product is taken in 64 bits. 4096 by 4096 pixels at 4 bytes is exactly the
                // limit and passes; one more row does not.
                if (!a || !b || !c || index != p.pending || width < 1 || width > widest ||
                    height < 1 || qint64(width) * height * 4 > largest) {
                    return fail();
                }
                p.imageIndex = index;
                p.imageSize = QSize(width, height);
            }
            const qint64 need = qint64(p.imageSize.width()) * p.imageSize.height() * 4;
            // imageIndex stays set, so the next call goes on with the pixels and not with a
            // header. The line limit of checkBuffer does not apply to them.
            if (p.buffer.size() < need) {
                return;
            }
            QImage image(p.imageSize, QImage::Format_ARGB32_Premultiplied);
            const qsizetype row = qsizetype(p.imageSize.width()) * 4;
            for (int y = 0; y < p.imageSize.height(); ++y) {
                std::memcpy(image.scanLine(y), p.buffer.constData() + y * row, size_t(row));
            }
            image.setDevicePixelRatio(1);
            p.buffer.remove(0, need);
            // Cleared before the view and the listeners hear of the image, because ask refuses
            // while a page is pending.
            const int index = p.imageIndex;
            p.imageIndex = -1;
            p.pending = -1;
            p.watchdog.stop();
            p.view->setImage(index, std::move(image));
            emit pageDrawn(index);
            break;
        }
        }
    }
}

// A line that never ends is no answer.
void Preview::checkBuffer() {
    // Reached only when the buffer holds no newline, so its size is that of one unfinished line.
    if (parts_->buffer.size() > 4096) {
        fail();
    }
}

} // namespace quillbox::ui
