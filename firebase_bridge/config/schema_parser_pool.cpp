#include "firebase_bridge/config/schema_parser_pool.h"

#include <utility>

#include "firebase_bridge/log/log_assert.h"

namespace firebase {
namespace {

// Loads seldom overlap, so a few idle parsers serve every thread; one that read the schema
// holds about 30 KB.
constexpr size_t kMaxIdleParsers = 4;

// A parser keeps the buffer of its last document. One grown by a large document is not
// kept, so that a single large file does not pin its memory for the life of the process.
constexpr flatbuffers::uoffset_t kMaxKeptBufferSize = 64 * 1024;

}  // namespace

SchemaParserPool::SchemaParserPool(const char* schema, const flatbuffers::IDLOptions& options)
    : schema_(schema), options_(options) {
  // Room for every parser the pool keeps, so that giving one back never allocates and so
  // cannot fail after a load has succeeded.
  idle_.reserve(kMaxIdleParsers);
}

std::unique_ptr<flatbuffers::Parser> SchemaParserPool::Take() {
  {
    std::lock_guard<std::mutex> hold(idle_lock_);
    if (!idle_.empty()) {
      std::unique_ptr<flatbuffers::Parser> parser = std::move(idle_.back());
      idle_.pop_back();
      return parser;
    }
  }
  // The schema is parsed outside the lock: other threads keep taking and giving back
  // meanwhile.
  auto parser = std::make_unique<flatbuffers::Parser>(options_);
  const bool parse_schema_ok = parser->Parse(schema_);
  FIREBASE_ASSERT_MESSAGE(parse_schema_ok, "Failed to load Firebase resource schema: %s.",
                          parser->error_.c_str());
  return parser;
}

// What makes reuse safe: ParseJson starts each document afresh, clearing the output buffer
// and the error text and setting the position back to line 1, column 0 of an unnamed
// file. What it does not reset is only ever left over by a failed parse (fields of tables
// it had not finished), which is why a parser that failed never comes back.
void SchemaParserPool::GiveBack(std::unique_ptr<flatbuffers::Parser> parser) {
  if (parser->builder_.GetSize() > kMaxKeptBufferSize) return;
  std::lock_guard<std::mutex> hold(idle_lock_);
  if (idle_.size() < kMaxIdleParsers) idle_.push_back(std::move(parser));
}

}  // namespace firebase
