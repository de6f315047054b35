// The received note window: decoding, display, the note-log entry, the block's return, and the
// two ways of answering.
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QtTest>
#include <future>
#include <memory>
#include <system_error>
#include <vector>

#include "network/messages.h"
#include "network/name_lookup.h"
#include "support/qt_test_main.h"
#include "support/support.h"
#include "windows/dialog.h"
#include "windows/key_guard.h"
#include "windows/note_arrivals.h"
#include "windows/note_log_alert.h"
#include "windows/note_test_support.h"
#include "windows/note_window.h"
#include "windows/reply_window.h"
#include "windows/services.h"
#include "windows/ui_text.h"
#include "windows/window_table.h"

using namespace notetest;

namespace {

struct ShownNote {
  Dialog* dlg = nullptr;
  QString title;
  QString name;
  QString host;
  QString text;
};

// Opens a note window as the main window does and hands it the block.
ShownNote ShowNote(const std::string& data, ULONG addr, ULONG number) {
  ShownNote shown;
  const HWND hwnd = OpenJOTPIN();
  shown.dlg = DialogFromHwnd(hwnd);
  if (shown.dlg == nullptr) return shown;
  ShowReceivedNote(hwnd, NoteValue(data, addr, number));
  shown.title = shown.dlg->windowTitle();
  shown.name = shown.dlg->control<QGroupBox>(NoteWindow::kNameGroup)->title();
  shown.host = shown.dlg->control<QLabel>(NoteWindow::kHost)->text();
  shown.text = shown.dlg->control<QPlainTextEdit>(NoteWindow::kText)->toPlainText();
  return shown;
}

QString ReplyText(Dialog* reply) {
  return reply->control<QPlainTextEdit>(ReplyWindow::kText)->toPlainText();
}

}  // namespace

class TestNoteWindow : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;

 private slots:
  void init() {
    QVERIFY(dir_.isValid());
    QFile::remove(dir_.filePath(QStringLiteral("JOTPIN2.LOG")));
    UseFolder(dir_);
  }
  void cleanup() { CloseAllNow(); }

  void noteShownAndLogged_data() {
    QTest::addColumn<QByteArray>("wire");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("loggedName");
    QTest::addColumn<QByteArray>("loggedText");
    QTest::newRow("empty note") << QByteArray() << ""
                                << "" << QByteArray() << QByteArray();
    QTest::newRow("two lines") << QByteArray::fromStdString(NoteWire("Bob", "one\r\ntwo")) << "Bob"
                               << "one\ntwo" << QByteArray("Bob") << QByteArray("one\r\ntwo");
    QTest::newRow("worked example")
        << QByteArray::fromStdString(NoteWire("Ann", "Lunch at 12?")) << "Ann"
        << "Lunch at 12?" << QByteArray("Ann") << QByteArray("Lunch at 12?");
    QTest::newRow("name longer than the data") << QByteArray("0040Annabel") << "Annabel"
                                               << "" << QByteArray("Annabel") << QByteArray();
    QTest::newRow("length field not digits")
        << QByteArray("ab12cdefHi there") << ""
        << "Hi there" << QByteArray() << QByteArray("Hi there");
    QTest::newRow("UTF-8 shown as UTF-8")
        << QByteArray::fromStdString(NoteWire("Ren\xC3\xA9", "caf\xC3\xA9")) << "Ren\u00e9"
        << "caf\u00e9" << QByteArray("Ren\xC3\xA9") << QByteArray("caf\xC3\xA9");
    QTest::newRow("Latin-1 shown as Latin-1, logged raw")
        << QByteArray::fromStdString(NoteWire("Ren\xE9", "caf\xE9")) << "Ren\u00e9"
        << "caf\u00e9" << QByteArray("Ren\xE9") << QByteArray("caf\xE9");
  }
  void noteShownAndLogged() {
    QFETCH(QByteArray, wire);
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QByteArray, loggedName);
    QFETCH(QByteArray, loggedText);

    const ShownNote shown = ShowNote(wire.toStdString(), Address("10.1.2.3"), 5);
    QVERIFY(shown.dlg != nullptr);
    QCOMPARE(shown.name, name);
    QCOMPARE(shown.text, text);
    // "ReverseLookup" No: the dotted form, without asking the resolver.
    QCOMPARE(shown.host, QStringLiteral("10.1.2.3"));
    QVERIFY2(shown.title.startsWith(QStringLiteral("Note # 5 @ ")), qPrintable(shown.title));
    QVERIFY(!shown.title.contains(QLatin1Char('\n')));
    QCOMPARE(shown.title.size(), QStringLiteral("Note # 5 @ ").size() + 24);

    const std::string entry = "<<<--- Received Jotpin !\r\n" + loggedName.toStdString() +
                              "\r\n10.1.2.3\r\nNote # 5 @ " + DateTimeOf(shown.title) + "\r\n" +
                              loggedText.toStdString() + "\r\n";
    QCOMPARE(NoteLog(dir_), LogRecord(entry));
    const std::string debug = DebugLog(dir_);
    QVERIFY2(debug.find("RC from DosSubFreeMem = 0\r\n") != std::string::npos, debug.c_str());
  }

  void noteWithoutLoggingIsOnlyShown() {
    UseFolder(dir_, {{S_LOGJOTPIN, "No"}});
    const ShownNote shown = ShowNote(NoteWire("Ann", "quiet"), Address("10.1.2.3"), 1);
    QCOMPARE(shown.text, QStringLiteral("quiet"));
    QCOMPARE(NoteLog(dir_), std::string());
  }

  // A name server that never answers does not hold the window thread: the dotted address is
  // shown at once, and the note is logged with it when the lookup's bound has passed. A name
  // that comes replaces the address, in the window and in the record.
  void hostNameLookedUpOffTheWindowThread() {
    UseFolder(dir_, {{S_REVERSELOOKUP, "Yes"}});
    gNameLookupBoundMs = 500;
    auto release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    SetAddressResolver([released](ULONG addr) -> std::string {
      if (addr == Address("10.1.2.3")) released.wait();  // never, within the test
      return "peer.example";
    });
    const ShownNote silent = ShowNote(NoteWire("Ann", "hi"), Address("10.1.2.3"), 1);
    QCOMPARE(silent.host, QStringLiteral("10.1.2.3"));
    QCOMPARE(silent.text, QStringLiteral("hi"));
    QCOMPARE(NoteLog(dir_), std::string());  // the record waits for the lookup
    QTRY_VERIFY_WITH_TIMEOUT(NoteLog(dir_).find("\r\n10.1.2.3\r\n") != std::string::npos, 20000);

    const ShownNote named = ShowNote(NoteWire("Bob", "yo"), Address("10.1.2.4"), 2);
    QTRY_COMPARE_WITH_TIMEOUT(named.dlg->control<QLabel>(NoteWindow::kHost)->text(),
                              QStringLiteral("peer.example"), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(
        NoteLog(dir_).find("Bob\r\npeer.example\r\nNote # 2") != std::string::npos, 20000);
    release->set_value();
    SetAddressResolver(nullptr);
  }

  // The window opens at the size its layout needs, not larger, with every control in it and
  // room for six lines of forty characters of text.
  void opensAtTheSizeItsLayoutNeeds() {
    const ShownNote shown = ShowNote(NoteWire("Ann", "hi"), Address("10.1.2.3"), 1);
    Dialog* dlg = shown.dlg;
    QVERIFY(dlg != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(dlg));
    QCOMPARE(dlg->size(), dlg->minimumSizeHint().expandedTo(dlg->minimumSize()));
    for (ULONG id :
         {NoteWindow::kFrom, NoteWindow::kHost, NoteWindow::kNameGroup, NoteWindow::kText,
          NoteWindow::kClose, NoteWindow::kReply, NoteWindow::kReplyInclude}) {
      QWidget* w = dlg->control(id);
      QVERIFY2(w != nullptr && w->isVisible(), qPrintable(QString::number(id)));
      QVERIFY2(dlg->rect().contains(QRect(w->mapTo(dlg, QPoint(0, 0)), w->size())),
               qPrintable(QString::number(id)));
    }
    auto* host = dlg->control<QLabel>(NoteWindow::kHost);
    QVERIFY(host->height() >= host->fontMetrics().height());
    auto* text = dlg->control<QPlainTextEdit>(NoteWindow::kText);
    const QFontMetrics metrics(text->font());
    QVERIFY(text->width() >= metrics.averageCharWidth() * 40);
    QVERIFY(text->height() >= metrics.lineSpacing() * 6);
  }

  // The host the note came from can be selected with the mouse, and looks and measures the
  // same before the first press as after it.
  void hostTextSelectsWithTheMouse() {
    const ShownNote shown = ShowNote(NoteWire("Ann", "hi"), Address("10.1.2.3"), 1);
    QVERIFY(shown.dlg != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(shown.dlg));
    auto* host = shown.dlg->control<QLabel>(NoteWindow::kHost);
    const QImage before = host->grab().toImage();
    const QSize hintBefore = host->sizeHint();
    const QPoint start(1, host->height() / 2);
    QTest::mouseClick(host, Qt::LeftButton, {}, start);
    QVERIFY(host->hasFocus());
    QCOMPARE(host->sizeHint(), hintBefore);
    QCOMPARE(host->grab().toImage(), before);

    const int end = host->fontMetrics().horizontalAdvance(host->text()) + host->width() / 2;
    QTest::mousePress(host, Qt::LeftButton, {}, start);
    QTest::mouseMove(host, QPoint(std::min(end, host->width() - 1), start.y()));
    QTest::mouseRelease(host, Qt::LeftButton, {},
                        QPoint(std::min(end, host->width() - 1), start.y()));
    QVERIFY2(host->selectedText().contains(QStringLiteral("10.1.2.3")),
             qPrintable(host->selectedText()));
  }

  // A note that arrives gets a window that appears with its title, host and text already in it,
  // and at the size they need, so that none of them reaches the window system a second time as
  // the window appears (in right-to-left windows the host is isolated, and the isolate's marks
  // make its line taller than the empty label's).
  void aNoteWindowAppearsFilled_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("rightToLeftWindows");
    QTest::newRow("left-to-right windows") << QStringLiteral("Ann") << false;
    QTest::newRow("right-to-left windows") << QStringLiteral("\u05D3\u05E0\u05D4") << true;
  }
  void aNoteWindowAppearsFilled() {
    QFETCH(QString, name);
    QFETCH(bool, rightToLeftWindows);
    const Qt::LayoutDirection direction = QGuiApplication::layoutDirection();
    QGuiApplication::setLayoutDirection(rightToLeftWindows ? Qt::RightToLeft : Qt::LeftToRight);
    const auto restore =
        qScopeGuard([direction] { QGuiApplication::setLayoutDirection(direction); });
    struct AtShow : QObject {
      QString title, host, name, text;
      QPointer<Dialog> window;
      QSize size;
      bool eventFilter(QObject* watched, QEvent* e) override {
        auto* d = qobject_cast<Dialog*>(watched);
        if (e->type() == QEvent::Show && d != nullptr && d->id() == NoteWindow::kId) {
          window = d;
          size = d->size();
          title = d->windowTitle();
          host = d->control<QLabel>(NoteWindow::kHost)->text();
          name = d->control<QGroupBox>(NoteWindow::kNameGroup)->title();
          text = d->control<QPlainTextEdit>(NoteWindow::kText)->toPlainText();
        }
        return false;
      }
    } atShow;
    qApp->installEventFilter(&atShow);
    QVERIFY(NoteArrivedInWindow(
        NoteValue(NoteWire(name.toStdString(), "filled"), Address("10.1.2.3"), 7)));
    qApp->removeEventFilter(&atShow);
    QVERIFY2(atShow.title.startsWith(QStringLiteral("Note # 7 @ ")), qPrintable(atShow.title));
    const auto unmarked = [](QString t) { return t.remove(QChar(0x2068)).remove(QChar(0x2069)); };
    QCOMPARE(unmarked(atShow.host), QStringLiteral("10.1.2.3"));
    QCOMPARE(unmarked(Shown(atShow.name)), name);
    QCOMPARE(atShow.text, QStringLiteral("filled"));
    // What the layout asked for once the texts were in is done by now.
    QVERIFY(atShow.window);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(atShow.window->size(), atShow.size);
  }

  // Peer text is isolated where an isolate changes how it lays out: where it holds a
  // right-to-left character, or where the windows run right to left. Elsewhere it is shown as it
  // came, since the isolate's marks would cost its line a fallback font.
  void peerTextIsolatedWhereItCouldReorder_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("rightToLeftWindows");
    QTest::addColumn<bool>("isolated");
    QTest::newRow("Latin letters") << QStringLiteral("Ann Lee") << false << false;
    QTest::newRow("digits and neutrals") << QStringLiteral("10.1.2.3 (x)") << false << false;
    QTest::newRow("accented and Greek") << QStringLiteral("Ren\u00e9 \u03a3") << false << false;
    QTest::newRow("Hebrew") << QStringLiteral("Dana \u05D3\u05E0\u05D4") << false << true;
    QTest::newRow("Arabic") << QStringLiteral("\u0633\u0644\u0645\u0649") << false << true;
    QTest::newRow("Arabic-Indic digits") << QStringLiteral("\u0661\u0662") << false << true;
    QTest::newRow("right-to-left mark") << QStringLiteral("Ann\u200F") << false << true;
    QTest::newRow("right-to-left letter beyond the BMP")
        << QStringLiteral("a\U0001E900") << false << true;
    QTest::newRow("Latin letters, right-to-left windows")
        << QStringLiteral("Ann Lee") << true << true;
  }
  void peerTextIsolatedWhereItCouldReorder() {
    QFETCH(QString, name);
    QFETCH(bool, rightToLeftWindows);
    QFETCH(bool, isolated);
    const Qt::LayoutDirection before = QGuiApplication::layoutDirection();
    QGuiApplication::setLayoutDirection(rightToLeftWindows ? Qt::RightToLeft : Qt::LeftToRight);
    const ShownNote note = ShowNote(NoteWire(name.toStdString(), "hi"), Address("10.1.2.3"), 1);
    QGuiApplication::setLayoutDirection(before);
    QCOMPARE(note.name, isolated ? Isolated(name) : name);
    QCOMPARE(WinQueryDlgItemText(note.dlg->hwnd(), NoteWindow::kNameGroup, 512),
             name.toStdString());
  }

  void twoNotesNumberedInTurn() {
    const ShownNote first = ShowNote(NoteWire("Ann", "first"), Address("192.168.7.9"), 1);
    const ShownNote second = ShowNote(NoteWire("Ann", "second"), Address("192.168.7.9"), 2);
    QVERIFY(first.title.startsWith(QStringLiteral("Note # 1 @ ")));
    QVERIFY(second.title.startsWith(QStringLiteral("Note # 2 @ ")));
    QCOMPARE(WindowsOf(ID_JOTPIN).size(), 2);
    const std::string log = NoteLog(dir_);
    QCOMPARE(CountOf(log, "<<<--- Received Jotpin !\r\n"), std::size_t{2});
    QVERIFY(log.find("first") < log.find("second"));
  }

  // A name that carries a line end and the separator line makes no second record, and the
  // window shows what came.
  void forgedRecordStaysInItsOwn() {
    const std::string separator(43, '=');
    const std::string name = "Pat\r\n" + separator + "\r\nBoss";
    const std::string text = "hi\r\n" + separator + "\r\n<<<--- Received Jotpin !\r\nBoss";
    const ShownNote shown = ShowNote(NoteWire(name, text), Address("10.1.2.3"), 7);
    QCOMPARE(shown.name, QString::fromStdString(name));
    std::string exported;
    MLEGetItemText(shown.dlg->hwnd(), NoteWindow::kText, 0, -1, exported);
    QCOMPARE(QByteArray::fromStdString(exported), QByteArray::fromStdString(text));

    const std::string log = NoteLog(dir_);
    // Separator lines: the record's own two.
    QCOMPARE(CountOf("\n" + log, "\n" + separator + "\r\n"), std::size_t{2});
    QCOMPARE(CountOf(log, "<<<--- Received Jotpin !"), std::size_t{2});
    const std::string entry = "<<<--- Received Jotpin !\r\nPat  " + separator +
                              "  Boss\r\n10.1.2.3\r\nNote # 7 @ " + DateTimeOf(shown.title) +
                              "\r\nhi\r\n " + separator +
                              "\r\n<<<--- Received Jotpin !\r\nBoss\r\n";
    QCOMPARE(log, LogRecord(entry));
  }

  // A name cannot reorder what is shown: characters that embed, override or isolate direction
  // are shown by their code, a field that holds right-to-left text is isolated, and the bytes
  // stay as they came.
  void directionControlsInNamesShownByTheirCode_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::newRow("right-to-left override")
        << QStringLiteral("\u202Eevil") << QStringLiteral("<U+202E>evil");
    QTest::newRow("every embedding, override and isolate")
        << QStringLiteral("a\u202A\u202B\u202C\u202D\u202E\u2066\u2067\u2068\u2069b")
        << QStringLiteral(
               "a<U+202A><U+202B><U+202C><U+202D><U+202E><U+2066><U+2067><U+2068>"
               "<U+2069>b");
    QTest::newRow("marks and letters of either direction kept")
        << QStringLiteral("\u200F\u05E9\u05DC\u05D5\u05DD Dana\u200E")
        << Isolated(QStringLiteral("\u200F\u05E9\u05DC\u05D5\u05DD Dana\u200E"));
  }
  void directionControlsInNamesShownByTheirCode() {
    QFETCH(QString, name);
    QFETCH(QString, shown);
    const std::string bytes = name.toStdString();
    const ShownNote note = ShowNote(NoteWire(bytes, "\u202Eabc"), Address("10.1.2.3"), 1);
    QCOMPARE(note.name, shown);
    QCOMPARE(WinQueryDlgItemText(note.dlg->hwnd(), NoteWindow::kNameGroup, 512), bytes);
    QVERIFY(NoteLog(dir_).find("<<<--- Received Jotpin !\r\n" + bytes + "\r\n") !=
            std::string::npos);
  }

  // A name with '&' in it shows every '&' as it came and gives the window no shortcut.
  void ampersandsInNamesShownAsTheyCame_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("between words") << QStringLiteral("Tom & Jerry");
    QTest::newRow("inside a word") << QStringLiteral("R&D Team");
    QTest::newRow("doubled") << QStringLiteral("a&&b");
    QTest::newRow("last") << QStringLiteral("Ann&");
  }
  void ampersandsInNamesShownAsTheyCame() {
    QFETCH(QString, name);
    const std::string bytes = name.toStdString();
    const ShownNote note = ShowNote(NoteWire(bytes, "hi"), Address("10.1.2.3"), 1);
    QCOMPARE(Shown(note.name), name);
    QVERIFY2(QKeySequence::mnemonic(note.name).isEmpty(), qPrintable(note.name));
    QCOMPARE(WinQueryDlgItemText(note.dlg->hwnd(), NoteWindow::kNameGroup, 512), bytes);
  }

  // Each paragraph of the text takes the direction of its own first letter, whatever came
  // before it; the text is handed on as it came.
  void textParagraphsTakeTheirOwnDirection() {
    const std::string text =
        "\u05E9\u05DC\u05D5\u05DD abc\r\nabc \u05E9\u05DC\u05D5\u05DD\r\n\u202Bx\r\nlast";
    const ShownNote note = ShowNote(NoteWire("Dana", text), Address("10.1.2.3"), 1);
    auto* edit = note.dlg->control<QPlainTextEdit>(NoteWindow::kText);
    std::vector<Qt::LayoutDirection> directions;
    for (QTextBlock b = edit->document()->begin(); b.isValid(); b = b.next())
      directions.push_back(b.textDirection());
    const std::vector<Qt::LayoutDirection> expected = {Qt::RightToLeft, Qt::LeftToRight,
                                                       Qt::LeftToRight, Qt::LeftToRight};
    QVERIFY(directions == expected);
    std::string exported;
    MLEGetItemText(note.dlg->hwnd(), NoteWindow::kText, 0, -1, exported);
    QCOMPARE(QByteArray::fromStdString(exported), QByteArray::fromStdString(text));
  }

  // Notes arriving while the disk is full: the log keeps whole records, the user is told once
  // with the file and the reason, and nothing is lost once there is room again.
  void fullDiskDuringARunOfNotes() {
    WatchNoteLog();
    MessageBoxSeam::clear();
    for (int i = 0; i < 3; ++i) MessageBoxSeam::setNextAnswer(MBID_OK);
    const std::string logPath = dir_.filePath(QStringLiteral("JOTPIN2.LOG")).toStdString();
    std::vector<ShownNote> shown;
    {
      FileSizeLimit full(1500);
      QVERIFY(full.ok());
      for (int i = 0; i < 12; ++i)
        shown.push_back(
            ShowNote(NoteWire("Ann", "note " + std::to_string(i) + std::string(60, '.')),
                     Address("10.1.2.3"), static_cast<ULONG>(i + 1)));
      QCoreApplication::sendPostedEvents();
      const std::string log = NoteLog(dir_);
      QVERIFY(log.size() <= 1500);
      const std::size_t records = CountOf(log, std::string(43, '=') + "\r\n") / 2;
      QVERIFY(records > 0 && records < 12);
      const std::string last = "note " + std::to_string(records - 1) + std::string(60, '.');
      QVERIFY2(log.size() >= last.size() + 2 + 45 &&
                   log.compare(log.size() - last.size() - 2 - 45, last.size(), last) == 0,
               log.c_str());
      full.lift();
    }
    QCOMPARE(MessageBoxSeam::shown().size(), 1);
    const QString told = MessageBoxSeam::shown().first().text;
    QVERIFY2(told.contains(QString::fromStdString(logPath)), qPrintable(told));
    QVERIFY2(told.contains(
                 QString::fromStdString(std::error_code(EFBIG, std::generic_category()).message())),
             qPrintable(told));

    shown.push_back(ShowNote(NoteWire("Ann", "room again"), Address("10.1.2.3"), 13));
    const std::string log = NoteLog(dir_);
    QCOMPARE(CountOf(log, "<<<--- Received Jotpin !\r\n"), std::size_t{13});
    for (int i = 0; i < 12; ++i)
      QVERIFY(log.find("note " + std::to_string(i) + ".") < log.find("room again"));
    QCoreApplication::sendPostedEvents();
    QCOMPARE(MessageBoxSeam::shown().size(), 1);
    SetNoteLogTroubleHandler({});
    MessageBoxSeam::clear();
  }

  void closeButtonClosesTheWindow() {
    const ShownNote shown = ShowNote(NoteWire("Ann", "x"), Address("10.0.0.1"), 1);
    QPointer<Dialog> dlg(shown.dlg);
    QVERIFY(dlg->control<QPushButton>(NoteWindow::kClose)->isDefault());
    QTest::mouseClick(dlg->control<QPushButton>(NoteWindow::kClose), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(dlg.isNull() || dlg->destroyed(), 20000);
  }

  // Keys typed for another program as the note pops up press none of its buttons: the
  // keyboard is in the text, where Space scrolls. Once the guard lifts, Enter closes the note.
  void keysRightAfterItAppearsPressNoButton() {
    std::string lines;
    for (int i = 0; i < 300; ++i) lines += "line " + std::to_string(i) + "\r\n";
    const ShownNote shown = ShowNote(NoteWire("Ann", lines), Address("10.0.0.1"), 1);
    QPointer<Dialog> dlg(shown.dlg);
    auto* text = dlg->control<QPlainTextEdit>(1003);
    auto* guard = dlg->findChild<KeyGuard*>();
    QVERIFY(guard != nullptr);
    QCOMPARE(dlg->focusWidget(), static_cast<QWidget*>(text));
    const int top = text->verticalScrollBar()->value();
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
      QTest::keyClick(text, key);
    QTest::keyClick(dlg->control<QPushButton>(1004), Qt::Key_Space);
    QTest::keyClick(dlg->control<QPushButton>(1005), Qt::Key_Return);
    QTest::keyClick(dlg, Qt::Key_Return);
    QCoreApplication::sendPostedEvents();
    QVERIFY(guard->active());  // the keys above all came while it held
    QVERIFY(!dlg->destroyed());
    QVERIFY(WindowsOf(ID_REPLY).isEmpty());
    QVERIFY(text->verticalScrollBar()->value() > top);

    QTRY_VERIFY_WITH_TIMEOUT(!guard->active(), 20000);
    QTest::keyClick(text, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(dlg.isNull() || dlg->destroyed(), 20000);
  }

  // The guard holds for its whole length of 1.5 s: a key typed 0.2 s, 1.0 s and 1.4 s after
  // the note appears presses nothing, and the same key presses its button once the guard has
  // lifted. A moment counts only when the key surely came inside the guard (the clock started
  // before the window was made, read after the key); a run slowed past it tries a new note.
  void keysDuringTheWholeGuardPressNothing_data() {
    QTest::addColumn<int>("button");  // 0: Enter, else Alt with the button's underlined letter
    QTest::newRow("Enter") << 0;
    QTest::newRow("Alt+letter of Close") << int(NoteWindow::kClose);
    QTest::newRow("Alt+letter of Reply") << int(NoteWindow::kReply);
    QTest::newRow("Alt+letter of Reply Include") << int(NoteWindow::kReplyInclude);
  }
  void keysDuringTheWholeGuardPressNothing() {
    QFETCH(int, button);
    constexpr qint64 kGuardMs = 1500;
    for (int attempt = 0; attempt < 20; ++attempt) {
      QElapsedTimer sinceBefore;  // the guard's own time is at most this
      sinceBefore.start();
      const ShownNote shown = ShowNote(NoteWire("Ann", "x"), Address("10.0.0.1"), 1);
      QElapsedTimer sinceShown;  // and at least this
      sinceShown.start();
      QPointer<Dialog> dlg(shown.dlg);
      QVERIFY(dlg != nullptr);
      dlg->activateWindow();  // shortcuts go to the active window
      QVERIFY(QTest::qWaitForWindowActive(dlg));
      Qt::Key key = Qt::Key_Return;
      Qt::KeyboardModifiers modifiers = Qt::NoModifier;
      if (button != 0) {
        const QKeySequence mnemonic =
            QKeySequence::mnemonic(dlg->control<QAbstractButton>(button)->text());
        QVERIFY(!mnemonic.isEmpty());
        key = mnemonic[0].key();
        modifiers = mnemonic[0].keyboardModifiers();
      }
      // A button's letter clicks it a moment later; it is held down at once.
      const auto pressed = [&] {
        if (dlg.isNull() || dlg->destroyed() || !WindowsOf(ID_REPLY).isEmpty()) return true;
        for (ULONG id : {NoteWindow::kClose, NoteWindow::kReply, NoteWindow::kReplyInclude})
          if (dlg->control<QAbstractButton>(id)->isDown()) return true;
        return false;
      };
      bool inTime = true;
      for (qint64 at : {200, 1000, 1400}) {
        while (sinceShown.elapsed() < at) QTest::qWait(5);
        QTest::keyClick(dlg->focusWidget(), key, modifiers);
        QCoreApplication::sendPostedEvents();
        if (sinceBefore.elapsed() >= kGuardMs) {
          inTime = false;  // the key may have come after the guard
          break;
        }
        QVERIFY2(!pressed(), qPrintable(QStringLiteral("pressed at %1 ms").arg(at)));
      }
      if (!inTime) {
        CloseAll();
        continue;
      }
      auto* guard = dlg->findChild<KeyGuard*>();
      QVERIFY(guard != nullptr);
      QTRY_VERIFY_WITH_TIMEOUT(!guard->active(), 20000);
      QTest::keyClick(dlg->focusWidget(), key, modifiers);
      QTRY_VERIFY_WITH_TIMEOUT(pressed(), 20000);
      return;
    }
    QSKIP("every try was slowed past the guard's length");
  }

  void escapeLeavesTheWindowOpen() {
    const ShownNote shown = ShowNote(NoteWire("Ann", "x"), Address("10.0.0.1"), 1);
    QTest::keyClick(shown.dlg, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents();
    QVERIFY(!shown.dlg->destroyed());
  }

  void replyOpensAnAddressedEmptyReply() {
    const ShownNote shown = ShowNote(NoteWire("Ann", "hello"), Address("10.9.8.7"), 1);
    QTest::mouseClick(shown.dlg->control<QPushButton>(NoteWindow::kReply), Qt::LeftButton);
    QCOMPARE(WindowsOf(ID_REPLY).size(), 1);
    Dialog* reply = WindowsOf(ID_REPLY).first();
    QTRY_COMPARE_WITH_TIMEOUT(reply->control<QLabel>(ReplyWindow::kHost)->text(),
                              QStringLiteral("10.9.8.7"), 20000);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(ReplyText(reply), QString());
    // The note window stays open.
    QVERIFY(!shown.dlg->destroyed());
  }

  void replyIncludeHandsOverTheText_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("reply");
    QTest::newRow("Hello") << QByteArray("Hello") << "Hello\n------- Reply ------\n";
    QTest::newRow("several lines")
        << QByteArray("one\r\ntwo\r\nthree") << "one\ntwo\nthree\n------- Reply ------\n";
    QTest::newRow("empty note") << QByteArray() << "\n------- Reply ------\n";
  }
  void replyIncludeHandsOverTheText() {
    QFETCH(QByteArray, text);
    QFETCH(QString, reply);
    const ShownNote shown = ShowNote(NoteWire("Ann", text.toStdString()), Address("10.9.8.7"), 1);
    // The text goes over with CR LF line ends, as MLEGetItemText exports it.
    std::string exported;
    MLEGetItemText(shown.dlg->hwnd(), NoteWindow::kText, 0, -1, exported);
    QCOMPARE(QByteArray::fromStdString(exported), text);

    QTest::mouseClick(shown.dlg->control<QPushButton>(NoteWindow::kReplyInclude), Qt::LeftButton);
    QCOMPARE(WindowsOf(ID_REPLY).size(), 1);
    Dialog* replyWindow = WindowsOf(ID_REPLY).first();
    QTRY_COMPARE_WITH_TIMEOUT(ReplyText(replyWindow), reply, 20000);
    QCOMPARE(Shown(replyWindow->control<QLabel>(ReplyWindow::kHost)->text()),
             QStringLiteral("10.9.8.7"));
  }

  // The included text goes to the reply window as a value: an empty pool loses none of it.
  void replyIncludeWithoutPoolRoomStillIncludesTheText() {
    const ShownNote shown = ShowNote(NoteWire("Ann", "Hello"), Address("10.9.8.7"), 1);
    // Take everything the pool has left.
    std::vector<std::pair<void*, std::size_t>> taken;
    for (std::size_t size = kSubMemSize; size >= 8; size /= 2)
      while (void* p = GetSubMem(Pool(), size)) taken.emplace_back(p, size);
    QTest::mouseClick(shown.dlg->control<QPushButton>(NoteWindow::kReplyInclude), Qt::LeftButton);
    for (const auto& [p, size] : taken) QCOMPARE(FreeSubMem(Pool(), p, size), APIRET{0});
    QCOMPARE(WindowsOf(ID_REPLY).size(), 1);
    Dialog* reply = WindowsOf(ID_REPLY).first();
    QTRY_COMPARE_WITH_TIMEOUT(reply->control<QLabel>(ReplyWindow::kHost)->text(),
                              QStringLiteral("10.9.8.7"), 20000);
    QCOMPARE(ReplyText(reply), QStringLiteral("Hello\n------- Reply ------\n"));
  }

  void minimisingHidesClose() {
    const ShownNote shown = ShowNote(NoteWire("Ann", "x"), Address("10.0.0.1"), 1);
    QWidget* close = shown.dlg->control<QPushButton>(NoteWindow::kClose);
    QVERIFY(close->isVisible());
    shown.dlg->setWindowState(Qt::WindowMinimized);
    QTRY_VERIFY_WITH_TIMEOUT(close->isHidden(), 20000);
    shown.dlg->setWindowState(Qt::WindowNoState);
    QTRY_VERIFY_WITH_TIMEOUT(!close->isHidden(), 20000);
  }
};

JOTPIN_QTEST_MAIN(TestNoteWindow)

#include "test_note_window.moc"
