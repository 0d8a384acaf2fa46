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
    // Each page's size in points (1/72 inch).
    virtual QList<QSizeF> sizes() const = 0;
    // Page `index` drawn `width` pixels wide; null when it cannot be drawn.
    virtual QImage draw(int index, int width) = 0;
    // The page's words, as far as the document has them.
    virtual QString text(int index) = 0;
};

enum class Kind { pdf, image, text };

// Reads the document from `fd`; null when it cannot be read as `kind`.
std::unique_ptr<Pages> open(Kind kind, int fd);

} // namespace quillbox::render
