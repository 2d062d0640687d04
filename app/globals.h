#pragma once
// The process-wide records and their start and end.

namespace pc {

// Creates every global record empty and makes free_globals the clean-up of every exit.
void init_globals();
// The exit clean-up: releases every global record. It does not close connections.
void free_globals();

} // namespace pc
