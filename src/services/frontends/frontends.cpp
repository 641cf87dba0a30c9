/*
 * Builds the devices for one kind of user interface and hands them out as plain pointers into
 * objects that the same FrontEnd owns. A headless request is answered at once; a window that
 * cannot be made falls through to the terminal; without a terminal the four pointers stay null.
 */
#include "services/frontends/frontends.h"

#include <signal.h>
#include <unistd.h>

#include <utility>

#include "services/frontends/headless.h"
#include "services/frontends/real_time.h"
#include "services/frontends/terminal_frontend.h"
#include "services/frontends/window_frontend.h"

namespace orv {

// makeFrontEnd fills at most one of these.
struct FrontEnd::Devices {
  std::unique_ptr<HeadlessFrontend> headless;
  std::unique_ptr<TerminalDevices> terminal;
  std::unique_ptr<WindowFrontend> window;
};

FrontEnd::FrontEnd() : devices_(std::make_unique<Devices>()) {}
// Defaulted here because unique_ptr needs the complete Devices to delete it.
FrontEnd::~FrontEnd() = default;
FrontEnd::FrontEnd(FrontEnd&&) noexcept = default;
FrontEnd& FrontEnd::operator=(FrontEnd&&) noexcept = default;

void FrontEnd::giveBack() {
  // Null after a move. The interface pointers are not reset below, so they must not be used once
  // the devices are gone.
  if (!devices_) return;
  devices_->terminal.reset();
  devices_->window.reset();
}

namespace {

// _exit may be called in a signal handler, unlike exit; destructors and atexit handlers do not
// run.
void endOnSignal(int) { _exit(0); }

}  // namespace

FrontEnd makeFrontEnd(const std::string& ui, std::string script, const std::string& screen_file,
                      void (*say)(const std::string&)) {
  FrontEnd f;
  FrontEnd::Devices& d = *f.devices_;
  if (ui == "headless") {
    d.headless = std::make_unique<HeadlessFrontend>(std::move(script), screen_file);
    f.keys = d.headless.get();
    f.display = d.headless.get();
    f.sound = d.headless.get();
    f.time = d.headless.get();
    ::signal(SIGINT, endOnSignal);
    ::signal(SIGTERM, endOnSignal);
    ::signal(SIGHUP, endOnSignal);
    return f;
  }
#ifdef ORV_HAVE_WINDOW
  if (ui == "window") {
    // Without a display or a font the terminal takes over, as where no window is built.
    std::string why_not;
    d.window = makeWindowFrontend(why_not);
    if (!d.window) say("orvantikus: " + why_not + "; Terminal wird benutzt.\n");
  }
#else
  (void)say;
#endif
  if (d.window) {
    f.keys = d.window.get();
    f.display = d.window.get();
    f.sound = d.window.get();
    f.time = &realTime();
    return f;
  }
  d.terminal = loadTerminalFrontend();
  if (!d.terminal) return f;
  f.keys = d.terminal.get();
  f.display = d.terminal.get();
  f.sound = d.terminal.get();
  f.time = &realTime();
  return f;
}

}  // namespace orv
