#pragma once

class QCoreApplication;

namespace kerovane::shell {

// Makes Qt's own texts French (the file chooser's "Regarder dans :", the
// buttons of the standard dialogs, the calendar's month names) by loading
// Qt's translation from its translations folder, and makes French the
// default locale. Answers whether the translation was found; without it the
// program's own captions stay French and Qt's fall back to English.
bool installFrenchTranslation(QCoreApplication& app);

}  // namespace kerovane::shell
