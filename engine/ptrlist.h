// The game's one container: a singly linked list of item pointers with one built-in cursor.
// The caller makes the node and the item with new; from Append on the list owns both and frees
// an item as raw storage (no destructor of the item runs), so owners release what an item holds
// before it leaves the list.
#pragma once

struct SPtrListNode
{
    void* item;
    SPtrListNode* next;
};

class CPtrList
{
public:
    SPtrListNode* cursor = nullptr;
    SPtrListNode* head = nullptr;
    SPtrListNode* tail = nullptr; // the last node, null when empty

    CPtrList() = default;

    // Links the node behind the last one; null (and no change) when it is already in the list.
    // Constant time for a node without a successor, the way callers make them.
    SPtrListNode* Append(SPtrListNode* node);
    // Frees every item and node.
    void DeleteAll();
    bool First();
    bool Last();
    bool Next();
    bool Prev();
    void* Current() const;
    // Unlinks the node and frees it with its item; false when it is not in the list.
    bool Remove(SPtrListNode* node);
    // The same, in constant time when `previous` is the node before it (null: it is the head),
    // as a scan that kept the node it came from knows.
    bool Remove(SPtrListNode* node, SPtrListNode* previous);
};
