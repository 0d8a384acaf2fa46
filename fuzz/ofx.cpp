// An OFX or QFX statement of any bytes: it reads or is refused with a
// sentence, and every transaction read keeps the reader's promises (valid,
// cleaned, bounded titles; an importable row has a day and a non-zero amount
// of at most 10 digits).

#include "check.h"
#include "exchange/bank.h"
#include "model/problem.h"
#include "model/text.h"

#include <cstdint>
#include <string_view>

using namespace quillbox;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    try {
        for (const bank::Transaction& tx : bank::readOfx(input)) {
            for (const std::string& text : {tx.title, tx.memo}) {
                fuzz::require(text::validUtf8(text), "texts are valid UTF-8");
                fuzz::require(text == bank::cleanTitle(text), "texts are cleaned");
            }
            fuzz::require(text::graphemes(tx.title) <= bank::titleLimit, "titles are bounded");
            if (tx.refused.empty()) {
                fuzz::require(tx.posted.has_value() && tx.cents != 0 &&
                                  tx.cents <= 999'999'999'999 && tx.cents >= -999'999'999'999,
                              "an importable row has a day and an amount");
                fuzz::require(!tx.title.empty(), "an importable row has a description");
            }
        }
    } catch (const Problem& problem) {
        fuzz::sentence(problem.message());
    }
    return 0;
}
