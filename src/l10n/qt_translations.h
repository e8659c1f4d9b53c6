#pragma once

// Qt's own texts (the file dialogs' "Look in", "Save", "Cancel", the standard buttons and context menus) in the
// chosen language: Qt's translation catalogues for Polish are installed on the application while Polish is chosen,
// and removed again for English, whenever the choice changes.

#include <QString>

namespace velkor {

class QtTranslations {
public:
    // Follows AppLanguage::selected() from now on, for the whole process; a second call does nothing.
    static void follow();
    // Where Qt's catalogues are read from: Qt's own translations folder.
    static QString folder();
    // Whether Qt's Polish catalogues are installed now (false while English is chosen, or when none was found).
    static bool polishInstalled();
};

} // namespace velkor
