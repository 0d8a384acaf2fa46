#pragma once

#include <QList>
#include <QString>
#include <QUrl>

namespace quillbox::app {

// The files named on the command line (after the toolkit has taken its own
// options out of `argv`): every word after the program's name that names an
// existing entry other than a folder, made absolute against the working
// folder, as a file URL, in command-line order. Every other word, and a name
// that cannot be written as text, is ignored; nothing else is read.
QList<QUrl> openUrls(int argc, char** argv);

// What the command line asks for: the window, or one of the two texts that
// are printed instead of it. The first "--version" or "--help" after the
// program's name decides; a word "--" ends the search, so that the words after
// it are only ever file names.
enum class Request { window, version, help };
Request request(int argc, char** argv);

// "Quillbox <version>" and a line break.
QString versionText();
// What the program is, what its file arguments are, where the library
// `folder` is, and the two options.
QString helpText(const QString& folder);

} // namespace quillbox::app
