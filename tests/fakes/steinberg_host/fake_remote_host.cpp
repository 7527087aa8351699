/*
 * Implements the simulated host, its pages and its banks as free functions that take the object as
 * their first argument, grouped into one slot table per kind of object. The constructors at the
 * end hand the matching table to the base class. A call arriving through a slot is first written
 * to the log, then answered with the result set for that slot or with an object. The host creates
 * and owns its pages, and a page its banks. All of them write to one CallLog, so their calls stay
 * in a single order, and pages read the host's null switches.
 */
#include "fake_remote_host.h"

#include <utility>

namespace fake_steinberg {
namespace {

// Turns an address into a number the log can hold. The step through the signed intptr_t extends
// the sign on a 32-bit build, so 0x80001000 is logged as a negative number; a comparison has to
// convert the same way.
std::int64_t word(const void* pointer) {
  return static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(pointer));
}

// The cast is unchecked. It holds because only FakeRemoteHost is constructed with hostTable().
FakeRemoteHost* hostOf(FakeObject* self) { return static_cast<FakeRemoteHost*>(self); }

// --- the remote-device host ---

HostWord FAKE_API setProperty(FakeObject* self, std::int32_t code, std::int32_t value) {
  self->record(HostSlot::kSetProperty, "SetProperty", {code, value});
  return self->resultFor(HostSlot::kSetProperty);
}

HostWord FAKE_API declareUserFunctions(FakeObject* self, const UserFunctionRecord* functions,
                                       std::int32_t count) {
  std::vector<std::string> texts;
  // A null array or a count of zero or less stores no functions, yet the call is still logged with
  // the count as given.
  for (std::int32_t i = 0; functions != nullptr && i < count; ++i) {
    DeclaredUserFunction copy{textCopy(functions[i].functionName),
                              textCopy(functions[i].commandCategory),
                              textCopy(functions[i].commandName)};
    // The log gets the texts flattened, three per function, so function i starts at text 3 * i:
    // two functions give six texts and the second begins at 3. This must precede the move below,
    // which empties the copy.
    texts.insert(texts.end(), {copy.functionName, copy.commandCategory, copy.commandName});
    hostOf(self)->userFunctions.push_back(std::move(copy));
  }
  self->record(HostSlot::kDeclareUserFunctions, "DeclareUserFunctions", {count}, std::move(texts));
  return self->resultFor(HostSlot::kDeclareUserFunctions);
}

FakeObject* FAKE_API getPage(FakeObject* self, const char* name) {
  std::string pageName = textCopy(name);
  // Logged before the null switch is looked at, so a refused request shows up too.
  self->record(HostSlot::kGetPage, "GetPage", {}, {pageName});
  FakeRemoteHost* host = hostOf(self);
  if (host->nulls.page) {
    return nullptr;
  }
  // Indexing the map adds an empty entry for a new name, which is filled at once. Asking again for
  // the same name returns the same page, and its address stays put while other pages are added.
  auto& page = host->pages[pageName];
  if (!page) {
    page = std::make_unique<FakePage>(pageName, *self->callLog, host->nulls);
  }
  return page.get();
}

void FAKE_API processElementInput(FakeObject* self, std::int32_t index, std::int32_t value) {
  self->record(HostSlot::kProcessElementInput, "ProcessElementInput", {index, value});
}

void FAKE_API sendElementValue(FakeObject* self, const ElementRecord* element, std::int32_t a,
                               std::int32_t value) {
  // The name is read through the caller's record at the time of sending, so the record must still
  // be alive then. A null element is logged as address 0 with a placeholder text.
  self->record(HostSlot::kSendElementValue, "SendElementValue", {word(element), a, value},
               {element != nullptr ? textCopy(element->name) : std::string("<no element>")});
}

void FAKE_API sendShortMessage(FakeObject* self, std::int32_t status, std::int32_t data1,
                               std::int32_t data2) {
  self->record(HostSlot::kSendShortMessage, "SendShortMessage", {status, data1, data2});
  hostOf(self)->midiOut.push_back({status, data1, data2});
}

HostWord FAKE_API declareElement(FakeObject* self, const ElementRecord* element) {
  DeclaredElement copy;
  // A null descriptor leaves the defaults in place and is still logged and appended, so the list
  // keeps one entry per call.
  if (element != nullptr) {
    copy = DeclaredElement{element,          textCopy(element->name), element->status,
                           element->channel, element->address,        element->maximum,
                           element->kind,    element->reserved};
  }
  self->record(HostSlot::kDeclareElement, "DeclareElement",
               {copy.status, copy.channel, copy.address, copy.maximum, copy.kind, copy.reserved},
               {copy.name});
  // The position in this list is the index findElement answers: the first declaration is 0, the
  // next 1. The move comes after logging because the log needs the name.
  hostOf(self)->elements.push_back(std::move(copy));
  return self->resultFor(HostSlot::kDeclareElement);
}

// The index of the declared element of that name, -1 when there is none.
std::int32_t FAKE_API findElement(FakeObject* self, const char* name) {
  std::string wanted = textCopy(name);
  self->record(HostSlot::kFindElement, "FindElement", {}, {wanted});
  const auto& elements = hostOf(self)->elements;
  // The first match wins: with "a", "b", "a" declared, a search for "a" gives 0.
  for (std::size_t i = 0; i < elements.size(); ++i) {
    if (elements[i].name == wanted) {
      return static_cast<std::int32_t>(i);
    }
  }
  return -1;
}

HostWord FAKE_API getElementInfo(FakeObject* self, std::int32_t index, ElementInfoRecord* info,
                                 void* context) {
  self->record(HostSlot::kGetElementInfo, "GetElementInfo", {index, word(info), word(context)});
  // The index selects nothing: whatever its value, the same prepared record is copied out. With a
  // null record only the log entry and the result remain.
  if (info != nullptr) {
    *info = hostOf(self)->elementInfo;
  }
  return self->resultFor(HostSlot::kGetElementInfo);
}

const SlotTable& hostTable() {
  // Built once, when the first host is constructed, and shared by later hosts. Each function must
  // match the signature the plug-in uses for its slot, since the caller passes only a number.
  static const SlotTable table = [] {
    SlotTable t;
    t.set(HostSlot::kSetProperty, &setProperty)
        .setBool(6)
        .setBool(7)
        .set(HostSlot::kDeclareUserFunctions, &declareUserFunctions)
        .set(HostSlot::kGetPage, &getPage)
        .set(HostSlot::kProcessElementInput, &processElementInput)
        .set(HostSlot::kSendElementValue, &sendElementValue)
        .set(HostSlot::kSendShortMessage, &sendShortMessage)
        .set(HostSlot::kDeclareElement, &declareElement)
        .set(HostSlot::kFindElement, &findElement)
        .set(HostSlot::kGetElementInfo, &getElementInfo);
    return t;
  }();
  return table;
}

// --- pages ---

HostWord FAKE_API addLayer(FakeObject* self, const char* layer) {
  self->record(PageSlot::kAddLayer, "AddLayer", {}, {textCopy(layer)});
  return self->resultFor(PageSlot::kAddLayer);
}

HostWord FAKE_API bindValue(FakeObject* self, const char* layer, const char* element,
                            const char* category, std::int32_t channel, const char* value,
                            std::uint32_t flags) {
  // Numbers and texts go into separate lists, each in argument order. The flags are unsigned, so
  // 0x80000000 is logged as 2147483648 and not as a negative number.
  self->record(PageSlot::kBindValue, "BindValue", {channel, flags},
               {textCopy(layer), textCopy(element), textCopy(category), textCopy(value)});
  return self->resultFor(PageSlot::kBindValue);
}

HostWord FAKE_API bindCommand(FakeObject* self, const char* layer, const char* element,
                              const char* category, const char* command, std::uint32_t flags) {
  self->record(PageSlot::kBindCommand, "BindCommand", {flags},
               {textCopy(layer), textCopy(element), textCopy(category), textCopy(command)});
  return self->resultFor(PageSlot::kBindCommand);
}

FakeObject* FAKE_API addBank(FakeObject* self, const char* kind, const char* name,
                             std::int32_t channelCount, std::int32_t channel, void* target) {
  std::string bankName = textCopy(name);
  self->record(PageSlot::kAddBank, "AddBank", {channelCount, channel, word(target)},
               {textCopy(kind), bankName});
  auto* page = static_cast<FakePage*>(self);
  // Read through the pointer at each call, so a switch changed on the host also affects pages
  // handed out earlier.
  if (page->nulls->bank) {
    return nullptr;
  }
  // Unlike pages, banks are not looked up by name: asking twice for one name makes two banks.
  // Growth of the vector moves only the owning pointers, so banks handed out before keep their
  // addresses.
  page->banks.push_back(std::make_unique<FakeBank>(bankName, *self->callLog));
  return page->banks.back().get();
}

void* FAKE_API getTarget(FakeObject* self, const char* category, const char* name) {
  self->record(PageSlot::kGetTarget, "GetTarget", {}, {textCopy(category), textCopy(name)});
  auto* page = static_cast<FakePage*>(self);
  if (page->nulls->target) {
    return nullptr;
  }
  // Category "Mixer" and name "Volume" are stored as "Mixer/Volume". Appending to a deque leaves
  // existing elements where they are, so earlier handles stay valid; a vector could move them.
  // Repeating a pair yields a new handle.
  page->targets.push_back(textCopy(category) + "/" + textCopy(name));
  return &page->targets.back();
}

const SlotTable& pageTable() {
  static const SlotTable table = [] {
    SlotTable t;
    t.set(PageSlot::kAddLayer, &addLayer)
        .set(PageSlot::kBindValue, &bindValue)
        .set(PageSlot::kBindCommand, &bindCommand)
        .set(PageSlot::kAddBank, &addBank)
        .set(PageSlot::kGetTarget, &getTarget);
    return t;
  }();
  return table;
}

// --- banks ---

HostWord FAKE_API bindChannelValue(FakeObject* self, const char* layer, const char* element,
                                   const char* path) {
  self->record(BankSlot::kBindChannelValue, "BindChannelValue", {},
               {textCopy(layer), textCopy(element), textCopy(path)});
  return self->resultFor(BankSlot::kBindChannelValue);
}

HostWord FAKE_API bindUserFunction(FakeObject* self, const char* layer, const char* element,
                                   const char* function, std::int32_t reserved) {
  self->record(BankSlot::kBindUserFunction, "BindUserFunction", {reserved},
               {textCopy(layer), textCopy(element), textCopy(function)});
  return self->resultFor(BankSlot::kBindUserFunction);
}

const SlotTable& bankTable() {
  static const SlotTable table = [] {
    SlotTable t;
    t.set(BankSlot::kBindChannelValue, &bindChannelValue)
        .set(BankSlot::kBindUserFunction, &bindUserFunction);
    return t;
  }();
  return table;
}

}  // namespace

FakeBank::FakeBank(std::string bankName, CallLog& log)
    : FakeObject(bankTable(), "bank " + bankName, log) {}

// Keeps the address of the switches, not a copy, so their owner must outlive the page. The host
// meets this by owning both.
FakePage::FakePage(std::string pageName, CallLog& log, const NullAnswers& nullAnswers)
    : FakeObject(pageTable(), "page " + pageName, log), nulls(&nullAnswers) {}

FakeRemoteHost::FakeRemoteHost(CallLog& log) : FakeObject(hostTable(), "host", log) {}

}  // namespace fake_steinberg
