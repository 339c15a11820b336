/*
 * Drives a real X display from tests through command-line tools. program_on_path finds executables
 * along PATH. Private_X_server starts Xvfb on a high display number and waits for it to report
 * that it listens. X_user runs xdotool and xclip against that display, each call limited to
 * step_seconds. The wait_ methods poll every 50 ms until a deadline, and choose chains them:
 * snapshot the windows, press the menu key, wait for the new popup, press the entry keys, wait
 * until it hides.
 */
#include "X_user.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace km_test {

namespace {

// How long one step of a tool may take before it counts as hung.
constexpr double step_seconds = 10;

// The polling interval for every wait loop here, which bounds how often a tool is launched.
void pause_briefly() { std::this_thread::sleep_for(std::chrono::milliseconds(50)); }

}  // namespace

// Returns the first executable match in PATH order, or "" when none is found or PATH is unset. An
// empty PATH entry means the current folder, hence ".".
std::string program_on_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path ? path : "");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

// seconds bounds the wait on each attempt; a timeout throws at once rather than trying the next
// number.
Private_X_server::Private_X_server(double seconds) {
  const std::string xvfb = program_on_path("Xvfb");
  if (xvfb.empty()) throw std::runtime_error("Xvfb is not installed");
  // Not the first free display, which a server left to choose takes: programs that run beside
  // the test look for a display at :0 (Open MPI's hardware probe under LAMMPS does), and would
  // lose their connection when this server ends. A high number, spread by process, that no
  // server holds; one taken meanwhile by another server makes this one end, and the next is tried.
  std::string why;
  for (int attempt = 0; attempt < 40; ++attempt) {
    // For pid 1000, attempt 0 gives (7000 + 0) % 2000 = 1000, so display 1400; each further
    // attempt moves up by one, wrapping within 400 to 2399.
    const int number = 400 + (static_cast<int>(getpid()) * 7 + attempt) % 2000;
    const std::string n = std::to_string(number);
    // A lock file or socket under that number shows a server already holds it, so that number is
    // skipped without starting Xvfb.
    if (access(("/tmp/.X" + n + "-lock").c_str(), F_OK) == 0 || access(("/tmp/.X11-unix/X" + n).c_str(), F_OK) == 0)
      continue;
    // The server writes the number of its display to standard output once it listens.
    server_ = std::make_unique<Running_child>(
        xvfb, std::vector<std::string>{":" + n, "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
      const std::string out = server_->output_so_far();
      // Only a full line counts, so a partly written number is never read.
      if (out.find('\n') != std::string::npos) {
        display_ = ":" + out.substr(0, out.find('\n'));
        return;
      }
      // A server that exited, for example because the number was taken meanwhile, leaves its error
      // text for the final message, and the next number is tried.
      if (!server_->running()) {
        why = server_->wait(0).err;
        break;
      }
      if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("Xvfb did not start in time");
      pause_briefly();
    }
  }
  // Reached after 40 attempts that were skipped or ended; why holds the last server's error, and
  // stays empty if every number was skipped.
  throw std::runtime_error("Xvfb did not start: " + why);
}

X_user::X_user(const std::string& display)
    : environment_{{"DISPLAY", display}, {"XAUTHORITY", std::nullopt}},
      xdotool_(program_on_path("xdotool")),
      xclip_(program_on_path("xclip")) {
  // Both tools are located once here; a missing one stops construction instead of failing later
  // steps.
  if (xdotool_.empty() || xclip_.empty()) throw std::runtime_error("xdotool and xclip are needed");
}

// A negative status means the wait timed out, reported as hung. Callers pass must_succeed false
// when a nonzero exit just means nothing was found.
Child_run X_user::run(const std::string& tool, const std::vector<std::string>& arguments, bool must_succeed) {
  Child_run done = Running_child(tool, arguments, "", environment_).wait(step_seconds);
  if (must_succeed && done.status != 0) {
    std::string command = tool;
    for (const std::string& a : arguments) command += " " + a;
    throw std::runtime_error(command + (done.status < 0 ? " hung" : " failed") + ": " + done.err);
  }
  return done;
}

// The do-while searches at least once even with zero seconds. The pattern is a regular expression
// for xdotool's --name, which is why regex_escaped exists.
std::string X_user::wait_for_window(const std::string& title_pattern, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  do {
    const Child_run found = run(xdotool_, {"search", "--onlyvisible", "--name", title_pattern}, false);
    if (found.status == 0 && !found.out.empty()) return found.out.substr(0, found.out.find('\n'));
    pause_briefly();
  } while (std::chrono::steady_clock::now() < deadline);
  return "";
}

std::vector<std::string> X_user::shown_windows() {
  // An empty --class matches every window, and --maxdepth 1 keeps only the top-level ones.
  std::istringstream ids(run(xdotool_, {"search", "--onlyvisible", "--maxdepth", "1", "--class", ""}, false).out);
  std::vector<std::string> shown;
  for (std::string id; std::getline(ids, id);)
    if (!id.empty()) shown.push_back(id);
  return shown;
}

// Returns the first shown window missing from before, or "" on timeout.
std::string X_user::wait_for_new_window(const std::vector<std::string>& before, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  do {
    for (const std::string& id : shown_windows())
      if (std::find(before.begin(), before.end(), id) == before.end()) return id;
    pause_briefly();
  } while (std::chrono::steady_clock::now() < deadline);
  return "";
}

bool X_user::wait_until_hidden(const std::string& window, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  do {
    const std::vector<std::string> shown = shown_windows();
    if (std::find(shown.begin(), shown.end(), window) == shown.end()) return true;
    pause_briefly();
  } while (std::chrono::steady_clock::now() < deadline);
  return false;
}

// windowfocus --sync waits until the focus has moved, so the keys land in that window.
void X_user::press(const std::string& window, const std::vector<std::string>& keys) {
  std::vector<std::string> arguments{"windowfocus", "--sync", window, "key"};
  arguments.insert(arguments.end(), keys.begin(), keys.end());
  run(xdotool_, arguments);
}

void X_user::type(const std::string& window, const std::string& text) {
  // --delay 2 puts two milliseconds between typed characters.
  run(xdotool_, {"windowfocus", "--sync", window, "type", "--delay", "2", text});
}

// Turns fractions of the window's size into truncated pixel offsets as strings for xdotool, e.g.
// width 800 and 0.5 give "400"; a missing or zero size throws.
std::pair<std::string, std::string> X_user::pixel(const std::string& window, double x_fraction, double y_fraction) {
  std::istringstream geometry(run(xdotool_, {"getwindowgeometry", "--shell", window}).out);
  int width = 0, height = 0;
  std::string line;
  while (std::getline(geometry, line)) {
    // rfind at position 0 is a prefix test; the offset skips the "WIDTH=" text.
    if (line.rfind("WIDTH=", 0) == 0) width = std::atoi(line.c_str() + 6);
    if (line.rfind("HEIGHT=", 0) == 0) height = std::atoi(line.c_str() + 7);
  }
  if (width <= 0 || height <= 0) throw std::runtime_error("window " + window + " has no size");
  return {std::to_string(int(width * x_fraction)), std::to_string(int(height * y_fraction))};
}

void X_user::click(const std::string& window, double x_fraction, double y_fraction, const std::string& held_keys) {
  const auto at = pixel(window, x_fraction, y_fraction);
  click_pixel(window, std::atoi(at.first.c_str()), std::atoi(at.second.c_str()), held_keys);
}

void X_user::click_pixel(const std::string& window, int x, int y, const std::string& held_keys) {
  // With --window, the coordinates are relative to that window.
  std::vector<std::string> steps = {"mousemove", "--window", window, std::to_string(x), std::to_string(y), "click", "1"};
  if (!held_keys.empty()) {
    // The keys are pressed before the move and released after the click, so they are held during
    // it.
    steps.insert(steps.begin(), {"keydown", held_keys});
    steps.insert(steps.end(), {"keyup", held_keys});
  }
  run(xdotool_, steps);
}

void X_user::drag(const std::string& window, double x0, double y0, double x1, double y1, const std::string& held_keys) {
  const auto from = pixel(window, x0, y0);
  const auto middle = pixel(window, (x0 + x1) / 2, (y0 + y1) / 2);
  const auto to = pixel(window, x1, y1);
  std::vector<std::string> steps = {"mousemove", "--window", window, from.first, from.second};
  if (!held_keys.empty()) steps.insert(steps.end(), {"keydown", held_keys});
  // Moves in steps, as a hand does: a view sees motion events between the press and the release.
  steps.insert(steps.end(), {"mousedown", "1", "mousemove", "--window", window, middle.first, middle.second, "sleep", "0.2",
                             "mousemove", "--window", window, to.first, to.second, "sleep", "0.2", "mouseup", "1"});
  // The keys are released only after mouseup, so the whole drag happens with them held.
  if (!held_keys.empty()) steps.insert(steps.end(), {"keyup", held_keys});
  run(xdotool_, steps);
}

// Returns false when no popup appears or it stays shown; each wait gets the full seconds, so the
// worst case is about twice that.
bool X_user::choose(const std::string& window, const std::string& menu, const std::vector<std::string>& entry_keys,
                    double seconds) {
  const std::vector<std::string> before = shown_windows();
  press(window, {menu});
  const std::string popup = wait_for_new_window(before, seconds);
  if (popup.empty()) return false;
  press(popup, entry_keys);
  return wait_until_hidden(popup, seconds);
}

std::string X_user::clipboard() {
  // A failing xclip, as with an empty clipboard, gives "".
  const Child_run held = run(xclip_, {"-o", "-selection", "clipboard"}, false);
  return held.status == 0 ? held.out : "";
}

std::string X_user::window_titles() {
  // "." matches any non-empty title, and %@ applies getwindowname to every window found, one per
  // line.
  const Child_run found = run(xdotool_, {"search", "--onlyvisible", "--name", ".", "getwindowname", "%@"}, false);
  return found.out;
}

std::string regex_escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) out += '\\';
    out += c;
  }
  return out;
}

}  // namespace km_test
