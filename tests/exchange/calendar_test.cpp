/*
 * Compares the text from calendar() with literal strings, line ends included, so a moved or
 * reworded property fails. The stamp is passed in instead of read from a clock, which keeps the
 * output of a given firm fixed. physicalLines() cuts that output at CR LF without undoing folds,
 * and summaryOf() uses it to pick one line out of a whole calendar. foldLine() is also tested
 * directly, and the last test checks what saveCalendar() leaves on disk.
 */
#include "exchange/calendar.h"

#include "exchange/business.h"
#include "model/text.h"

#include <gtest/gtest.h>

#include <sstream>

namespace quillbox::calendar_test {
namespace {

using namespace test;

// 2025-03-01T14:05:09Z.
constexpr Instant stampedAt = 762530709;

// Splits only at CR LF, so a bare LF stays inside its line. Text after the last CR LF is not
// returned but fails the expectation below; empty text passes and gives no lines.
std::vector<std::string> physicalLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "text does not end in CR LF";
    return lines;
}

// Returns the first physical line of the summary only: if it was folded, the continuation is
// missing. The result is empty when no event was written.
std::string summaryOf(const std::string& name, const std::string& title) {
    Firm firm;
    firm.name = name;
    Step step;
    step.title = title;
    step.due = localTime(2025, 6, 1, 12, 0);
    firm.steps = {step};
    for (const auto& line : physicalLines(calendar(firm, stampedAt)))
        if (line.rfind("SUMMARY:", 0) == 0)
            return line;
    return {};
}

TEST(Calendar, NoOpenDatedTaskGivesTheFourLines) {
    Firm firm = acme();
    Step undated;
    undated.title = "Undated";
    // The only step of acme() is dated, so marking it done leaves nothing to export: one step is
    // closed and the other has no due date.
    firm.steps[0].done = true;
    firm.steps.push_back(undated);
    EXPECT_EQ(calendar(firm, stampedAt), "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"
                                         "PRODID:-//Quillbox//Tasks//EN\r\nEND:VCALENDAR\r\n");
}

TEST(Calendar, OneEventPerOpenDatedTaskInStoredOrder) {
    Firm firm = acme();
    firm.steps.clear();
    auto task = [&](const char* id, const char* title, std::optional<Instant> due, bool done) {
        Step step;
        step.id = uuid(id);
        step.title = title;
        step.due = due;
        step.done = done;
        firm.steps.push_back(step);
    };
    task("A1B2C3D4-0000-4000-8000-000000000001", "Pay estimated tax",
         localTime(2025, 4, 15, 23, 30), false);
    task("A1B2C3D4-0000-4000-8000-000000000002", "Done already", localTime(2025, 1, 1, 9, 0), true);
    task("A1B2C3D4-0000-4000-8000-000000000003", "No date", std::nullopt, false);
    task("A1B2C3D4-0000-4000-8000-000000000004", "Long overdue", localTime(2003, 2, 1, 0, 5),
         false);

    // Up to the domain the line has 4 + 36 + 1 + 36 + 1 = 78 octets, so it must fold after 74,
    // inside the step's id. The size check keeps the rest within a single continuation line of 73
    // octets after its space.
    auto uid = [&](const char* step) {
        std::string line = "UID:" + firm.id.text() + "-" + step + "@" + QUILLBOX_UID_DOMAIN;
        EXPECT_LT(line.size(), 74u + 73u);
        return line.substr(0, 74) + "\r\n " + line.substr(74);
    };
    auto event = [&](const char* step, const char* day, const char* title) {
        return "BEGIN:VEVENT\r\n" + uid(step) +
               "\r\nDTSTAMP:20250301T140509Z\r\nDTSTART;VALUE=DATE:" + day +
               "\r\nSUMMARY:Acme Studio \u2022 " + title +
               "\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Review business task\r\n"
               "TRIGGER:-P7D\r\nEND:VALARM\r\nEND:VEVENT\r\n";
    };
    // The 2025 task stays ahead of the 2003 one, so events are not sorted by date and overdue
    // tasks are kept. 23:30 on 15 April must give 20250415, the local day, although it is already
    // the 16th in UTC.
    EXPECT_EQ(calendar(firm, stampedAt),
              "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Quillbox//Tasks//EN\r\n" +
                  event("A1B2C3D4-0000-4000-8000-000000000001", "20250415", "Pay estimated tax") +
                  event("A1B2C3D4-0000-4000-8000-000000000004", "20030201", "Long overdue") +
                  "END:VCALENDAR\r\n");
}

TEST(Calendar, SummaryEscaping) {
    struct Case {
        const char* name;
        const char* title;
        const char* line;
    };
    // Each character is escaped once: a backslash followed by a comma becomes three backslashes
    // and a comma, which escaping the comma first and backslashes afterwards would not give. LF
    // turns into a backslash and n, while CR and other control characters except tab are dropped.
    const Case cases[] = {
        {"Smith; Jones", "Pay, file\nnow", "SUMMARY:Smith\\; Jones \u2022 Pay\\, file\\nnow"},
        {"A", "ends in\\", "SUMMARY:A \u2022 ends in\\\\"},
        {"A", "back\\,slash;", "SUMMARY:A \u2022 back\\\\\\,slash\\;"},
        {"A", "one\r\ntwo\rthree", "SUMMARY:A \u2022 one\\ntwothree"},
        {"A\x01\x1b",
         "bell\a tab\tdel\x7f"
         " end",
         "SUMMARY:A \u2022 bell tab\tdel end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(summaryOf(c.name, c.title), c.line);
    }
}

TEST(Calendar, FoldsByOctetsWithoutSplittingCharacters) {
    const std::string e = "\u00e9";         // 2 octets
    const std::string smile = "\U0001F600"; // 4 octets
    auto times = [](const std::string& part, int count) {
        std::string out;
        for (int i = 0; i < count; ++i)
            out += part;
        return out;
    };
    struct Case {
        std::string line;
        std::string folded;
    };
    // The first line holds 74 octets and a continuation a space plus 73, so 150 octets split into
    // 74, 73 and 3. With two-octet letters after one "a", 36 of them reach 73 octets; the next
    // would end at 75, so the line breaks one octet short.
    const Case cases[] = {
        {std::string(74, 'a'), std::string(74, 'a')},
        {std::string(75, 'a'), std::string(74, 'a') + "\r\n a"},
        {std::string(88, 'a'), std::string(74, 'a') + "\r\n " + std::string(14, 'a')},
        {std::string(150, 'a'),
         std::string(74, 'a') + "\r\n " + std::string(73, 'a') + "\r\n " + std::string(3, 'a')},
        {"a" + times(e, 40), "a" + times(e, 36) + "\r\n " + times(e, 4)},
        {"a" + times(smile, 20), "a" + times(smile, 18) + "\r\n " + times(smile, 2)},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(foldLine(c.line), c.folded);
    }

    // The same through a whole file: a name of accented letters.
    std::string summary = summaryOf(times(e, 60), "Renew");
    // "SUMMARY:" takes 8 octets, which leaves 66 of the 74 for 33 two-octet letters.
    EXPECT_EQ(summary, "SUMMARY:" + times(e, 33));
    Firm firm;
    firm.name = times(e, 60);
    Step step;
    step.title = "Renew";
    step.due = localTime(2025, 6, 1, 12, 0);
    firm.steps = {step};
    for (const auto& line : physicalLines(calendar(firm, stampedAt))) {
        // The limit counts the leading space of a continuation. Each physical line must be valid
        // UTF-8 by itself, which fails if a fold cuts a character.
        EXPECT_LE(line.size(), 74u) << line;
        EXPECT_TRUE(text::validUtf8(line)) << line;
    }
}

TEST(Calendar, RebuildingChangesOnlyTheStamp) {
    Firm firm = acme();
    auto first = physicalLines(calendar(firm, stampedAt));
    auto second = physicalLines(calendar(firm, stampedAt + 1));
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        if (first[i].rfind("DTSTAMP:", 0) == 0)
            EXPECT_EQ(second[i], "DTSTAMP:20250301T140510Z");
        else
            EXPECT_EQ(first[i], second[i]);
    }
}

TEST(Calendar, SaveReplacesTheFile) {
    Scratch scratch;
    spit(scratch / "Quillbox.ics", "old content that is longer");
    std::string text = calendar(acme(), stampedAt);
    saveCalendar(scratch / "Quillbox.ics", text);
    EXPECT_EQ(slurp(scratch / "Quillbox.ics"), text);
    // A single entry means that saving left no helper file beside the calendar.
    EXPECT_EQ(tree(scratch.path()).size(), 1u);
}

} // namespace
} // namespace quillbox::calendar_test
