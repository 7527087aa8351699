/*
 * Stores calls in arrival order and gives tests filtered copies, equality and printable text for
 * them.
 */
#include "call_log.h"

namespace fake_steinberg {

// The operation name is left out: two calls that differ only in it are equal, and the slot number
// tells functions apart.
bool operator==(const Call& a, const Call& b) {
  return a.object == b.object && a.slot == b.slot && a.numbers == b.numbers && a.texts == b.texts;
}

// A call with three numbers and no texts prints as, for example, host slot 5 (slot 5) 1 2 0.
std::ostream& operator<<(std::ostream& out, const Call& call) {
  out << call.object << " slot " << call.slot << " (" << call.operation << ")";
  for (std::int64_t number : call.numbers) {
    out << ' ' << number;
  }
  for (const std::string& text : call.texts) {
    out << " \"" << text << '"';
  }
  return out;
}

void CallLog::record(Call call) { calls_.push_back(std::move(call)); }

void CallLog::clear() { calls_.clear(); }

std::vector<Call> CallLog::callsTo(const std::string& object) const {
  std::vector<Call> result;
  for (const Call& call : calls_) {
    if (call.object == object) {
      result.push_back(call);
    }
  }
  return result;
}

std::vector<Call> CallLog::operationsOn(const std::string& object) const {
  std::vector<Call> result;
  for (const Call& call : calls_) {
    // Slots 0 to 2 are query, add reference and release.
    if (call.object == object && call.slot > 2) {
      result.push_back(call);
    }
  }
  return result;
}

std::string textCopy(const char* text) {
  return text != nullptr ? std::string(text) : std::string("<null>");
}

}  // namespace fake_steinberg
