/*
 * Checks a singly linked list of caller-made nodes that carries its own cursor. First, Last, Next
 * and Prev move the cursor and report whether it stands on a node, and Current gives that node's
 * item. The fixture starts the tests that use it with a list of 1, 2, 3 and empties it afterwards
 * through DeleteAll. Tests look at the order through Items, which itself moves the cursor, so
 * cursor checks must come before it or set the cursor anew.
 */
#include "engine/ptrlist.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Makes two allocations, the node and its int. When a list refuses the node, the test has to
// delete both itself.
SPtrListNode* NewNode(int value)
{
    return new SPtrListNode{new int(value), nullptr};
}

// Walks the list with the scan idiom of its users.
std::vector<int> Items(CPtrList& list)
{
    std::vector<int> values;
    for (bool more = list.First(); more; more = list.Next())
        values.push_back(*static_cast<int*>(list.Current()));
    return values;
}

// nodes[i] holds the value i + 1, so nodes[0] is the item 1. The pointers let tests name a node
// directly, without going through the cursor.
class PtrListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int i = 0; i < 3; ++i)
        {
            nodes[i] = NewNode(i + 1);
            ASSERT_EQ(list.Append(nodes[i]), nodes[i]);
        }
    }
    void TearDown() override { list.DeleteAll(); }

    CPtrList list;
    SPtrListNode* nodes[3] = {};
};
} // namespace

TEST(PtrList, EmptyList)
{
    CPtrList list;
    EXPECT_FALSE(list.First());
    EXPECT_FALSE(list.Last());
    EXPECT_EQ(list.Current(), nullptr);
    EXPECT_FALSE(list.Prev());
    EXPECT_FALSE(list.Next());
    SPtrListNode* stray = NewNode(9);
    // A refused node stays with the caller, hence the two deletes at the end.
    EXPECT_FALSE(list.Remove(stray));
    list.DeleteAll();
    EXPECT_EQ(list.head, nullptr);
    delete static_cast<int*>(stray->item);
    delete stray;
}

TEST_F(PtrListTest, AppendKeepsOrderAndRefusesNodesAlreadyIn)
{
    EXPECT_EQ(Items(list), (std::vector<int>{1, 2, 3}));
    // The last node matters most here: its next is null just like that of a node in no list, so
    // next alone cannot tell whether it is already in.
    for (SPtrListNode* node : nodes)
        EXPECT_EQ(list.Append(node), nullptr);
    EXPECT_EQ(Items(list), (std::vector<int>{1, 2, 3}));
    // Had the last node been linked behind itself, a scan would never end.
    EXPECT_EQ(nodes[2]->next, nullptr);
    EXPECT_EQ(list.Append(nullptr), nullptr);

    // With one node, head and last are the same, so the refusal must work there too.
    CPtrList single;
    SPtrListNode* only = NewNode(7);
    only->next = only; // stale link from the caller is cleared
    EXPECT_EQ(single.Append(only), only);
    EXPECT_EQ(only->next, nullptr);
    EXPECT_EQ(single.Append(only), nullptr);
    EXPECT_EQ(Items(single), std::vector<int>{7});
    single.DeleteAll();
}

TEST_F(PtrListTest, CursorMovesAndStops)
{
    // Appending does not move the cursor.
    EXPECT_EQ(list.cursor, nullptr);
    ASSERT_TRUE(list.Last());
    EXPECT_EQ(*static_cast<int*>(list.Current()), 3);
    ASSERT_TRUE(list.Prev());
    EXPECT_EQ(*static_cast<int*>(list.Current()), 2);
    ASSERT_TRUE(list.Prev());
    EXPECT_FALSE(list.Prev()); // on the head: stays there
    EXPECT_EQ(list.cursor, nodes[0]);

    ASSERT_TRUE(list.Last());
    EXPECT_FALSE(list.Next()); // past the end: on no node
    EXPECT_EQ(list.Current(), nullptr);
    // Once off the list the cursor does not wrap round or step back onto the last node. Only First
    // or Last sets it again.
    EXPECT_FALSE(list.Next());
    EXPECT_FALSE(list.Prev());
    EXPECT_EQ(list.cursor, nullptr);
}

TEST_F(PtrListTest, RemoveRelinksAndDropsTheCursorOnlyFromItsNode)
{
    list.First();
    list.Next();                        // cursor on 2
    EXPECT_TRUE(list.Remove(nodes[0])); // head
    EXPECT_EQ(list.head, nodes[1]);
    // Removing a node other than the cursor's leaves the cursor where it was, even when the head
    // changes under it.
    EXPECT_EQ(list.cursor, nodes[1]);

    EXPECT_TRUE(list.Remove(list.cursor)); // the scan idiom's removal
    EXPECT_EQ(list.Current(), nullptr);
    // The cursor does not slide on to 3 after its node is removed, so a scan cannot simply carry
    // on with Next. Items below finds 3 because it starts again from First.
    EXPECT_FALSE(list.Next());
    EXPECT_EQ(Items(list), std::vector<int>{3});

    EXPECT_TRUE(list.Remove(nodes[2])); // the only node
    EXPECT_EQ(list.head, nullptr);
    EXPECT_FALSE(list.First());
}

TEST_F(PtrListTest, RemoveOfTheLastAndOfForeignNodes)
{
    EXPECT_TRUE(list.Remove(nodes[2]));
    ASSERT_TRUE(list.Last());
    EXPECT_EQ(list.cursor, nodes[1]);
    // The node before the removed one must end the list now, or a scan would run on into the
    // removed node.
    EXPECT_EQ(nodes[1]->next, nullptr);

    CPtrList other;
    SPtrListNode* foreign = NewNode(5);
    other.Append(foreign);
    // The foreign node is the head of another list. Refusing it must leave both lists as they
    // were, which the two scans confirm.
    EXPECT_FALSE(list.Remove(foreign));
    EXPECT_EQ(Items(list), (std::vector<int>{1, 2}));
    EXPECT_EQ(Items(other), std::vector<int>{5});
    other.DeleteAll();
}

// Guards against a list that still takes the removed node for its end: the 4 would then hang
// behind 3 and be missing from the scan.
TEST_F(PtrListTest, AppendAfterRemovingTheLastGoesBehindTheNewLast)
{
    EXPECT_TRUE(list.Remove(nodes[2]));
    SPtrListNode* node = NewNode(4);
    EXPECT_EQ(list.Append(node), node);
    EXPECT_EQ(Items(list), (std::vector<int>{1, 2, 4}));
    ASSERT_TRUE(list.Last());
    EXPECT_EQ(list.cursor, node);
    // The new last node and every earlier one are still refused.
    EXPECT_EQ(list.Append(node), nullptr);
    EXPECT_EQ(list.Append(nodes[0]), nullptr);
    // Emptied from the front, so the last removal takes a node that is both head and end. The
    // append after it has to set the head afresh.
    EXPECT_TRUE(list.Remove(nodes[0]));
    EXPECT_TRUE(list.Remove(nodes[1]));
    EXPECT_TRUE(list.Remove(node));
    SPtrListNode* again = NewNode(5);
    EXPECT_EQ(list.Append(again), again);
    EXPECT_EQ(Items(list), std::vector<int>{5});
}

TEST_F(PtrListTest, RemoveWithTheNodeBefore)
{
    list.First();
    list.Next();                                  // cursor on 2
    // The second argument names the node before the one to remove, and null stands for the head
    // having none.
    EXPECT_TRUE(list.Remove(nodes[2], nodes[1])); // the last: the one before is the last now
    ASSERT_TRUE(list.Last());
    EXPECT_EQ(list.cursor, nodes[1]);
    SPtrListNode* four = NewNode(4);
    list.Append(four);
    EXPECT_TRUE(list.Remove(nodes[0], nullptr)); // the head
    EXPECT_EQ(list.head, nodes[1]);
    // A wrong node before it: found the long way, or refused when it is not in the list.
    EXPECT_TRUE(list.Remove(four, nullptr));
    EXPECT_EQ(Items(list), std::vector<int>{2});
    SPtrListNode* stray = NewNode(9);
    // The predecessor given is in the list but the node is not, so a valid second argument alone
    // must not make the removal succeed.
    EXPECT_FALSE(list.Remove(stray, nodes[1]));
    EXPECT_TRUE(list.Remove(nodes[1], nullptr));
    EXPECT_EQ(list.head, nullptr);
    EXPECT_FALSE(list.Last());
    delete static_cast<int*>(stray->item);
    delete stray;
}

TEST_F(PtrListTest, DeleteAllEmptiesAndAllowsReuse)
{
    // Puts the cursor on a node first, since otherwise the null cursor checked below would prove
    // nothing.
    list.First();
    list.DeleteAll();
    EXPECT_EQ(list.head, nullptr);
    EXPECT_EQ(list.cursor, nullptr);
    EXPECT_FALSE(list.First());
    EXPECT_EQ(list.Current(), nullptr);
    SPtrListNode* node = NewNode(4);
    EXPECT_EQ(list.Append(node), node);
    EXPECT_EQ(Items(list), std::vector<int>{4});
    // A node without an item is fine too.
    list.Append(new SPtrListNode{nullptr, nullptr});
    // Last succeeds while Current is null, so a null item does not mean the cursor is off the
    // list. TearDown then runs DeleteAll over this node too.
    EXPECT_TRUE(list.Last());
    EXPECT_EQ(list.Current(), nullptr);
}
