// Left and Right step the host's channel selection by 1, or by 8 with Bank
// latched, from the selection the host last reported; past the last declared
// channel nothing is selected.

#include <string>
#include <vector>

#include "device_fixture.h"

namespace {

using namespace steinberg_test;
namespace E = DeviceElement;

using GlidedeckStepping = GlidedeckDevice;

struct StepCase {
  const char* label;
  const char* reported;  // the selection LED the host switched on first
  bool bank;             // Bank latched before the step
  int button;
  Calls selection;  // what the step selects
};

Calls select(int n) {
  return {findElement("Select " + std::to_string(n)), pass(selectIndex(n), 1)};
}
Calls selectMaster(int n) {
  return {findElement("MasterSel " + std::to_string(n)), pass(masterSelIndex(n), 1)};
}

TEST_F(GlidedeckStepping, StepsFromTheReportedSelection) {
  const StepCase cases[] = {
      {"at 8 with Bank, Left selects 1", "Select 8 LED", true, E::kLeft, select(1)},
      {"at 9 with Bank, Left selects 1", "Select 9 LED", true, E::kLeft, select(1)},
      {"at 10 with Bank, Left selects 2", "Select 10 LED", true, E::kLeft, select(2)},
      {"at 1, Left selects 1 again", "Select 1 LED", false, E::kLeft, select(1)},
      {"at 5, Right selects 6", "Select 5 LED", false, E::kRight, select(6)},
      {"at 5 with Bank, Right selects 13", "Select 5 LED", true, E::kRight, select(13)},
      {"at 192 with Bank, Right selects 200", "Select 192 LED", true, E::kRight, select(200)},
      {"at 193 with Bank, Right selects nothing", "Select 193 LED", true, E::kRight, {}},
      {"at 200, Right selects nothing", "Select 200 LED", false, E::kRight, {}},
      {"master 3, Left selects MasterSel 2", "MasterSel 3 LED", false, E::kLeft, selectMaster(2)},
      {"master 7 with Bank, Right selects MasterSel 15", "MasterSel 7 LED", true, E::kRight,
       selectMaster(15)},
      {"master 200, Right selects nothing", "MasterSel 200 LED", false, E::kRight, {}},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.label);
    restart();
    output(c.reported, 1);
    if (c.bank) {
      input(E::kBank, 1);
      at(kStart + 50);
      input(E::kBank, 0);
    }
    taken();
    input(c.button, 1);
    Calls expected = {led(c.button == E::kLeft ? 20 : 18, 1)};
    expected.insert(expected.end(), c.selection.begin(), c.selection.end());
    EXPECT_EQ(taken(), expected);
  }
}

TEST_F(GlidedeckStepping, StepsBeforeTheHostAnswersStartFromTheSameChannel) {
  output("Select 4 LED", 1);
  taken();
  for (int press = 0; press < 2; ++press) {
    input(E::kRight, 1);
    input(E::kRight, 0);
  }
  const Calls once = {led(18, 1), findElement("Select 5"), pass(selectIndex(5), 1), led(18, 0)};
  Calls twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  EXPECT_EQ(taken(), twice);

  // The host's answer moves the selection on.
  output("Select 5 LED", 1);
  input(E::kRight, 1);
  EXPECT_EQ(taken(), (Calls{led(18, 1), findElement("Select 6"), pass(selectIndex(6), 1)}));
}

TEST_F(GlidedeckStepping, AChannelTheHostCannotFindIsNotPressed) {
  // A host that answers -1 for every name.
  host->elements.clear();
  input(E::kRight, 1);
  EXPECT_EQ(taken(), (Calls{led(18, 1), findElement("Select 2")}));
}

}  // namespace
