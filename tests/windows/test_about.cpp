// The About window, offscreen: its texts, the version of the main window, the icon loaded once,
// and "Okay" ending its modal run with 2.
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "foundation/settings.h"
#include "support/qt_test_main.h"
#include "windows/about_window.h"
#include "windows/dialog.h"
#include "windows/ui_text.h"

using namespace AboutWindow;

namespace {

// Gives an empty text when no label has this id, so a missing control shows up as a failed text
// comparison and not as a null pointer.
QString TextOf(Dialog* dlg, ULONG id) {
  auto* label = dlg->control<QLabel>(id);
  return label ? label->text() : QString();
}

}  // namespace

class TestAbout : public QObject {
  Q_OBJECT

 private slots:
  void showsNameVersionAndItsTexts() {
    gVersion.set("OS/2 1.31");
    const HWND hwnd = OpenABOUT();
    Dialog* dlg = DialogFromHwnd(hwnd);
    QVERIFY(dlg != nullptr);
    QCOMPARE(dlg->id(), ID_ABOUT);
    QCOMPARE(dlg->windowTitle(), QStringLiteral("About Jotpin/2"));
    QCOMPARE(TextOf(dlg, kProgramName), QStringLiteral("Jotpin/2 "));
    QCOMPARE(TextOf(dlg, kVersionLabel), QStringLiteral("Version:"));
    QCOMPARE(TextOf(dlg, kVersionText), QStringLiteral("OS/2 1.31"));
    for (ULONG id : {1004u, 1005u}) {
      QVERIFY(TextOf(dlg, id).size() > 40);
      // The length check just above returns from the test when the label is missing, so the
      // pointer can be used here without a check of its own.
      QVERIFY(dlg->control<QLabel>(id)->wordWrap());
    }
    for (ULONG id : {1006u, 1007u, 1008u, 1009u, 1011u, 1012u}) QVERIFY(!TextOf(dlg, id).isEmpty());
    QCOMPARE(Shown(dlg->control<QPushButton>(kOkay)->text()), QStringLiteral("Okay"));
    QVERIFY(!dlg->control<QLabel>(kIcon)->pixmap().isNull());
    WinDestroyWindow(hwnd);
  }

  void okayEndsTheModalRunWithTwo() {
    const HWND hwnd = OpenABOUT();
    QVERIFY(hwnd != 0);
    // The click must be queued before WinProcessDlg, because that call returns when the window has
    // ended and nothing after it could press the button.
    QueueModalCallback([](HWND h) { DialogFromHwnd(h)->control<QPushButton>(kOkay)->click(); });
    QCOMPARE(WinProcessDlg(hwnd), ULONG(2));
    // The modal run also destroyed the window: its handle leads nowhere, so this test has no
    // WinDestroyWindow of its own.
    QCOMPARE(DialogFromHwnd(hwnd), nullptr);
    QCOMPARE(FindWindowById(ID_ABOUT), HWND(0));
  }

  void aSecondOpeningShowsTheSameVersionAndTheSameIcon() {
    gVersion.set("Test 9.99");
    qint64 firstIcon = 0;
    for (int opening = 0; opening < 2; ++opening) {
      const HWND hwnd = OpenABOUT();
      Dialog* dlg = DialogFromHwnd(hwnd);
      QVERIFY(dlg != nullptr);
      QCOMPARE(TextOf(dlg, kVersionText), QStringLiteral("Test 9.99"));
      // A key of 0 would mean that no icon was set; equal keys in both openings show that they
      // share one image.
      const qint64 icon = dlg->control<QLabel>(kIcon)->property("iconKey").toLongLong();
      QVERIFY(icon != 0);
      if (opening == 0) firstIcon = icon;
      QCOMPARE(icon, firstIcon);  // loaded once, kept for later openings
      // WM_CLOSE ends the run with the same 2 as the button.
      QueueModalCallback([](HWND h) { WinPostMsg(h, WM_CLOSE, 0, 0); });
      QCOMPARE(WinProcessDlg(hwnd), ULONG(2));
    }
  }

  void otherCommandsAndEscapeLeaveItOpen() {
    const HWND hwnd = OpenABOUT();
    Dialog* dlg = DialogFromHwnd(hwnd);
    QVERIFY(dlg != nullptr);
    // The id belongs to a text label, so this is a command that no button sends.
    dlg->send(WM_COMMAND, MPFROM2SHORT(kProgramName, CMDSRC_PUSHBUTTON), 0);
    QTest::keyClick(dlg, Qt::Key_Escape);
    // Lets a close that was merely posted take effect before the window is looked up.
    QCoreApplication::processEvents();
    QVERIFY(DialogFromHwnd(hwnd) != nullptr);
    WinDestroyWindow(hwnd);
  }
};

JOTPIN_QTEST_MAIN(TestAbout)
#include "test_about.moc"
