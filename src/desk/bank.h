#pragma once

#include "exchange/bank.h"
#include "exchange/bank_csv.h"
#include "model/problem.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quillbox {

// A bank statement on its way into the selected business: what was read,
// how its CSV columns are mapped, and the user's choices in the preview.
// Nothing of it is written until the preview is saved.
struct BankImport {
    std::filesystem::path file;
    bank::Format format = bank::Format::csv;
    std::string digest; // of the bytes that were read
    // The bytes that were read, for reading the rows of a CSV statement.
    std::shared_ptr<const std::string> bytes;
    bank::Table cells;     // CSV only: the first rows, for the column sheet
    bank::Mapping mapping; // CSV only
    std::vector<bank::Row> rows;
    std::vector<bool> checked; // one per row
    CategoryTerm category = Category::bankStatements;
    bool keep = true;
    // Why the statement cannot be kept as a document; empty when it can.
    std::string keepRefused;

    // The number of rows that will become entries.
    std::size_t chosen() const;

    // What of the chosen rows and the kept statement fits into a business of
    // `records` records: a business holds at most Library::maxRecords, and
    // the kept statement is one of them.
    struct Room {
        std::size_t chosen = 0;  // rows that will become entries
        std::size_t fitting = 0; // of them, how many fit
        bool keepFits = true;    // the kept statement fits (true when not kept)
        bool enough() const { return fitting == chosen && keepFits; }
    };
    Room room(std::size_t records) const;
};

// Why `room` is not enough, as the save refuses it: "Only 1,204 of these 3,000
// transactions fit: a business holds at most 99,999 entries and documents.";
// empty when it is enough.
std::string roomProblem(const BankImport::Room& room);
// The same as the Problem the save raises (its sentence and parts, so the
// window shows it translated); nothing when there is room.
std::optional<Problem> roomRefusal(const BankImport::Room& room);

} // namespace quillbox
