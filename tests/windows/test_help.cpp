// F1 help, the manual's pages and links, and the mnemonics every window gets.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

#include "notebook/notebook_fixture.h"
#include "support/qt_test_main.h"
#include "windows/about_window.h"
#include "windows/dialog.h"
#include "windows/help_window.h"
#include "windows/note_test_support.h"
#include "windows/window_table.h"

using namespace notetest;

namespace {

// Only the file name of the source is kept, so callers compare plain names such as
// "notebook.html". With no help browser the result is empty, and a comparison with a page name
// fails instead of crashing.
QString ShownPage() {
  QTextBrowser* browser = HelpBrowser();
  return browser ? browser->source().fileName() : QString();
}

// The mnemonic letter of a text, or 0 ("&&" is a literal ampersand).
QChar MnemonicOf(const QString& text) {
  // Stopping one short of the end keeps text[i + 1] in range, so a lone "&" as the last character
  // counts as no mnemonic.
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] != '&') return text[i + 1].toLower();
    // Together with the loop's own step this passes both ampersands: in "A&&&B" the scan goes from
    // index 1 to 3 and returns 'b'.
    ++i;
  }
  return QChar();
}

// The search starts at the parent, so a dialog is never its own owner and a control belongs to the
// nearest Dialog around it.
QWidget* OwnerDialog(QWidget* w) {
  for (QWidget* p = w->parentWidget(); p != nullptr; p = p->parentWidget())
    if (qobject_cast<Dialog*>(p) != nullptr) return p;
  return nullptr;
}

// Every control that should have a mnemonic among those shown together with the dialog's: its
// own, and those of the dialogs around it.
QList<QPair<QWidget*, QString>> MnemonicControls(QWidget* dialog) {
  QList<QWidget*> owners{dialog};
  for (QWidget* p = OwnerDialog(dialog); p != nullptr; p = OwnerDialog(p)) owners << p;
  QList<QPair<QWidget*, QString>> out;
  // The search covers the whole top-level window, which for a notebook page can include its
  // sibling pages. The owner test drops their controls, and those with no Dialog above them.
  for (QWidget* w : dialog->window()->findChildren<QWidget*>()) {
    if (!owners.contains(OwnerDialog(w))) continue;
    // A group box counts when it is checkable or the first line edit found in it can be edited; a
    // label counts only when it has a buddy to pass the focus to.
    if (w->inherits("QPushButton") || w->inherits("QCheckBox"))
      out.append({w, static_cast<QAbstractButton*>(w)->text()});
    else if (auto* g = qobject_cast<QGroupBox*>(w);
             g && (g->isCheckable() ||
                   (g->findChild<QLineEdit*>() && !g->findChild<QLineEdit*>()->isReadOnly())))
      out.append({w, g->title()});
    else if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy())
      out.append({w, l->text()});
  }
  return out;
}

}  // namespace

class TestHelp : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;

 private slots:
  void initTestCase() { UseFolder(dir_); }
  void cleanup() {
    CloseAll();
    if (QWidget* help = OpenHelpWindow()) help->close();
    // Deletions posted by deleteLater() run here, so a window closed by one function is gone
    // before the next looks for it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  void f1OpensThePageOfTheWindowWithTheKeyboard_data() {
    QTest::addColumn<int>("window");
    QTest::addColumn<QString>("page");
    QTest::newRow("send") << int(ID_SEND) << "send-window.html";
    QTest::newRow("reply") << int(ID_REPLY) << "reply-window.html";
    QTest::newRow("about") << int(ID_ABOUT) << "about-window.html";
    QTest::newRow("note") << int(ID_JOTPIN) << "note-window.html";
  }
  void f1OpensThePageOfTheWindowWithTheKeyboard() {
    QFETCH(int, window);
    QFETCH(QString, page);
    HWND h = 0;
    switch (window) {
      case ID_SEND:
        h = OpenSEND();
        break;
      case ID_REPLY:
        h = OpenREPLY();
        break;
      case ID_ABOUT:
        h = OpenABOUT();
        break;
      case ID_JOTPIN:
        h = OpenJOTPIN();
        break;
    }
    Dialog* d = DialogFromHwnd(h);
    QVERIFY(d != nullptr);
    // The key goes to the last child that accepts focus, else to the first child, else to the
    // dialog itself. F1 is thus tried from a control inside the window.
    QWidget* target = d->findChildren<QWidget*>().value(0, d);
    for (QWidget* w : d->findChildren<QWidget*>())
      if (w->focusPolicy() != Qt::NoFocus) target = w;
    QTest::keyClick(target, Qt::Key_F1);
    QVERIFY(OpenHelpWindow() != nullptr);
    QCOMPARE(OpenHelpWindow()->windowTitle(), QStringLiteral("Jotpin/2 Help"));
    QCOMPARE(ShownPage(), page);
    QVERIFY(!HelpBrowser()->toPlainText().isEmpty());
  }

  void f1OnANotebookPageOpensThatPage() {
    nb::Notebook book;
    QVERIFY(book.open());
    QTest::keyClick(book.list(), Qt::Key_F1);
    QCOMPARE(ShownPage(), QStringLiteral("notebook.html"));
    Dialog* setup = book.page(ID_O_CONFIG);
    QVERIFY(setup != nullptr);
    QCheckBox* box = setup->findChild<QCheckBox*>();
    QVERIFY(box != nullptr);
    // The help window is still open at "notebook.html" here, so this also checks that F1 moves an
    // open manual to another page.
    QTest::keyClick(box, Qt::Key_F1);
    QCOMPARE(ShownPage(), QStringLiteral("page-setup.html"));
    QTest::keyClick(book.page(ID_O_NAMES)->findChild<QPushButton*>(), Qt::Key_F1);
    QCOMPARE(ShownPage(), QStringLiteral("page-names.html"));
  }

  // Every window and page has a page of its own, and no link of the manual leads nowhere.
  void theManualHasAPagePerWindowAndNoDeadLink() {
    // The walk relies on the window ids being consecutive from ID_MAIN to ID_O_THREADS; an id
    // added in that range needs a page and a description too.
    for (ULONG id = ID_MAIN; id <= ID_O_THREADS; ++id) {
      if (id == ID_POPUP_MENU) continue;
      const QString page = HelpPageFor(id);
      // The index counts as having no page of its own.
      QVERIFY2(page != QStringLiteral("index.html"), qPrintable(QString::number(id)));
      QVERIFY2(QFile::exists(":/help/" + page), qPrintable(page));
      QVERIFY2(!WindowDescription(id).isEmpty(), qPrintable(QString::number(id)));
    }
    const QStringList pages = QDir(QStringLiteral(":/help")).entryList({"*.html"});
    // Without a lower bound, an empty resource folder would let the loop below pass with nothing
    // checked.
    QVERIFY(pages.size() >= 19);
    // An href with a '#' in it does not match, so an anchor such as "#top" is not looked up as a
    // file.
    const QRegularExpression link(QStringLiteral("href=\"([^\"#]+)\""));
    for (const QString& page : pages) {
      QFile file(":/help/" + page);
      QVERIFY(file.open(QIODevice::ReadOnly));
      const QString html = QString::fromUtf8(file.readAll());
      QVERIFY2(html.contains("<h1>"), qPrintable(page));
      for (auto it = link.globalMatch(html); it.hasNext();) {
        const QString target = it.next().captured(1);
        // Each target is taken as a file name in the help folder, so a web address in an href
        // would fail here.
        QVERIFY2(QFile::exists(":/help/" + target), qPrintable(page + " -> " + target));
      }
    }
  }

  void linksBetweenPagesAreFollowed() {
    // The index is loaded first so that backward() has a page to return to.
    ShowHelp(QStringLiteral("index.html"));
    HelpBrowser()->setSource(QUrl(QStringLiteral("troubleshooting.html")));
    QVERIFY(HelpBrowser()->toPlainText().contains(QStringLiteral("The port is in use")));
    HelpBrowser()->backward();
    QCOMPARE(ShownPage(), QStringLiteral("index.html"));
  }

  void aboutLinksToTheIndex() {
    Dialog* about = DialogFromHwnd(OpenABOUT());
    QVERIFY(about != nullptr);
    auto* link = about->control<QLabel>(AboutWindow::kHelpLink);
    QVERIFY(link != nullptr);
    QVERIFY(link->text().contains(QStringLiteral("href=\"index.html\"")));
    // The signal is emitted directly, without a mouse click; the check above ties its argument to
    // the link in the label's text.
    emit link->linkActivated(QStringLiteral("index.html"));
    QCOMPARE(ShownPage(), QStringLiteral("index.html"));
  }

  // Alt+letter: every button, check box and labelled field has one, none twice in a window.
  void mnemonicsAreThereAndUniqueInEachWindow() {
    QList<QWidget*> windows;
    windows << DialogFromHwnd(OpenSEND()) << DialogFromHwnd(OpenREPLY())
            << DialogFromHwnd(OpenABOUT()) << DialogFromHwnd(OpenJOTPIN());
    nb::Notebook book;
    for (ULONG page : nb::PageOrder()) windows << book.page(page);
    for (QWidget* window : windows) {
      QVERIFY(window != nullptr);
      // The set starts afresh for each window, so two windows may share a letter. A page is
      // checked along with the dialogs around it, since their letters work at the same time.
      QSet<QChar> seen;
      for (const auto& [control, text] : MnemonicControls(window)) {
        // MnemonicOf gives lower case, so "&Send" and "Re&set" clash on 's', as they would on the
        // keyboard.
        const QChar c = MnemonicOf(text);
        const QString where = window->windowTitle() + ": " + text;
        QVERIFY2(!c.isNull(), qPrintable(where));
        QVERIFY2(!seen.contains(c), qPrintable(where));
        seen.insert(c);
      }
    }
  }

  void aMnemonicPressesItsButton() {
    Dialog* about = DialogFromHwnd(OpenABOUT());
    auto* okay = about->control<QPushButton>(AboutWindow::kOkay);
    const QChar c = MnemonicOf(okay->text());
    QVERIFY(!c.isNull());
    // Qt matches shortcuts against the active window, so the key must wait until the dialog is
    // active.
    about->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(about));
    // The handle is copied first because the key press may destroy the dialog, after which its
    // pointer must not be used.
    const HWND h = about->hwnd();
    QTest::keyClick(about, c.toLatin1(), Qt::AltModifier);
    QTRY_VERIFY(DialogFromHwnd(h) == nullptr);
  }
};

JOTPIN_QTEST_MAIN(TestHelp)

#include "test_help.moc"
