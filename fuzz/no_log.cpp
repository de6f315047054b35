// The fuzz targets link parsers that write debug lines; the lines go nowhere here.
#include <string_view>

#include "foundation/log.h"

void MsgLog(std::string_view /*message*/) {}
void MsgLogf(const char* /*format*/, ...) {}
