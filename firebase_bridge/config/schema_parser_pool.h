#ifndef FIREBASE_BRIDGE_CONFIG_SCHEMA_PARSER_POOL_H_
#define FIREBASE_BRIDGE_CONFIG_SCHEMA_PARSER_POOL_H_

#include <flatbuffers/idl.h>

#include <memory>
#include <mutex>
#include <vector>

namespace firebase {

// FlatBuffers parsers that have read one schema text, lent out one document at a time so
// that the schema is parsed once rather than for every document. Any thread may take and
// give back parsers; a parser taken is used by its taker alone until it is given back.
class SchemaParserPool {
 public:
  // `schema` must stay valid for the pool's life; it is read when a parser is made.
  SchemaParserPool(const char* schema, const flatbuffers::IDLOptions& options);
  SchemaParserPool(const SchemaParserPool&) = delete;
  SchemaParserPool& operator=(const SchemaParserPool&) = delete;

  // A parser ready for ParseJson: one given back earlier, or a new one that has just read
  // the schema. A schema the parser refuses is a build fault and ends the process.
  std::unique_ptr<flatbuffers::Parser> Take();

  // Keeps `parser` for a later Take. Only a parser whose last ParseJson succeeded may come
  // back; one that failed or was left by an exception is destroyed by its taker instead.
  void GiveBack(std::unique_ptr<flatbuffers::Parser> parser);

 private:
  const char* schema_;
  const flatbuffers::IDLOptions options_;
  std::mutex idle_lock_;
  std::vector<std::unique_ptr<flatbuffers::Parser>> idle_;  // guarded by idle_lock_
};

}  // namespace firebase

#endif  // FIREBASE_BRIDGE_CONFIG_SCHEMA_PARSER_POOL_H_
