#include "ui/preview.h"

#include "model/text.h"
#include "ui/style.h"

#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImageReader>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfView>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <string>

namespace quillbox::ui {

namespace {

constexpr qint64 textLimit = 1 << 20;

// An image scaled to fit its label, keeping its proportions.
class ImageView final : public QLabel {
public:
    explicit ImageView(QWidget* parent)
        : QLabel(parent) {
        setAlignment(Qt::AlignCenter);
        setMinimumSize(1, 1);
    }
    void setImage(const QImage& image) {
        image_ = image;
        rescale();
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        rescale();
    }

private:
    void rescale() {
        if (image_.isNull()) {
            clear();
            return;
        }
        const qreal ratio = devicePixelRatioF();
        const QSize room = (size() * ratio).boundedTo(image_.size());
        QPixmap pixmap =
            QPixmap::fromImage(image_.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        pixmap.setDevicePixelRatio(ratio);
        setPixmap(pixmap);
    }
    QImage image_;
};

enum class Kind { pdf, image, text, other };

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

} // namespace

struct Preview::Parts {
    QStackedLayout* pages = nullptr;
    QPdfDocument* pdf = nullptr;
    QPdfView* pdfView = nullptr;
    ImageView* image = nullptr;
    QPlainTextEdit* text = nullptr;
    QWidget* other = nullptr;
    QLabel* otherIcon = nullptr;
    QLabel* otherName = nullptr;
};

Preview::Preview(QWidget* parent)
    : QWidget(parent)
    , parts_(new Parts) {
    Parts& p = *parts_;
    p.pages = new QStackedLayout(this);
    p.pages->setContentsMargins(0, 0, 0, 0);

    p.pdf = new QPdfDocument(this);
    p.pdfView = new QPdfView(this);
    p.pdfView->setObjectName(QStringLiteral("previewPdf"));
    p.pdfView->setPageMode(QPdfView::PageMode::MultiPage);
    p.pdfView->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    p.pdfView->setDocument(p.pdf);
    p.pages->addWidget(p.pdfView);

    p.image = new ImageView(this);
    p.image->setObjectName(QStringLiteral("previewImage"));
    p.pages->addWidget(p.image);

    p.text = new QPlainTextEdit(this);
    p.text->setObjectName(QStringLiteral("previewText"));
    p.text->setReadOnly(true);
    p.text->setLineWrapMode(QPlainTextEdit::NoWrap);
    p.text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    p.pages->addWidget(p.text);

    p.other = new QWidget(this);
    auto* stack = new QVBoxLayout(p.other);
    stack->addStretch(1);
    p.otherIcon = new QLabel(p.other);
    p.otherIcon->setObjectName(QStringLiteral("previewIcon"));
    p.otherIcon->setAlignment(Qt::AlignCenter);
    p.otherName = new QLabel(p.other);
    p.otherName->setObjectName(QStringLiteral("previewName"));
    p.otherName->setAlignment(Qt::AlignCenter);
    p.otherName->setTextFormat(Qt::PlainText);
    p.otherName->setWordWrap(true);
    p.otherName->setTextInteractionFlags(Qt::TextSelectableByMouse);
    stack->addWidget(p.otherIcon);
    stack->addWidget(p.otherName);
    stack->addStretch(1);
    p.pages->addWidget(p.other);
    p.pages->setCurrentWidget(p.other);
}

Preview::~Preview() {
    delete parts_;
}

void Preview::setFile(const std::filesystem::path& file) {
    Parts& p = *parts_;
    const QString path = QFile::decodeName(file.c_str());
    const QString name = QFileInfo(path).fileName();
    p.pdf->close();
    p.image->setImage(QImage());
    p.text->clear();

    switch (kindOf(file)) {
    case Kind::pdf:
        if (p.pdf->load(path) == QPdfDocument::Error::None && p.pdf->pageCount() > 0) {
            p.pages->setCurrentWidget(p.pdfView);
            return;
        }
        p.pdf->close();
        break;
    case Kind::image: {
        QImageReader reader(path);
        reader.setAutoTransform(true);
        const QImage image = reader.read();
        if (!image.isNull()) {
            p.image->setImage(image);
            p.pages->setCurrentWidget(p.image);
            return;
        }
        break;
    }
    case Kind::text: {
        QFile source(path);
        if (source.open(QIODevice::ReadOnly)) {
            QByteArray bytes = source.read(textLimit);
            // A character cut at the limit is dropped rather than shown as a
            // replacement mark.
            if (bytes.size() == textLimit) {
                qsizetype lead = bytes.size() - 1;
                while (lead > 0 && bytes.size() - lead < 4 &&
                       (quint8(bytes[lead]) & 0xC0) == 0x80) {
                    --lead;
                }
                const quint8 first = quint8(bytes[lead]);
                const qsizetype need = first >= 0xF0   ? 4
                                       : first >= 0xE0 ? 3
                                       : first >= 0xC0 ? 2
                                                       : 1;
                if (bytes.size() - lead < need) {
                    bytes.truncate(lead);
                }
            }
            p.text->setPlainText(QString::fromUtf8(bytes));
            p.pages->setCurrentWidget(p.text);
            return;
        }
        break;
    }
    case Kind::other:
        break;
    }
    const QIcon type = QFileIconProvider().icon(QFileInfo(path));
    p.otherIcon->setPixmap(
        (type.isNull() ? icon("doc.fill", accent()) : type).pixmap(QSize(96, 96)));
    p.otherName->setText(name);
    p.pages->setCurrentWidget(p.other);
}

} // namespace quillbox::ui
