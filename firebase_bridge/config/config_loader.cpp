#include "firebase_bridge/config/config_loader.h"

#include <flatbuffers/idl.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "firebase_bridge/config/config_file.h"
#include "firebase_bridge/config/google_services_schema.h"
#include "firebase_bridge/config/schema_parser_pool.h"
#include "firebase_bridge/log/system_logger.h"
#include "google_services_generated.h"

namespace firebase {
namespace {

// The chosen client is the first one that names an Android package; an empty package
// name still counts.
const fbs::Client* ChooseClient(const fbs::GoogleServices& document) {
  if (document.client() == nullptr) return nullptr;
  for (const fbs::Client* client : *document.client()) {
    const fbs::ClientInfo* info = client->client_info();
    if (info == nullptr || info->android_client_info() == nullptr) continue;
    if (info->android_client_info()->package_name() != nullptr) return client;
  }
  return nullptr;
}

void CopyIfPresent(const flatbuffers::String* value, std::string& field) {
  if (value != nullptr) field = value->str();
}

void CopyProjectInfo(const fbs::ProjectInfo& project, FirebaseAppOptions& options) {
  CopyIfPresent(project.firebase_url(), options.database_url);
  CopyIfPresent(project.project_number(), options.messaging_sender_id);
  CopyIfPresent(project.storage_bucket(), options.storage_bucket);
  CopyIfPresent(project.project_id(), options.project_id);
}

void CopyClient(const fbs::Client& client, FirebaseAppOptions& options) {
  const fbs::ClientInfo& info = *client.client_info();
  CopyIfPresent(info.android_client_info()->package_name(), options.package_name);
  if (client.api_key() != nullptr) {
    // Older entries of the list may lack a key; the first one that has it is current.
    for (const fbs::ApiKey* key : *client.api_key()) {
      if (key->current_key() != nullptr) {
        options.api_key = key->current_key()->str();
        break;
      }
    }
  }
  CopyIfPresent(info.mobilesdk_app_id(), options.app_id);
  const fbs::Services* services = client.services();
  if (services != nullptr && services->analytics_service() != nullptr &&
      services->analytics_service()->analytics_property() != nullptr) {
    CopyIfPresent(services->analytics_service()->analytics_property()->tracking_id(),
                  options.tracking_id);
  }
}

// Names every value an app will need that the document left empty, whether or not the
// document was accepted, so that a user sees what to fix.
void WarnAboutEmptyFields(const FirebaseAppOptions& options) {
  const struct {
    const std::string& value;
    const char* label;
  } checks[] = {
      {options.database_url, "Database URL"},
      {options.storage_bucket, "Storage bucket"},
      {options.project_id, "Project ID"},
      {options.api_key, "API key"},
      {options.app_id, "App ID"},
  };
  for (const auto& check : checks) {
    if (check.value.empty()) {
      SystemLogger::Instance().Log(kLogLevelWarning, "%s not set in the Firebase config.",
                                   check.label);
    }
  }
}

// Where the parser's reading of `text` finds its first token: past a byte-order mark, white
// space and comments. The terminator when there is none.
const char* FirstToken(const char* text) {
  if (std::strncmp(text, "\xEF\xBB\xBF", 3) == 0) text += 3;
  for (;;) {
    if (*text == ' ' || *text == '\t' || *text == '\r' || *text == '\n') {
      ++text;
    } else if (text[0] == '/' && text[1] == '/') {
      while (*text != '\0' && *text != '\n' && *text != '\r') ++text;
    } else if (text[0] == '/' && text[1] == '*') {
      text += 2;
      while (*text != '\0' && !(text[0] == '*' && text[1] == '/')) ++text;
      if (*text != '\0') text += 2;
    } else {
      return text;
    }
  }
}

// The words that begin a schema declaration, which the parser's general entry would read.
bool BeginsDeclaration(const std::string& word) {
  static const char* const kWords[] = {
      "include",         "native_include", "namespace", "enum",        "union",  "root_type",
      "file_identifier", "file_extension", "attribute", "rpc_service", "struct", "table"};
  for (const char* known : kWords) {
    if (word == known) return true;
  }
  return false;
}

// The parser's text for a document it refused. Its JSON entry, which takes nothing but one
// document, says "expecting: { instead got: ..." of a first token that is no object; the
// parser's general entry says "declaration expected", at the same position, of every such
// token that begins no schema declaration (a number, a string, an array, null), and that is
// the text the parser is known to give such a file. A schema declaration, which only the JSON
// entry refuses, keeps the JSON entry's text, and so does an object expected deeper inside.
//
// The text goes to the log as the parser gave it: the JSON entry gives one message (only a
// schema gives warnings ahead of it), and the log shows every control character of a value
// that the message quotes escaped, so the text stays one line.
std::string RefusalText(const char* text, const std::string& error) {
  static constexpr char kExpectingObject[] = "error: expecting: { instead got: ";
  const size_t at = error.find(kExpectingObject);
  if (at == std::string::npos || *FirstToken(text) == '{' ||
      BeginsDeclaration(error.substr(at + sizeof(kExpectingObject) - 1))) {
    return error;
  }
  return error.substr(0, at) + "error: declaration expected";
}

void LogParseFailure(const char* reason) {
  SystemLogger::Instance().Log(kLogLevelError,
                               "Failed to parse Firebase config: %s. Check the config string "
                               "passed to App::CreateFromJsonConfig()",
                               reason);
}

// Every load in the process shares these parsers, so the schema text is read once per
// parser rather than once per document.
SchemaParserPool& GoogleServicesParsers() {
  // Never destroyed: a load may still be running on another thread while the process exits.
  static SchemaParserPool* parsers =
      new SchemaParserPool(kGoogleServicesFbs, GoogleServicesParserOptions());
  return *parsers;
}

// ParseConfigText without its guard against exceptions. A parser that fails or throws is
// dropped here and never given back.
bool ParseDocument(const char* text, FirebaseAppOptions& options) {
  std::unique_ptr<flatbuffers::Parser> parser = GoogleServicesParsers().Take();

  // The JSON entry of the parser takes one document and nothing else. Its general entry
  // would also read schema declarations ahead of the document: `include` opens other files
  // past the size cap, and text that only declares types leaves no document at all.
  if (!parser->ParseJson(text)) {
    LogParseFailure(RefusalText(text, parser->error_).c_str());
    return false;
  }

  const flatbuffers::FlatBufferBuilder& buffer = parser->builder_;
  flatbuffers::Verifier verifier(buffer.GetBufferPointer(), buffer.GetSize());
  if (!fbs::VerifyGoogleServicesBuffer(verifier)) {
    LogParseFailure("integrity check failed");
    return false;
  }
  const fbs::GoogleServices& document = *fbs::GetGoogleServices(buffer.GetBufferPointer());

  bool accepted = false;
  if (document.project_info() == nullptr) {
    SystemLogger::Instance().Log(kLogLevelError, "'project_info' not found in Firebase config.");
  } else {
    CopyProjectInfo(*document.project_info(), options);
    const fbs::Client* client = ChooseClient(document);
    if (client == nullptr) {
      SystemLogger::Instance().Log(
          kLogLevelError,
          "'client' data (oauth client ID, API key etc.) not found in Firebase config.");
    } else {
      CopyClient(*client, options);
      accepted = true;
    }
  }
  // The values are copied out; the document dies with the parser's next use.
  GoogleServicesParsers().GiveBack(std::move(parser));
  WarnAboutEmptyFields(options);
  return accepted;
}

}  // namespace

std::string ConfigFileNameList() {
  std::string list = "[";
  for (const char* name : kConfigFileNames) {
    if (list.size() > 1) list += ", ";
    list += name;
  }
  return list + "]";
}

bool LoadDefaultOptions(FirebaseAppOptions& options) {
  for (const char* name : kConfigFileNames) {
    if (ReadConfigFile(name, options)) return true;
  }
  SystemLogger::Instance().Log(kLogLevelError,
                               "Unable to load Firebase app options (%s are missing or malformed)",
                               ConfigFileNameList().c_str());
  return false;
}

bool ReadConfigFileText(const char* file_name, std::vector<char>& text) {
  ScopedFile file = OpenFileForReading(file_name);
  if (!file) return false;
  // The size comes from the file system, so the text is read in one go, without seeking to
  // the end and back to learn it.
  const std::optional<uint64_t> size = RegularFileSize(file.get());
  if (!size || *size > static_cast<uint64_t>(kMaxConfigFileSize)) return false;
  // Unbuffered, the stream reads straight into the text: a stream buffer would only add a
  // system call and a copy. Should the stream refuse, it reads through its buffer instead.
  std::ignore = std::setvbuf(file.get(), nullptr, _IONBF, 0);
  const size_t length = static_cast<size_t>(*size);
  // One byte more for the terminator the parser needs.
  text.assign(length + 1, '\0');
  return std::fread(text.data(), 1, length, file.get()) == length;
}

bool ReadConfigFile(const char* file_name, FirebaseAppOptions& options) {
  std::vector<char> text;
  try {
    if (!ReadConfigFileText(file_name, text)) return false;
  } catch (const std::exception&) {
    // Memory for the name or the text: the file counts as unreadable.
    return false;
  }
  return ParseConfigText(text.data(), options);
}

bool ParseConfigText(const char* text, FirebaseAppOptions& options) {
  // Nothing the parser or the copies throw may reach the caller: the file is then refused
  // like any other that cannot be read as a project description.
  try {
    return ParseDocument(text, options);
  } catch (const std::exception& failure) {
    LogParseFailure(failure.what());
    return false;
  }
}

}  // namespace firebase
