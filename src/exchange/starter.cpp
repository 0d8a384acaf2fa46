/*
 * Loads a small plan file in stages, each guarding the next: the size limit, the decoding, then
 * the checks on version, structure and location. A Starter is returned only when all of them pass.
 */
#include "exchange/starter.h"

#include "model/codec.h"
#include "model/problem.h"
#include "model/sentence.h"
#include "model/text.h"
#include "storage/files.h"

namespace quillbox {

namespace {

constexpr std::size_t planLimit = 8191;
// Counted in graphemes, not bytes, so a letter with a combining accent uses up one of the 200.
constexpr std::size_t locationLimit = 200;

} // namespace

Starter Starter::init(const std::filesystem::path& file) {
    // The size is tested before any decoding, so a large file is never parsed.
    auto bytes = files::read(file, planLimit);
    if (!bytes)
        throw Problem(QB_SENTENCE("Core", "Choose a small Quillbox plan."));
    codec::Plan plan = codec::decodePlan(*bytes, file.filename().string());
    const std::optional<Structure> structure = fromToken<Structure>(plan.structure);
    if (plan.version != 1 || !structure || text::graphemes(plan.location) > locationLimit ||
        text::hasControlOrFormat(plan.location))
        throw Problem(QB_SENTENCE("Core", "The plan format is unsupported."));
    return Starter{plan.version, *structure, std::move(plan.location)};
}

} // namespace quillbox
