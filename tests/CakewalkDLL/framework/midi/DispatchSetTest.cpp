// The set that input is walked over (messages of the router's index,
// listeners of a message): a walk goes as over a copy taken when it began,
// while its visits add and remove members.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "midi/DispatchSet.h"

namespace {

// Five items whose addresses ascend with their index.
int g_items[5];
int* Item(int index) { return &g_items[index]; }
int IndexOf(int* item) { return static_cast<int>(item - g_items); }

using Set = CDispatchSet<int>;

struct WalkCase {
    const char* name;
    std::vector<int> members;
    // What visiting each item does to the set, by index.
    std::function<void(Set&, int visited)> onVisit;
    std::vector<int> visited;
    std::vector<int> membersAfter;
};

std::vector<int> Members(Set& set)
{
    std::vector<int> members;
    set.Walk([&members](int* item) { members.push_back(IndexOf(item)); });
    return members;
}

const WalkCase kWalkCases[] = {
    {"plain walk in address order", {3, 0, 2}, nullptr, {0, 2, 3}, {0, 2, 3}},
    {"a member removed before its turn is skipped",
     {0, 1, 2},
     [](Set& set, int visited) {
         if (visited == 0)
             set.Erase(Item(2));
     },
     {0, 1},
     {0, 1}},
    {"the member being visited may remove itself",
     {0, 1, 2},
     [](Set& set, int visited) {
         if (visited == 1)
             set.Erase(Item(1));
     },
     {0, 1, 2},
     {0, 2}},
    {"a member added after the current one waits for the next walk",
     {0, 2},
     [](Set& set, int visited) {
         if (visited == 0)
             set.Insert(Item(3));
     },
     {0, 2},
     {0, 2, 3}},
    {"a member added before the current one neither repeats nor skips a visit",
     {1, 3, 4},
     [](Set& set, int visited) {
         if (visited == 3)
             set.Insert(Item(0));
     },
     {1, 3, 4},
     {0, 1, 3, 4}},
    {"a member removed and added again before its turn is visited in its place",
     {0, 1, 2},
     [](Set& set, int visited) {
         if (visited == 0) {
             set.Erase(Item(2));
             set.Insert(Item(2));
         }
     },
     {0, 1, 2},
     {0, 1, 2}},
    {"a member added and removed again during the walk leaves no trace",
     {0, 2},
     [](Set& set, int visited) {
         if (visited == 0) {
             set.Insert(Item(1));
             set.Erase(Item(1));
         }
     },
     {0, 2},
     {0, 2}},
    {"a member removed after its visit stays removed",
     {0, 1, 2},
     [](Set& set, int visited) {
         if (visited == 2)
             set.Erase(Item(0));
     },
     {0, 1, 2},
     {1, 2}},
};

}  // namespace

TEST(DispatchSetTest, WalkKeepsToTheSetAsItBegan)
{
    for (const WalkCase& c : kWalkCases) {
        SCOPED_TRACE(c.name);
        Set set;
        for (int member : c.members)
            set.Insert(Item(member));
        std::vector<int> visited;
        set.Walk([&](int* item) {
            visited.push_back(IndexOf(item));
            if (c.onVisit)
                c.onVisit(set, IndexOf(item));
        });
        EXPECT_EQ(c.visited, visited);
        EXPECT_EQ(c.membersAfter, Members(set));
        EXPECT_EQ(c.membersAfter.size(), set.Size());
    }
}

TEST(DispatchSetTest, MembershipAnswersDuringAndAfterAWalk)
{
    Set set;
    EXPECT_TRUE(set.Insert(Item(1)));
    EXPECT_FALSE(set.Insert(Item(1)));
    EXPECT_FALSE(set.Erase(Item(2)));
    set.Walk([&](int*) {
        EXPECT_TRUE(set.Erase(Item(1)));
        EXPECT_FALSE(set.Contains(Item(1))) << "removed, though its place is kept for the walk";
        EXPECT_TRUE(set.Empty());
        EXPECT_FALSE(set.Erase(Item(1)));
        EXPECT_TRUE(set.Insert(Item(1)));
        EXPECT_TRUE(set.Contains(Item(1)));
    });
    EXPECT_EQ(1u, set.Size());
    EXPECT_TRUE(set.Erase(Item(1)));
    EXPECT_TRUE(set.Empty());
}

// A walk started inside a visit is a walk of its own: it sees what the outer
// visit added, and the outer walk still keeps to the set as it began.
TEST(DispatchSetTest, NestedWalkSeesTheSetAsItIsThen)
{
    Set set;
    set.Insert(Item(0));
    set.Insert(Item(4));
    std::vector<std::string> visits;
    set.Walk([&](int* outer) {
        visits.push_back("outer " + std::to_string(IndexOf(outer)));
        if (IndexOf(outer) != 0)
            return;
        set.Insert(Item(2));
        set.Erase(Item(4));
        set.Walk([&](int* inner) { visits.push_back("inner " + std::to_string(IndexOf(inner))); });
    });
    EXPECT_EQ((std::vector<std::string>{"outer 0", "inner 0", "inner 2"}), visits);
    EXPECT_EQ((std::vector<int>{0, 2}), Members(set));
}

// A member that the outer walk's visit removed, and that the inner walk's
// visit adds again, was no member when the inner walk began: the inner walk
// does not visit it, and the outer walk, which began with it, does.
TEST(DispatchSetTest, NestedWalkKeepsToItsOwnBeginning)
{
    Set set;
    set.Insert(Item(0));
    set.Insert(Item(2));
    std::vector<std::string> visits;
    set.Walk([&](int* outer) {
        visits.push_back("outer " + std::to_string(IndexOf(outer)));
        if (IndexOf(outer) != 0)
            return;
        set.Erase(Item(2));
        set.Walk([&](int* inner) {
            visits.push_back("inner " + std::to_string(IndexOf(inner)));
            set.Insert(Item(2));
        });
    });
    EXPECT_EQ((std::vector<std::string>{"outer 0", "inner 0", "outer 2"}), visits);
    EXPECT_EQ((std::vector<int>{0, 2}), Members(set));
}
