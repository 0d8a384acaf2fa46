#pragma once

#include "model/record.h"

#include <QLocale>
#include <QString>

#include <cstddef>
#include <cstdint>

// How amounts, counts and days appear on screen: in the user's locale, always
// in US dollars. The stored form and the exported files never go through
// here; they keep their fixed English form.
namespace quillbox::ui {

// The user's locale; the C and POSIX locales read as US English (the desk's
// userLocale(), which reads typed amounts).
QLocale shownLocale();

// Cents as the locale writes dollars: "$11,950.25" in US English, with the
// locale's own grouping, decimal mark and place of the symbol; a negative
// amount carries the locale's minus sign.
QString money(std::int64_t cents);

// A count with the locale's grouping: "99,999".
QString count(std::size_t value);

// The long date style of the user's locale (ICU's) as a QDateTimeEdit
// display format ("MMMM d, yyyy"), so that pickers show days as the lists do.
QString dayFormat();

// The long date of the forms in the user's language ("January 2, 2027");
// empty when the instant has no local day.
QString longDay(Instant instant);

} // namespace quillbox::ui
