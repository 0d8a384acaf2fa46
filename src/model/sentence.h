#pragma once

// Marks a sentence of the core for Qt's translation tools. The core uses the
// English `text` as it is and links no Qt; lupdate is told to read this macro
// as QT_TRANSLATE_NOOP (scripts/translations), so the English text becomes a
// source of the translations in `context`, and the window shows it translated
// (desk/sentence.h). A sentence with parts writes them as %1, %2, … and is
// raised as Problem(sentence, parts).
#define QB_SENTENCE(context, text) text
