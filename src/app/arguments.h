#pragma once

#include <QList>
#include <QUrl>

namespace quillbox::app {

// The files named on the command line (after the toolkit has taken its own
// options out of `argv`): every word after the program's name that names an
// existing entry other than a folder, made absolute against the working
// folder, as a file URL, in command-line order. Every other word, and a name
// that cannot be written as text, is ignored; nothing else is read.
QList<QUrl> openUrls(int argc, char** argv);

} // namespace quillbox::app
