#pragma once

#include "desk/year_sheet.h"
#include "storage/progress.h"

#include <string>

class QPagedPaintDevice;

namespace quillbox::ui {

// The printed summary of a year: the business, its structure and location
// and the year; the totals and Net beside the year before; by category and by
// month; every record of the year by day; the open tasks; what is missing;
// on each page its number of the whole and the day the summary was made.
// Amounts and days are written as the screens write them, texts in the
// user's language. Safe on a thread other than the window's: it paints with
// its own QPainter on `device` (a printer or a PDF writer) and reads only
// `sheet`. `progress`, when given, counts records and is asked between
// pages; a stop raises Stopped. A device that cannot be painted on (a printer
// that refuses the job) raises Problem.
void paintSummary(QPagedPaintDevice& device, const YearSheet& sheet, Progress* progress);

// The summary as the bytes of a PDF file, pages in the locale's paper size
// (Letter where the locale measures in US units, else A4). A long summary is
// laid out in parts of about `pagesPerPart` pages (0: as many parts as the
// machine has cores, up to 12) on threads of its own, and the parts are joined
// into one document. Raises Stopped when `progress` is stopped.
std::string summaryPdf(const YearSheet& sheet, Progress& progress, int pagesPerPart = 0);

} // namespace quillbox::ui
