#include "windows/translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace {

// Asked by Qt of every translation to lay the windows out: "RTL" turns them right to left.
[[maybe_unused]] const struct {
  const char* source;
  const char* comment;
} kLayoutDirection = QT_TRANSLATE_NOOP3(
    "QGuiApplication", "QT_LAYOUT_DIRECTION",
    "Translate this string to the string 'LTR' in left-to-right languages or to 'RTL' in "
    "right-to-left languages (such as Hebrew and Arabic) to get proper widget layout.");

const QString kOwnFolder = QStringLiteral(":/translations");

// The translators installed now, the program's first; replaced as a whole.
std::unique_ptr<QTranslator> sOwn;
std::unique_ptr<QTranslator> sToolkit;

void Drop(std::unique_ptr<QTranslator>& translator) {
  if (translator) QCoreApplication::removeTranslator(translator.get());
  translator.reset();
}

}  // namespace

void UseTranslations(const QLocale& locale) {
  Drop(sOwn);
  Drop(sToolkit);
  auto own = std::make_unique<QTranslator>();
  if (own->load(locale, QStringLiteral("jotpin2"), QStringLiteral("_"), kOwnFolder)) {
    // Qt's own texts only beside the program's, so a window never mixes two languages.
    auto toolkit = std::make_unique<QTranslator>();
    if (toolkit->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
      QCoreApplication::installTranslator(toolkit.get());
      sToolkit = std::move(toolkit);
    }
    QCoreApplication::installTranslator(own.get());
    sOwn = std::move(own);
  }
  // A right-to-left language the program has no words for still reads from the right.
  if (locale.textDirection() == Qt::RightToLeft &&
      QGuiApplication::layoutDirection() == Qt::LeftToRight && !sOwn)
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
}

QStringList ShippedLanguages() {
  QStringList languages;
  for (const QString& file : QDir(kOwnFolder).entryList({QStringLiteral("jotpin2_*.qm")}))
    languages << file.mid(8, file.size() - 8 - 3);
  return languages;
}
