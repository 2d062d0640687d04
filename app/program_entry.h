#pragma once

namespace pc {

// The console's entry, called once by main().
int program_entry(int argc, char** argv);

} // namespace pc
