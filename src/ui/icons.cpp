#include "ui/icons.h"
#include "ui/strings.h"

#include <QGuiApplication>
#include <QHash>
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

// Renders already made, by side, mode, state and colour; shared by the copies
// of one icon, so painting a list draws each SVG once per size and colour.
using Renders = QHash<QString, QImage>;

// Draws a monochrome SVG, or a theme icon that is to be tinted, in one colour
// taken when it is drawn, so a palette change shows at once.
class TintedEngine final : public QIconEngine {
public:
    TintedEngine(std::shared_ptr<QSvgRenderer> svg, QIcon themed, QColor tint,
                 std::shared_ptr<Renders> renders = std::make_shared<Renders>())
        : svg_(std::move(svg))
        , themed_(std::move(themed))
        , tint_(tint)
        , renders_(std::move(renders)) {}

    QIconEngine* clone() const override { return new TintedEngine(svg_, themed_, tint_, renders_); }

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
        const QColor colour = colourFor(tint_, mode);
        const QString key = QStringLiteral("%1/%2/%3/%4")
                                .arg(side)
                                .arg(int(mode))
                                .arg(int(state))
                                .arg(colour.rgba());
        if (const auto found = renders_->constFind(key); found != renders_->constEnd()) {
            return *found;
        }
        if (renders_->size() > 64) {
            renders_->clear();
        }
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
        colourise(image, colour);
        renders_->insert(key, image);
        return image;
    }

    std::shared_ptr<QSvgRenderer> svg_;
    QIcon themed_;
    QColor tint_;
    std::shared_ptr<Renders> renders_;
};

} // namespace

std::span<const IconName> iconNames() {
    return table;
}

namespace {

// The icon of `symbol` as the theme or the built-in SVG gives it.
QIcon find(std::string_view symbol, const QColor& tint) {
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

} // namespace

QIcon icon(std::string_view symbol, const QColor& tint) {
    static const bool loaded = (loadIconResource(), true);
    (void)loaded;
    // One icon per symbol and tint: paint code asks for them on every paint.
    static QHash<QString, QIcon> made;
    const QString key = QIcon::themeName() + QLatin1Char('/') + qs(symbol) + QLatin1Char('/') +
                        (tint.isValid() ? QString::number(tint.rgba()) : QString());
    if (const auto found = made.constFind(key); found != made.constEnd()) {
        return *found;
    }
    QIcon result = find(symbol, tint);
    made.insert(key, result);
    return result;
}

} // namespace quillbox::ui
