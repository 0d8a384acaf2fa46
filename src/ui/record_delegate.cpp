/*
 * Lays out, measures and paints the cards of a record list, and reports clicks on their buttons.
 * Painting, hit testing and the button list all take their rectangles from geometry(), so what is
 * drawn and what can be clicked agree. sizeHint() answers from heights cached by position; a
 * missing one comes from quickHeight() if the line counts are certain without a full layout, else
 * from geometry(). Both end in cardHeight(), so a change to the layout has to reach all three. The
 * cache belongs to one listing, and follow() carries it over to the next before it is read.
 */
#include "ui/record_delegate.h"

#include "ui/colours.h"
#include "ui/follow.h"
#include "ui/fonts.h"
#include "ui/icons.h"
#include "ui/painting.h"
#include "ui/record_model.h"
#include "ui/row_buttons.h"
#include "ui/strings.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace quillbox::ui {

namespace {

// Space between the card's edge and its contents on all four sides; quickHeight() counts it just
// as geometry() does.
constexpr int inset = 18;
constexpr int gap = 12;    // between cards
constexpr int lineGap = 4; // between the text lines of a card
constexpr int buttonGap = 6;

// Line breaks of a note become line separators, which QTextLayout honours.
QString laidOut(QString text) {
    // The pair goes first: taken singly, "\r\n" would become two separators and show an empty
    // line.
    text.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    text.replace(QLatin1Char('\r'), QChar::LineSeparator);
    return text;
}

// How many lines (1 or 2) `text` needs in `width`: a cheap estimate from its
// advance, which the painting then honours exactly.
int linesFor(const QString& text, const QFont& font, int width) {
    // Any separator counts as two lines, even one at the very end; quickHeight() counts the same
    // way.
    if (text.contains(QChar::LineSeparator)) {
        return 2;
    }
    // A text exactly as wide as the box stays on one line, a boundary quickHeight() shares.
    return QFontMetrics(font).horizontalAdvance(text) > width ? 2 : 1;
}

// Where a line of `shown` starts in a box from `left` of `width`: at its
// trailing end in a right-to-left layout.
int lineStart(const QFontMetrics& metrics, const QString& shown, int left, int width, bool rtl) {
    return rtl ? left + width - metrics.horizontalAdvance(shown) : left;
}

// Draws `text` wrapped into at most `lines` lines from `top`, eliding the last.
void drawLines(QPainter& painter, const QFont& font, const QString& text, int left, int top,
               int width, int lines, bool rtl) {
    // The layout only finds the line breaks. The text is drawn with the painter's own font and
    // pen, so the caller sets the same font on the painter first.
    const QFontMetrics metrics(font);
    QTextLayout layout(text, font);
    QTextOption option;
    // A word longer than the width is broken inside instead of running out of the box.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int y = top;
    for (int i = 0; i < lines; ++i) {
        QTextLine line = layout.createLine();
        // The text ended before the allowed lines were used up.
        if (!line.isValid()) {
            break;
        }
        line.setLineWidth(width);
        const int end = line.textStart() + line.textLength();
        // Text is left over on the last allowed line. Everything from this line's start is handed
        // to the elision, not just the part that fitted, or there would be nothing to cut and no
        // ellipsis. Separators become spaces because the rest is drawn as a single line.
        if (i == lines - 1 && end < text.size()) {
            QString rest = text.mid(line.textStart());
            rest.replace(QChar::LineSeparator, QLatin1Char(' '));
            const QString shown = metrics.elidedText(rest, Qt::ElideRight, width);
            painter.drawText(
                QPoint(lineStart(metrics, shown, left, width, rtl), y + metrics.ascent()), shown);
        } else {
            QString part = text.mid(line.textStart(), line.textLength());
            // A separator is not text to draw, and lineStart() must not count it in the width.
            part.remove(QChar::LineSeparator);
            painter.drawText(
                QPoint(lineStart(metrics, part, left, width, rtl), y + metrics.ascent()), part);
        }
        y += metrics.lineSpacing();
    }
    layout.endLayout();
}

} // namespace

// `archived` matters for the archive action alone, which reads "Restore" on a card that is already
// archived. The labels are spelled out as literals so that Qt's translation tools can collect
// them.
QString actionText(RecordAction action, bool archived) {
    switch (action) {
    case RecordAction::preview:
        return QCoreApplication::translate("RecordDelegate", "Preview");
    case RecordAction::edit:
        return QCoreApplication::translate("RecordDelegate", "Edit");
    case RecordAction::archive:
        return archived ? QCoreApplication::translate("RecordDelegate", "Restore")
                        : QCoreApplication::translate("RecordDelegate", "Archive");
    }
    return {};
}

RecordDelegate::RecordDelegate(QAbstractItemView* view)
    : QStyledItemDelegate(view)
    , view_(view) {
    // The fonts follow the desktop's while the program runs; the measured
    // heights are then measured again.
    followFont(view, [this] {
        // title_ and icon_ get their values only here; everything that measures a card depends on
        // them.
        title_ = scaled(view_->font(), 13, true);
        icon_ = scaled(view_->font(), 22, false);
        // No view has a width of -1, so the next sizeHint() clears the table it uses. Both tables
        // are marked, or a return to the previous width would bring back heights measured in the
        // old font.
        heights_.width = -1;
        before_.width = -1;
        if (view_->model()) {
            view_->doItemsLayout();
        }
    });
}

RecordDelegate::Geometry RecordDelegate::geometry(const QRect& row,
                                                  const QModelIndex& index) const {
    Geometry g;
    // Only the row's position and width count. The card's height is set further down from the line
    // counts, which is why sizeHint() can pass a row of height 0.
    g.card = row.adjusted(0, 0, 0, -gap);
    const QRect inner = g.card.adjusted(inset, inset, -inset, -inset);
    const QFontMetrics body(view_->font());
    const QFontMetrics head(title_);

    const bool archived = index.data(RecordModel::ArchivedRole).toBool();
    std::vector<RecordAction> actions;
    if (index.data(RecordModel::FileRole).toBool()) {
        actions.push_back(RecordAction::preview);
    }
    if (!archived) {
        actions.push_back(RecordAction::edit);
    }
    actions.push_back(RecordAction::archive);

    const int buttonHeight = body.height() + 12;
    // QRect::right() is the last pixel inside, so 1 is added to get the edge itself. In a row 600
    // wide from 0, inner.right() is 581 and `right` starts at 582.
    int right = inner.right() + 1;
    // Buttons are placed from the right edge inwards, last action first, and each goes to the
    // front of the list so that it keeps reading order. With the edge at 582, a button 80 wide
    // covers 502 to 581 and the next one ends before 496.
    for (auto it = actions.rbegin(); it != actions.rend(); ++it) {
        const QString text = actionText(*it, archived);
        const int width = buttonTextWidth(text) + 24;
        g.buttons.insert(g.buttons.begin(),
                         Button{*it, text, QRect(right - width, 0, width, buttonHeight)});
        right -= width + buttonGap;
    }
    const QString amount = index.data(RecordModel::AmountRole).toString();
    if (!amount.isEmpty()) {
        const int width = body.horizontalAdvance(amount);
        // The loop has already left buttonGap beside the leftmost button; this widens it to a full
        // gap, 6 + 6 = 12.
        right -= gap - buttonGap;
        g.amount = QRect(right - width, 0, width, body.height());
        right -= width;
    }
    right -= gap;

    const int iconSize = QFontMetrics(icon_).height();
    const int textLeft = inner.left() + iconSize + 10;
    // The floor of 40 keeps the width positive in a very narrow list; quickHeight() applies the
    // same floor.
    const int textWidth = std::max(40, right - textLeft);
    g.titleLines = linesFor(index.data(RecordModel::TitleRole).toString(), title_, textWidth);
    const QString note = laidOut(index.data(RecordModel::NoteRole).toString());
    g.noteLines = note.isEmpty() ? 0 : linesFor(note, view_->font(), textWidth);
    int textHeight = g.titleLines * head.lineSpacing() + lineGap + body.height();
    if (g.noteLines > 0) {
        textHeight += lineGap + g.noteLines * body.lineSpacing();
    }
    const int content = std::max({textHeight, buttonHeight, iconSize});
    // cardHeight() includes the gap below the card, which the card itself does not cover. Contents
    // 60 high give a row of 60 + 36 + 12 = 108 and a card of 96.
    g.card.setHeight(cardHeight(g.titleLines, g.noteLines) - gap);
    // Text, icon, amount and buttons are all centred on this line, so the shorter ones sit level
    // with the tallest. For that card of 96 it lies 18 + 30 = 48 below the top.
    const int middle = g.card.top() + inset + content / 2;
    g.text = QRect(textLeft, middle - textHeight / 2, textWidth, textHeight);
    g.icon = QRect(inner.left(), middle - iconSize / 2, iconSize, iconSize);
    g.amount.moveTop(middle - g.amount.height() / 2);
    // The buttons were placed at y 0 above, since the middle depends on the line counts, and those
    // on the room the buttons leave.
    for (Button& button : g.buttons) {
        button.rect.moveTop(middle - buttonHeight / 2);
    }
    if (view_->layoutDirection() == Qt::RightToLeft) {
        // The card mirrors as the rest of the window does.
        const auto mirror = [&g](QRect& rect) {
            // Swaps the distances to the two card edges: in a card from 0 to 599, a button from
            // 502 to 581 moves to start at 18.
            rect.moveLeft(g.card.left() + g.card.right() - rect.right());
        };
        mirror(g.text);
        mirror(g.icon);
        mirror(g.amount);
        for (Button& button : g.buttons) {
            mirror(button.rect);
        }
    }
    return g;
}

// The widths hold for one font, so a change of the view's font empties the table. Entries are
// keyed by the label itself, so "Archive" and "Restore" each have their own.
int RecordDelegate::buttonTextWidth(const QString& text) const {
    if (measuredFont_ != view_->font()) {
        measuredFont_ = view_->font();
        buttonWidths_.clear();
    }
    const auto found = buttonWidths_.constFind(text);
    if (found != buttonWidths_.constEnd()) {
        return *found;
    }
    const int width = QFontMetrics(measuredFont_).horizontalAdvance(text);
    buttonWidths_.insert(text, width);
    return width;
}

int RecordDelegate::cardHeight(int titleLines, int noteLines) const {
    const QFontMetrics body(view_->font());
    const QFontMetrics head(title_);
    // The same sum as textHeight in geometry(), and the two have to change together, or the
    // contents would no longer be centred in the card. With a title line of 20, a body height of
    // 16 and two note lines of 17, it is 20 + 4 + 16 + 4 + 34 = 78.
    int textHeight = titleLines * head.lineSpacing() + lineGap + body.height();
    if (noteLines > 0) {
        textHeight += lineGap + noteLines * body.lineSpacing();
    }
    // A card with little text is still as high as its buttons or its icon. The 12 is the button
    // padding used in geometry().
    const int content = std::max({textHeight, body.height() + 12, QFontMetrics(icon_).height()});
    return content + 2 * inset + gap;
}

int RecordDelegate::quickHeight(int width, const QModelIndex& index) const {
    const auto* model = qobject_cast<const RecordModel*>(index.model());
    const Record* record = model ? model->record(index) : nullptr;
    if (!record) {
        // Here and below, 0 sends sizeHint() to the full geometry. No real height is 0, since
        // cardHeight() adds the insets and the gap.
        return 0;
    }
    // Printable ASCII: every character is the font's own, none wider than
    // its widest (a pixel more, for rounding).
    const auto plain = [](std::string_view text) {
        // Bytes of multi-byte UTF-8 characters fail this test whether char is signed or not.
        return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
    };
    // The room the geometry leaves the texts, at its least and at its most:
    // the buttons as measured, the amount as wide as its widest characters
    // would make it, or not there at all.
    const QFontMetrics body(view_->font());
    // Equals inner.right() + 1 in geometry() for a row that starts at 0: 600 - 18 = 582.
    int right = width - inset;
    const bool archived = record->archived;
    const auto button = [&](RecordAction action) {
        right -= buttonTextWidth(actionText(action, archived)) + 24 + buttonGap;
    };
    // The choice and order of buttons must match geometry(), or the room worked out here would be
    // wrong.
    if (!record->filename.empty()) {
        button(RecordAction::preview);
    }
    if (!archived) {
        button(RecordAction::edit);
    }
    button(RecordAction::archive);
    right -= gap;
    const int textLeft = inset + QFontMetrics(icon_).height() + 10;
    const int most = std::max(40, right - textLeft);
    // A text that fits in `least` surely takes one line, and one wider than `most` surely takes
    // two. Without an amount both are equal and no text is left undecided.
    int least = most;
    const QString amount = amountText(*record);
    if (!amount.isEmpty()) {
        const std::string ascii = amount.toStdString();
        // Other characters may come from a fallback font, so the font's widest character is no
        // bound for them.
        if (!plain(ascii)) {
            return 0;
        }
        // With `most` at 400 and an amount of 6 characters in a font at most 15 wide, `least` is
        // 400 - (6 + 6 * 16) = 298. A text 250 wide then takes one line, one of 420 takes two, and
        // one of 350 needs the full geometry.
        least = std::max(40, right - (gap - buttonGap + int(ascii.size()) * (body.maxWidth() + 1)) -
                                 textLeft);
    }
    // The lines of a text as the geometry counts them (1 or 2); 0 when only
    // the amount's own width can tell. A line break is always two lines.
    const auto lines = [&](std::string_view text, const QFont& font, bool breaks) {
        constexpr std::string_view separator = "\u2028";
        // `breaks` is set for the note only: geometry() passes the note through laidOut(), but not
        // the title, so "\n" in a title does not count as a line break there either.
        if (text.find(separator) != std::string_view::npos ||
            (breaks && text.find_first_of("\r\n") != std::string_view::npos)) {
            return 2;
        }
        const QFontMetrics metrics(font);
        // This bound spares measuring most short texts. The product is taken in 64 bits so that a
        // very long text cannot overflow it.
        if (plain(text) && std::int64_t(text.size()) * (metrics.maxWidth() + 1) <= least) {
            return 1;
        }
        const int advance = metrics.horizontalAdvance(qs(text));
        return advance <= least ? 1 : advance > most ? 2 : 0;
    };
    const int titleLines = lines(record->title, title_, false);
    if (titleLines == 0) {
        return 0;
    }
    int noteLines = 0;
    if (!record->note.empty()) {
        noteLines = lines(record->note, view_->font(), true);
        if (noteLines == 0) {
            return 0;
        }
    }
    return cardHeight(titleLines, noteLines);
}

std::vector<RecordDelegate::Button> RecordDelegate::buttons(const QModelIndex& index) const {
    return geometry(view_->visualRect(index), index).buttons;
}

// Builds both height tables anew for `listing`, filling in each height that still holds and
// leaving 0 for the rest, which sizeHint() measures when asked.
void RecordDelegate::follow(const std::shared_ptr<const Listing>& listing) const {
    const Listing& to = *listing;
    // The records around the changed run keep their places' heights; within
    // it, a measured record that moved is found by id.
    const Alignment kept = measured_ ? align(*measured_, to) : Alignment{};
    // Where the shared tail begins in the old and in the new listing. With 10 old records, 11 new
    // ones, 4 kept in front and 6 at the back, these are 4 and 5, so only position 4 is looked up.
    const std::size_t fromBack = measured_ ? measured_->records.size() - kept.back : 0;
    const std::size_t toBack = to.records.size() - kept.back;
    std::unordered_map<Uuid, std::size_t, UuidHash> positions;
    // For another owner the map stays empty and the lookup loop below does not run.
    if (measured_ && measured_->owner == to.owner) {
        positions.reserve(fromBack - kept.front);
        for (std::size_t at = kept.front; at < fromBack; ++at) {
            positions.emplace(measured_->records[at]->id, at);
        }
    }
    for (Heights* table : {&heights_, &before_}) {
        const auto heightAt = [table](std::size_t at) {
            return at < table->cards.size() ? table->cards[at] : 0;
        };
        std::vector<int> cards(to.records.size(), 0);
        for (std::size_t i = 0; i < kept.front; ++i) {
            cards[i] = heightAt(i);
        }
        for (std::size_t i = kept.front; i < toBack && !positions.empty(); ++i) {
            const auto found = positions.find(to.records[i]->id);
            // The revision must match as well as the id: an edited record keeps its id, but its
            // texts may need another number of lines.
            if (found != positions.end() &&
                measured_->revisions[found->second] == to.revisions[i]) {
                cards[i] = heightAt(found->second);
            }
        }
        for (std::size_t i = 0; i < kept.back; ++i) {
            cards[toBack + i] = heightAt(fromBack + i);
        }
        table->cards = std::move(cards);
    }
    // Comes last because the loops above still read the old listing through measured_.
    release(std::exchange(measured_, listing));
}

QSize RecordDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    const QRect row(0, 0, view_->viewport()->width(), 0);
    const auto* model = qobject_cast<const RecordModel*>(index.model());
    const int at = model ? model->position(index) : -1;
    // An index without a position in a RecordModel has no slot in the cache, so it is measured
    // each time.
    if (at < 0) {
        return {row.width(), geometry(row, index).card.height() + gap};
    }
    // Must come before the cache is indexed: follow() gives both tables one entry per record of
    // the current listing.
    if (model->listing() != measured_) {
        follow(model->listing());
    }
    if (heights_.width != row.width()) {
        // The table for the previous width may fit again. If not, it is the older one that gets
        // overwritten, while the one just in use stays in before_. Going from 600 to 615 and back
        // to 600 therefore finds the first heights again.
        std::swap(heights_, before_);
        if (heights_.width != row.width()) {
            heights_.width = row.width();
            std::fill(heights_.cards.begin(), heights_.cards.end(), 0);
        }
    }
    // A reference, so that what is measured below is stored for the next call.
    int& height = heights_.cards[std::size_t(at)];
    if (height == 0) {
        height = quickHeight(row.width(), index);
    }
    if (height == 0) {
        height = geometry(row, index).card.height() + gap;
    }
    return {row.width(), height};
}

void RecordDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
    const Geometry g = geometry(option.rect, index);
    const QPalette& palette = option.palette;
    // The font, pen, brush and render hint change below, and the view goes on using the same
    // painter for other rows.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    paintCard(*painter, QRectF(g.card), palette);
    if (option.state & QStyle::State_HasFocus && view_->hasFocus()) {
        QPen pen(accent(), 2);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        // A pen 2 wide is centred on its path, so moving the path in by 1.5 keeps the whole ring
        // inside the card.
        painter->drawRoundedRect(QRectF(g.card).adjusted(1.5, 1.5, -1.5, -1.5), 13, 13);
    }

    const bool file = index.data(RecordModel::FileRole).toBool();
    icon(file ? "doc.fill" : "note.text", accent()).paint(painter, g.icon);

    const QFontMetrics head(title_);
    const QFontMetrics body(option.font);
    int y = g.text.top();
    painter->setPen(palette.color(QPalette::WindowText));
    painter->setFont(title_);
    const bool rtl = option.direction == Qt::RightToLeft;
    drawLines(*painter, title_, index.data(RecordModel::TitleRole).toString(), g.text.left(), y,
              g.text.width(), g.titleLines, rtl);
    // These steps down follow the sums in geometry() and cardHeight(); a step changed only here
    // would push the note out of its place.
    y += g.titleLines * head.lineSpacing() + lineGap;
    painter->setFont(option.font);
    painter->setPen(secondaryColour(palette, palette.currentColorGroup()));
    // Cut to one line, because the height allows exactly one for it.
    const QString meta = body.elidedText(index.data(RecordModel::MetaRole).toString(),
                                         Qt::ElideRight, g.text.width());
    painter->drawText(
        QPoint(lineStart(body, meta, g.text.left(), g.text.width(), rtl), y + body.ascent()), meta);
    y += body.height() + lineGap;
    if (g.noteLines > 0) {
        painter->setPen(palette.color(QPalette::WindowText));
        drawLines(*painter, option.font, laidOut(index.data(RecordModel::NoteRole).toString()),
                  g.text.left(), y, g.text.width(), g.noteLines, rtl);
    }

    const QString amount = index.data(RecordModel::AmountRole).toString();
    if (!amount.isEmpty()) {
        // The default digits of the UI fonts are tabular already (font
        // features need Qt 6.7).
        painter->setFont(option.font);
        painter->setPen(palette.color(QPalette::WindowText));
        painter->drawText(g.amount, Qt::AlignRight | Qt::AlignVCenter, amount);
        painter->setFont(option.font);
    }

    for (const Button& button : g.buttons) {
        paintButton(*painter, view_, button.rect, button.text, palette);
    }
    painter->restore();
}

bool RecordDelegate::editorEvent(QEvent* event, QAbstractItemModel*,
                                 const QStyleOptionViewItem& option, const QModelIndex& index) {
    // The rectangles are worked out from option.rect for each event, so none can go stale when the
    // list scrolls or changes width.
    return clickButtons(event, geometry(option.rect, index).buttons,
                        [&](const Button& button) { emit triggered(button.action, index); });
}

} // namespace quillbox::ui
