#pragma once
// The check every handler that reads or writes the account's rows makes itself, whatever path reached
// it.
#include "core/account_rights.h"

namespace pc {

// True when the account may go on (`allowed`); otherwise tells the user so, once, and is false.
bool allowed_or_told(bool allowed);

// True when the account may take the actions of `page` now (account_standing on `conn`, the action's
// own connection, before the action's statements); otherwise tells the user once why not (no right,
// rights changed since the login, or the failed lookup) and is false.
bool may_now_or_told(const DbConnection& conn, ConsolePage page);

// The same on a connection of its own, for an action whose statements run on a worker's connection.
bool may_now_or_told(ConsolePage page);

} // namespace pc
