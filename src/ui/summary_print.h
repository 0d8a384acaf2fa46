#pragma once

class QWidget;

namespace quillbox {
class Desk;
}

namespace quillbox::ui {

// "Print summary…": the platform's print dialog over `window` (which also
// prints to a PDF file), then the summary of the selected year printed as the
// job "Printing the summary". Nothing when cancelled or without a business.
void printSummary(Desk& desk, QWidget* window);

// "Save summary as PDF…": the desk's save panel, then the PDF written there
// atomically as a job.
void saveSummaryPdf(Desk& desk);

} // namespace quillbox::ui
