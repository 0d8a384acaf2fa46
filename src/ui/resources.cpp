#include "ui/resources.h"

#include <QtGlobal>

// Outside the namespace: the resource's init function is a global symbol. The
// call also keeps the resource's object file in the static library's link.
static void initHelpResource() {
    Q_INIT_RESOURCE(quillbox_help);
}

namespace quillbox::ui {

void loadHelpResource() {
    static const bool loaded = (initHelpResource(), true);
    Q_UNUSED(loaded);
}

} // namespace quillbox::ui
