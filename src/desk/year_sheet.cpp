/*
 * Fills a year's sheet from a business and one instant, which decides both what is overdue and the
 * sheet's time stamp.
 */
#include "desk/year_sheet.h"

#include "model/dates.h"

#include <algorithm>

namespace quillbox {

YearSheet yearSheet(const Firm& firm, std::int64_t year, Instant now) {
    YearSheet sheet;
    sheet.name = firm.name;
    sheet.structure = firm.structure;
    sheet.location = firm.location;
    sheet.year = year;
    sheet.figures = figures(firm, year);
    sheet.lastYear = figures(firm, year - 1);
    sheet.entries = firm.report(year);
    std::stable_sort(sheet.entries.begin(), sheet.entries.end(),
                     [](const Record& a, const Record& b) {
                         // Two undated records compare as equal, so the stable sort keeps their
                         // order.
                         if (a.posted.has_value() != b.posted.has_value()) {
                             return a.posted.has_value();
                         }
                         return a.posted && *a.posted < *b.posted;
                     });
    const std::optional<Instant> today = dates::startOfDay(now);
    for (const auto& step : firm.steps) {
        if (!step.done) {
            sheet.open.push_back(step);
            // Both vectors grow together, so an index fits both. A step due today is not overdue,
            // being compared with the day's start.
            sheet.overdue.push_back(today && step.due && *step.due < *today);
        }
    }
    sheet.missing = gaps(firm, year, now);
    sheet.made = now;
    return sheet;
}

} // namespace quillbox
