// The framework's flat map of handles to wrappers: bindings made, found and
// released, with values that can only move (the temporary wrappers).
#include "platform/afx/handle_map.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Map = HandleMap<int, std::unique_ptr<int>>;

void Bind(Map& map, int handle) { map[handle] = std::make_unique<int>(handle * 10); }

// The value bound to the handle, or -1 when it has none.
int ValueOf(Map& map, int handle) {
  std::unique_ptr<int>* found = map.Find(handle);
  return found != nullptr && *found ? **found : -1;
}

TEST(HandleMap, FindsOnlyWhatIsBound) {
  Map map;
  EXPECT_EQ(map.Find(1), nullptr);
  Bind(map, 1);
  EXPECT_EQ(ValueOf(map, 1), 10);
  EXPECT_EQ(map.Find(2), nullptr);
}

TEST(HandleMap, IndexMakesAnEmptyValueOnlyForANewHandle) {
  Map map;
  std::unique_ptr<int>& made = map[7];
  EXPECT_EQ(made, nullptr);
  made = std::make_unique<int>(70);
  EXPECT_EQ(*map[7], 70);
  EXPECT_EQ(map.Find(7), &map[7]);
}

TEST(HandleMap, EraseReleasesOneBindingAndKeepsTheOthers) {
  Map map;
  for (int handle : {1, 2, 3}) Bind(map, handle);
  map.Erase(2);
  map.Erase(9);
  EXPECT_EQ(ValueOf(map, 1), 10);
  EXPECT_EQ(map.Find(2), nullptr);
  EXPECT_EQ(ValueOf(map, 3), 30);
}

TEST(HandleMap, EraseIfAsksEachBindingOnceInOrderAndKeepsTheRest) {
  Map map;
  for (int handle : {1, 2, 3, 4, 5}) Bind(map, handle);
  std::vector<int> asked;
  map.EraseIf([&asked](int handle, std::unique_ptr<int>& value) {
    asked.push_back(handle);
    EXPECT_EQ(*value, handle * 10);
    return handle % 2 == 0;
  });
  EXPECT_EQ(asked, (std::vector<int>{1, 2, 3, 4, 5}));
  for (int handle : {1, 3, 5}) EXPECT_EQ(ValueOf(map, handle), handle * 10) << handle;
  for (int handle : {2, 4}) EXPECT_EQ(map.Find(handle), nullptr) << handle;

  // What is left binds on as before.
  Bind(map, 2);
  EXPECT_EQ(ValueOf(map, 2), 20);
  asked.clear();
  map.EraseIf([&asked](int handle, std::unique_ptr<int>&) {
    asked.push_back(handle);
    return false;
  });
  EXPECT_EQ(asked, (std::vector<int>{1, 3, 5, 2}));
}

}  // namespace
