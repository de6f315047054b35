#include "foundation/toolkit_options.h"

#include <cstring>

namespace {

struct ToolkitOption {
  const char* name;  // without its leading '-'
  bool takesValue;   // the next argument, or attached with '='
};

// The options of the toolkit's core, its GUI and widget layers and its X11 platform.
constexpr ToolkitOption kToolkitOptions[] = {
    {"platform", true},
    {"platformpluginpath", true},
    {"platformtheme", true},
    {"plugin", true},
    {"qwindowgeometry", true},
    {"qwindowtitle", true},
    {"qwindowicon", true},
    {"geometry", true},
    {"title", true},
    {"icon", true},
    {"session", true},
    {"display", true},
    {"name", true},
    {"visual", true},
    {"style", true},
    {"stylesheet", true},
    {"qmljsdebugger", true},
    {"reverse", false},
    {"testability", false},
    {"widgetcount", false},
    {"dograb", false},
    {"nograb", false},
    {"sync", false},
};

}  // namespace

int ToolkitOptionSpan(int argc, char* const argv[], int index) {
  if (index <= 0 || index >= argc || argv[index] == nullptr) return 0;
  std::string_view arg = argv[index];
  // The toolkit takes "--name" as it takes "-name".
  if (arg.substr(0, 2) == "--")
    arg.remove_prefix(2);
  else if (arg.substr(0, 1) == "-")
    arg.remove_prefix(1);
  else
    return 0;
  const std::size_t equals = arg.find('=');
  const std::string_view name = arg.substr(0, equals);
  for (const ToolkitOption& option : kToolkitOptions) {
    if (name != option.name) continue;
    if (equals != std::string_view::npos) return option.takesValue ? 1 : 0;
    return option.takesValue && index + 1 < argc ? 2 : 1;
  }
  return 0;
}

std::vector<char*> WithoutToolkitOptions(int argc, char* const argv[]) {
  std::vector<char*> kept;
  if (argc > 0) kept.push_back(argv[0]);
  for (int i = 1; i < argc && argv[i] != nullptr;) {
    // After "--" every argument is the program's own.
    if (std::strcmp(argv[i], "--") == 0) {
      for (; i < argc && argv[i] != nullptr; ++i) kept.push_back(argv[i]);
      break;
    }
    const int span = ToolkitOptionSpan(argc, argv, i);
    if (span > 0) {
      i += span;
      continue;
    }
    // A value of -i or -p is kept as it is, even when it looks like a toolkit option.
    const std::string_view a = argv[i];
    kept.push_back(argv[i++]);
    if (a.size() < 2 || (a[0] != '-' && a[0] != '/') || a[1] == '-') continue;
    for (std::size_t k = 1; k < a.size(); ++k) {
      if (a[k] != 'i' && a[k] != 'p') continue;
      if (k + 1 == a.size() && i < argc && argv[i] != nullptr) kept.push_back(argv[i++]);
      break;
    }
  }
  kept.push_back(nullptr);
  return kept;
}

const char* UnknownLongOption(int argc, char* const argv[]) {
  for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
    const std::string_view a = argv[i];
    if (a.size() < 2 || (a[0] != '-' && a[0] != '/')) return nullptr;
    if (a[1] == '-') {
      // "--" alone (or "/-") ends the options, as the option reader has it.
      if (a.size() == 2 || a == "--help" || a == "--version") return nullptr;
      return argv[i];
    }
    for (std::size_t k = 1; k < a.size(); ++k) {
      if (a[k] != 'i' && a[k] != 'p') continue;
      if (k + 1 == a.size()) ++i;  // the value is the next argument
      break;
    }
  }
  return nullptr;
}
