// Arbitrary text through the configuration parser. Besides the sanitizers, every input must
// be either accepted without an ERROR line or refused with one, and the WARNING lines must
// name exactly the required values that stayed empty. The loader reuses its parsers from one
// text to the next, so each text must also be refused exactly where, and only when, a parser
// that has read the schema and nothing else refuses it.
#include <flatbuffers/idl.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "firebase_bridge/config/config_loader.h"
#include "firebase_bridge/config/google_services_schema.h"
#include "firebase_bridge/log/system_logger.h"
#include "win32/unique_file.h"

namespace {

std::vector<std::string> SplitLines(const char* text, size_t size) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < size; ++i) {
    if (text[i] == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += text[i];
    }
  }
  return lines;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
  }
}

// The parser's error text for `text` with the schema just read, or nothing if it parses.
std::string NewParserError(const std::string& text) {
  flatbuffers::Parser parser(GoogleServicesParserOptions());
  Check(parser.Parse(kGoogleServicesFbs), "the schema does not parse");
  return parser.ParseJson(text.c_str()) ? std::string() : parser.error_;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The parser reads up to the first NUL, as it would a file's text.
  const std::string text(reinterpret_cast<const char*>(data), size);

  char* log = nullptr;
  size_t log_size = 0;
  win32::UniqueFile stream(open_memstream(&log, &log_size));
  firebase::SystemLogger::Instance().SetOutputForTesting(stream.get());
  firebase::FirebaseAppOptions options;
  const bool accepted = firebase::ParseConfigText(text.c_str(), options);
  firebase::SystemLogger::Instance().SetOutputForTesting(nullptr);
  stream.reset();  // closing sets `log` and `log_size`
  const std::vector<std::string> lines = SplitLines(log, log_size);
  std::free(log);

  const char kParseErrorPrefix[] = "ERROR: Failed to parse Firebase config: ";
  size_t errors = 0;
  bool parse_error = false;
  std::string parse_error_line;
  std::vector<std::string> warnings;
  for (const std::string& line : lines) {
    if (StartsWith(line, "ERROR: ")) {
      ++errors;
      if (StartsWith(line, kParseErrorPrefix)) {
        parse_error = true;
        parse_error_line = line;
      }
    } else {
      Check(StartsWith(line, "WARNING: "), "a line that is neither ERROR nor WARNING");
      warnings.push_back(line);
    }
  }
  Check(accepted ? errors == 0 : errors == 1, "accepted with an ERROR, or refused without one");

  const std::string reference = NewParserError(text);
  Check(parse_error == !reference.empty(), "refused where a new parser accepts, or the reverse");
  if (parse_error) {
    // The position and the kind, such as "1: 33: error: ", pass into the line unchanged.
    const std::string position = reference.substr(0, reference.find("error: ") + 7);
    Check(StartsWith(parse_error_line, kParseErrorPrefix + position),
          "refused at another position than a new parser");
  }

  std::vector<std::string> expected;
  if (!parse_error) {
    const struct {
      const std::string& value;
      const char* line;
    } checks[] = {
        {options.database_url, "WARNING: Database URL not set in the Firebase config."},
        {options.storage_bucket, "WARNING: Storage bucket not set in the Firebase config."},
        {options.project_id, "WARNING: Project ID not set in the Firebase config."},
        {options.api_key, "WARNING: API key not set in the Firebase config."},
        {options.app_id, "WARNING: App ID not set in the Firebase config."},
    };
    for (const auto& check : checks) {
      if (check.value.empty()) expected.push_back(check.line);
    }
  }
  Check(warnings == expected, "WARNING lines differ from the empty required values");
  return 0;
}
