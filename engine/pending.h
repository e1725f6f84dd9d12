// A call into a part of the game that is not built yet. It does nothing; a debug build says once
// per name, on standard error, that it was reached.
#pragma once

void Pending(const char* name);

// How many times that name was reached since the start (tests see that a flow gets there).
int PendingCount(const char* name);
