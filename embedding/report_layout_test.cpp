#include "embedding/report_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace embedding {
namespace {

// Every character 10 pixels wide, whatever its bytes; "0000" makes an indent of 40.
int FixedWidth(std::string_view text) {
  int characters = 0;
  for (char c : text) characters += (static_cast<unsigned char>(c) & 0xc0) != 0x80;
  return characters * 10;
}

ReportItem Item(ReportItem::Kind kind, int line, std::string text, std::string channel = "") {
  ReportItem item;
  item.kind = kind;
  item.line = line;
  item.text = std::move(text);
  item.channel = std::move(channel);
  return item;
}

// "<left> <style> <text>" per span, a row's spans joined by " | ".
std::vector<std::string> Describe(const std::vector<LaidOutRow>& rows) {
  static const char* const kStyles[] = {"plain", "muted", "held", "failed"};
  std::vector<std::string> lines;
  for (const LaidOutRow& row : rows) {
    std::string line;
    for (const LaidOutSpan& span : row.spans) {
      if (!line.empty()) line += " | ";
      line +=
          std::to_string(span.left) + " " + kStyles[static_cast<int>(span.style)] + " " + span.text;
    }
    lines.push_back(line);
  }
  return lines;
}

TEST(ReportLayoutTest, WrapsWithoutLosingACharacterAndPrefersBreaksAfterCommas) {
  const ReportLayout layout(1000, 8, FixedWidth);
  struct Case {
    std::string text;
    int room;
    std::vector<std::string> pieces;
  };
  const Case cases[] = {
      {"", 50, {}},
      {"abcde", 50, {"abcde"}},
      {"abcdef", 50, {"abcde", "f"}},
      // After a comma or blank in the last third of the row; else between any characters.
      {"[1, 22, 333]", 80, {"[1, 22, ", "333]"}},
      {"a,bcdefghij", 50, {"a,bcd", "efghi", "j"}},
      // Whole characters, and at least one a row even where it does not fit.
      {"ёжик", 20, {"ёж", "ик"}},
      {"ab", 5, {"a", "b"}},
  };
  for (const Case& test_case : cases) {
    SCOPED_TRACE(test_case.text + " in " + std::to_string(test_case.room));
    EXPECT_EQ(layout.Wrap(test_case.text, test_case.room), test_case.pieces);
  }
}

TEST(ReportLayoutTest, ASendEntryShowsReplyAndVerdictsWithinTheWidth) {
  // 8 to 292: 28 characters a row, 24 in an indented one.
  const ReportLayout layout(300, 8, FixedWidth);
  ReportEntry entry;
  entry.items.push_back(Item(ReportItem::Kind::kSend, 3, "[1, 2]", "Api.call"));
  EXPECT_EQ(Describe(layout.LayOut(entry)),
            (std::vector<std::string>{"8 plain line 3  send Api.call  [1, ", "48 plain 2]",
                                      "48 muted waiting for the reply"}));

  const std::string reply(60, 'x');
  entry.items.push_back(Item(ReportItem::Kind::kReply, 0, "\"" + reply + "\""));
  entry.items.push_back(Item(ReportItem::Kind::kHeld, 4, ""));
  ReportItem failed = Item(ReportItem::Kind::kFailed, 5, "[1, 2, 3]");
  failed.want = "[1, 2, 4, 5]";
  entry.items.push_back(failed);
  // The got and want columns share the rows below the failure, each in its half.
  EXPECT_EQ(Describe(layout.LayOut(entry)), (std::vector<std::string>{
                                                "8 plain line 3  send Api.call  [1, ",
                                                "48 plain 2]",
                                                "48 plain reply  \"xxxxxxxxxxxxxxxx",
                                                "88 plain xxxxxxxxxxxxxxxxxxxx",
                                                "88 plain xxxxxxxxxxxxxxxxxxxx",
                                                "88 plain xxxx\"",
                                                "8 held line 4  expect held",
                                                "8 failed line 5  expect FAILED: the ",
                                                "48 failed reply differs",
                                                "48 failed got [1, 2,  | 180 failed want [1, 2,",
                                                "48 failed 3] | 180 failed  4, 5]",
                                            }));
}

TEST(ReportLayoutTest, NoRowRunsPastTheEdgeAndTheTextsStayWhole) {
  const ReportLayout layout(300, 8, FixedWidth);
  ReportEntry entry;
  const std::string sent = "\"" + std::string(120, 's') + "\"";
  const std::string got = "[" + std::string(90, 'g') + "]";
  const std::string want = "[" + std::string(70, 'w') + "]";
  entry.items.push_back(Item(ReportItem::Kind::kSend, 1, sent, "Api.call"));
  ReportItem failed = Item(ReportItem::Kind::kFailed, 2, got);
  failed.want = want;
  entry.items.push_back(failed);
  entry.items.push_back(Item(ReportItem::Kind::kError, 3, std::string(50, 'e')));

  std::string sent_rows;
  std::string got_rows;
  std::string want_rows;
  bool in_columns = false;  // from the got column's first row to the next entry's row
  for (const LaidOutRow& row : layout.LayOut(entry)) {
    for (const LaidOutSpan& span : row.spans) {
      SCOPED_TRACE(span.text);
      EXPECT_GE(span.left, 8);
      EXPECT_LE(span.left + FixedWidth(span.text), 292);
    }
    for (const LaidOutSpan& span : row.spans) {
      // The columns: got at the indent, want in the right half.
      if (span.text.rfind("got ", 0) == 0) in_columns = true;
      if (span.left == 8) in_columns = false;
      if (in_columns && span.left == 48) {
        got_rows += span.text;
      } else if (in_columns) {
        want_rows += span.text;
      } else if (span.style == LaidOutSpan::Style::kPlain) {
        sent_rows += span.text;
      }
    }
  }
  EXPECT_EQ(sent_rows, "line 1  send Api.call  " + sent);
  EXPECT_EQ(got_rows, "got " + got);
  EXPECT_EQ(want_rows, "want " + want);
}

}  // namespace
}  // namespace embedding
