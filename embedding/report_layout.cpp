#include "embedding/report_layout.h"

#include <algorithm>
#include <utility>

namespace embedding {

namespace {

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xc0) == 0x80; }

std::string ItemHead(const ReportItem& item) { return "line " + std::to_string(item.line) + "  "; }

}  // namespace

// The right edge is kept at least one pixel past the margin, so a tiny width still leaves a row to
// fill. The indent is set in the body because indent_ is declared before measure_ and would be
// initialized before the function it calls.
ReportLayout::ReportLayout(int width, int margin, Measure measure)
    : left_(margin), right_(std::max(width - margin, margin + 1)), measure_(std::move(measure)) {
  indent_ = std::max(measure_("0000"), 1);
}

size_t ReportLayout::Fit(std::string_view text, int room) const {
  // No character is narrower than a pixel, so more than `room` of them never fit: the search
  // measures short texts only, however long the message.
  std::vector<size_t> ends;
  for (size_t i = 1; i <= text.size() && ends.size() <= static_cast<size_t>(std::max(room, 0));
       ++i) {
    // An end is the byte offset just past a character, so a cut at one never splits a UTF-8
    // sequence. A room of zero or less still collects one end.
    if (i == text.size() || !IsContinuationByte(text[i])) ends.push_back(i);
  }
  if (ends.empty()) return 0;
  if (ends.back() == text.size() && measure_(text) <= room) return text.size();
  // The most characters that fit, found by halving; at least one.
  size_t low = 0;  // ends[low - 1] fits (low 0: none is known to)
  size_t high = ends.size();
  while (low < high) {
    // Rounding up makes middle greater than low, so the range shrinks even when only two
    // candidates remain.
    const size_t middle = (low + high + 1) / 2;
    if (measure_(text.substr(0, ends[middle - 1])) <= room) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  const size_t cut = ends[std::max<size_t>(low, 1) - 1];
  // A break after a blank or a comma in the last third of the row reads better.
  for (size_t at = cut; at > cut * 2 / 3 && at > 1; --at) {
    // With 10-pixel characters and a room of 50, "a,bcdefghij" has cut 5 and only offsets 5 and 4
    // are tried, so the early comma is ignored and the row is "a,bcd".
    if (text[at - 1] == ' ' || text[at - 1] == ',') return at;
  }
  return cut;
}

std::vector<std::string> ReportLayout::Wrap(std::string_view text, int room) const {
  std::vector<std::string> pieces;
  while (!text.empty()) {
    const size_t cut = Fit(text, room);
    pieces.emplace_back(text.substr(0, cut));
    text.remove_prefix(cut);
  }
  return pieces;
}

void ReportLayout::AddWrapped(std::string_view text, int left, LaidOutSpan::Style style,
                              std::vector<LaidOutRow>* rows) const {
  // The cap leaves continuation rows at least one pixel of room however deep the indent.
  const int continued = std::min(left + indent_, right_ - 1);
  int start = left;
  // Fit returns at least 1 for non-empty text, so this ends; empty text adds no row.
  while (!text.empty()) {
    const size_t cut = Fit(text, right_ - start);
    rows->push_back({{{style, start, std::string(text.substr(0, cut))}}});
    text.remove_prefix(cut);
    start = continued;
  }
}

void ReportLayout::AddFailure(const ReportItem& item, std::vector<LaidOutRow>* rows) const {
  AddWrapped(ItemHead(item) + "expect FAILED: the reply differs", left_,
             LaidOutSpan::Style::kFailed, rows);
  // Two columns under it: what came on the left, what the expect wanted on the right.
  const int column_left = std::min(left_ + indent_, right_ - 2);
  const int gap = indent_ / 2;
  // For a width of 300, a margin of 8 and an indent of 40, the columns start at 48 and the gap is
  // 20. The middle is 48 + 244 / 2 = 170, so got has 170 - 10 - 48 = 112 pixels and want has 112
  // from 180.
  const int middle = column_left + (right_ - column_left) / 2;
  const std::vector<std::string> got = Wrap("got " + item.text, middle - gap / 2 - column_left);
  const std::vector<std::string> want = Wrap("want " + item.want, right_ - (middle + gap / 2));
  // The longer column decides the row count; past the end of the shorter one a row holds a single
  // span, told apart by its left position.
  for (size_t i = 0; i < std::max(got.size(), want.size()); ++i) {
    LaidOutRow row;
    if (i < got.size()) row.spans.push_back({LaidOutSpan::Style::kFailed, column_left, got[i]});
    if (i < want.size()) {
      row.spans.push_back({LaidOutSpan::Style::kFailed, middle + gap / 2, want[i]});
    }
    rows->push_back(std::move(row));
  }
}

std::vector<LaidOutRow> ReportLayout::LayOut(const ReportEntry& entry) const {
  using Style = LaidOutSpan::Style;
  using Kind = ReportItem::Kind;
  std::vector<LaidOutRow> rows;
  bool awaiting_reply = false;
  for (const ReportItem& item : entry.items) {
    switch (item.kind) {
      case Kind::kSend:
        AddWrapped(ItemHead(item) + "send " + item.channel + "  " + item.text, left_, Style::kPlain,
                   &rows);
        awaiting_reply = true;
        break;
      case Kind::kReply:
        AddWrapped("reply  " + item.text + (item.unhandled ? kUnhandledNote : ""), left_ + indent_,
                   Style::kPlain, &rows);
        awaiting_reply = false;
        break;
      case Kind::kNoReply:
        AddWrapped("no reply", left_ + indent_, Style::kMuted, &rows);
        awaiting_reply = false;
        break;
      case Kind::kHeld:
        AddWrapped(ItemHead(item) + "expect held", left_, Style::kHeld, &rows);
        break;
      case Kind::kFailed:
        AddFailure(item, &rows);
        break;
      case Kind::kWait:
        AddWrapped(ItemHead(item) + "wait " + item.text + " ms", left_, Style::kMuted, &rows);
        break;
      case Kind::kQuit:
        AddWrapped(ItemHead(item) + "quit", left_, Style::kMuted, &rows);
        break;
      case Kind::kError:
        AddWrapped(ItemHead(item) + "error: " + item.text, left_, Style::kFailed, &rows);
        break;
      case Kind::kHostMessage:
        AddWrapped("message from the host on " + item.channel + "  " + item.text, left_,
                   Style::kMuted, &rows);
        break;
    }
  }
  if (awaiting_reply) AddWrapped("waiting for the reply", left_ + indent_, Style::kMuted, &rows);
  return rows;
}

}  // namespace embedding
