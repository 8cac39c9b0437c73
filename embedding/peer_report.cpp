#include "embedding/peer_report.h"

#include <utility>

namespace embedding {

namespace {

bool StartsEntry(ReportItem::Kind kind) {
  // With no default label, a compiler can warn here when a Kind is added.
  switch (kind) {
    case ReportItem::Kind::kSend:
    case ReportItem::Kind::kWait:
    case ReportItem::Kind::kQuit:
    case ReportItem::Kind::kError:
    case ReportItem::Kind::kHostMessage:
      return true;
    case ReportItem::Kind::kReply:
    case ReportItem::Kind::kNoReply:
    case ReportItem::Kind::kHeld:
    case ReportItem::Kind::kFailed:
      break;
  }
  return false;
}

// Not the same set as StartsEntry: kHeld and kFailed are steps that join an entry, while
// kHostMessage starts one without being a step.
bool IsStep(ReportItem::Kind kind) {
  return kind != ReportItem::Kind::kReply && kind != ReportItem::Kind::kNoReply &&
         kind != ReportItem::Kind::kHostMessage;
}

std::string Counted(int count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

void PeerReport::Add(ReportItem item) {
  if (IsStep(item.kind)) ++steps_;
  if (item.kind == ReportItem::Kind::kHeld) ++held_;
  if (item.kind == ReportItem::Kind::kFailed) ++failed_;
  if (item.kind == ReportItem::Kind::kError) ++errors_;
  if (entries_.empty() || StartsEntry(item.kind)) {
    entries_.emplace_back();
    // A call adds at most one entry, so one pop is enough to keep the limit.
    if (entries_.size() > kMaxEntries) entries_.pop_front();
  }
  entries_.back().items.push_back(std::move(item));
}

std::string PeerReport::Summary() const {
  return Counted(steps_, "step", "steps") + ": " + Counted(held_, "expect held", "expects held") +
         ", " + std::to_string(failed_) + " failed, " + Counted(errors_, "error", "errors");
}

std::string ItemLine(const ReportItem& item) {
  const std::string line = "line " + std::to_string(item.line) + ": ";
  switch (item.kind) {
    case ReportItem::Kind::kSend:
      return line + "send " + item.channel + " " + item.text +
             (item.undecodable ? "  (bytes that are no message)" : "");
    case ReportItem::Kind::kReply:
      return "  reply " + item.text + (item.unhandled ? kUnhandledNote : "");
    case ReportItem::Kind::kNoReply:
      return "  no reply";
    case ReportItem::Kind::kHeld:
      return line + "expect held";
    case ReportItem::Kind::kFailed:
      return line + "expect FAILED: got " + item.text + " want " + item.want;
    case ReportItem::Kind::kWait:
      return line + "wait " + item.text + " ms";
    case ReportItem::Kind::kQuit:
      return line + "quit";
    case ReportItem::Kind::kError:
      return line + "error: " + item.text;
    case ReportItem::Kind::kHostMessage:
      return "message from the host on " + item.channel + ": " + item.text;
  }
  return "";
}

}  // namespace embedding
