// A profile that cannot be written, as the user sees it: one box naming the file and the reason,
// shown after the writing procedure returned, once in the run however many writes fail.
#include <QtTest>

#include "foundation/profile_failure.h"
#include "foundation/settings.h"
#include "foundation/startup.h"
#include "support/qt_test_main.h"
#include "support/support.h"
#include "windows/profile_failure_box.h"
#include "windows/services.h"

class TestProfileFailureBox : public QObject {
  Q_OBJECT

 private slots:
  void oneBoxNamingTheFileAndTheReason() {
    TempDir dir;
    const std::string profile = dir.file("no such folder/Jotpin2.INI");
    gINIFile.set(profile);
    ResetProfileFailureReport();
    MessageBoxSeam::clear();
    MessageBoxSeam::setNextAnswer(MBID_OK);
    ShowProfileFailures();

    QVERIFY(PutString(S_BEEP, "No") != 0);
    QVERIFY(PutString(S_BEEP, "Yes") != 0);
    // Not while the writer is still at work.
    QVERIFY(MessageBoxSeam::shown().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(MessageBoxSeam::shown().size(), 1, 10000);
    QCoreApplication::processEvents();
    QCOMPARE(MessageBoxSeam::shown().size(), 1);
    const auto box = MessageBoxSeam::shown().front();
    QCOMPARE(box.title, QStringLiteral("Profile Not Written"));
    QCOMPARE(box.text, ProfileFailureText(QString::fromStdString(profile),
                                          QStringLiteral("No such file or directory")));
    QVERIFY(box.text.contains(QString::fromStdString(profile)));
    QVERIFY(box.text.contains(QStringLiteral("No such file or directory")));
    SetProfileFailureHandler({});
  }
};

JOTPIN_QTEST_MAIN(TestProfileFailureBox)
#include "test_profile_failure_box.moc"
