#pragma once

namespace quillbox::render {

// Limits set before anything of the document is read: about 1 GiB of address
// space, a budget of CPU time, no file may be written or grown, no core file,
// and no gain of privileges through exec (PR_SET_NO_NEW_PRIVS).
void limit();

// Once the toolkit is up: a system-call filter that refuses network sockets,
// starting programs, writing, creating, renaming or removing files, tracing
// other processes and the like. Where the filter is not available (another
// architecture, an old kernel) the limits above still hold.
void confine();

} // namespace quillbox::render
