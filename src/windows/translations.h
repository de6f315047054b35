#pragma once
// The program in the user's language: its own texts and Qt's (standard buttons, context menus of
// the text fields), and the layout direction the translation asks for.
#include <QLocale>
#include <QStringList>

// Replaces the translations in use by those for `locale`; English (the texts as written) when the
// program has none for it. Windows opened afterwards show the new language.
void UseTranslations(const QLocale& locale);

// The languages the program ships, by locale name ("de", "zh_CN", ...).
QStringList ShippedLanguages();
