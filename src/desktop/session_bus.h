#pragma once
// The session bus is connected on a thread of its own. Connecting waits for the bus daemon's
// answers, and a daemon that does not give them (a policy that drops its replies, a hung daemon)
// holds the caller until the bus library gives up, 25 s later; that wait must never be the
// windows'. The window thread asks for the connection only once it is there.
#include <QObject>
#include <functional>

// Starts the connection attempt (once; later calls do nothing).
void ConnectSessionBus();

// Waits at most `boundMs` for the attempt started by ConnectSessionBus(): true when the bus is
// connected by then.
bool WaitForSessionBus(int boundMs);

// Waits at most `boundMs` for an attempt under way to end, connected or not: true when none is
// under way by then. The bus library's teardown, at the application's end, must not meet an
// attempt still inside it.
bool WaitForSessionBusSettled(int boundMs);

// True once the bus is connected: QDBusConnection::sessionBus() then answers at once.
bool SessionBusReady();

// True while the attempt is under way: anything that uses the session bus (the toolkit too) would
// wait for it.
bool SessionBusConnecting();

// Runs `then` on `context`'s thread once the bus is connected (at once, before returning, when it
// already is and this is that thread);
// never when it cannot be connected, nor after `context` is gone.
void WhenSessionBusReady(QObject* context, std::function<void()> then);

// Runs `then` on `context`'s thread once the attempt has ended, connected or not. The bus
// library connects one bus at a time, so a connection to the system bus (the discovery daemon's)
// would wait for the session bus's too.
void WhenSessionBusSettled(QObject* context, std::function<void()> then);
