#ifndef EMBEDDING_REPORT_LAYOUT_H_
#define EMBEDDING_REPORT_LAYOUT_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "embedding/peer_report.h"

namespace embedding {

// A piece of text at its place in a row of the view.
struct LaidOutSpan {
  enum class Style { kPlain, kMuted, kHeld, kFailed };
  Style style = Style::kPlain;
  int left = 0;  // pixels from the left edge
  std::string text;
};

// One row of the view: usually one span, two for the got and want columns of a failure.
struct LaidOutRow {
  std::vector<LaidOutSpan> spans;
};

// Lays report entries out in rows of a given width. Text that does not fit wraps onto the
// next rows, at a blank or after a comma where one is near the end of the row, else anywhere
// between characters; nothing is left out, so the spans of a wrapped text put together are the
// text. A failed expect shows what came and what was wanted side by side, in two columns.
class ReportLayout {
 public:
  // The width of a text in pixels.
  using Measure = std::function<int(std::string_view)>;

  // Rows span [margin, width - margin); `measure` must be monotone in the text's length.
  ReportLayout(int width, int margin, Measure measure);

  std::vector<LaidOutRow> LayOut(const ReportEntry& entry) const;

  // The pieces that `text` wraps into within `room` pixels; a piece holds at least one
  // character even where that is wider than the room.
  std::vector<std::string> Wrap(std::string_view text, int room) const;

 private:
  // How many bytes of `text` (whole characters) the first row of `room` pixels holds.
  size_t Fit(std::string_view text, int room) const;
  // Appends the rows of `text` at `left`, continuation rows further in by the indent.
  void AddWrapped(std::string_view text, int left, LaidOutSpan::Style style,
                  std::vector<LaidOutRow>* rows) const;
  void AddFailure(const ReportItem& item, std::vector<LaidOutRow>* rows) const;

  int left_;
  int right_;
  int indent_;
  Measure measure_;
};

}  // namespace embedding

#endif  // EMBEDDING_REPORT_LAYOUT_H_
