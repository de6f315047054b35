#pragma once
// Text of the wire and of peers as the windows show it, and typed text as the wire takes it.
#include <QString>
#include <string>
#include <string_view>

// Text of the wire: UTF-8 as far as it is well formed; a byte that is not shows as its Latin-1
// letter, on its own. A character cut off at the end of UTF-8 text is left out.
QString FromWire(std::string_view bytes);
// Text typed by the user, as the bytes that go on the wire (UTF-8).
std::string ToWire(const QString& text);

// Text from a peer for a one-line control (a name, a host): every character that embeds,
// overrides or isolates direction (U+202A to U+202E, U+2066 to U+2069) shown by its code, as
// "<U+202E>", instead of obeyed, and the whole wrapped in a first-strong isolate (U+2068 ...
// U+2069), so it takes the direction of its own first letter and reorders nothing around it.
// Left-to-right text in a left-to-right window, which lays out alike without one, takes none.
QString PeerLineText(std::string_view bytes);
// Peer text as a screen reader should say it: without any direction marks or control characters.
QString PeerSpokenText(std::string_view bytes);
