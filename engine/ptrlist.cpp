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
} // namespace

SPtrListNode* CPtrList::Append(SPtrListNode* node)
{
    if (!node)
        return nullptr;
    if (!head)
    {
        node->next = nullptr;
        head = node;
        return node;
    }
    SPtrListNode* last = head;
    for (;;)
    {
        if (last == node)
            return nullptr;
        if (!last->next)
            break;
        last = last->next;
    }
    node->next = nullptr;
    last->next = node;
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
    cursor = nullptr;
}

bool CPtrList::First()
{
    cursor = head;
    return cursor != nullptr;
}

bool CPtrList::Last()
{
    cursor = head;
    if (!cursor)
        return false;
    while (cursor->next)
        cursor = cursor->next;
    return true;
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
    if (node == head)
    {
        head = node->next;
    }
    else
    {
        SPtrListNode* prev = head;
        while (prev->next && prev->next != node)
            prev = prev->next;
        if (prev->next != node)
            return false;
        prev->next = node->next;
    }
    if (cursor == node)
        cursor = nullptr;
    FreeNode(node);
    return true;
}
