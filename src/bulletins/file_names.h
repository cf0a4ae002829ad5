#pragma once

#include <string>
#include <string_view>

#include "common/json.h"

namespace kerovane::bulletins {

// "NOM Prénom" from a students row: last name, one blank, first name, with
// white space trimmed at both ends (a pupil with only a first name gives it
// alone).
std::string studentDisplayName(const Json& student);

// The text made usable in a file name on every desktop system: control
// characters other than white space (C0, DEL, C1) are dropped; then
// "bulletin" when nothing is left; each run of \ / : * ? " < > | becomes one
// "-", then each run of white space (no-break spaces included) one "_".
// Accents, dots and apostrophes stay.
std::string safeFileName(std::string_view text);

// The names below are cut to 200 bytes, at a character boundary, before
// their extension, so that every file system takes them whatever the names
// they are made of.

// bulletin_<pupil>_<period>_<SIZE>.pdf, SIZE being the normalised paper size.
std::string studentPdfFileName(const Json& student, const Json& period, const Json& paperSize);

// bulletins_<class>_<period>_<SIZE>.zip
std::string classZipFileName(const Json& className, const Json& period, const Json& paperSize);

// bulletins_<class>_<period>_<SIZE>.pdf: the class's cards as one document.
std::string classPdfFileName(const Json& className, const Json& period, const Json& paperSize);

// bulletin_<stored pupil name>.pdf, for a card saved again from the bank.
std::string bankEntryFileName(const Json& studentName);

}  // namespace kerovane::bulletins
