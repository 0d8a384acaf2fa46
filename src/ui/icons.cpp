#include "ui/icons.h"
#include "ui/style.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QSvgRenderer>

#include <algorithm>
#include <array>
#include <memory>

// Outside the namespace: the resource's init function is a global symbol. The
// call also keeps the resource's object file in the static library's link.
static void loadIconResource() {
    Q_INIT_RESOURCE(quillbox_icons);
}

namespace quillbox::ui {

namespace {

// The fallback SVG of each symbol is chosen in src/ui/CMakeLists.txt.
constexpr std::array<IconName, 16> table{{
    {"doc.fill", "text-x-generic"},
    {"note.text", "accessories-text-editor"},
    {"circle", ""},
    {"checkmark.circle.fill", "emblem-default"},
    {"repeat", "media-playlist-repeat"},
    {"minus.circle", "list-remove"},
    {"folder", "folder"},
    {"checklist", "view-list"},
    {"shippingbox", "package-x-generic"},
    {"archivebox", ""},
    {"square.grid.2x2", "view-grid"},
    {"lock", "changes-prevent"},
    {"lock.shield", "security-high"},
    {"books.vertical.fill", "accessories-dictionary"},
    {"folder.badge.plus", "folder-new"},
    {"exclamationmark.triangle.fill", "dialog-warning"},
}};

QColor colourFor(const QColor& tint, QIcon::Mode mode) {
    const QPalette palette = QGuiApplication::palette();
    if (mode == QIcon::Disabled) {
        return palette.color(QPalette::Disabled, QPalette::WindowText);
    }
    if (tint.isValid()) {
        return tint;
    }
    if (mode == QIcon::Selected) {
        return palette.color(QPalette::HighlightedText);
    }
    return palette.color(QPalette::Active, QPalette::WindowText);
}

// Replaces every colour of `image` by `colour`, keeping its coverage.
void colourise(QImage& image, const QColor& colour) {
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), colour);
}

// Draws a monochrome SVG, or a theme icon that is to be tinted, in one colour
// taken when it is drawn, so a palette change shows at once.
class TintedEngine final : public QIconEngine {
public:
    TintedEngine(std::shared_ptr<QSvgRenderer> svg, QIcon themed, QColor tint)
        : svg_(std::move(svg))
        , themed_(std::move(themed))
        , tint_(tint) {}

    QIconEngine* clone() const override { return new TintedEngine(svg_, themed_, tint_); }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QImage image = render(rect.size() * ratio, mode, state);
        image.setDevicePixelRatio(ratio);
        painter->drawImage(rect, image);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return QPixmap::fromImage(render(size, mode, state));
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        QPixmap shown = QPixmap::fromImage(render(size * scale, mode, state));
        shown.setDevicePixelRatio(scale);
        return shown;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = std::min(size.width(), size.height());
        return {side, side};
    }

    QString key() const override { return QStringLiteral("quillbox-tinted"); }

private:
    QImage render(const QSize& size, QIcon::Mode mode, QIcon::State state) const {
        const int side = std::max(1, std::min(size.width(), size.height()));
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        if (svg_) {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            svg_->render(&painter, QRectF(0, 0, side, side));
        } else {
            QPainter painter(&image);
            painter.drawPixmap(0, 0, themed_.pixmap(QSize(side, side), QIcon::Normal, state));
        }
        colourise(image, colourFor(tint_, mode));
        return image;
    }

    std::shared_ptr<QSvgRenderer> svg_;
    QIcon themed_;
    QColor tint_;
};

} // namespace

std::span<const IconName> iconNames() {
    return table;
}

QIcon icon(std::string_view symbol, const QColor& tint) {
    static const bool loaded = (loadIconResource(), true);
    (void)loaded;
    const auto* entry = std::find_if(table.begin(), table.end(),
                                     [&](const IconName& each) { return each.symbol == symbol; });
    if (entry == table.end()) {
        return {};
    }
    if (!entry->theme.empty()) {
        const QString name = qs(entry->theme);
        if (QIcon::hasThemeIcon(name)) {
            QIcon themed = QIcon::fromTheme(name);
            // A theme's own colours stand unless the screen asks for a colour.
            return tint.isValid() ? QIcon(new TintedEngine(nullptr, themed, tint)) : themed;
        }
    }
    auto svg =
        std::make_shared<QSvgRenderer>(QStringLiteral(":/quillbox/icons/%1.svg").arg(qs(symbol)));
    if (!svg->isValid()) {
        return {};
    }
    return QIcon(new TintedEngine(std::move(svg), QIcon(), tint));
}

} // namespace quillbox::ui
