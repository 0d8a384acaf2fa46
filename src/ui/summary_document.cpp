/*
 * Turns a year's figures, entries, open tasks and gaps into a paginated document, painted on a
 * given device or returned as PDF bytes. layout() sends its titles, tables and rows to a Writer,
 * which tracks the position on the page and breaks pages. It runs once without a painter to get
 * the page count, then again to paint. For PDF bytes the pages are split into ranges, painted by
 * several threads on separate writers and joined in page order. The threads share the sheet, so it
 * must not change meanwhile.
 */
#include "ui/summary_document.h"

#include "model/dates.h"
#include "model/problem.h"
#include "ui/pdf_join.h"
#include "ui/shown.h"
#include "ui/strings.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <limits>
#include <thread>
#include <unordered_map>
#include <vector>

namespace quillbox::ui {

namespace {

// A change against the year before, with its sign: "+$12.00", "−$3.00".
QString change(std::int64_t cents) {
    // Only an increase gets a sign added here. Zero stays bare, and a decrease is left as money()
    // writes it.
    const QString text = money(cents);
    return cents > 0 ? shownLocale().positiveSign() + text : text;
}

// The shares of each table below add up to 1, for instance 0.31 + 3 × 0.23. row() does not rescale
// them, so a larger sum would run past the right edge.
struct Column {
    double share; // of the page's width
    int align = Qt::AlignLeft;
    bool repeats = false; // few distinct texts: shaped once each
};

// Lays the summary out from top to bottom, page by page. A first pass with
// no painter only counts the pages, so that every footer can say "of N";
// rows have one height, so both passes break pages at the same rows.
class Writer {
public:
    // Paints pages `from` to `to` (of the whole summary) with `painter`, the
    // first of them on the device's first page; lays the others out unseen.
    Writer(QPagedPaintDevice& device, QPainter* painter, const YearSheet& sheet, int pages,
           int from = 1, int to = std::numeric_limits<int>::max())
        : device_(device)
        , real_(painter)
        , painter_(from <= 1 ? painter : nullptr)
        , sheet_(sheet)
        , pages_(pages)
        , from_(from)
        , to_(to) {
        body_.setPointSizeF(9);
        // No ligatures or kerning where a script needs no shaping: a page's
        // text reads back letter for letter ("fi", not one ligature glyph),
        // and the rows lay out faster.
        body_.setStyleStrategy(QFont::PreferNoShaping);
        bold_ = body_;
        bold_.setBold(true);
        heading_ = body_;
        heading_.setPointSizeF(13);
        heading_.setBold(true);
        title_ = body_;
        title_.setPointSizeF(18);
        title_.setBold(true);
        small_ = body_;
        small_.setBold(false);
        small_.setPointSizeF(8);
        const QFontMetricsF metrics(body_, &device_);
        // Every row advances by this same height whatever its texts, which is what lets skipRow()
        // stand in for a row without moving a page break.
        rowHeight_ = metrics.height() * 1.45;
        width_ = device_.width();
        footer_ = QFontMetricsF(small_, &device_).height() * 2;
        // Content stops above a strip kept for the footer. On a device 3000 high with footer_ 80,
        // bottom_ is 2920 and the footer's line takes 2960 to 3000, leaving 40 clear.
        bottom_ = device_.height() - footer_;
        gap_ = metrics.height();
        averageChar_ = metrics.averageCharWidth();
        footing_ = QCoreApplication::translate("SummaryDocument", "%1 · Tax year %2 · Made %3")
                       .arg(qs(sheet_.name))
                       .arg(sheet_.year)
                       .arg(longDay(sheet_.made));
        if (real_) {
            real_->setPen(Qt::black);
        }
    }

    // Whether the next row falls on a page that is not painted (then its
    // texts need not be made: skipRow takes its place).
    bool counting() const {
        // Foresees the break row() would make, using the same test. If painting starts at page 5
        // and page 4 is full, page_ is still 4 but the next row lands on 5, so its texts are
        // needed. The two tests must change together.
        const int page = page_ + (y_ + rowHeight_ > bottom_ ? 1 : 0);
        return real_ == nullptr || page < from_ || page > to_;
    }
    int page() const { return page_; }

    // One line of text in `font`, wrapped to the page's width.
    void text(const QString& text, const QFont& font, double after = 0) {
        const QFontMetricsF metrics(font, &device_);
        // The height of 1e6 leaves the wrapping limited by the width alone. The measuring is done
        // with or without a painter, so both passes advance equally.
        const QRectF bounds =
            metrics.boundingRect(QRectF(0, 0, width_, 1e6), Qt::TextWordWrap, text);
        need(bounds.height());
        if (painter_) {
            painter_->setFont(font);
            painter_->drawText(QRectF(0, y_, width_, bounds.height()), Qt::TextWordWrap, text);
        }
        y_ += bounds.height() + after;
    }

    void title(const QString& text) { this->text(text, title_, gap_ * 0.3); }
    void plain(const QString& text) { this->text(text, body_, gap_ * 0.2); }

    // A section's heading, kept on a page with room for its first rows.
    void heading(const QString& text) {
        // The gap is added before asking for room: if that forces a new page, y_ goes back to 0
        // and the gap does not appear above the heading.
        y_ += gap_;
        need(QFontMetricsF(heading_, &device_).height() * 1.4 + rowHeight_ * 3);
        this->text(text, heading_, gap_ * 0.3);
    }

    // A table: its columns, then its header row, repeated on each page it
    // runs on.
    void table(std::vector<Column> columns, QStringList header) {
        // Columns and header are stored before the first row() call because row() reads both.
        // Passing header_ itself matters too, since row() recognises the header by its address.
        columns_ = std::move(columns);
        header_ = std::move(header);
        row(header_, true);
        rule();
    }
    void endTable() {
        header_.clear();
        y_ += gap_ * 0.3;
    }

    // A row of the current table; `cells` are elided to their columns.
    void row(const QStringList& cells, bool bold = false) {
        // After a break inside a table the header is painted by a nested call before the row
        // itself. Comparing addresses rather than texts stops a header that itself falls on the
        // new page from being painted twice.
        if (y_ + rowHeight_ > bottom_) {
            next();
            if (!header_.isEmpty() && &cells != &header_) {
                // A table goes on under its header on each page.
                row(header_, true);
                rule();
            }
        }
        // Only the painting depends on painter_; the advance of y_ below happens in every pass, or
        // the counted pages would not match the painted ones.
        if (painter_) {
            const QFont& font = bold ? bold_ : body_;
            const double pad = averageChar_ * 0.6;
            double x = 0;
            for (qsizetype i = 0; i < cells.size() && i < qsizetype(columns_.size()); ++i) {
                const Column& column = columns_[std::size_t(i)];
                const double w = column.share * width_;
                // Padding is taken from both sides. With a share of 0.16, a width of 1000 and a
                // pad of 5, the column is 160 wide and its text gets 150.
                const double room = w - 2 * pad;
                // Cells of few distinct texts (days, categories) are shaped
                // once; the shaping is most of a row's cost.
                const Shaped& shaped = shape(cells[i], font, !bold && column.repeats, room);
                const double left =
                    (column.align & Qt::AlignRight) ? x + pad + room - shaped.width : x + pad;
                // Centres the line in the row's height. This is the origin for the glyph
                // positions, which are relative to their own layout.
                const QPointF at(left, y_ + (rowHeight_ - shaped.height) / 2);
                for (const QGlyphRun& run : shaped.runs) {
                    hold(at, run);
                }
                x += w;
            }
        }
        y_ += rowHeight_;
    }
    // The space of a row in the counting pass, without its texts.
    void skipRow() { row(QStringList()); }

    // Takes no height of its own, so adding or leaving out a rule does not shift the rows after
    // it.
    void rule() {
        if (painter_) {
            painter_->drawLine(QPointF(0, y_), QPointF(width_, y_));
        }
    }

    // Ends the last page.
    void finish() { footer(); }

private:
    struct Shaped {
        QList<QGlyphRun> runs;
        double width = 0;
        double height = 0;
    };

    // `text` laid out on one line in `font`, elided to `room`.
    Shaped layOut(const QString& text, const QFont& font, double room) const {
        Shaped shaped;
        QTextLayout layout(text, font, &device_);
        // Without the cache QTextLayout may discard its shaping data at endLayout(), while
        // glyphRuns() below still needs it.
        layout.setCacheEnabled(true);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            layout.endLayout();
            return shaped;
        }
        // A width no cell reaches keeps the whole text on one line, so its natural width can be
        // compared with the room.
        line.setLineWidth(1e9);
        layout.endLayout();
        if (line.naturalTextWidth() > room && !text.isEmpty()) {
            // The shortened text is laid out again with practically unlimited room, so the nested
            // call does not elide a second time.
            const QString elided =
                QFontMetricsF(font, &device_).elidedText(text, Qt::ElideRight, room);
            return elided == text ? shaped : layOut(elided, font, 1e9);
        }
        shaped.width = line.naturalTextWidth();
        shaped.height = line.height();
        shaped.runs = layout.glyphRuns();
        return shaped;
    }

    // Entries are keyed by text alone, without the font, so `keep` may be set for body-font cells
    // only; row() leaves out bold ones for that reason. The returned reference is good until the
    // next call, which may overwrite once_ or move the entries of kept_.
    const Shaped& shape(const QString& text, const QFont& font, bool keep, double room) {
        if (keep) {
            const auto found = kept_.constFind(text);
            // The same text can stand in columns of different widths and be elided differently, so
            // an entry made for another room is not reused.
            if (found != kept_.constEnd() && found->room == room) {
                return found->shaped;
            }
            // Caps the memory held when a supposedly repeating column has many distinct texts.
            // Beyond 4096 entries, new ones are laid out each time through once_.
            if (kept_.size() < 4096) {
                return kept_.insert(text, {room, layOut(text, font, room)})->shaped;
            }
        }
        once_ = layOut(text, font, room);
        return once_;
    }

    // Glyphs of the page's rows, gathered by font and painted at once when
    // the page ends: the PDF engine's cost is mostly per painted item.
    void hold(QPointF at, const QGlyphRun& run) {
        const QRawFont font = run.rawFont();
        // A plain search is enough because the list has one element per font, not per cell.
        auto held = std::find_if(held_.begin(), held_.end(),
                                 [&](const Held& each) { return each.font == font; });
        if (held == held_.end()) {
            held_.push_back({font, {}, {}});
            held = held_.end() - 1;
        }
        held->glyphs.append(run.glyphIndexes());
        // Turns positions within the cell into positions on the page: a glyph at (3, 10) in a cell
        // placed at (40, 200) is stored as (43, 210). That is why flush() can draw everything from
        // the origin.
        for (const QPointF& point : run.positions()) {
            held->positions.append(point + at);
        }
    }
    // Needs the painter of the page the glyphs were gathered for, so footer() calls it before the
    // device moves on. The font entries stay for later pages; only their glyphs are cleared, and
    // fonts not used on a page are skipped.
    void flush() {
        for (Held& held : held_) {
            if (held.glyphs.isEmpty()) {
                continue;
            }
            QGlyphRun run;
            run.setRawFont(held.font);
            run.setGlyphIndexes(held.glyphs);
            run.setPositions(held.positions);
            painter_->drawGlyphRun(QPointF(0, 0), run);
            held.glyphs.clear();
            held.positions.clear();
        }
    }

    void need(double height) {
        // A block taller than a whole page stays where it is when already at the top; breaking
        // there would only leave an empty page before it.
        if (y_ + height > bottom_ && y_ > 0) {
            next();
        }
    }
    void next() {
        // The order matters: the footer and the held glyphs belong to the page still open, so they
        // are painted before newPage() and before page_ changes.
        footer();
        // The device starts with a page of its own, so only breaks between two painted pages add
        // one. For pages 5 to 8, newPage() is called after 5, 6 and 7; moving from 4 to 5 adds
        // none because painter_ is still null.
        if (painter_ && page_ < to_) {
            device_.newPage();
        }
        ++page_;
        y_ = 0;
        painter_ = page_ >= from_ && page_ <= to_ ? real_ : nullptr;
    }
    void footer() {
        if (!painter_) {
            return;
        }
        flush();
        // Saved and restored so that the footer's font does not carry over to whatever is painted
        // next.
        painter_->save();
        painter_->setFont(small_);
        const QRectF line(0, device_.height() - footer_ / 2, width_, footer_ / 2);
        const int middle = Qt::TextSingleLine | Qt::AlignVCenter;
        painter_->drawText(line, middle | Qt::AlignLeft, footing_);
        // page_ counts from the start of the whole summary, not of this device, so a part that
        // begins at page 65 says 65 on its first page.
        painter_->drawText(
            line, middle | Qt::AlignRight,
            QCoreApplication::translate("SummaryDocument", "Page %1 of %2").arg(page_).arg(pages_));
        painter_->restore();
    }

    QPagedPaintDevice& device_;
    // The painter as given, null in a counting pass. painter_ is switched between this and null at
    // each page break.
    QPainter* real_;
    QPainter* painter_; // null on the pages not painted
    const YearSheet& sheet_;
    int pages_;
    int from_ = 1;
    int to_ = 0;
    int page_ = 1;
    // Where the next item starts, measured down from the top of the page in device units.
    double y_ = 0;
    double width_ = 0;
    double bottom_ = 0;
    double footer_ = 0;
    double gap_ = 0;
    double rowHeight_ = 0;
    double averageChar_ = 0;
    QString footing_; // the footer's leading text, the same on every page
    QFont body_, bold_, heading_, title_, small_;
    struct Kept {
        double room;
        Shaped shaped;
    };
    QHash<QString, Kept> kept_;
    struct Held {
        QRawFont font;
        QList<quint32> glyphs;
        QList<QPointF> positions;
    };
    std::vector<Held> held_;
    // Holds the latest layout that was not kept, so that shape() can return a reference in either
    // case.
    Shaped once_;
    std::vector<Column> columns_;
    QStringList header_;
};

// The long day of an instant, made once per local day: a year has few days
// and many records.
class Days {
public:
    QString of(std::optional<Instant> instant) {
        if (!instant) {
            return QCoreApplication::translate("SummaryDocument", "No date");
        }
        const auto civil = dates::local(*instant);
        if (!civil) {
            return QCoreApplication::translate("SummaryDocument", "No date");
        }
        // Packs the local date into one number, so 5 March 2024 becomes 20240305. Instants at
        // different hours of one day share a key and so one text.
        const std::int64_t key = civil->year * 10000 + civil->month * 100 + civil->day;
        auto found = made_.find(key);
        if (found == made_.end()) {
            found = made_.emplace(key, longDay(*instant)).first;
        }
        return found->second;
    }

private:
    std::unordered_map<std::int64_t, QString> made_;
};

const std::vector<Column>& entryColumns() {
    // Built on first use, which C++ guards when several threads lay out at once. The order must
    // match entryHeader() and the cells in layout(). Titles and amounts are not marked as
    // repeating, since they tend to differ from row to row.
    static const std::vector<Column> columns = {
        {0.16, Qt::AlignLeft, true}, {0.30},
        {0.16, Qt::AlignLeft, true}, {0.09, Qt::AlignLeft, true},
        {0.13, Qt::AlignRight},      {0.16, Qt::AlignLeft, true}};
    return columns;
}

QStringList entryHeader() {
    return {QCoreApplication::translate("SummaryDocument", "Date"),
            QCoreApplication::translate("SummaryDocument", "Title"),
            QCoreApplication::translate("SummaryDocument", "Category"),
            QCoreApplication::translate("SummaryDocument", "Treatment"),
            QCoreApplication::translate("SummaryDocument", "Amount"),
            QCoreApplication::translate("SummaryDocument", "Document")};
}

// Must make the same sequence of Writer calls for every range of pages. The one permitted
// difference is skipRow() in place of row(); anything else that depended on the range would shift
// page breaks and make "of N" wrong. `progress` is null when only counting.
void layout(Writer& w, const YearSheet& sheet, Progress* progress) {
    const QString year = QString::number(sheet.year);
    const QString before = QString::number(sheet.year - 1);
    w.title(qs(sheet.name));
    const QString structure = said(sheet.structure.shown());
    w.plain(sheet.location.empty() ? structure
                                   : QCoreApplication::translate("SummaryDocument", "%1 · %2")
                                         .arg(structure, qs(sheet.location)));
    w.plain(QCoreApplication::translate("SummaryDocument", "Summary of tax year %1, made %2")
                .arg(year, longDay(sheet.made)));

    const std::vector<Column> fourMoney = {
        {0.31}, {0.23, Qt::AlignRight}, {0.23, Qt::AlignRight}, {0.23, Qt::AlignRight}};

    w.heading(QCoreApplication::translate("SummaryDocument", "Totals"));
    w.table(fourMoney,
            {QString(), year, before, QCoreApplication::translate("SummaryDocument", "Change")});
    const Flow& now = sheet.figures.total;
    const Flow& last = sheet.lastYear.total;
    w.row({QCoreApplication::translate("SummaryDocument", "Income"), money(now.income),
           money(last.income), change(now.income - last.income)});
    w.row({QCoreApplication::translate("SummaryDocument", "Expenses"), money(now.expenses),
           money(last.expenses), change(now.expenses - last.expenses)});
    w.row({QCoreApplication::translate("SummaryDocument", "Net"), money(now.net()),
           money(last.net()), change(now.net() - last.net())},
          true);
    w.endTable();

    w.heading(QCoreApplication::translate("SummaryDocument", "By category"));
    const std::vector<Change> rows = compare(sheet.figures, sheet.lastYear);
    if (rows.empty()) {
        w.plain(QCoreApplication::translate("SummaryDocument", "No income or expenses in %1 or %2.")
                    .arg(year, before));
    } else {
        w.table({{0.28},
                 {0.14},
                 {0.19, Qt::AlignRight},
                 {0.19, Qt::AlignRight},
                 {0.20, Qt::AlignRight}},
                {QCoreApplication::translate("SummaryDocument", "Category"),
                 QCoreApplication::translate("SummaryDocument", "Treatment"), year, before,
                 QCoreApplication::translate("SummaryDocument", "Change")});
        for (const auto& row : rows) {
            w.row({said(row.category.shown()), said(shown(row.mode)), money(row.cents),
                   money(row.lastYear), change(row.change())});
        }
        w.endTable();
    }

    w.heading(QCoreApplication::translate("SummaryDocument", "By month"));
    w.table(fourMoney, {QCoreApplication::translate("SummaryDocument", "Month"),
                        QCoreApplication::translate("SummaryDocument", "Income"),
                        QCoreApplication::translate("SummaryDocument", "Expenses"),
                        QCoreApplication::translate("SummaryDocument", "Net")});
    const QLocale locale = shownLocale();
    for (int m = 0; m < 12; ++m) {
        // The months are indexed from 0 while QLocale numbers them from 1, so index 0 goes with
        // January.
        const Flow& flow = sheet.figures.months[std::size_t(m)];
        w.row({locale.standaloneMonthName(m + 1), money(flow.income), money(flow.expenses),
               money(flow.net())});
    }
    // Amounts without a date fit none of the twelve rows, so they get a row of their own when
    // there are any.
    if (!sheet.figures.undated.empty()) {
        const Flow& flow = sheet.figures.undated;
        w.row({QCoreApplication::translate("SummaryDocument", "No date"), money(flow.income),
               money(flow.expenses), money(flow.net())});
    }
    w.rule();
    // Comes from the year's total, the same figures as the first table, and is not summed from the
    // rows above.
    w.row({QCoreApplication::translate("SummaryDocument", "Total"), money(now.income),
           money(now.expenses), money(now.net())},
          true);
    w.endTable();

    w.heading(QCoreApplication::translate("SummaryDocument", "Entries"));
    if (sheet.entries.empty()) {
        w.plain(QCoreApplication::translate("SummaryDocument", "No entries for %1.").arg(year));
    } else {
        w.table(entryColumns(), entryHeader());
        Days days;
        const QString noDocument = QCoreApplication::translate("SummaryDocument", "No document");
        // Indexed by the number of the Mode, so each value must be below 3; a further Mode would
        // need a larger array. The words are looked up once here instead of for each record.
        QString modes[3];
        for (const Mode mode : all<Mode>()) {
            modes[std::size_t(mode)] = said(shown(mode));
        }
        std::size_t done = 0;
        for (const Record& record : sheet.entries) {
            // Skipping before any text is made is what keeps the pages outside the range cheap. It
            // also covers every entry of a counting pass, so the null progress is not reached
            // there.
            if (w.counting()) {
                w.skipRow();
                continue;
            }
            w.row({days.of(record.posted), qs(record.title), said(record.category.shown()),
                   modes[std::size_t(record.mode)],
                   record.mode == Mode::record ? QString() : money(record.cents),
                   record.filename.empty() ? noDocument : qs(record.filename)});
            // Counts painted entries only. Parts working on different pages therefore do not
            // report the same entry twice, and progress is updated once per 1024 rows rather than
            // for each one.
            if (++done % 1024 == 0) {
                progress::advance(progress, 1024);
            }
        }
        w.endTable();
    }

    w.heading(QCoreApplication::translate("SummaryDocument", "Open tasks"));
    if (sheet.open.empty()) {
        w.plain(QCoreApplication::translate("SummaryDocument", "No open tasks."));
    } else {
        w.table({{0.55}, {0.27}, {0.18}},
                {QCoreApplication::translate("SummaryDocument", "Task"),
                 QCoreApplication::translate("SummaryDocument", "Due"), QString()});
        // Walks by index because overdue runs parallel to open: overdue[i] belongs to open[i], so
        // both need the same length and order.
        for (std::size_t i = 0; i < sheet.open.size(); ++i) {
            if (w.counting()) {
                w.skipRow();
                continue;
            }
            const Step& step = sheet.open[i];
            w.row({qs(step.title),
                   step.due ? longDay(*step.due)
                            : QCoreApplication::translate("SummaryDocument", "No due date"),
                   sheet.overdue[i] ? QCoreApplication::translate("SummaryDocument", "Overdue")
                                    : QString()});
        }
        w.endTable();
    }

    w.heading(QCoreApplication::translate("SummaryDocument", "What’s missing"));
    if (sheet.missing.empty()) {
        w.plain(QCoreApplication::translate("SummaryDocument",
                                            "Nothing is missing, as far as the records show."));
    } else {
        w.table({{0.75}, {0.25}},
                {QCoreApplication::translate("SummaryDocument", "Item"), QString()});
        const QString noDocument = QCoreApplication::translate("SummaryDocument", "No document");
        const QString overdue = QCoreApplication::translate("SummaryDocument", "Overdue");
        for (const auto& gap : sheet.missing) {
            if (w.counting()) {
                w.skipRow();
                continue;
            }
            // Kinds other than these two get an empty note and rely on the item's own text.
            const QString note = gap.kind == Gap::Kind::document  ? noDocument
                                 : gap.kind == Gap::Kind::overdue ? overdue
                                                                  : QString();
            w.row({qs(gap.text), note});
        }
        w.endTable();
    }
    // The last page has no break after it, so without this call its held rows and its footer would
    // not be painted.
    w.finish();
}

} // namespace

namespace {

// The number of pages of the whole summary on `device`.
int countPages(QPagedPaintDevice& device, const YearSheet& sheet) {
    // A page total of 0 is harmless here because no footer is painted. The device must have the
    // same page size and resolution as the one painted later, since all measures come from it.
    Writer count(device, nullptr, sheet, 0);
    layout(count, sheet, nullptr);
    return count.page();
}

// Paints pages `from` to `to` of the summary's `pages` on `device`.
void paintPages(QPagedPaintDevice& device, const YearSheet& sheet, Progress* progress, int pages,
                int from, int to) {
    QPainter painter;
    // A device that refuses the painter ends in a Problem with a translated message, before any
    // layout is done.
    if (!painter.begin(&device)) {
        throw Problem(str(QCoreApplication::translate(
            "SummaryDocument",
            "The summary could not be printed: the printer did not accept it.")));
    }
    Writer paint(device, &painter, sheet, pages, from, to);
    layout(paint, sheet, progress);
    painter.end();
}

void setUp(QPdfWriter& writer, const YearSheet& sheet) {
    writer.setCreator(QStringLiteral("Quillbox"));
    writer.setTitle(
        QCoreApplication::translate("SummaryDocument", "Summary of tax year %1").arg(sheet.year));
    // Fixes the unit of all measures: A4 is 210 mm wide, less two margins of 15 mm, so 180 / 25.4
    // × 300 gives about 2126 dots for a row.
    writer.setResolution(300);
    // Letter goes with the US system only; the British imperial setting is a separate value and
    // gets A4 like the metric one.
    const bool letter = shownLocale().measurementSystem() == QLocale::ImperialUSSystem;
    writer.setPageLayout(QPageLayout(QPageSize(letter ? QPageSize::Letter : QPageSize::A4),
                                     QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                                     QPageLayout::Millimeter));
}

} // namespace

void paintSummary(QPagedPaintDevice& device, const YearSheet& sheet, Progress* progress) {
    // Counted on the very device that is painted, so both passes use its page size and font
    // metrics.
    const int pages = countPages(device, sheet);
    progress::plan(progress, sheet.entries.size(), 1);
    progress::nextFile(progress);
    paintPages(device, sheet, progress, pages, 1, pages);
}

std::string summaryPdf(const YearSheet& sheet, Progress& progress, int pagesPerPart) {
    // QPdfWriter needs somewhere to write, but this one serves only for measuring. It is set up
    // exactly like the writers of the parts, so the count holds for them.
    QByteArray probe;
    QBuffer probeBuffer(&probe);
    probeBuffer.open(QIODevice::WriteOnly);
    QPdfWriter measure(&probeBuffer);
    setUp(measure, sheet);
    const int pages = countPages(measure, sheet);
    progress.plan(sheet.entries.size(), 1);
    progress.nextFile();

    // Parts of the pages laid out at once, each on a writer of its own; each
    // part lays the pages before it out unseen (far quicker than painting
    // them), so every part breaks its pages as the whole does.
    const int threads = int(std::clamp(std::thread::hardware_concurrency(), 1u, 12u));
    // With 8 threads, 100 pages give max(64, 13) = 64, so two parts: 1 to 64 and 65 to 100. 1000
    // pages give 126, so eight parts, the last from 883. The + 1 keeps the parts from outnumbering
    // the threads; a given pagesPerPart may exceed that.
    const int perPart = pagesPerPart > 0 ? pagesPerPart : std::max(64, pages / threads + 1);
    struct Part {
        int from;
        int to;
    };
    std::vector<Part> ranges;
    for (int from = 1; from <= pages; from += perPart) {
        ranges.push_back({from, std::min(pages, from + perPart - 1)});
    }
    // One slot per part, sized before any thread starts. Each worker writes only to the slots of
    // the parts it took, so no lock is needed.
    std::vector<std::string> parts(ranges.size());
    std::vector<std::exception_ptr> errors(ranges.size());
    const auto work = [&](std::size_t k) {
        // An exception leaving a thread's function would end the program, so it is stored and
        // thrown again on the calling thread.
        try {
            QByteArray bytes;
            {
                QBuffer buffer(&bytes);
                buffer.open(QIODevice::WriteOnly);
                QPdfWriter writer(&buffer);
                setUp(writer, sheet);
                paintPages(writer, sheet, &progress, pages, ranges[k].from, ranges[k].to);
            }
            // Read after the inner block, when the painter has ended and the writer and buffer are
            // gone, so the bytes are complete.
            parts[k].assign(bytes.constData(), std::size_t(bytes.size()));
        } catch (...) {
            errors[k] = std::current_exception();
        }
    };
    std::vector<std::thread> running;
    std::atomic<std::size_t> next{0};
    const std::size_t workers = std::min(ranges.size(), std::size_t(threads));
    // Starts at 1 because the calling thread takes parts too; a single part starts no thread at
    // all.
    for (std::size_t t = 1; t < workers; ++t) {
        running.emplace_back([&] {
            // The atomic counter hands each part to exactly one worker, and whoever finishes early
            // takes the next.
            for (std::size_t k = next++; k < ranges.size(); k = next++) {
                work(k);
            }
        });
    }
    for (std::size_t k = next++; k < ranges.size(); k = next++) {
        work(k);
    }
    // Joining comes before the results are read, and before the locals that the threads use by
    // reference go away.
    for (auto& thread : running) {
        thread.join();
    }
    // With several failures, the one of the earliest pages is reported, whichever happened first.
    // No partial document is returned.
    for (const auto& error : errors) {
        if (error) {
            std::rethrow_exception(error);
        }
    }
    return joinPdf(parts);
}

} // namespace quillbox::ui
