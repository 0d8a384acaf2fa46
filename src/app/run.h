#pragma once

#include <functional>

namespace quillbox {
class Desk;
}
namespace quillbox::ui {
class Window;
}

namespace quillbox::app {

// Called once the desk and the window exist, before the window shows.
using Probe = std::function<void(Desk&, ui::Window&)>;

// The program: the application object, then either the one window of the
// session (this process owns the bus name, or there is no session bus) or a
// hand-over of the command line's files to the window that already runs.
// Returns the exit status. The installed program passes no `probe`; a test
// program uses it to watch the desk.
int run(int& argc, char** argv, const Probe& probe = {});

} // namespace quillbox::app
