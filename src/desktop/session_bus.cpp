#include "desktop/session_bus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QPointer>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "foundation/log.h"

namespace {

enum class State { kNotStarted, kConnecting, kConnected, kFailed };

std::mutex sMutex;
std::condition_variable sDone;
State sState = State::kNotStarted;

struct Waiting {
  QPointer<QObject> context;
  std::function<void()> then;
  bool evenWithout = false;  // runs when the attempt failed too
};
std::vector<Waiting> sWaiting;  // guarded by sMutex; run on the application's thread

void RunWaiting() {
  std::vector<Waiting> waiting;
  bool connected = false;
  {
    std::lock_guard lock(sMutex);
    waiting.swap(sWaiting);
    connected = sState == State::kConnected;
  }
  for (Waiting& w : waiting)
    if (!w.context.isNull() && (connected || w.evenWithout))
      QMetaObject::invokeMethod(w.context.data(), std::move(w.then), Qt::QueuedConnection);
}

void Connect() {
  bool connected = false;
  {
    // Qt keeps the connection for the whole process: later sessionBus() calls get it at once.
    const QDBusConnection bus = QDBusConnection::sessionBus();
    connected = bus.isConnected();
    if (!connected) MsgLog("Session bus not connected: " + bus.lastError().message().toStdString());
  }
  // The end of the attempt is told last, with the lock held: whoever waits for it may then end
  // the application, and this thread touches nothing of it afterwards.
  std::lock_guard lock(sMutex);
  sState = connected ? State::kConnected : State::kFailed;
  if (QCoreApplication::instance() != nullptr)
    QMetaObject::invokeMethod(QCoreApplication::instance(), RunWaiting, Qt::QueuedConnection);
  sDone.notify_all();
}

}  // namespace

void ConnectSessionBus() {
  {
    std::lock_guard lock(sMutex);
    if (sState != State::kNotStarted) return;
    sState = State::kConnecting;
  }
  std::thread(Connect).detach();  // ends when the attempt does
}

bool WaitForSessionBus(int boundMs) {
  ConnectSessionBus();
  std::unique_lock lock(sMutex);
  sDone.wait_for(lock, std::chrono::milliseconds(boundMs),
                 [] { return sState == State::kConnected || sState == State::kFailed; });
  return sState == State::kConnected;
}

bool WaitForSessionBusSettled(int boundMs) {
  std::unique_lock lock(sMutex);
  return sDone.wait_for(lock, std::chrono::milliseconds(boundMs),
                        [] { return sState != State::kConnecting; });
}

bool SessionBusReady() {
  std::lock_guard lock(sMutex);
  return sState == State::kConnected;
}

bool SessionBusConnecting() {
  std::lock_guard lock(sMutex);
  return sState == State::kConnecting;
}

namespace {

void WhenDone(QObject* context, std::function<void()> then, bool evenWithout) {
  ConnectSessionBus();
  std::unique_lock lock(sMutex);
  if (sState == State::kFailed && !evenWithout) return;
  if (sState != State::kConnecting) {
    lock.unlock();
    // At once on the context's own thread: what it listens for then starts before the caller
    // goes on.
    if (QThread::currentThread() == context->thread())
      then();
    else
      QMetaObject::invokeMethod(context, std::move(then), Qt::QueuedConnection);
    return;
  }
  sWaiting.push_back({context, std::move(then), evenWithout});
}

}  // namespace

void WhenSessionBusReady(QObject* context, std::function<void()> then) {
  WhenDone(context, std::move(then), false);
}

void WhenSessionBusSettled(QObject* context, std::function<void()> then) {
  WhenDone(context, std::move(then), true);
}
