# The two commands of the README: `make demo` and `make test`.
# Both install the Debian packages that are missing first (as root, or through sudo).

BUILD_DIR ?= target
JOBS ?= $(shell nproc)

DEB_PACKAGES := build-essential cmake ninja-build ccache pkg-config \
  libgtest-dev libgmock-dev \
  libboost-dev libboost-filesystem-dev libboost-thread-dev libboost-program-options-dev \
  libxerces-c-dev zlib1g-dev liblua5.1-0-dev \
  qtbase5-dev qtbase5-dev-tools libsingleapplication-dev \
  libopencv-dev libopencv-contrib-dev \
  libusb-1.0-0-dev \
  ghostscript \
  poppler-utils \
  xvfb xauth

.PHONY: all deps configure build test demo clean sanitize tsan

all: build

deps:
	@missing=""; for p in $(DEB_PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing missing packages:$$missing"; \
	  if [ "$$(id -u)" = 0 ]; then SUDO=""; else SUDO="sudo"; fi; \
	  $$SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -q && \
	  $$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $$missing; \
	fi

$(BUILD_DIR)/build.ninja:
	cmake -S . -B $(BUILD_DIR) -G Ninja

configure: deps $(BUILD_DIR)/build.ninja

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The interpreter in the build tree works in vanview2/ beside it, so the project is named by its full path.
DEMO_PROJECT := $(CURDIR)/examples/demo/demo.tbp2
DEMO_INTERVAL ?= 100

# With a display (DISPLAY or WAYLAND_DISPLAY set) the GUI program opens the demo, and runs it at once with
# DEMO_AUTOSTART=1; without one the interpreter runs it.
DEMO_AUTOSTART ?=

demo: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  echo "Opening the demo in the GUI program $(BUILD_DIR)/vanview4$(if $(DEMO_AUTOSTART), and running it)"; \
	  $(BUILD_DIR)/vanview4 $(DEMO_PROJECT) $(if $(DEMO_AUTOSTART),/autostart); \
	else \
	  echo "No display (DISPLAY, WAYLAND_DISPLAY): running the demo in the interpreter $(BUILD_DIR)/vanview4_interpreter"; \
	  $(BUILD_DIR)/vanview4_interpreter -f $(DEMO_PROJECT) --global-variable-output-interval $(DEMO_INTERVAL); \
	fi

# Developer checks, not part of `make test`: the whole tree built with sanitizers, each in a build directory of its
# own, and every test run there. `make sanitize`: AddressSanitizer and UBSan; `make tsan`: ThreadSanitizer. The
# only findings let through are the leaks inside Qt's platform plug-in, listed in tests/sanitizers/lsan.supp.
# The folders' names end in "target", as the programs look for vanview2/ beside a build folder of that name.
SANITIZE_DIR ?= asan-target
TSAN_DIR ?= tsan-target
SANITIZE_JOBS ?= 4
SANITIZE_CONFIGURE := -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
# LeakSanitizer unwinds each allocation fully (fast_unwind_on_malloc=0): the font library that the platform plug-in
# loads has no frame pointers, and the quick unwinder would stop inside it, short of the plug-in's frame that the
# suppression names.
# ThreadSanitizer judges the code built with it (ignore_noninstrumented_modules=1): Debian's Qt, GLib, GDAL and the
# thread pool under OpenCV lock with means it cannot see (futexes, their own atomics), so their insides would be
# reported as races on every run. A race of the system's own code is still reported, but a hand-over between threads
# that relies on such a library's locking alone (a queued Qt signal's arguments) would be too: the system hands its
# data between threads under locks of its own.
SANITIZE_RUN := QT_QPA_PLATFORM=offscreen \
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1:fast_unwind_on_malloc=0 \
  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizers/lsan.supp:print_suppressions=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1

sanitize: deps
	cmake -S . -B $(SANITIZE_DIR) $(SANITIZE_CONFIGURE) -DVANVIEW_SANITIZE=address
	cmake --build $(SANITIZE_DIR) -j $(SANITIZE_JOBS)
	cd $(SANITIZE_DIR) && $(SANITIZE_RUN) ctest --output-on-failure -j $(SANITIZE_JOBS)

tsan: deps
	cmake -S . -B $(TSAN_DIR) $(SANITIZE_CONFIGURE) -DVANVIEW_SANITIZE=thread
	cmake --build $(TSAN_DIR) -j $(SANITIZE_JOBS)
	cd $(TSAN_DIR) && $(SANITIZE_RUN) ctest --output-on-failure -j $(SANITIZE_JOBS)

clean:
	rm -rf $(BUILD_DIR)
