#pragma once

// The business behind the expected export folders under
// tests/fixtures/exchange, and a library that holds its stored copies.

#include "exchange/support.h"
#include "model/dates.h"
#include "model/firm.h"
#include "storage/library.h"

#include <gtest/gtest.h>

namespace quillbox::test {

inline Instant localTime(std::int64_t year, int month, int day, int hour, int minute) {
    auto instant = dates::instant({year, month, day, hour, minute, 0, 0});
    if (!instant)
        throw std::runtime_error("no such local time");
    return *instant;
}

// Five records: a 2025 expense document whose cells need quoting, a 2025
// income entry with a two-line note, a permanent document, an archived 2025
// document and a 2024 income entry.
inline Firm acme() {
    Firm firm;
    firm.id = uuid("0B7D44E2-1C3A-4F5B-8D6E-7A8B9C0D1E2F");
    firm.name = "Acme Studio";
    firm.structure = Structure::singleMemberLlc;
    firm.location = "Austin, TX";

    Record invoice;
    invoice.id = uuid("5B0E2C9A-7D41-4E8B-9F0A-2C6D1E3B4A57");
    invoice.title = "=SUM(A1)";
    invoice.category = Category::receipts;
    invoice.year = 2025;
    invoice.note = "Paid \"in full\"";
    invoice.mode = Mode::expense;
    invoice.cents = 12550;
    invoice.filename = "Invoice 12.PDF";
    invoice.hash = "555bbebcb3e6b383d7ab45374116b8e1fda63cca9d7b44c3ed754623f869910e";
    invoice.posted = localTime(2025, 3, 7, 23, 30);

    Record rent;
    rent.id = uuid("1E6F3A2B-0C4D-4E5F-8A9B-0C1D2E3F4A5B");
    rent.title = "Q1 - rent";
    rent.category = Category::other;
    rent.year = 2025;
    rent.note = "line one\nline two";
    rent.mode = Mode::income;
    rent.cents = 750;
    rent.posted = localTime(2025, 4, 1, 12, 0);

    Record agreement;
    agreement.id = uuid("2A3B4C5D-6E7F-4081-9293-A4B5C6D7E8F9");
    agreement.title = "Operating agreement";
    agreement.category = Category::formation;
    agreement.year = 0;
    agreement.mode = Mode::record;
    agreement.filename = "agreement.txt";
    agreement.hash = "3cb5f45ba46727add3f29ea90357166525cdaa295385bd4b900bf893566afa21";

    Record old;
    old.id = uuid("3C4D5E6F-7081-4293-A4B5-C6D7E8F90A1B");
    old.title = "Old receipt";
    old.category = Category::receipts;
    old.year = 2025;
    old.mode = Mode::record;
    old.filename = "old.png";
    old.hash = "e15f48aafa33c33d5adcfbb5edc10422d5bffda68aa5424d214df91efa29b373";
    old.archived = true;

    Record earlier;
    earlier.id = uuid("4D5E6F70-8192-43A4-B5C6-D7E8F90A1B2C");
    earlier.title = "-rent";
    earlier.category = Category::other;
    earlier.year = 2024;
    earlier.mode = Mode::income;
    earlier.cents = 100000;
    earlier.posted = localTime(2024, 6, 15, 9, 0);

    firm.records = {invoice, rent, agreement, old, earlier};
    Step task;
    task.title = "File the annual report";
    task.due = localTime(2025, 5, 15, 9, 0);
    firm.steps = {task};
    return firm;
}

// Puts the stored copies of `firm` into the library, taken from the
// documents of the expected backup.
inline void store(const Library& lib, const Firm& firm) {
    for (const auto& rec : firm.records)
        if (!rec.filename.empty())
            lib.copy(fixtures() + "/backup/Documents/" + rec.leaf(), lib.file(firm, rec), rec.hash);
}

// A library in `root` holding the stored copies of acme().
struct Shelf {
    explicit Shelf(const fs::path& root)
        : lib(Library::init(root))
        , firm(acme()) {
        store(lib, firm);
    }
    Library lib;
    Firm firm;
};

} // namespace quillbox::test
