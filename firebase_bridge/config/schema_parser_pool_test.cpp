#include "firebase_bridge/config/schema_parser_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "firebase_bridge/config/google_services_schema.h"

namespace firebase {
namespace {

// Everything a parse leaves for its caller.
struct Outcome {
  bool parsed;
  std::string error;
  std::vector<uint8_t> buffer;
};

bool operator==(const Outcome& a, const Outcome& b) {
  return a.parsed == b.parsed && a.error == b.error && a.buffer == b.buffer;
}

void PrintTo(const Outcome& outcome, std::ostream* out) {
  *out << "{parsed=" << outcome.parsed << ", error=\"" << outcome.error << "\", "
       << outcome.buffer.size() << " bytes}";
}

Outcome Parse(flatbuffers::Parser& parser, const std::string& json) {
  Outcome outcome{parser.ParseJson(json.c_str()), parser.error_, {}};
  if (outcome.parsed) {
    const uint8_t* bytes = parser.builder_.GetBufferPointer();
    outcome.buffer.assign(bytes, bytes + parser.builder_.GetSize());
  }
  return outcome;
}

// The reference: a parser that has read the schema and nothing else.
Outcome ParseWithNewParser(const std::string& json) {
  flatbuffers::Parser parser(GoogleServicesParserOptions());
  EXPECT_TRUE(parser.Parse(kGoogleServicesFbs)) << parser.error_;
  return Parse(parser, json);
}

// As the loader does: a parser that failed is dropped, one that succeeded comes back.
Outcome ParseWithPool(SchemaParserPool& pool, const std::string& json) {
  std::unique_ptr<flatbuffers::Parser> parser = pool.Take();
  Outcome outcome = Parse(*parser, json);
  if (outcome.parsed) pool.GiveBack(std::move(parser));
  return outcome;
}

std::string Nested(int depth) {
  return R"({"unknown": )" + std::string(depth, '[') + std::string(depth, ']') + "}";
}

// Each document parsed by a parser that parsed another one before gives what a new parser
// gives: the same bytes, or the same error text with the same line and column. The
// documents end anywhere from the top level to deep inside tables and lists, succeed at the
// deepest nesting allowed and fail one level deeper.
TEST(SchemaParserPoolTest, AReusedParserGivesWhatANewOneGivesWhateverItParsedBefore) {
  const struct {
    const char* name;
    std::string json;
  } documents[] = {
      {"complete, on several lines", R"({
  "project_info": {"project_number": "1", "project_id": "p", "storage_bucket": "b"},
  "client": [{"client_info": {"mobilesdk_app_id": "a",
                              "android_client_info": {"package_name": "n"}},
              "oauth_client": [{"client_id": "c", "client_type": 3}],
              "api_key": [{"current_key": "k"}],
              "services": {"analytics_service": {"status": 2}}}],
  "configuration_version": "1"
})"},
      {"other fields in another order, undeclared keys between them",
       R"({"configuration_version": "2", "extra": {"client": [{"x": [1, 2.5, null]}]},
           "client": [{"api_key": [{"current_key": "k2"}, {}], "client_info": {}}],
           "project_info": {"storage_bucket": "b2", "firebase_url": "u"}})"},
      {"deepest nesting allowed", Nested(63)},
      {"one level too deep", Nested(64)},
      {"wrong type on the fourth line",
       "{\n  \"project_info\": {\n    \"project_id\": \"p\",\n    \"project_number\": 4\n  }\n}"},
      {"field set twice inside a nested table",
       R"({"client": [{"client_info": {"mobilesdk_app_id": "a", "mobilesdk_app_id": "b"}}]})"},
      {"text ends inside a list of tables",
       "{\"client\": [{\"client_info\": {\"android_client_info\": {\"package_name\": \"n\"}}},\n"
       "  {\"api_key\": [{\"current_key\": "},
      {"empty text after blank lines", "\n\n  \n"},
      {"schema declaration instead of a document", "table T { a: int; }"},
      {"second document after the first", "{}\n{}"},
      {"byte-order mark and null values",
       "\xef\xbb\xbf{\"project_info\": null, \"client\": [{\"services\": null}]}"},
  };
  for (const auto& before : documents) {
    for (const auto& after : documents) {
      SCOPED_TRACE(std::string(after.name) + " after " + before.name);
      SchemaParserPool pool(kGoogleServicesFbs, GoogleServicesParserOptions());
      EXPECT_EQ(ParseWithPool(pool, before.json), ParseWithNewParser(before.json));
      EXPECT_EQ(ParseWithPool(pool, after.json), ParseWithNewParser(after.json));
    }
  }
}

}  // namespace
}  // namespace firebase
