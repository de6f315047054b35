#include "windows/address_book_watch.h"

#include <sys/stat.h>

#include <QFileInfo>

#include "foundation/profile_files.h"
#include "foundation/profile_place.h"
#include "windows/address_book.h"

AddressBookWatch& AddressBookWatch::instance() {
  static AddressBookWatch* watch = new AddressBookWatch;  // lives as long as the program
  return *watch;
}

AddressBookWatch::AddressBookWatch() {
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] { check(); });
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { check(); });
  // The receive service's known hosts ("OnlyKnownHosts") follow the book whoever saved it.
  connect(this, &AddressBookWatch::changed, this, [] { PublishAddressBookHosts(); });
}

AddressBookWatch::Seen AddressBookWatch::Look(const std::string& file) {
  struct stat st {};
  Seen seen;
  if (::stat(file.c_str(), &st) != 0) return seen;
  seen.exists = true;
  seen.device = st.st_dev;
  seen.inode = st.st_ino;
  seen.size = st.st_size;
  seen.modifiedNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  return seen;
}

void AddressBookWatch::watch(const std::string& profile) {
  const std::string target = ProfileTarget(profile);
  if (target == file_) return;
  if (!watcher_.files().isEmpty()) watcher_.removePaths(watcher_.files());
  if (!watcher_.directories().isEmpty()) watcher_.removePaths(watcher_.directories());
  file_ = target;
  seen_ = Look(file_);
  const QString path = QString::fromStdString(file_);
  // The file is replaced by rename, which ends a watch on the file itself: the folder's watch
  // sees the new one come.
  watcher_.addPath(QFileInfo(path).absolutePath());
  if (seen_.exists) watcher_.addPath(path);
}

void AddressBookWatch::check() {
  if (file_.empty()) return;
  const QString path = QString::fromStdString(file_);
  const Seen now = Look(file_);
  if (now.exists && !watcher_.files().contains(path)) watcher_.addPath(path);
  if (now == seen_) return;
  seen_ = now;
  emit changed();
}

void WatchAddressBook() {
  AddressBookWatch::instance().watch(gINIFile.get());
}
