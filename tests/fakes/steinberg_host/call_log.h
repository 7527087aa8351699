#pragma once
// Every call the plug-in makes on a fake host object, in order, with copies of
// its numbers and texts (the plug-in's texts may not outlive the call).

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace fake_steinberg {

struct Call {
  std::string object;     // the fake object's name, e.g. "host" or "page Mixer"
  int slot = -1;          // position in the object's table
  std::string operation;  // readable name, for failure messages
  std::vector<std::int64_t> numbers;
  std::vector<std::string> texts;
};

bool operator==(const Call& a, const Call& b);
std::ostream& operator<<(std::ostream& out, const Call& call);

class CallLog {
public:
  void record(Call call);
  void clear();
  const std::vector<Call>& calls() const { return calls_; }
  // The calls of one object, in order.
  std::vector<Call> callsTo(const std::string& object) const;
  // The calls of one object except reference counting and interface queries.
  std::vector<Call> operationsOn(const std::string& object) const;

private:
  std::vector<Call> calls_;
};

// A copy of a text the plug-in passed; "<null>" for a null pointer.
std::string textCopy(const char* text);

}  // namespace fake_steinberg
