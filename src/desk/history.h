#pragma once

#include "model/firm.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace quillbox {

// One committed change, held as the two states of the library it joins, so
// that it can be taken back (undo) and made again (redo). A change of one
// business keeps only what differs: the business's fields and checklist on
// both sides, and the run of records between the longest common head and
// tail of its two record lists. A business added keeps that business; a
// library replaced as a whole keeps both lists.
struct HistoryStep {
    enum class Kind { business, added, library };
    Kind kind = Kind::business;
    std::string name; // "Archive “Invoice 12”"
    std::size_t at = 0;
    Uuid firm;
    // business: the fields and checklist (no records) before and after;
    // added: `after` is the whole business added at `at`.
    Firm before;
    Firm after;
    std::size_t head = 0;
    std::size_t tail = 0;
    std::vector<Record> was; // the records between head and tail, before
    std::vector<Record> is;  // and after
    std::vector<Firm> wasList;
    std::vector<Firm> isList;

    // How many records the step holds (for the history's bound).
    std::size_t weight() const;
};

// The change of the business at `at` from `before` to `after`, named by
// what changed (see `History::name`) unless `name` is given.
HistoryStep businessStep(const Firm& before, const Firm& after, std::size_t at,
                         const std::string& name = {});
// The change of the business at `at` that put `added` new records in front
// of its own, which stay as they were: the records are not compared. Named
// `name`, or by what changed.
HistoryStep frontStep(const Firm& before, const Firm& after, std::size_t at, std::size_t added,
                      const std::string& name = {});
// The change of the checklist alone of the business at `at`: its records
// are not compared.
HistoryStep checklistStep(const Firm& before, const std::vector<Step>& after, std::size_t at);
// The business `added` appended at `at`.
HistoryStep addedStep(const Firm& added, std::size_t at, const std::string& name = {});
// The whole list replaced.
HistoryStep libraryStep(std::vector<Firm> before, std::vector<Firm> after, std::string name);

// The names of the steps that a change's content does not tell apart: a
// bank statement's import (by the statement's file name) and a backup's
// restore (by the business's name).
std::string bankImportName(const std::string& file);
std::string backupRestoreName(const std::string& business);

// The list as it becomes when `step` is taken back (`back`) or made again
// from `current`; nothing when `current` is not the state the step leads
// to (undo) or comes from (redo), so that a step is never applied to a state
// it does not know.
std::optional<std::vector<Firm>> applied(const HistoryStep& step, const std::vector<Firm>& current,
                                         bool back);
// The one business as it becomes (Kind::business only), or nothing as above.
std::optional<Firm> appliedBusiness(const HistoryStep& step, const Firm& current, bool back);

// The records with a stored copy that the state `back` (or forward) of
// `step` names and `current` does not: the copies that must still exist for
// the step to be taken. Each with the id of its business.
struct Needed {
    Uuid firm;
    const Record* record;
};
std::vector<Needed> neededCopies(const HistoryStep& step, const std::vector<Firm>& current,
                                 bool back);

// The steps that can be undone and redone, while the program runs. Bounded:
// past `maxSteps` steps, or past `maxRecords` records held, the oldest goes.
class History {
public:
    static constexpr std::size_t maxSteps = 200;
    static constexpr std::size_t maxRecords = 2'000'000;

    // A change was committed: it can be undone, and nothing can be redone.
    void record(HistoryStep step);
    const HistoryStep* nextUndo() const { return undo_.empty() ? nullptr : &undo_.back(); }
    const HistoryStep* nextRedo() const { return redo_.empty() ? nullptr : &redo_.back(); }
    // The step was undone (moves to redo) or redone (moves to undo).
    void undone();
    void redone();
    // The next step can no longer be taken: it goes.
    void dropUndo();
    void dropRedo();
    void clear();

private:
    void bound();

    std::vector<HistoryStep> undo_;
    std::vector<HistoryStep> redo_;
};

} // namespace quillbox
