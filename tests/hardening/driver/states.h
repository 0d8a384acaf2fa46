#pragma once

// Deterministic libraries: state(i) is the same list of businesses in every
// process, so a test can tell which save a killed program had reached.

#include "model/firm.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quillbox::hardening {

// A fixed version-4 identifier made of two numbers.
inline Uuid fixedId(std::uint32_t a, std::uint32_t b) {
    Uuid id;
    for (int i = 0; i < 4; ++i) {
        id.bytes[i] = static_cast<unsigned char>(a >> (8 * i));
        id.bytes[12 + i] = static_cast<unsigned char>(b >> (8 * i));
    }
    id.bytes[6] = 0x40;
    id.bytes[8] = 0x80;
    return id;
}

// Grows and shrinks with i: from one small business to nine with up to 39
// records and notes of a few hundred bytes, so saves replace both shorter and
// longer files.
inline std::vector<Firm> state(int i) {
    std::vector<Firm> firms;
    const int count = 1 + (i * 7) % 9;
    for (int f = 0; f < count; ++f) {
        Firm firm;
        firm.id = fixedId(static_cast<std::uint32_t>(f), 0);
        firm.name = "State " + std::to_string(i) + " business " + std::to_string(f);
        firm.structure = Structure::partnership;
        firm.location = "Ohio";
        const int records = (i * 13 + f * 5) % 40;
        for (int r = 0; r < records; ++r) {
            Record record;
            record.id = fixedId(static_cast<std::uint32_t>(f), static_cast<std::uint32_t>(r + 1));
            record.title = "Receipt " + std::to_string(r);
            record.category = Category::receipts;
            record.year = 2024;
            record.mode = Mode::expense;
            record.cents = i * 100 + r;
            record.note = std::string(static_cast<std::size_t>((i + r) % 7) * 50, 'n');
            firm.records.push_back(std::move(record));
        }
        Step step;
        step.id = fixedId(static_cast<std::uint32_t>(f), 1'000'000);
        step.title = "File the annual report";
        firm.steps.push_back(std::move(step));
        firms.push_back(std::move(firm));
    }
    return firms;
}

} // namespace quillbox::hardening
