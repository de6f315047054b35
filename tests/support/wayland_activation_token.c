// Asks the Wayland compositor for an xdg-activation token, as a launcher or a notification
// service does before it hands the focus to another program, and prints it. Exit 3 when the
// compositor offers no xdg_activation_v1, 1 when there is no compositor to ask.
//   wayland_activation_token [APP_ID]   (the display is WAYLAND_DISPLAY's)
#include <stdio.h>
#include <string.h>
#include <wayland-client.h>

#include "xdg-activation-v1-client-protocol.h"

static struct xdg_activation_v1* activation;
static char token[512];
static int done;

static void OnGlobal(void* data, struct wl_registry* registry, uint32_t name,
                     const char* interface, uint32_t version) {
  (void)data;
  (void)version;
  if (strcmp(interface, xdg_activation_v1_interface.name) == 0)
    activation = wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1);
}

static void OnGlobalRemove(void* data, struct wl_registry* registry, uint32_t name) {
  (void)data;
  (void)registry;
  (void)name;
}

static const struct wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

static void OnDone(void* data, struct xdg_activation_token_v1* provider, const char* text) {
  (void)data;
  (void)provider;
  snprintf(token, sizeof token, "%s", text);  // a capacity: a longer token is cut
  done = 1;
}

static const struct xdg_activation_token_v1_listener kTokenListener = {OnDone};

int main(int argc, char** argv) {
  struct wl_display* display = wl_display_connect(NULL);
  if (display == NULL) {
    fprintf(stderr, "wayland_activation_token: no Wayland display to connect to\n");
    return 1;
  }
  struct wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistryListener, NULL);
  wl_display_roundtrip(display);
  if (activation == NULL) {
    fprintf(stderr, "wayland_activation_token: the compositor offers no xdg_activation_v1\n");
    wl_display_disconnect(display);
    return 3;
  }
  struct xdg_activation_token_v1* provider = xdg_activation_v1_get_activation_token(activation);
  xdg_activation_token_v1_add_listener(provider, &kTokenListener, NULL);
  if (argc > 1) xdg_activation_token_v1_set_app_id(provider, argv[1]);
  xdg_activation_token_v1_commit(provider);
  while (!done && wl_display_dispatch(display) != -1) {
  }
  if (done) printf("%s\n", token);
  xdg_activation_token_v1_destroy(provider);
  xdg_activation_v1_destroy(activation);
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  return done ? 0 : 1;
}
