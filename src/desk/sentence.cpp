/*
 * Looks a sentence up in Qt's translations first and fills its places afterwards, because the
 * lookup key is the unfilled English text.
 */
#include "desk/sentence.h"

#include "model/problem.h"
#include "model/sentence.h"

#include <QCoreApplication>

namespace quillbox {

std::string translated(std::string_view sentence, const std::vector<std::string>& parts) {
    // A string_view need not end in a null, which translate() relies on.
    const std::string source(sentence);
    const QByteArray shown = QCoreApplication::translate("Core", source.c_str()).toUtf8();
    return filled(std::string_view(shown.constData(), std::size_t(shown.size())), parts);
}

std::string shownError(const std::exception& error) {
    if (const auto* problem = dynamic_cast<const Problem*>(&error)) {
        return translated(problem->sentence(), problem->parts());
    }
    if (const auto* failure = dynamic_cast<const SystemError*>(&error)) {
        // Without an action there is no sentence to build, and what() serves instead. Action and
        // reason are translated on their own; the name goes in as it is.
        if (!failure->action().empty()) {
            return translated(
                QB_SENTENCE("Core", "Could not %1 “%2”: %3."),
                {translated(failure->action()), failure->name(), translated(failure->reason())});
        }
    }
    return error.what();
}

} // namespace quillbox
