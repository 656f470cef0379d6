#pragma once
// kelix host: attaches to the running resident (starting one first when none
// answers, as `kelix` does) and runs the user's shell under the session host.
namespace kelix {

int run_host();

}  // namespace kelix
