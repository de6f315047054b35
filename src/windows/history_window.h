#pragma once
// The History window: every note kept, newest first, found again by words, person, direction
// and dates; the selected note's text below; opened in a note window to answer it, sent again
// when it was not delivered, copied, marked read, deleted. One window, raised when asked again.
#include <QDialog>
#include <QPointer>
#include <cstdint>

#include "platform/window_handles.h"
#include "windows/history_model.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTreeWidget;
class QTimer;

class HistoryWindow : public QDialog {
  Q_OBJECT

 public:
  // Opens the window, or raises the one that is open.
  static HistoryWindow* Open();
  // The window while it is open, else null.
  static HistoryWindow* Current();

  HistoryModel* model() { return model_; }
  // The selected note, or null.
  const HistoryRow* selectedNote() const;
  void selectRow(int row);

  // The buttons' work, callable directly.
  HWND openSelected();  // the note window it opened, or 0
  bool resendSelected();
  void copySelected();
  void markSelectedRead();
  void deleteSelected();
  void deleteBefore(const QDate& date);
  // The waiting notes above the list: listed again from the database; the one selected there
  // tried now, or cancelled. False when none is selected or it no longer waits.
  void refreshWaiting();
  bool sendWaitingNow();
  bool cancelWaiting();

 public slots:
  // Reads the filter fields again and lists what matches.
  void applyFilter();
  // Lists again what the database holds now, keeping the selected note.
  void reload();

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  HistoryWindow();
  ~HistoryWindow() override;
  void buildControls();
  void showSelected();
  void afterWrite();

  HistoryModel* model_ = nullptr;
  QLineEdit* search_ = nullptr;
  QLineEdit* person_ = nullptr;
  QComboBox* direction_ = nullptr;
  QDateEdit* since_ = nullptr;
  QDateEdit* until_ = nullptr;
  QTableView* list_ = nullptr;
  QLabel* details_ = nullptr;
  QPlainTextEdit* text_ = nullptr;
  QLabel* off_ = nullptr;
  QPushButton* open_ = nullptr;
  QPushButton* resend_ = nullptr;
  QPushButton* copy_ = nullptr;
  QPushButton* read_ = nullptr;
  QPushButton* delete_ = nullptr;
  QDateEdit* deleteDate_ = nullptr;
  QPushButton* deleteBefore_ = nullptr;
  QTimer* watch_ = nullptr;
  QTreeWidget* waiting_ = nullptr;
  QWidget* waitingBox_ = nullptr;
  QPushButton* sendNow_ = nullptr;
  QPushButton* cancel_ = nullptr;
  static QPointer<HistoryWindow> sCurrent;
};

// The History window from anywhere (the menus, Ctrl+H).
void OpenHistoryWindow();
// Ctrl+H in every window of the program opens it.
void InstallHistoryShortcut(QWidget* anyWindow);
