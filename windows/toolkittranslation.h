// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTranslator>
#include <string>

namespace zimo {

// The toolkit's own texts (the colour, font and file dialogs, the standard buttons) in
// Japanese, whatever the locale says, as every text of the program is.
inline constexpr const char* kToolkitTranslation = "qtbase_ja";

// Loads the toolkit's Japanese translation from Qt's translations folder into translator
// and installs it; the translator must outlive its use. When it is missing, says so on
// stderr and leaves the toolkit's texts in English; returns whether it loaded.
bool InstallToolkitTranslation(QTranslator& translator);

// The folder Qt's translations are in.
std::string ToolkitTranslationsFolder();

} // namespace zimo
