#pragma once
// What the notebook's tests share: a private profile and log folder, the notebook opened and
// closed as a person would, its pages and controls by identifier, and the files read back.
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/log.h"
#include "foundation/profile.h"
#include "foundation/settings.h"
#include "foundation/startup.h"
#include "notebook/config_notebook.h"
#include "notebook/page_auto.h"
#include "notebook/page_debug.h"
#include "notebook/page_names.h"
#include "notebook/page_setup.h"
#include "notebook/page_threads.h"
#include "notebook/page_user.h"
#include "support/support.h"
#include "windows/dialog.h"
#include "windows/services.h"
#include "windows/window_table.h"

namespace nb {

// A profile from its lines, with the writer's CR LF line ends.
inline std::string Lines(std::initializer_list<std::string> lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

// A fresh profile folder for one test: the given settings section (and any more text), the
// settings loaded from it, the logs starting over.
class Environment {
 public:
  explicit Environment(const std::string& profile = {}) {
    gDataPath.set(dir_.path().toStdString() + "/");
    gINIFile.set(file("Jotpin2.INI"));
    gAppName.set("Jotpin/2");
    if (!profile.empty()) WriteFileBytes(file("Jotpin2.INI"), profile);
    LoadSettings();
    ResetLogState();
    MessageBoxSeam::clear();
  }
  std::string file(const std::string& name) const { return dir_.path().toStdString() + "/" + name; }
  std::string profile() const { return ReadFileBytes(file("Jotpin2.INI")); }
  // The value of a key of the settings section; false when the key is not there.
  bool value(const std::string& key, std::string& out) const {
    return GetIniString("Jotpin/2", key, "", out, 1024, file("Jotpin2.INI")) == 0;
  }
  std::string value(const std::string& key) const {
    std::string out;
    return value(key, out) ? out : std::string("<missing>");
  }
  bool has(const std::string& key) const {
    std::string out;
    return value(key, out);
  }
  std::string names(const std::string& key) const {
    std::string out;
    return GetIniString("Jotpin/2_Names", key, "", out, 1024, file("Jotpin2.INI")) == 0
               ? out
               : std::string("<missing>");
  }
  // The debug log's messages without their time stamps.
  std::vector<std::string> debugLines() const {
    std::vector<std::string> out;
    std::istringstream in(ReadFileBytes(file("JOTPIN2.DBG")));
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const std::size_t blank = line.find(' ');
      out.push_back(blank == std::string::npos ? line : line.substr(blank + 1));
    }
    return out;
  }

 private:
  QTemporaryDir dir_;
};

// The open notebook and its pages.
class Notebook {
 public:
  Notebook() {
    hwnd_ = OpenCONFIG();
    frame_ = DialogFromHwnd(hwnd_);
  }
  ~Notebook() {
    if (DialogFromHwnd(hwnd_) != nullptr) close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  HWND hwnd() const { return hwnd_; }
  Dialog* frame() const { return frame_; }
  bool open() const { return DialogFromHwnd(hwnd_) != nullptr; }
  QListWidget* list() const { return frame_->control<QListWidget>(ConfigNotebook::kList); }
  QStackedWidget* book() const {
    return frame_->control<QStackedWidget>(ConfigNotebook::kNotebook);
  }

  // The page with this dialog identifier, turned to as a person would (its list entry).
  Dialog* page(ULONG id) const {
    Dialog* found = nullptr;
    for (int i = 0; i < book()->count(); ++i) {
      auto* d = qobject_cast<Dialog*>(book()->widget(i));
      if (d != nullptr && d->id() == id) {
        found = d;
        list()->setCurrentRow(i);
      }
    }
    return found;
  }
  template <class T>
  T* control(ULONG pageId, ULONG id) const {
    Dialog* p = page(pageId);
    return p ? p->control<T>(id) : nullptr;
  }
  void click(ULONG pageId, ULONG id) const {
    auto* b = control<QAbstractButton>(pageId, id);
    QVERIFY2(b != nullptr, "no such button");
    b->click();
  }
  // Done, as a person presses it; the close it posts is then handled.
  void done() {
    frame_->control<QAbstractButton>(ConfigNotebook::kDone)->click();
    QTRY_VERIFY(!open());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void close() { WinSendMsg(hwnd_, WM_CLOSE, 0, 0); }

 private:
  HWND hwnd_ = 0;
  Dialog* frame_ = nullptr;
};

// The ids of the six pages in notebook order.
inline const std::vector<ULONG>& PageOrder() {
  static const std::vector<ULONG> order = {ID_O_USER,  ID_O_DEBUG, ID_O_CONFIG,
                                           ID_O_NAMES, ID_O_AUTO,  ID_O_THREADS};
  return order;
}

}  // namespace nb
