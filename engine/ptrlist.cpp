/*
 * Keeps head, tail and cursor consistent while nodes are appended, walked and removed. Append
 * works at the tail without a walk, while Prev and the one-argument Remove search from the head
 * because nodes link forward only. The walking methods share one cursor, so walks of the same list
 * cannot be nested.
 */
#include "engine/ptrlist.h"

#include <new>

namespace
{
void FreeNode(SPtrListNode* node)
{
    if (node->item)
        ::operator delete(node->item);
    delete node;
}

// Only the last node of a list has no successor: a node with one may be anywhere in it.
bool Holds(const CPtrList& list, const SPtrListNode* node)
{
    for (const SPtrListNode* n = list.head; n; n = n->next)
        if (n == node)
            return true;
    return false;
}
} // namespace

SPtrListNode* CPtrList::Append(SPtrListNode* node)
{
    // The tail has no successor, so it needs its own test; the search runs only for a node whose
    // next is set.
    if (!node || node == tail || (node->next && Holds(*this, node)))
        return nullptr;
    node->next = nullptr;
    if (tail)
        tail->next = node;
    else
        head = node;
    tail = node;
    return node;
}

void CPtrList::DeleteAll()
{
    SPtrListNode* node = head;
    while (node)
    {
        SPtrListNode* next = node->next;
        FreeNode(node);
        node = next;
    }
    head = nullptr;
    tail = nullptr;
    cursor = nullptr;
}

bool CPtrList::First()
{
    cursor = head;
    return cursor != nullptr;
}

bool CPtrList::Last()
{
    cursor = tail;
    return cursor != nullptr;
}

bool CPtrList::Next()
{
    if (!cursor)
        return false;
    cursor = cursor->next;
    return cursor != nullptr;
}

bool CPtrList::Prev()
{
    if (!cursor || cursor == head)
        return false;
    SPtrListNode* node = head;
    while (node && node->next != cursor)
        node = node->next;
    // Reached when the cursor's node is not linked in this list; the cursor then stays unchanged.
    if (!node)
        return false;
    cursor = node;
    return true;
}

void* CPtrList::Current() const
{
    return cursor ? cursor->item : nullptr;
}

bool CPtrList::Remove(SPtrListNode* node)
{
    if (!head || !node)
        return false;
    SPtrListNode* prev = nullptr;
    if (node == head)
    {
        head = node->next;
    }
    else
    {
        prev = head;
        while (prev->next && prev->next != node)
            prev = prev->next;
        if (prev->next != node)
            return false;
        prev->next = node->next;
    }
    // When the only node goes, prev is null, so head and tail both become null.
    if (node == tail)
        tail = prev;
    // Removing the current node ends the walk: Next then returns false until First or Last sets
    // the cursor.
    if (cursor == node)
        cursor = nullptr;
    FreeNode(node);
    return true;
}

bool CPtrList::Remove(SPtrListNode* node, SPtrListNode* previous)
{
    // A wrong hint costs only time, as the searching Remove takes over. previous must still be a
    // live node, since its next is read.
    const bool linked = node && (previous ? previous->next == node : head == node);
    if (!linked)
        return Remove(node);
    if (previous)
        previous->next = node->next;
    else
        head = node->next;
    if (node == tail)
        tail = previous;
    if (cursor == node)
        cursor = nullptr;
    FreeNode(node);
    return true;
}
