#pragma once
// The check every handler that changes provider-wide data makes itself, whatever path reached it.

namespace pc {

// True when the account may go on (`allowed`); otherwise tells the user so, once, and is false.
bool allowed_or_told(bool allowed);

} // namespace pc
