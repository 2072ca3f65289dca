#pragma once

namespace velk::state {

// The double nearest to the multiple of 0.1 nearest to the exact value of `value`, ties to the even
// digit. Works on the binary value, not on its shortest text: 1.25 gives 1.2 (an exact tie), while
// 123.45, stored a little above, gives 123.5.
double round_to_one_decimal(double value);

}  // namespace velk::state
