// Windows on a small screen at a large scale: a 1280x800 screen at scale 2 gives 640x400 to lay
// out in. Every window is placed wholly inside the available area, shrunk when it is larger.
#include <QApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

#include "notebook/notebook_fixture.h"
#include "windows/dialog.h"
#include "windows/main_window.h"
#include "windows/services.h"
#include "wiring.h"

namespace {

DialogResult PlainProc(Dialog*, ULONG, MPARAM, MPARAM) {
  return kDefaultHandling;
}

// The window with its frame inside the screen's available area.
bool WhollyInside(const QWidget* w) {
  const QRect area = w->screen()->availableGeometry();
  return area.contains(w->frameGeometry()) && area.contains(w->geometry());
}

}  // namespace

class TestScreenFit : public QObject {
  Q_OBJECT

 private slots:
  void theScreenIsSmallAndScaled() {
    QScreen* screen = QGuiApplication::primaryScreen();
    QCOMPARE(screen->devicePixelRatio(), 2.0);
    QCOMPARE(screen->availableGeometry().size(), QSize(640, 400));
  }

  void theNotebookOpensInsideTheScreen() {
    nb::Environment env;
    nb::Notebook notebook;
    QVERIFY(notebook.frame() != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(notebook.frame()));
    QVERIFY2(WhollyInside(notebook.frame()),
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(notebook.frame()->frameGeometry().x())
                            .arg(notebook.frame()->frameGeometry().y())
                            .arg(notebook.frame()->frameGeometry().width())
                            .arg(notebook.frame()->frameGeometry().height())));
    notebook.done();
  }

  // Larger than the screen: shrunk to fit, wherever the shell would have put it.
  void aWindowLargerThanTheScreenIsShrunkToFit() {
    for (int i = 0; i < 3; ++i) {
      auto* dlg = new Dialog(300 + static_cast<ULONG>(i), PlainProc);
      auto* column = new QVBoxLayout(dlg);
      auto* big = new QWidget;
      big->setMinimumSize(900, 700);
      column->addWidget(big);
      dlg->initialize(/*show=*/true);
      QVERIFY(QTest::qWaitForWindowExposed(dlg));
      QVERIFY(WhollyInside(dlg));
      QVERIFY(dlg->width() < 900 && dlg->height() < 700);
      WinSendMsg(dlg->hwnd(), WM_CLOSE, 0, 0);
    }
  }
};

// Not the shared test main: this one asks for a screen of its own and a scale.
int main(int argc, char** argv) {
  QTemporaryDir dir;
  qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
  const QString config = dir.filePath(QStringLiteral("screen.json"));
  QFile file(config);
  if (!file.open(QIODevice::WriteOnly)) return 1;
  file.write(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": 1280, "height": 800,
                 "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
  file.close();
  qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toUtf8());
  qputenv("QT_SCALE_FACTOR", "2");
  QApplication app(argc, argv);
  WireLayers();
  TestScreenFit test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_screen_fit.moc"
