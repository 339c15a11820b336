/*
 * Asks a widget probe, loaded into a process started with environment(), for the screen centre of
 * a named widget, using files in a shared folder. centre() writes the question as "ask" and polls
 * for "answer". It gives up after the given number of seconds, or on an answer that does not hold
 * two integers.
 */
#include "Probed_widgets.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace km_test {

namespace fs = std::filesystem;

Probed_widgets::Probed_widgets(const std::string& folder) : folder_(folder) { fs::create_directories(folder_); }

Environment_changes Probed_widgets::environment() const {
  return {{"QT_PLUGIN_PATH", std::string(KM_PROBE_PLUGINS)}, {"QT_QPA_GENERIC_PLUGINS", "kmwidgetprobe:" + folder_}};
}

std::optional<std::pair<int, int>> Probed_widgets::centre(const std::string& object_name, double seconds) const {
  const fs::path answer = fs::path(folder_) / "answer";
  // An answer left from an earlier question is removed, so it cannot be read as this one's.
  fs::remove(answer);
  // The question appears whole: the probe reads it as soon as the folder changes.
  std::ofstream(fs::path(folder_) / "ask.part") << object_name << "\n";
  fs::rename(fs::path(folder_) / "ask.part", fs::path(folder_) / "ask");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!fs::exists(answer)) {
    if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::stringstream in;
  in << std::ifstream(answer).rdbuf();
  int x = 0, y = 0;
  // An answer that does not parse as two integers gives nullopt, the same result as a timeout.
  if (!(in >> x >> y)) return std::nullopt;
  return std::make_pair(x, y);
}

}  // namespace km_test
