#include "Util/Flaw_description.h"

#include "Util/Flaw.h"

#include <regex>
#include <string>

namespace QV {

Text flaw_description(const Flaw& flaw) { return without_flaw_sites(flaw.message()); }

Text without_flaw_sites(const Text& text) {
  // What Flaw adds: " in " + source path + ", line " + number (a raising site), then ", " and the
  // local time as asctime writes it, with its newline.
  static const std::regex site(
      "( in \\S+, line [0-9]+)?, (Mon|Tue|Wed|Thu|Fri|Sat|Sun) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
      "[ 0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9] [0-9]+\\n?");
  const std::string s = text.c_str();
  if (s.find(':') == std::string::npos) return text;  // no time of day, no site
  return Text(std::regex_replace(s, site, "").c_str());
}

}  // namespace QV
