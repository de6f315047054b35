#pragma once
// One running copy per port and user. The first start for a port takes the name
// org.jotpin.Jotpin2.Port<port> on the session bus and answers Raise there; a later start for
// the same port asks it to raise its main window and ends, instead of opening a second main
// window that cannot listen. Without a session bus every start runs on its own, as before.
#include <QString>
#include <functional>

// The bus name of the copy serving `port` (a port text).
QString InstanceBusName(const QString& port);

// True when a running copy serving `port` has raised its main window: this start then ends.
// Otherwise this copy takes the port's name and `raise` runs when a later start asks, with the
// activation token that start was given ("" without one).
bool HandOverToRunningCopy(const QString& port,
                           std::function<void(const QString& activationToken)> raise);
