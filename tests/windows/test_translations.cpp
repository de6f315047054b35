// The program in each language it ships: every catalogue complete and current with the sources,
// the main, send, note, notebook and history windows with no English left and no text cut off,
// Hebrew laid out right to left.
#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionButton>
#include <QSysInfo>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QXmlStreamReader>
#include <QtTest>
#include <functional>
#include <memory>

#include "foundation/settings.h"
#include "notebook/notebook_fixture.h"
#include "support/qt_test_main.h"
#include "support/support.h"
#include "windows/dialog.h"
#include "windows/history_window.h"
#include "windows/main_window.h"
#include "windows/note_test_support.h"
#include "windows/note_window.h"
#include "windows/send_window.h"
#include "windows/services.h"
#include "windows/translations.h"
#include "windows/ui_text.h"
#include "windows/window_table.h"

using namespace notetest;

namespace {

const QString kSourceDir = QStringLiteral(JOTPIN_TEST_SOURCE_DIR "/../src");
const QString kCatalogueDir = QStringLiteral(JOTPIN_TEST_SOURCE_DIR "/../data/translations");
const QStringList kLanguages = {QStringLiteral("de"), QStringLiteral("es"),
                                QStringLiteral("fr"), QStringLiteral("he"),
                                QStringLiteral("ja"), QStringLiteral("zh_CN")};

struct Message {
  QString context;
  QString source;
  QString translation;
  QString type;  // "unfinished", "vanished", "obsolete" or empty
  bool hasTranslation = false;
};

QList<Message> ReadCatalogue(const QString& path) {
  QList<Message> out;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return out;
  QXmlStreamReader xml(&file);
  QString context;
  Message m;
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement()) continue;
    if (xml.name() == QLatin1String("name")) {
      context = xml.readElementText();
    } else if (xml.name() == QLatin1String("message")) {
      m = Message{context, {}, {}, {}, false};
    } else if (xml.name() == QLatin1String("source")) {
      m.source = xml.readElementText();
    } else if (xml.name() == QLatin1String("translation")) {
      m.type = xml.attributes().value(QLatin1String("type")).toString();
      m.translation = xml.readElementText();
      m.hasTranslation = true;
      out.append(m);
    }
  }
  return out;
}

QString CataloguePath(const QString& language) {
  return kCatalogueDir + QStringLiteral("/jotpin2_%1.ts").arg(language);
}

// The %1.. a text takes, and its mnemonic marks (a lone '&'; "&&" is a letter).
QStringList Placeholders(const QString& text) {
  QStringList out;
  static const QRegularExpression kArg(QStringLiteral("%\\d"));
  for (const auto& m : kArg.globalMatch(text)) out << m.captured();
  out.sort();
  return out;
}
int Mnemonics(const QString& text) {
  int n = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != '&' || i + 1 >= text.size()) continue;
    if (text[i + 1] != '&') ++n;
    ++i;
  }
  return n;
}

// Every text a window shows a person or a screen reader, by the widget that shows it.
struct ShownText {
  QString where;
  QString text;
};

QList<ShownText> TextsOf(QWidget* window) {
  QList<ShownText> out;
  QList<QWidget*> widgets = {window};
  widgets += window->findChildren<QWidget*>();
  int index = 0;
  for (QWidget* w : widgets) {
    const QString where = QStringLiteral("%1 #%2 %3")
                              .arg(QString::fromLatin1(w->metaObject()->className()))
                              .arg(index++)
                              .arg(w->objectName());
    const auto add = [&](const QString& text) {
      if (!text.isEmpty()) out.append({where, Shown(text)});
    };
    if (w == window) add(w->windowTitle());
    add(w->toolTip());
    add(w->accessibleName());
    add(w->accessibleDescription());
    if (auto* l = qobject_cast<QLabel*>(w)) add(l->text());
    if (auto* b = qobject_cast<QAbstractButton*>(w)) add(b->text());
    if (auto* g = qobject_cast<QGroupBox*>(w)) add(g->title());
    if (auto* e = qobject_cast<QLineEdit*>(w)) add(e->placeholderText());
    // The status list's lines are the network's own words, which come when they come.
    if (auto* list = qobject_cast<QListWidget*>(w);
        list && !list->findChild<QObject*>(QStringLiteral("statusLines")))
      for (int i = 0; i < list->count(); ++i) add(list->item(i)->text());
    if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->model())
      for (int c = 0; c < view->model()->columnCount(); ++c)
        add(view->model()->headerData(c, Qt::Horizontal).toString());
  }
  return out;
}

// A text that shows whole: a control at least as large as its text asks; a wrapping label tall
// enough for its lines at its width. Controls made to cut their text (a status line whose
// width is ignored) are left out.
QStringList ClippedIn(QWidget* window) {
  QStringList out;
  QList<QWidget*> widgets = window->findChildren<QWidget*>();
  for (QWidget* w : widgets) {
    if (!w->isVisibleTo(window) || w->sizePolicy().horizontalPolicy() == QSizePolicy::Ignored)
      continue;
    QString text;
    QSize need;
    if (auto* l = qobject_cast<QLabel*>(w)) {
      if (l->text().isEmpty() || !l->pixmap().isNull()) continue;
      text = l->text();
      need = l->wordWrap() ? QSize(0, l->heightForWidth(l->width())) : l->sizeHint();
    } else if (auto* b = qobject_cast<QPushButton*>(w)) {
      if (b->text().isEmpty()) continue;
      // The text and the button's own margins; the style's least width for any button is no
      // room a text needs.
      text = b->text();
      QStyleOptionButton option;
      option.initFrom(b);
      option.text = text;
      const QSize content(b->fontMetrics().size(Qt::TextShowMnemonic, text));
      need = b->style()->sizeFromContents(QStyle::CT_PushButton, &option, content, b);
      need.setWidth(std::min(
          need.width(), content.width() + 2 * b->style()->pixelMetric(QStyle::PM_ButtonMargin) +
                            2 * b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth)));
      need.setHeight(content.height());
    } else if (auto* box = qobject_cast<QAbstractButton*>(w)) {
      if (box->text().isEmpty()) continue;
      text = box->text();
      need = box->sizeHint();
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
      if (g->title().isEmpty()) continue;
      text = g->title();
      need = QSize(g->minimumSizeHint().width(), 0);
    } else {
      continue;
    }
    if (w->width() < need.width() || w->height() < need.height())
      out << QStringLiteral("\"%1\" is %2x%3, needs %4x%5")
                 .arg(Shown(text))
                 .arg(w->width())
                 .arg(w->height())
                 .arg(need.width())
                 .arg(need.height());
  }
  return out;
}

// Texts that read the same in every language: names, file names, versions, the fixture's own.
bool KeptAsIs(QString text) {
  // Peer text is isolated from the words around it.
  text.remove(QChar(0x2068)).remove(QChar(0x2069));
  static const QSet<QString> kKept = {
      QStringLiteral("Jotpin/2"),      QStringLiteral("OS/2 1.31"), QStringLiteral("(JOTPIN2.LOG)"),
      QStringLiteral("(JOTPIN2.DBG)"), QStringLiteral("Ann"),       QStringLiteral("quiet note"),
      QStringLiteral("Tester"),        QStringLiteral("127.0.0.1"), QStringLiteral("Bob"),
      QStringLiteral("10.1.2.3")};
  if (kKept.contains(text) || text == QSysInfo::machineHostName()) return true;
  static const QRegularExpression kNoWords(QStringLiteral("^[^A-Za-z]*$"));
  if (kNoWords.match(text).hasMatch()) return true;
  // The note's title: its date-time text is the fixed English form peers and logs rely on.
  static const QRegularExpression kNoteTitle(QStringLiteral("^Note # \\d+ @ "));
  return kNoteTitle.match(text).hasMatch();
}

}  // namespace

class TestTranslations : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> dir_;
  HWND main_ = 0;
  unsigned short port_ = FreeLoopbackPort();

  // The windows a person sees first, each handed to `look` while it is open and laid out.
  void eachWindow(const std::function<void(const QString& name, QWidget* window)>& look) {
    dir_ = std::make_unique<QTemporaryDir>();
    UseFolder(*dir_, {{S_MYNAME, "Tester"},
                      {S_BEEP, "No"},
                      {S_SOCKET, std::to_string(port_)},
                      {S_JOTPINICON, "No"},
                      {S_HISTORY, "Yes"}});
    const auto shown = [&](const QString& name, QWidget* w) {
      QVERIFY2(w != nullptr, qPrintable(name));
      w->show();
      QVERIFY(QTest::qWaitForWindowExposed(w));
      look(name, w);
    };
    main_ = OpenMain();
    shown(QStringLiteral("main"), DialogFromHwnd(main_));
    {
      Dialog* send = DialogFromHwnd(OpenSEND());
      shown(QStringLiteral("send"), send);
      WinDestroyWindow(send->hwnd());
    }
    {
      const HWND note = OpenJOTPIN();
      ShowReceivedNote(note, NoteValue(NoteWire("Ann", "quiet note"), Address("10.1.2.3"), 1));
      shown(QStringLiteral("note"), DialogFromHwnd(note));
      WinDestroyWindow(note);
    }
    {
      nb::Notebook notebook;
      for (ULONG page : {ID_O_USER, ID_O_DEBUG, ID_O_CONFIG, ID_O_NAMES, ID_O_AUTO, ID_O_THREADS}) {
        QVERIFY(notebook.page(page) != nullptr);
        shown(QStringLiteral("notebook page %1").arg(page), notebook.frame());
      }
      notebook.close();
    }
    OpenHistoryWindow();
    shown(QStringLiteral("history"), HistoryWindow::Current());
    HistoryWindow::Current()->close();
    WinDestroyWindow(main_);
    main_ = 0;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

 private slots:
  void cleanup() {
    UseTranslations(QLocale::c());
    if (main_ != 0) WinDestroyWindow(main_);
    main_ = 0;
    for (Dialog* d : LiveDialogs()) WinDestroyWindow(d->hwnd());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Each language's catalogue holds every text the sources mark, each one translated, with the
  // same placeholders and at most one mnemonic; the program ships exactly these languages.
  void everyCatalogueIsCompleteAndCurrent() {
    QStringList shipped = ShippedLanguages();
    shipped.sort();
    QCOMPARE(shipped, kLanguages);
    const QString lupdate = QStandardPaths::findExecutable(QStringLiteral("lupdate"),
                                                           {QStringLiteral("/usr/lib/qt6/bin")});
    if (lupdate.isEmpty()) qWarning("lupdate not found (Debian: qt6-l10n-tools): sources not read");
    QTemporaryDir work;
    for (const QString& language : kLanguages) {
      QString path = CataloguePath(language);
      if (!lupdate.isEmpty()) {
        // The catalogue brought up to date with the sources: a text marked since comes in
        // unfinished, one no longer marked as vanished.
        const QString copy = work.filePath(QFileInfo(path).fileName());
        QVERIFY(QFile::copy(path, copy));
        QProcess run;
        run.start(lupdate, {QStringLiteral("-silent"), QStringLiteral("-locations"),
                            QStringLiteral("none"), kSourceDir, QStringLiteral("-ts"), copy});
        QVERIFY(run.waitForFinished(120000));
        QCOMPARE(run.exitCode(), 0);
        path = copy;
      }
      const QList<Message> messages = ReadCatalogue(path);
      QVERIFY2(messages.size() > 100, qPrintable(path));
      for (const Message& m : messages) {
        const QString what = QStringLiteral("%1: %2 \"%3\"").arg(language, m.context, m.source);
        QVERIFY2(m.type.isEmpty(), qPrintable(what + QStringLiteral(" is ") + m.type));
        QVERIFY2(!m.translation.isEmpty(), qPrintable(what + QStringLiteral(" has no words")));
        QVERIFY2(Placeholders(m.translation) == Placeholders(m.source),
                 qPrintable(what + QStringLiteral(" changes its placeholders")));
        QVERIFY2(Mnemonics(m.translation) <= 1 && Mnemonics(m.translation) >= Mnemonics(m.source),
                 qPrintable(what + QStringLiteral(" has mnemonics: ") + m.translation));
      }
    }
  }

  void noEnglishIsLeft_data() {
    QTest::addColumn<QString>("language");
    for (const QString& language : kLanguages) QTest::newRow(qPrintable(language)) << language;
  }
  // What shows in English is compared with what shows in the language, widget by widget: a text
  // that stays the same is one the translation keeps on purpose (its catalogue says so) or one
  // that never changes (names, files, the note's title).
  void noEnglishIsLeft() {
    QFETCH(QString, language);
    QSet<QString> same;  // texts the catalogue translates as themselves
    for (const Message& m : ReadCatalogue(CataloguePath(language)))
      if (Shown(m.translation) == Shown(m.source)) same << Shown(m.source);

    // A first round starts what starts once (the network threads and their status lines).
    eachWindow([](const QString&, QWidget*) {});
    QHash<QString, QList<ShownText>> english;
    UseTranslations(QLocale::c());
    eachWindow([&](const QString& name, QWidget* w) { english[name] = TextsOf(w); });
    UseTranslations(QLocale(language));
    QStringList left;
    eachWindow([&](const QString& name, QWidget* w) {
      const QList<ShownText> before = english.value(name);
      const QList<ShownText> now = TextsOf(w);
      QStringList a, b;
      for (const ShownText& t : before) a << t.where + QStringLiteral(" ") + t.text;
      for (const ShownText& t : now) b << t.where + QStringLiteral(" ") + t.text;
      QVERIFY2(now.size() == before.size(),
               qPrintable(name + QStringLiteral(":\n") + a.join(QLatin1Char('\n')) +
                          QStringLiteral("\n---\n") + b.join(QLatin1Char('\n'))));
      for (int i = 0; i < now.size(); ++i)
        if (now[i].text == before[i].text && !same.contains(now[i].text) && !KeptAsIs(now[i].text))
          left << QStringLiteral("%1: %2 \"%3\"").arg(name, now[i].where, now[i].text);
    });
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char('\n'))));
  }

  void nothingIsClipped_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("en") << QStringLiteral("C");
    for (const QString& language : kLanguages) QTest::newRow(qPrintable(language)) << language;
  }
  void nothingIsClipped() {
    QFETCH(QString, language);
    UseTranslations(QLocale(language));
    QStringList clipped;
    eachWindow([&](const QString& name, QWidget* w) {
      for (const QString& c : ClippedIn(w)) clipped << name + QStringLiteral(": ") + c;
    });
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QLatin1Char('\n'))));
  }

  void notebookEntriesTurnToTheirPages_data() { noEnglishIsLeft_data(); }
  // An entry's title in the language still turns to its own page.
  void notebookEntriesTurnToTheirPages() {
    QFETCH(QString, language);
    UseTranslations(QLocale(language));
    nb::Environment env;
    nb::Notebook notebook;
    for (int row : {4, 1, 5, 3, 2, 0}) {
      notebook.list()->setCurrentRow(row);
      QCOMPARE(notebook.book()->currentIndex(), row);
    }
  }

  // Hebrew reads from the right: the windows are laid out right to left (Send, the strip's
  // first button, at the right of Exit); back in English they are left to right again.
  void hebrewIsLaidOutRightToLeft() {
    UseTranslations(QLocale(QStringLiteral("he")));
    QCOMPARE(QGuiApplication::layoutDirection(), Qt::RightToLeft);
    eachWindow([&](const QString& name, QWidget* w) {
      QVERIFY2(w->isRightToLeft(), qPrintable(name));
      if (name == QLatin1String("main")) {
        auto* dlg = static_cast<Dialog*>(w);
        QVERIFY(dlg->control(MainWindow::kSend)->x() > dlg->control(MainWindow::kExit)->x());
      }
    });
    UseTranslations(QLocale::c());
    QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
  }
};

JOTPIN_QTEST_MAIN(TestTranslations)

#include "test_translations.moc"
