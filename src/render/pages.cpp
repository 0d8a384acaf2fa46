/*
 * Turns a descriptor into pages that can be counted, measured, drawn and read as text. open()
 * reads the input and picks one of three Pages classes: a PDF stays in its engine and is rendered
 * on request, an image is decoded once and scaled per request, and text is split into pages up
 * front. A PDF or image that does not load gives null, while text gives at least one page. The
 * page methods do not check an index themselves, so callers must keep it below count().
 */
#include "render/pages.h"

#include <QBuffer>
#include <QFile>
#include <QFontDatabase>
#include <QImageReader>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace quillbox::render {
namespace {

constexpr qint64 textLimit = 1 << 20;
const QSizeF letter(612, 792);
constexpr qreal margin = 54;

class PdfPages final : public Pages {
public:
    explicit PdfPages(const QByteArray& bytes)
        : bytes_(bytes)
        , buffer_(&bytes_) {
        buffer_.open(QIODevice::ReadOnly);
        document_.load(&buffer_);
    }
    // Loading reports failure through the status rather than by a return value, so this must be
    // asked before any other method. A PDF without pages is refused too, which lets callers rely
    // on page 0.
    bool ok() const {
        return document_.status() == QPdfDocument::Status::Ready && document_.pageCount() > 0;
    }
    int count() const override { return document_.pageCount(); }
    QList<QSizeF> sizes(int most) const override {
        QList<QSizeF> all;
        for (int i = 0; i < std::min(most, document_.pageCount()); ++i) {
            all.append(document_.pagePointSize(i));
        }
        return all;
    }
    QImage draw(int index, int width) override {
        const QSizeF points = document_.pagePointSize(index);
        // A zero width or height would break the division below; the null image tells the caller
        // the page cannot be drawn.
        if (points.isEmpty()) {
            return {};
        }
        // The height follows the page's proportions: 612 x 792 points at width 1000 gives 1294
        // pixels. A very flat page still gets one row.
        const QSize pixels(width,
                           std::max(1, int(std::lround(width * points.height() / points.width()))));
        QImage image = document_.render(index, pixels);
        return image;
    }
    QString text(int index) override { return document_.getAllText(index).text(); }

private:
    // The order matters: the buffer points at the bytes and the document reads through the buffer,
    // so they are built in this order and destroyed in reverse.
    QByteArray bytes_;
    QBuffer buffer_;
    QPdfDocument document_;
};

class ImagePage final : public Pages {
public:
    explicit ImagePage(QImage image)
        : image_(std::move(image)) {}
    int count() const override { return 1; }
    QList<QSizeF> sizes(int) const override { return {QSizeF(image_.size())}; }
    QImage draw(int, int width) override {
        // An image is never enlarged: 800 pixels wide and asked for 1000, it comes back at 800, so
        // callers must take the size from the result.
        return image_.scaledToWidth(std::min(width, image_.width()), Qt::SmoothTransformation);
    }
    QString text(int) override { return {}; }

private:
    QImage image_;
};

// Text on letter pages: a fixed-pitch font, lines wrapped at the page's width.
class TextPages final : public Pages {
public:
    explicit TextPages(const QString& text)
        : font_(QFontDatabase::systemFont(QFontDatabase::FixedFont)) {
        font_.setPointSizeF(9);
        // Two margins leave 504 x 684 of the 612 x 792 points for lines.
        const qreal width = letter.width() - 2 * margin;
        const qreal height = letter.height() - 2 * margin;
        const QStringList paragraphs = text.split(u'\n');
        qreal y = 0;
        Page page;
        for (const QString& paragraph : paragraphs) {
            QTextLayout layout(paragraph, font_);
            QTextOption option;
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(width);
                // A page breaks only once it holds a line, so a line taller than the page still
                // gets placed and no blank page precedes it.
                if (y + line.height() > height && !page.lines.empty()) {
                    pages_.push_back(std::move(page));
                    page = Page();
                    y = 0;
                }
                page.lines.push_back(paragraph.mid(line.textStart(), line.textLength()).trimmed());
                y += line.height();
            }
            layout.endLayout();
            if (paragraph.isEmpty()) {
                page.lines.push_back(QString());
                y += QFontMetricsF(font_).lineSpacing();
            }
        }
        // The last page is added even when it has no lines, so count() is at least 1.
        pages_.push_back(std::move(page));
    }
    int count() const override { return int(pages_.size()); }
    QList<QSizeF> sizes(int most) const override {
        return QList<QSizeF>(std::min<qsizetype>(most, qsizetype(pages_.size())), letter);
    }
    QImage draw(int index, int width) override {
        // Drawing stays in points and the painter scales: width 1224 gives scale 2 and a height of
        // 1584.
        const qreal scale = width / letter.width();
        QImage image(QSize(width, int(std::lround(letter.height() * scale))),
                     QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.scale(scale, scale);
        painter.setFont(font_);
        painter.setPen(Qt::black);
        const qreal spacing = QFontMetricsF(font_).lineSpacing();
        // Text is placed by its baseline, so the first one lies an ascent below the top margin.
        qreal y = margin + QFontMetricsF(font_).ascent();
        for (const QString& line : pages_[std::size_t(index)].lines) {
            painter.drawText(QPointF(margin, y), line);
            y += spacing;
        }
        return image;
    }
    QString text(int index) override { return pages_[std::size_t(index)].lines.join(u'\n'); }

private:
    struct Page {
        QStringList lines;
    };
    QFont font_;
    std::vector<Page> pages_;
};

// A negative `limit` reads to the end. The descriptor stays open afterwards, and a failed open
// looks like empty input.
QByteArray readAll(int fd, qint64 limit) {
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
        return {};
    }
    return limit < 0 ? file.readAll() : file.read(limit);
}

// The first 1 MiB as text; a character cut at the limit is dropped rather
// than shown as a replacement mark.
QString textOf(QByteArray bytes) {
    // Only input that fills the limit can have been cut; shorter input is decoded as it is.
    if (bytes.size() == textLimit) {
        qsizetype lead = bytes.size() - 1;
        while (lead > 0 && bytes.size() - lead < 4 && (quint8(bytes[lead]) & 0xC0) == 0x80) {
            --lead;
        }
        const quint8 first = quint8(bytes[lead]);
        // The lead byte tells the character's length. Ending in E2 82, it needs 3 bytes but has 2,
        // so both go; ending in E2 82 AC, it is complete and stays.
        const qsizetype need = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
        if (bytes.size() - lead < need) {
            bytes.truncate(lead);
        }
    }
    QString text = QString::fromUtf8(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

} // namespace

std::unique_ptr<Pages> open(Kind kind, int fd) {
    switch (kind) {
    case Kind::pdf: {
        auto pages = std::make_unique<PdfPages>(readAll(fd, -1));
        if (pages->ok()) {
            return pages;
        }
        return nullptr;
    }
    case Kind::image: {
        QFile file;
        if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
            return nullptr;
        }
        QImageReader reader(&file);
        // Applies the orientation stored in the image's metadata, so the page's size is that of
        // the turned picture.
        reader.setAutoTransform(true);
        QImage image = reader.read();
        if (image.isNull()) {
            return nullptr;
        }
        return std::make_unique<ImagePage>(std::move(image));
    }
    case Kind::text:
        return std::make_unique<TextPages>(textOf(readAll(fd, textLimit)));
    }
    return nullptr;
}

} // namespace quillbox::render
