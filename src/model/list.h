// The linked lists that hold the services, the resources and the actions
// (the waiting requests have a queue of their own, model/request.h). A list owns
// its nodes and the items in them and carries its own single cursor, walked
// with First and Next. A RemovableList can also remove the item under the
// cursor in constant time while the walk goes on.
#ifndef ZUV_MODEL_LIST_H_
#define ZUV_MODEL_LIST_H_

#include <cstddef>
#include <memory>

#include "model/block_pool.h"

namespace zuv {

class TextOutput;

// The common base of every object a list holds. An item is always destroyed
// as the whole object of its own type.
class ListItem {
 public:
  ListItem(const ListItem&) = delete;
  ListItem& operator=(const ListItem&) = delete;
  virtual ~ListItem() = default;

  // Writes the object's one-line description, with its line end.
  virtual void Print(TextOutput& out) const = 0;

 protected:
  ListItem() = default;
};

// One link of a chain. Besides `item` and `next`, a node carries `prev`,
// for unlinking in constant time.
struct ListNode : Pooled<ListNode> {
  ListItem* item = nullptr;
  ListNode* next = nullptr;
  ListNode* prev = nullptr;
};

// A list of items in the order they were appended.
//
// Walking: First, then Next until it returns none. Once Next has returned
// none it keeps returning none, also after an Append, until First starts a
// new walk. A caller walking a list calls no other operation that walks the
// same list.
class ItemList {
 public:
  ItemList() = default;
  ItemList(const ItemList&) = delete;
  ItemList& operator=(const ItemList&) = delete;
  // Destroys every node and every item.
  virtual ~ItemList();

  virtual ListItem* First();
  virtual ListItem* Next();

  // Takes over `item` and links it after the last one. Leaves the cursor
  // where it is.
  void Append(std::unique_ptr<ListItem> item);

  // Calls each item's Print with `out`, in list order.
  void PrintAll(TextOutput& out);

  bool IsEmpty() const { return first_ == nullptr; }

 protected:
  // Called before `item` joins the list, before its node is made: a list
  // that indexes its items makes room for it here, so that nothing can fail
  // once the node is linked. May throw std::bad_alloc.
  virtual void Admit(ListItem& item);
  // Called after `node` has joined the chain; lists that index their items
  // record it here. Must not fail.
  virtual void Linked(ListNode& node);

  // Links `node` after `before`, or at the head when `before` is none.
  void LinkAfter(ListNode* before, ListNode* node);

  ListNode* first_ = nullptr;
  ListNode* current_ = nullptr;
  ListNode* last_ = nullptr;
};

// A list whose walk can remove the item just returned: after RemoveCurrent
// the following Next returns the item that came after the removed one.
class RemovableList : public ItemList {
 public:
  RemovableList();

  ListItem* First() override;
  ListItem* Next() override;

  // Destroys the item under the cursor and its node; does nothing when the
  // cursor is on no item.
  void RemoveCurrent();

 protected:
  // Unlinks `node` wherever it stands, keeping the cursor on the same item
  // (or, when that was `node`, where RemoveCurrent would leave it), destroys
  // the node and hands back its item. The caller has called Unlinking for
  // `node` itself: a list that knows its own type calls it without the
  // table of virtual operations.
  std::unique_ptr<ListItem> DetachUnlinked(ListNode* node);

  // Called before `node` leaves the chain.
  virtual void Unlinking(ListNode& node);

  // Destroys every node and item at once, without Unlinking, and leaves the
  // list and its cursor as new: a list that indexes its items resets its
  // index itself.
  void DestroyAll();

 private:
  // Takes `node` out of the chain, without touching the cursor or calling
  // Unlinking.
  void Unchain(ListNode* node);

  ListNode* beforeCurrent_;
  ListNode anchor_;
};

// The item of a list known to hold only items of type T.
template <class T>
T* As(ListItem* item) {
  return static_cast<T*>(item);
}

}  // namespace zuv

#endif  // ZUV_MODEL_LIST_H_
