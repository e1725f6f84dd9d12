// When the display goes away under the program (the X server ends), the program ends at once
// with a message on standard error and exit code 1, without tearing down what drew on it.
#pragma once

namespace qv
{
// Takes over the display library's handler of a lost connection; call once the video is up.
// Does nothing on displays other than X.
void EndOnDisplayLoss();
} // namespace qv
