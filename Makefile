# The two commands of the README: `make run` and `make test`. Both install what is missing.
SHELL := /bin/bash
JOBS ?= $(shell nproc)
BUILD ?= build
PACKAGES := cmake g++ make pkg-config qt6-base-dev qt6-base-dev-tools libqt6svg6 qt6-qpa-plugins \
  libasound2-dev libsqlite3-dev libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core \
  libxcb1-dev xvfb xauth xdotool openbox x11-utils dbus dbus-x11 python3-dbusmock trayer \
  qt6-wayland weston librsvg2-bin desktop-file-utils appstream man-db dpkg-dev file lintian \
  avahi-daemon avahi-utils libavahi-client-dev dex at-spi2-core python3-pyatspi python3-gi \
  imagemagick iproute2 sway libwayland-dev wayland-protocols libglib2.0-bin xfce4-panel xfconf \
  libclang-rt-14-dev \
  qt6-l10n-tools qt6-translations-l10n fonts-wqy-microhei culmus
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: run test build deps bench fuzz clean install uninstall package translations

deps:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  $(SUDO) apt-get update -q && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -q $$missing; \
	fi

# The texts marked for translation, taken from the sources into data/translations/*.ts, where
# each new one waits (as unfinished) for its translation.
LUPDATE ?= /usr/lib/qt6/bin/lupdate
translations: deps
	$(LUPDATE) -locations none -no-obsolete src -ts data/translations/jotpin2_*.ts

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

# A copy of the program in run/, outside the build folder, keeps its profile and logs beside it,
# so make clean never takes them. Files an older make run left in the build folder move over once.
RUN_DIR ?= run
run: build
	@mkdir -p $(RUN_DIR)
	@for f in Jotpin2.INI JOTPIN2.LOG; do \
	  if [ -f $(BUILD)/$$f ] && [ ! -e $(RUN_DIR)/$$f ]; then cp -p $(BUILD)/$$f $(RUN_DIR)/$$f; fi; \
	done
	install -m 0755 $(BUILD)/jotpin2 $(RUN_DIR)/jotpin2
	$(RUN_DIR)/jotpin2 $(ARGS)

# The whole suite, then the engine's tests under AddressSanitizer with UndefinedBehaviorSanitizer
# and under ThreadSanitizer.
test: build
	cd $(BUILD) && ctest -j $(JOBS) --output-on-failure
	cmake -S . -B $(BUILD)-asan -DJOTPIN_ENGINE_ONLY=ON -DJOTPIN_BENCH=OFF \
	  -DJOTPIN_SANITIZE=address,undefined -DCMAKE_BUILD_TYPE=Debug >/dev/null
	cmake --build $(BUILD)-asan -j $(JOBS)
	cd $(BUILD)-asan && ctest -j $(JOBS) --output-on-failure
	cmake -S . -B $(BUILD)-tsan -DJOTPIN_ENGINE_ONLY=ON -DJOTPIN_BENCH=OFF \
	  -DJOTPIN_SANITIZE=thread -DCMAKE_BUILD_TYPE=Debug >/dev/null
	cmake --build $(BUILD)-tsan -j $(JOBS)
	cd $(BUILD)-tsan && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" ctest -j $(JOBS) --output-on-failure

bench: build
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

# The parsers under libFuzzer (clang): FUZZ_SECONDS per target.
FUZZ_SECONDS ?= 20
fuzz:
	@for p in clang-14 libclang-rt-14-dev; do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then $(SUDO) apt-get update -q && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -q $$missing; fi
	fuzz/run.sh $(FUZZ_SECONDS)

# CMake's install rules under PREFIX, staged in DESTDIR when given; sudo only when the target
# folder is not writable. The list of installed files (DESTDIR included) is kept for uninstall.
PREFIX ?= /usr/local
DESTDIR ?=
MANIFEST = $(BUILD)/jotpin2-install-manifest.txt
install: build
	@d="$(DESTDIR)$(PREFIX)"; while [ ! -e "$$d" ]; do d=$$(dirname "$$d"); done; \
	if [ -w "$$d" ]; then s=; else s="$(SUDO)"; fi; \
	$$s env DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)" && \
	sed 's|^|$(DESTDIR)|' $(BUILD)/install_manifest.txt > $(MANIFEST)

uninstall:
	@[ -f $(MANIFEST) ] || { echo "uninstall: $(MANIFEST) not found (make install writes it)"; exit 1; }
	@while IFS= read -r f || [ -n "$$f" ]; do \
	  [ -n "$$f" ] || continue; [ -e "$$f" ] || [ -L "$$f" ] || continue; \
	  if [ -w "$$(dirname "$$f")" ]; then rm -f -- "$$f"; else $(SUDO) rm -f -- "$$f"; fi && echo "Removed $$f"; \
	done < $(MANIFEST)
	rm -f $(MANIFEST)

# A Debian package in $(BUILD)/package/.
package: build
	cd $(BUILD) && cpack --config CPackConfig.cmake
	@ls $(BUILD)/package/*.deb

clean:
	rm -rf $(BUILD) $(BUILD)-asan $(BUILD)-tsan
