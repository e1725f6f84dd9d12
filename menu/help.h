// The seven help and credits pages: controls, three pages of bonuses, the features, the blocks
// and mixers, and the credits, with their texts from the text file and their live exhibits.
#pragma once

static constexpr int HELP_PAGES = 7;
static constexpr int HELP_FEATURES_PAGE = 5;

// The help page shown, 1..7, or 0 when the current screen is none of them.
int ShownHelpPage();
// The page's exhibits, its texts and its counter.
void DrawHelpPage(int page, float frameTime);
