#pragma once
// The profile file watched for another copy of the program saving the address book, so that
// the lists on screen and the receive service's known hosts follow it.
#include <sys/types.h>
#include <QFileSystemWatcher>
#include <QObject>
#include <string>

class AddressBookWatch : public QObject {
  Q_OBJECT
 public:
  // The one watch of this process, made on first use.
  static AddressBookWatch& instance();

  // Watches `profile` (the file its link names, when it is one) and its folder; a new file
  // moves the watch there.
  void watch(const std::string& profile);
  // Compares the file with what was last seen now, as a change the watch reports does.
  void check();

 signals:
  // The profile file was replaced or written since it was last seen (by this copy too).
  void changed();

 private:
  AddressBookWatch();
  struct Seen {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modifiedNs = 0;
    bool operator==(const Seen&) const = default;
  };
  static Seen Look(const std::string& file);

  QFileSystemWatcher watcher_;
  std::string file_;
  Seen seen_;
};

// Starts the watch on the program's profile at start-up; every change it reports hands the
// book's hosts to the receive service again.
void WatchAddressBook();
