#pragma once
// Qt's own dialogs (file dialogs, their overwrite question, the buttons of
// input dialogs and message boxes) in Japanese, from Qt's translations.

class QCoreApplication;

// Loads qtbase_ja from Qt's translations folder into the application; false
// when the translations are not installed (Debian's qt6-translations-l10n).
bool InstallQtJapanese(QCoreApplication& app);
