#pragma once

// Small PDF files written for the tests: many pages, or one page whose content
// stream inflates to far more than any preview may spend.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <zlib.h>

#include <vector>

namespace quillbox::hardening {

// Objects 1.. in order, then the cross-reference table and trailer (root 1).
inline QByteArray pdfOf(const std::vector<QByteArray>& objects) {
    QByteArray out = "%PDF-1.4\n";
    std::vector<qsizetype> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(out.size());
        out += QByteArray::number(qulonglong(i + 1)) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = out.size();
    out +=
        "xref\n0 " + QByteArray::number(qulonglong(objects.size() + 1)) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets) {
        out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    }
    out += "trailer\n<< /Size " + QByteArray::number(qulonglong(objects.size() + 1)) +
           " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

// `count` letter pages sharing one small content stream.
inline QByteArray manyPages(int count) {
    std::vector<QByteArray> objects;
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    QByteArray kids;
    for (int i = 0; i < count; ++i) {
        kids += QByteArray::number(i + 4) + " 0 R ";
    }
    objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(count) +
                      " >>");
    const QByteArray content = "0 0 1 rg 72 72 200 200 re f";
    objects.push_back("<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" +
                      content + "\nendstream");
    for (int i = 0; i < count; ++i) {
        objects.push_back(
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 3 0 R >>");
    }
    return pdfOf(objects);
}

// One page whose compressed content stream of about a megabyte inflates to
// `inflated` bytes of drawing operators.
inline QByteArray contentBomb(qint64 inflated) {
    const QByteArray pattern = "1 0 0 1 0.01 0 cm 0 0 1 1 re f\n";
    QByteArray chunk;
    while (chunk.size() < (1 << 20)) {
        chunk += pattern;
    }
    z_stream z{};
    deflateInit(&z, Z_BEST_COMPRESSION);
    QByteArray packed;
    std::vector<unsigned char> out(1 << 16);
    for (qint64 done = 0; done < inflated; done += chunk.size()) {
        z.next_in = reinterpret_cast<Bytef*>(chunk.data());
        z.avail_in = uInt(chunk.size());
        const int flush = done + chunk.size() >= inflated ? Z_FINISH : Z_NO_FLUSH;
        do {
            z.next_out = out.data();
            z.avail_out = uInt(out.size());
            deflate(&z, flush);
            packed.append(reinterpret_cast<const char*>(out.data()),
                          qsizetype(out.size() - z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    return pdfOf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>",
        "<< /Length " + QByteArray::number(packed.size()) + " /Filter /FlateDecode >>\nstream\n" +
            packed + "\nendstream",
    });
}

} // namespace quillbox::hardening
