// The editor's bonuses: counted from the blocks, removed by the keys, and dealt evenly over the
// level when it is saved.
#include "editor/editor.h"
#include "editor/editorblocks.h"

#include <algorithm>

namespace
{

constexpr int LEVEL_WIDE_LAST = EDITOR_BONUS_KINDS - 1;
constexpr int LOCAL_LAST = EDITOR_LOCAL_BONUS + EDITOR_BONUS_KINDS - 1;

bool IsLevelWide(int bonus)
{
    return bonus >= 0 && bonus <= LEVEL_WIDE_LAST;
}

bool IsLocal(int bonus)
{
    return bonus >= EDITOR_LOCAL_BONUS && bonus <= LOCAL_LAST;
}

// Neither the indestructible blocks nor the generators take a dealt bonus.
bool TakesDealtBonus(const CBlock& b)
{
    const SBlockType& t = BlockType(b.type);
    return !t.IsIndestructible() && !t.IsGenerator();
}

// The first kind from `from` up to the last with a count left, else the first below it; -1 when
// none is left.
int NextKindLeft(const int work[EDITOR_BONUS_KINDS], int from)
{
    for (int k = from; k < EDITOR_BONUS_KINDS; k++)
        if (work[k] > 0)
            return k;
    for (int k = 0; k < from; k++)
        if (work[k] > 0)
            return k;
    return -1;
}

} // namespace

int EditorBonusKind(int bonus)
{
    return IsLevelWide(bonus) ? bonus : IsLocal(bonus) ? bonus - EDITOR_LOCAL_BONUS : -1;
}

int CEditor::CountBonuses()
{
    bonusSum = 0;
    ForEachEditorBlock(
        [this](CBlock& b)
        {
            const int kind = EditorBonusKind(b.bonus);
            if (kind < 0)
                return;
            bonusCounts[kind]++;
            bonusSum++;
        });
    return bonusSum;
}

void CEditor::DistributeBonuses()
{
    int work[EDITOR_BONUS_KINDS];
    int total = 0;
    for (int k = 0; k < EDITOR_BONUS_KINDS; k++)
        total += work[k] = bonusCounts[k];

    // The blocks that can be dealt one lose what was dealt before; each local bonus uses up one
    // of its kind. Blocks that take none keep no level-wide bonus, which would be counted again.
    int eligible = 0;
    ForEachEditorBlock(
        [&](CBlock& b)
        {
            if (!TakesDealtBonus(b))
            {
                if (IsLevelWide(b.bonus))
                    b.bonus = -1;
                return;
            }
            if (b.bonus == -1 || IsLevelWide(b.bonus))
            {
                b.bonus = -1;
                eligible++;
            }
            else if (IsLocal(b.bonus) && work[EditorBonusKind(b.bonus)] > 0)
                work[EditorBonusKind(b.bonus)]--;
        });
    if (bonusSum == 0 || total <= 0)
        return;

    // Every interval-th eligible block takes the next kind that has a count left, until the
    // counts or the blocks run out.
    const int interval = std::max(1, eligible / total);
    int next = 0, n = 0;
    ForEachEditorBlock(
        [&](CBlock& b)
        {
            if (total <= 0 || !TakesDealtBonus(b) || b.bonus != -1)
                return;
            if (n++ % interval != 0)
                return;
            const int kind = NextKindLeft(work, next);
            if (kind < 0)
            {
                total = 0;
                return;
            }
            b.bonus = kind;
            work[kind]--;
            total--;
            next = kind == LEVEL_WIDE_LAST ? 0 : kind + 1;
        });
}

void CEditor::RemoveAllBonuses()
{
    ForEachEditorBlock([](CBlock& b) { b.bonus = -1; });
    std::fill(std::begin(bonusCounts), std::end(bonusCounts), 0);
    bonusSum = 0;
}

void CEditor::RemoveLocalBonuses()
{
    ForEachEditorBlock(
        [this](CBlock& b)
        {
            if (!IsLocal(b.bonus))
                return;
            bonusCounts[EditorBonusKind(b.bonus)]--;
            bonusSum--;
            b.bonus = -1;
        });
}

void CEditor::RemoveSelectedLocalBonuses()
{
    ForEachEditorBlock(
        [this](CBlock& b)
        {
            if (b.bonus != selectedKind + EDITOR_LOCAL_BONUS)
                return;
            bonusCounts[selectedKind]--;
            bonusSum--;
            b.bonus = -1;
        });
}
