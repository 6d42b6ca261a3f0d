// The generic lists: the walk with First and Next, removal under the cursor
// at every position, Append after a walk, printing and destruction.
#include "model/list.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/text_output.h"
#include "support/capture_stream.h"

namespace zuv {
namespace {

using testing::Captured;

// An item named by one letter that notes its destruction.
class Tag : public ListItem {
 public:
  Tag(char name, std::string& destroyed) : name_(name), destroyed_(destroyed) {}
  ~Tag() override { destroyed_ += name_; }
  char name() const { return name_; }
  void Print(TextOutput& out) const override { out.Char(name_).EndLine(); }

 private:
  char name_;
  std::string& destroyed_;
};

// A larger item type; its own destructor must run when a list destroys it
// through the base.
class BigTag final : public Tag {
 public:
  BigTag(char name, std::string& destroyed, int& bigDestroyed)
      : Tag(name, destroyed),
        payload_(1000, name),
        bigDestroyed_(bigDestroyed) {}
  ~BigTag() override { ++bigDestroyed_; }

 private:
  std::string payload_;
  int& bigDestroyed_;
};

char NameOf(ListItem* item) { return item ? As<Tag>(item)->name() : '-'; }

// The list's items, by a full walk.
std::string Walk(ItemList& list) {
  std::string names;
  for (ListItem* item = list.First(); item != nullptr; item = list.Next()) {
    names += NameOf(item);
  }
  return names;
}

class ListTest : public ::testing::Test {
 protected:
  void Fill(ItemList& list, const std::string& names) {
    for (char name : names) list.Append(std::make_unique<Tag>(name, destroyed));
  }
  std::string destroyed;
};

TEST_F(ListTest, EmptyList) {
  for (bool removable : {false, true}) {
    std::unique_ptr<ItemList> list = removable
                                         ? std::make_unique<RemovableList>()
                                         : std::make_unique<ItemList>();
    EXPECT_TRUE(list->IsEmpty());
    EXPECT_EQ(list->First(), nullptr);
    EXPECT_EQ(list->Next(), nullptr);
    EXPECT_EQ(list->Next(), nullptr);
    Captured c;
    list->PrintAll(c.out);
    EXPECT_EQ(c.Text(), "");
  }
  RemovableList list;
  list.RemoveCurrent();  // never walked
  list.First();
  list.RemoveCurrent();
  EXPECT_TRUE(list.IsEmpty());
}

TEST_F(ListTest, AppendAfterTheWalkEndedDoesNotReviveIt) {
  for (bool removable : {false, true}) {
    SCOPED_TRACE(removable ? "removable" : "plain");
    std::unique_ptr<ItemList> list = removable
                                         ? std::make_unique<RemovableList>()
                                         : std::make_unique<ItemList>();
    // From an empty list: the new item is first and last.
    EXPECT_EQ(list->First(), nullptr);
    Fill(*list, "A");
    EXPECT_EQ(list->Next(), nullptr);
    EXPECT_EQ(NameOf(list->First()), 'A');
    EXPECT_EQ(list->Next(), nullptr);
    Fill(*list, "B");
    EXPECT_EQ(list->Next(), nullptr);
    EXPECT_EQ(list->Next(), nullptr);
    EXPECT_EQ(Walk(*list), "AB");
    // Append in the middle of a walk leaves the cursor where it is.
    EXPECT_EQ(NameOf(list->First()), 'A');
    Fill(*list, "C");
    EXPECT_EQ(NameOf(list->Next()), 'B');
    EXPECT_EQ(NameOf(list->Next()), 'C');
    EXPECT_EQ(list->Next(), nullptr);
  }
}

TEST_F(ListTest, PrintAllWritesEachItemInOrder) {
  RemovableList list;
  Fill(list, "ABC");
  Captured c;
  list.PrintAll(c.out);
  EXPECT_EQ(c.Text(), "A\r\nB\r\nC\r\n");
}

// Removing one item of [A, B, C] during a walk: what Next returns after the
// removal, the rest of the walk, and the list afterwards, where an appended
// D must follow the last item that remains.
TEST_F(ListTest, RemoveCurrentAtHeadMiddleAndTail) {
  struct Case {
    int position;  // 0..2
    char nextAfter;
    const char* restOfWalk;
    const char* afterAppend;
  };
  const Case cases[] = {
      {0, 'B', "C", "BCD"},
      {1, 'C', "", "ACD"},
      {2, '-', "", "ABD"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.position);
    destroyed.clear();
    RemovableList list;
    Fill(list, "ABC");
    list.First();
    for (int i = 0; i < k.position; ++i) list.Next();
    list.RemoveCurrent();
    EXPECT_EQ(destroyed, std::string(1, "ABC"[k.position]));
    EXPECT_EQ(NameOf(list.Next()), k.nextAfter);
    std::string rest;
    while (ListItem* more = list.Next()) rest += NameOf(more);
    EXPECT_EQ(rest, k.restOfWalk);
    EXPECT_EQ(list.Next(), nullptr);
    Fill(list, "D");
    EXPECT_EQ(Walk(list), k.afterAppend);
  }
}

// Every subset of [A, B, C, D] removed in one walk: each item is met once,
// the removed ones are destroyed in order, the others stay in order, and
// first and last stay right (seen through Append).
TEST_F(ListTest, RemoveAnySubsetInOneWalk) {
  const std::string names = "ABCD";
  for (unsigned mask = 0; mask < 16; ++mask) {
    SCOPED_TRACE(mask);
    destroyed.clear();
    std::string kept;
    std::string removed;
    for (unsigned i = 0; i < 4; ++i) {
      ((mask >> i) & 1 ? removed : kept) += names[i];
    }
    RemovableList list;
    Fill(list, names);
    std::string met;
    for (ListItem* item = list.First(); item != nullptr; item = list.Next()) {
      char name = NameOf(item);
      met += name;
      if (removed.find(name) != std::string::npos) list.RemoveCurrent();
    }
    EXPECT_EQ(met, names);
    EXPECT_EQ(destroyed, removed);
    EXPECT_EQ(list.IsEmpty(), kept.empty());
    EXPECT_EQ(Walk(list), kept);
    Fill(list, "X");
    EXPECT_EQ(Walk(list), kept + "X");
  }
}

TEST_F(ListTest, RemoveTheOnlyItem) {
  RemovableList list;
  Fill(list, "A");
  EXPECT_EQ(NameOf(list.First()), 'A');
  list.RemoveCurrent();
  EXPECT_EQ(destroyed, "A");
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.Next(), nullptr);
  list.RemoveCurrent();  // the cursor is on no item
  EXPECT_EQ(destroyed, "A");
  Fill(list, "E");
  EXPECT_EQ(list.Next(), nullptr);
  EXPECT_EQ(Walk(list), "E");
  Fill(list, "F");
  EXPECT_EQ(Walk(list), "EF");
}

TEST_F(ListTest, RemoveCurrentAfterTheWalkDoesNothing) {
  RemovableList list;
  Fill(list, "AB");
  EXPECT_EQ(Walk(list), "AB");
  list.RemoveCurrent();
  EXPECT_EQ(list.Next(), nullptr);
  list.RemoveCurrent();
  EXPECT_EQ(destroyed, "");
  EXPECT_EQ(Walk(list), "AB");
  Fill(list, "C");
  EXPECT_EQ(Walk(list), "ABC");
}

TEST_F(ListTest, DestructionDestroysEveryItemAsItsOwnType) {
  int bigDestroyed = 0;
  {
    ItemList plain;
    RemovableList removable;
    ItemList* lists[] = {&plain, &removable};
    for (ItemList* list : lists) {
      Fill(*list, "A");
      list->Append(std::make_unique<BigTag>('B', destroyed, bigDestroyed));
      Fill(*list, "C");
    }
    // A walk left on the middle item does not change what is destroyed.
    removable.First();
    removable.Next();
  }
  EXPECT_EQ(destroyed, "ABCABC");
  EXPECT_EQ(bigDestroyed, 2);

  destroyed.clear();
  bigDestroyed = 0;
  {
    RemovableList list;
    list.Append(std::make_unique<BigTag>('B', destroyed, bigDestroyed));
    Fill(list, "C");
    list.First();
    list.RemoveCurrent();
    EXPECT_EQ(bigDestroyed, 1);
  }
  EXPECT_EQ(destroyed, "BC");
}

}  // namespace
}  // namespace zuv
