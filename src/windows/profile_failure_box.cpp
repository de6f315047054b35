#include "windows/profile_failure_box.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QString>

#include "foundation/profile_failure.h"
#include "windows/services.h"

QString ProfileFailureText(const QString& file, const QString& reason) {
  return QCoreApplication::translate(
             "ProfileFailure",
             "The settings cannot be saved in %1: %2.\n\nChanges are kept only until "
             "Jotpin/2 ends.")
      .arg(file, reason);
}

namespace {

// Queued to the window thread: a handler may be called on any thread, and the window that wrote
// finishes its work (a closing notebook writes page after page) before the box takes the user's
// attention.
void QueueBox(const QString& text, const char* title) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return;
  QMetaObject::invokeMethod(
      app,
      [text, title] {
        WinMessageBox(HWND_DESKTOP, text, QCoreApplication::translate("ProfileFailure", title),
                      MB_OK | MB_INFORMATION | MB_MOVEABLE);
      },
      Qt::QueuedConnection);
}

}  // namespace

void ShowProfileFailures() {
  SetProfileFailureHandler([](const std::string& file, const std::string& reason) {
    QueueBox(ProfileFailureText(QString::fromLocal8Bit(file), QString::fromLocal8Bit(reason)),
             QT_TRANSLATE_NOOP("ProfileFailure", "Profile Not Written"));
  });
  SetFileRefusalHandler([](const std::string& file, const std::string& why) {
    QueueBox(QCoreApplication::translate("ProfileFailure", "%1 %2, so Jotpin/2 does not use it.")
                 .arg(QString::fromLocal8Bit(file), QString::fromLocal8Bit(why)),
             QT_TRANSLATE_NOOP("ProfileFailure", "File Not Used"));
  });
}
