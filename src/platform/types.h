#pragma once
// The handful of fixed-width names the rest of the program speaks in.
#include <cstdint>

using ULONG = std::uint32_t;
using LONG = std::int32_t;
using USHORT = std::uint16_t;
using SHORT = std::int16_t;
using BYTE = std::uint8_t;
using APIRET = std::uint32_t;
