#ifndef EMBEDDING_PEER_REPORT_H_
#define EMBEDDING_PEER_REPORT_H_

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace embedding {

// One thing that happened in a peer's run, as the view and a terminal show it.
struct ReportItem {
  enum class Kind {
    kSend,         // a `send` step: `channel` and the message in `text`
    kReply,        // the reply to the entry's send, in `text`
    kNoReply,      // the entry's send was still unanswered when the engine ended
    kHeld,         // an `expect` that the reply met
    kFailed,       // an `expect` that the reply did not meet: got in `text`, `want`
    kWait,         // a `wait` step, its milliseconds in `text`
    kQuit,         // a `quit` step
    kError,        // a script line that cannot be read, the reason in `text`
    kHostMessage,  // a message of the host to the Dart side: `channel` and `text`
  };
  Kind kind = Kind::kSend;
  int line = 0;              // the step's script line; 0 where there is none
  std::string channel;       // the channel's full name, which a script can send on
  std::string text;          // messages in the notation of MessageText
  std::string want;          // kFailed
  bool undecodable = false;  // kSend: the message is bytes that the codec cannot read
  bool unhandled = false;    // kReply: nothing handles the channel, so the reply is empty
};

// A step that starts something (a send, a wait, a quit, an unreadable line, a message of the
// host) and what followed it: a send's reply and the verdicts of its expects.
struct ReportEntry {
  std::vector<ReportItem> items;
};

// What the view shows of a run: its entries, oldest first, and the counts of its summary
// line. Only the newest kMaxEntries entries are kept; the counts keep counting.
class PeerReport {
 public:
  static constexpr size_t kMaxEntries = 500;

  // A send, wait, quit, error or host message starts a new entry; the other kinds belong to
  // the newest entry (or start one when there is none).
  void Add(ReportItem item);

  const std::deque<ReportEntry>& entries() const { return entries_; }
  // For example "7 steps: 3 expects held, 1 failed, 0 errors".
  std::string Summary() const;

 private:
  std::deque<ReportEntry> entries_;
  int steps_ = 0;
  int held_ = 0;
  int failed_ = 0;
  int errors_ = 0;
};

// What the view and a terminal add to the reply of a send that nothing handles.
inline constexpr char kUnhandledNote[] = "  (nothing handles this channel)";

// The item on one line, as a terminal shows it, without wrapping.
std::string ItemLine(const ReportItem& item);

}  // namespace embedding

#endif  // EMBEDDING_PEER_REPORT_H_
