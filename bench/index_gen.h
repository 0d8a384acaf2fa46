/*
 * Builds an in-memory business for benchmarks from one seeded generator, so that the same count
 * and seed draw the same titles, amounts and texts on each run. A first loop draws the records; a
 * second adds 40 steps computed from their index alone. Each draw advances the shared generator,
 * so adding, dropping or reordering one changes the values drawn after it. The business's id does
 * not come from that generator and is not fixed by the seed.
 */
#pragma once

// A large, varied index: one business with the most records a business may
// hold, half of them documents, with texts in several scripts, notes and dates.

#include "model/firm.h"
#include "model/vocabulary.h"

#include <cstdint>
#include <random>
#include <string>

namespace quillbox::bench {

inline Firm largeBusiness(std::size_t count = 99'999, std::uint64_t seed = 20261231) {
    static const char* const titles[] = {
        "Invoice",        "Receipt",          "Bank statement",      "Café Müller supplies",
        "Überweisung",    "東京 office rent", "Zahlungsbestätigung", "Facture n°",
        "Квитанция",      "Payroll run",      "Contractor 1099",     "Insurance — renewal",
        "Straße & Söhne", "Señal de pago"};
    static const char* const notes[] = {"",
                                        "",
                                        "Paid by card",
                                        "Second notice; see the folder \"2024/Q3\"",
                                        "Tab\tseparated and\nmultiple lines",
                                        "Déjà vu: paid twice, refund pending ✓",
                                        "Client: 株式会社サンプル"};
    static const char* const extensions[] = {"pdf", "PDF", "png", "jpg", "csv", "xlsx", "txt"};
    static constexpr char hex[] = "0123456789abcdef";

    std::mt19937_64 random(seed);
    Firm firm;
    firm.id = Uuid::random();
    firm.name = "Harbor Bakery & Café";
    firm.structure = Structure::singleMemberLlc;
    firm.location = "Portland, Maine";
    firm.records.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        Record record;
        // The index at the end keeps titles distinct although the few base texts repeat thousands
        // of times.
        record.title = std::string(titles[random() % std::size(titles)]) + " " + std::to_string(i);
        record.category = all<Category>()[random() % all<Category>().size()];
        record.mode = all<Mode>()[random() % all<Mode>().size()];
        // The && makes the one-in-five draw only for Mode::record, so the number of draws differs
        // between records. A year other than 0 lies from 2000 to 2026.
        record.year = record.mode == Mode::record && random() % 5 == 0
                          ? 0
                          : 2000 + static_cast<std::int64_t>(random() % 27);
        record.note = notes[random() % std::size(notes)];
        record.cents =
            record.mode == Mode::record ? 0 : static_cast<std::int64_t>(random() % 10'000'000);
        // Mode::record keeps the default posted value; the others get 700,000,000 up to just under
        // 800,000,000, with a fraction in thousandths.
        if (record.mode != Mode::record) {
            record.posted = 700'000'000.0 + static_cast<double>(random() % 100'000'000) +
                            static_cast<double>(random() % 1000) / 1000.0;
        }
        // Even indexes get a document, 50,000 of the default 99,999. The hash is 64 random hex
        // digits, not a digest of some content.
        if (i % 2 == 0) {
            record.filename = record.title + "." + extensions[random() % std::size(extensions)];
            record.hash.reserve(64);
            for (int j = 0; j < 64; ++j) {
                record.hash += hex[random() % 16];
            }
        }
        record.archived = random() % 10 == 0;
        firm.records.push_back(std::move(record));
    }
    for (int i = 0; i < 40; ++i) {
        Step step;
        step.title = "Quarterly estimate " + std::to_string(i);
        if (i % 2 == 0) {
            // With 86,400 seconds to a day, the even steps fall due two days apart: step 38 gets
            // 763,283,200.
            step.due = 760'000'000.0 + i * 86'400.0;
        }
        step.repeatYearly = i % 3 == 0;
        // Multiples of 4 are even, so the ten done steps all have a due date.
        step.done = i % 4 == 0;
        firm.steps.push_back(std::move(step));
    }
    return firm;
}

} // namespace quillbox::bench
