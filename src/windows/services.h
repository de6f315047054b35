#pragma once
// What every window stands on, one header per concern; a file that needs only one of them
// includes that one.
#include "foundation/utf8_cut.h"  // CutUtf8 for the windows' buffers
#include "windows/control_text.h"
#include "windows/icons_fonts.h"
#include "windows/message_box.h"
#include "windows/multi_line_edit.h"
#include "windows/window_places.h"
#include "windows/wire_text.h"
