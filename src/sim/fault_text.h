#pragma once

#include <string_view>

#include "sim/faults.h"

namespace velk::sim {

inline constexpr const char* FAULTS_VARIABLE = "VELK_SIMULATOR_FAULTS";

// The faults that a VELK_SIMULATOR_FAULTS text describes, so that black-box tests of the programs can
// break a simulated controller. Entries separated by ";", each naming the n-th request of a kind
// (the message name, counted from 1 per controller):
//   error:KIND:N:CODE   answered with the error code CODE (a FileError name such as DENIED)
//   unplug:KIND:N       the controller is pulled out when the request arrives
//   gone:KIND:N         the controller answers it, then is pulled out
//   mute:KIND:N         the controller answers it, then never again
//   lose:KIND:N         the controller carries it out, but neither its answer nor any later one arrives
//   short:BYTES         every write is kept and confirmed only up to BYTES bytes
// Fails with std::runtime_error naming the entry that cannot be read.
Faults faults_from_text(std::string_view text);

}  // namespace velk::sim
