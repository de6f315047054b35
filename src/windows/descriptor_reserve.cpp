#include "windows/descriptor_reserve.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <vector>

#include "foundation/log.h"

namespace {

constexpr int kReserve = 32;  // far more than the toolkit makes at once
constexpr int kLow = 16;      // fewer spare than this: the reserve goes to the windows
// The reserve is taken again only when it leaves this many spare.
constexpr int kPlenty = kReserve + 2 * kLow;

class DescriptorReserve : public QObject {
 public:
  DescriptorReserve() {
    probe_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    retake();
  }

  bool eventFilter(QObject*, QEvent* event) override {
    // Drawing and the messages of the network threads are where the toolkit makes things.
    if (event->type() == QEvent::UpdateRequest || event->type() == QEvent::Paint ||
        event->type() >= QEvent::User)
      check();
    return false;
  }

 private:
  void check() {
    const int spare = SpareDescriptors();
    if (spare < kLow && !held_.empty()) {
      for (const int fd : held_) ::close(fd);
      MsgLogf("Descriptors short (%d spare): %d kept back given to the windows", spare,
              static_cast<int>(held_.size()));
      held_.clear();
    } else if (held_.empty() && spare >= kPlenty) {
      retake();
      MsgLogf("Descriptors plentiful again: %d kept back", static_cast<int>(held_.size()));
    }
  }

  void retake() {
    if (probe_ < 0) return;
    while (static_cast<int>(held_.size()) < kReserve) {
      const int fd = ::fcntl(probe_, F_DUPFD_CLOEXEC, 0);
      if (fd < 0) break;
      held_.push_back(fd);
    }
  }

  int probe_ = -1;
  std::vector<int> held_;
};

}  // namespace

int SpareDescriptors() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return -1;
  // The lowest free descriptor: the ones below it are taken, and the kernel hands them out
  // lowest first, so the ones above it are mostly free.
  const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  ::close(fd);
  if (limit.rlim_cur == RLIM_INFINITY) return kPlenty;
  return static_cast<int>(limit.rlim_cur) - fd;
}

void StartDescriptorReserve() {
  static DescriptorReserve* reserve = [] {
    auto* r = new DescriptorReserve;  // lives as long as the program
    QCoreApplication::instance()->installEventFilter(r);
    return r;
  }();
  (void)reserve;
}
