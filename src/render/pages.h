#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>

#include <memory>

namespace quillbox::render {

// One document as pages: PDF pages, an image as one page, or text laid out on
// letter-sized pages. Built from the descriptor the window handed over.
class Pages {
public:
    virtual ~Pages() = default;
    virtual int count() const = 0;
    // The sizes in points (1/72 inch) of the first `most` pages; a PDF looks
    // each one up in its page tree, which takes long for many pages.
    virtual QList<QSizeF> sizes(int most) const = 0;
    // Page `index` drawn `width` pixels wide; null when it cannot be drawn.
    virtual QImage draw(int index, int width) = 0;
    // The page's words, as far as the document has them.
    virtual QString text(int index) = 0;
};

enum class Kind { pdf, image, text };

// Reads the document from `fd`; null when it cannot be read as `kind`.
std::unique_ptr<Pages> open(Kind kind, int fd);

} // namespace quillbox::render
