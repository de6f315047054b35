/*
 * Keeps the one shared set of hooks, created at first use.
 */
#include "windows/window_hooks.h"

WindowHooks& TheWindowHooks() {
  static WindowHooks hooks;
  return hooks;
}
