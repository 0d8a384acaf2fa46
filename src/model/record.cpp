/*
 * Names a record's stored copy; without an extension, the name ends in a full stop.
 */
#include "model/record.h"

#include "model/text.h"

namespace quillbox {

std::string Record::leaf() const {
    return id.text() + "." + text::lower(text::extension(filename));
}

} // namespace quillbox
