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

void ShowProfileFailures() {
  SetProfileFailureHandler([](const std::string& file, const std::string& reason) {
    const QString text =
        ProfileFailureText(QString::fromLocal8Bit(file), QString::fromLocal8Bit(reason));
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) return;
    // Queued: the window that wrote finishes its work (a closing notebook writes page after
    // page) before the box takes the user's attention.
    QMetaObject::invokeMethod(
        app,
        [text] {
          WinMessageBox(HWND_DESKTOP, text,
                        QCoreApplication::translate("ProfileFailure", "Profile Not Written"), 0,
                        MB_OK | MB_INFORMATION | MB_MOVEABLE);
        },
        Qt::QueuedConnection);
  });
  SetFileRefusalHandler([](const std::string& file, const std::string& why) {
    const QString text =
        QCoreApplication::translate("ProfileFailure", "%1 %2, so Jotpin/2 does not use it.")
            .arg(QString::fromLocal8Bit(file), QString::fromLocal8Bit(why));
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) return;
    // Any thread may refuse a file: the box comes on the window thread.
    QMetaObject::invokeMethod(
        app,
        [text] {
          WinMessageBox(HWND_DESKTOP, text,
                        QCoreApplication::translate("ProfileFailure", "File Not Used"), 0,
                        MB_OK | MB_INFORMATION | MB_MOVEABLE);
        },
        Qt::QueuedConnection);
  });
}
