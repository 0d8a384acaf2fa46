#pragma once

#include <QLocale>
#include <QString>

namespace quillbox::ui {

// Installs the program's translation for the first of `locale`'s languages
// that has one (the user's, from LANGUAGE, LC_ALL, LC_MESSAGES and LANG, by
// default), English otherwise, and Qt's own translation of its standard
// dialogs and buttons for that language when the system has it. Returns the
// language installed ("es", "en"). Call once, after the application object
// exists; the translators live as long as the program.
QString loadLanguage(const QLocale& locale = QLocale::system());

// Removes what loadLanguage installed: the source texts show again. Screens
// made before keep their texts.
void unloadLanguage();

// The language loadLanguage installed; "en" before it runs and after
// unloadLanguage.
QString language();

} // namespace quillbox::ui
