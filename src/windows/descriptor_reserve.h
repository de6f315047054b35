#pragma once
// Descriptors kept back for the window system. The toolkit makes some things on demand (threads
// that draw, each with the descriptors of its event loop; plug-ins; bus connections) and ends the
// process when the descriptors for them cannot be had. A reserve taken at start-up is given back
// as soon as the spare descriptors run low, before the windows need them, and taken again once
// descriptors are plentiful.

// Takes the reserve and watches, before each repaint and each posted message, how many
// descriptors are spare. Call once, after the application object exists.
void StartDescriptorReserve();

// Descriptors the process could still open now (an estimate: the limit less the lowest free
// descriptor), or -1 when none could be had.
int SpareDescriptors();
