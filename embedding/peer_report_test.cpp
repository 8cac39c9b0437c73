#include "embedding/peer_report.h"

#include <gtest/gtest.h>

namespace embedding {
namespace {

// Fills in the fields that most kinds use; a test sets channel, want or undecodable on the result
// where its case needs them.
ReportItem Item(ReportItem::Kind kind, int line = 0, std::string text = "") {
  ReportItem item;
  item.kind = kind;
  item.line = line;
  item.text = std::move(text);
  return item;
}

TEST(PeerReportTest, StepsStartEntriesAndTheSummaryCountsVerdicts) {
  using Kind = ReportItem::Kind;
  PeerReport report;
  // A count of 0 takes the plural, and "failed" has one form for every count.
  EXPECT_EQ(report.Summary(), "0 steps: 0 expects held, 0 failed, 0 errors");
  // A reply before any step still shows, in an entry of its own.
  report.Add(Item(Kind::kReply, 0, "1"));
  report.Add(Item(Kind::kSend, 1, "-"));
  report.Add(Item(Kind::kReply, 0, "[[]]"));
  report.Add(Item(Kind::kHeld, 2));
  report.Add(Item(Kind::kFailed, 3, "[[]]"));
  report.Add(Item(Kind::kHostMessage, 0, "null"));
  report.Add(Item(Kind::kError, 4, "unknown step: x"));
  report.Add(Item(Kind::kWait, 5, "10"));
  report.Add(Item(Kind::kQuit, 6));
  // The six are the send, both expects, the error, the wait and the quit; the two replies and the
  // host message are no steps.
  EXPECT_EQ(report.Summary(), "6 steps: 1 expect held, 1 failed, 1 error");
  std::vector<size_t> sizes;
  for (const ReportEntry& entry : report.entries()) sizes.push_back(entry.items.size());
  // The early reply stands alone, the send gathers its reply and two verdicts to make 4, and the
  // host message, error, wait and quit have an entry each.
  EXPECT_EQ(sizes, (std::vector<size_t>{1, 4, 1, 1, 1, 1}));
}

TEST(PeerReportTest, KeepsTheNewestEntriesAndCountsThemAll) {
  PeerReport report;
  // 20 above the limit: 520 sends, each with one held expect in the same entry.
  const int sends = static_cast<int>(PeerReport::kMaxEntries) + 20;
  for (int line = 1; line <= sends; ++line) {
    report.Add(Item(ReportItem::Kind::kSend, line, "-"));
    report.Add(Item(ReportItem::Kind::kHeld, line));
  }
  ASSERT_EQ(report.entries().size(), PeerReport::kMaxEntries);
  EXPECT_EQ(report.entries().front().items.front().line, 21);
  EXPECT_EQ(report.entries().back().items.front().line, sends);
  // The counts include the dropped entries: 1040 steps, 520 of them held expects.
  EXPECT_EQ(report.Summary(), std::to_string(2 * sends) + " steps: " + std::to_string(sends) +
                                  " expects held, 0 failed, 0 errors");
}

TEST(PeerReportTest, ItemLinesShowEveryItemOnOneLine) {
  using Kind = ReportItem::Kind;
  ReportItem send = Item(Kind::kSend, 3, "hex:81");
  send.channel =
      "dev.flutter.pigeon.firebase_core_platform_interface.FirebaseCoreHostApi.initializeApp";
  ReportItem unhandled = Item(Kind::kReply, 0, "-");
  unhandled.unhandled = true;
  send.undecodable = true;
  ReportItem failed = Item(Kind::kFailed, 4, "[1]");
  failed.want = "[2]";
  ReportItem message = Item(Kind::kHostMessage, 0, "null");
  message.channel = "a/b";
  struct Case {
    ReportItem item;
    const char* line;
  };
  const Case cases[] = {
      {send,
       "line 3: send dev.flutter.pigeon.firebase_core_platform_interface.FirebaseCoreHostApi."
       "initializeApp hex:81  (bytes that are no message)"},
      {Item(Kind::kReply, 0, "\"x\""), "  reply \"x\""},
      {unhandled, "  reply -  (nothing handles this channel)"},
      {Item(Kind::kNoReply), "  no reply"},
      {Item(Kind::kHeld, 4), "line 4: expect held"},
      {failed, "line 4: expect FAILED: got [1] want [2]"},
      {Item(Kind::kWait, 5, "300"), "line 5: wait 300 ms"},
      {Item(Kind::kQuit, 6), "line 6: quit"},
      {Item(Kind::kError, 7, "unknown step: x"), "line 7: error: unknown step: x"},
      {message, "message from the host on a/b: null"},
  };
  for (const Case& test_case : cases) {
    SCOPED_TRACE(test_case.line);
    EXPECT_EQ(ItemLine(test_case.item), test_case.line);
  }
}

}  // namespace
}  // namespace embedding
